#pragma once
// The base of the mini-games: a control embedded in its host location's mini-game window over
// the window's "game" control, with a skip button that unlocks after 60 seconds and a clock bar
// that fills meanwhile, a win screen of two banners, and a finished flag the host polls.

#include "engine/gui/cctrl.h"

#include <cstdint>

class CGuiWindow;
class CImageBtnCtrl;
class CSprite;

class CVP3MiniGame : public CCtrl
{
public:
    static constexpr float SKIP_TIME = 60.0f;
    static const char* const CLOCK_SHEET;
    static const char* const WIN_SHEET;

    CVP3MiniGame();
    ~CVP3MiniGame() override;

    void Render() override = 0;
    bool Update(float dt) override = 0;
    virtual void Start();
    virtual void Stop();
    // The host window's "skip" button (not owned), or null: then no skip button and no clock bar.
    virtual void SetSkipButton(CImageBtnCtrl* button);

    // At local (0, 0) with the control's size.
    void SetParent(CCtrl* control);
    void SetWindow(CGuiWindow* window) { m_pWindow = window; }
    // Takes the mini-game out of its window's controls, which the window would delete with
    // itself: a host calls it before it deletes the window.
    void DetachFromWindow();
    CGuiWindow* GetWindow() const { return m_pWindow; }
    CImageBtnCtrl* GetSkipButton() const { return m_pSkipButton; }
    bool IsFinished() const { return m_bFinished != 0; }
    bool IsWon() const { return m_uWon == 1; }
    float GetElapsed() const { return m_fElapsed; }
    bool IsArmed() const { return m_bArmed != 0; }
    const CSprite* GetClockBar() const { return m_pClockBar; }
    const CSprite* GetBanner(uint32_t i) const { return i == 0 ? m_pBanner1 : i == 1 ? m_pBanner2 : nullptr; }
    // The fraction of the clock bar's width drawn now.
    float GetClockFraction() const;

    // Counts the time and unlocks the skip button; true when the button is pressed.
    bool UpdateSkipButton(float dt);
    void RenderClock();
    // "onMiniGameWin", then the banners. False when the script switched the scene or ended the
    // mini-game: the caller returns at once then.
    bool Win();
    // After a win, a press arms the screen and the release that follows ends the mini-game.
    void UpdateWinScreen(float dt);
    void RenderWinScreen();

protected:
    void DeleteSprites();

    float m_fElapsed;
    CImageBtnCtrl* m_pSkipButton;
    CSprite* m_pClockBar;
    CGuiWindow* m_pWindow;
    uint8_t m_bFinished;
    uint32_t m_uWon;
    CSprite* m_pBanner1;
    CSprite* m_pBanner2;
    uint8_t m_bArmed;
};
