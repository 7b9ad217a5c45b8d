#pragma once
// The rodeo of location 19 (the mini-game of location 20): the hero rides a bull that turns and
// kicks; whichever of two buttons lights up must be clicked in time; thirty seconds in the
// saddle win, three missed prompts throw the rider and the ride begins again.

#include "engine/ecore/cvec2.h"
#include "engine/graphics/animationevent.h"
#include "game/coverlaysprite.h"
#include "game/cvp3minigame.h"
#include "game/locations/locationtables.h"

#include <cstdint>

class CActor;
class CMatrix4;
class CTextRenderer;
struct RenderItem;

// The rules, apart from sprites, actors and input.
namespace Lock19
{
// The mini-game's view of its 3D parts.
extern const LocationCamera CAMERA;
const float RIDE_TIME = 30.0f;       // seconds in the saddle that win
const uint32_t MAX_MISSES = 3;       // missed prompts that throw the rider
const float FIRST_PROMPT = 1.0f;     // added to the first prompt of a ride
const float PROMPT_SPREAD = 1.5f;    // a prompt lights between 0 and this after it is drawn
const float PROMPT_OUT = -1.0f;      // the prompt is missed when its time passes this
const float PROMPT_HIT = -1.05f;     // a hit puts the prompt time here, past the time-out
const float PROMPT_END = -1.1f;      // the buttons go out, praised when the prompt was met
const float PROMPT_NEXT = -1.9f;     // from here a good prompt draws the next one
const float KICK_TURN = 0.41887903f; // 24 degrees
const float GLOW_RATE = 4.0f;        // glow level per second
const float CURTAIN_SCALE = 650.0f;

extern const OverlaySpriteDesc SPRITES[5]; // left button, right button, curtain, left glow, right glow
extern const OverlaySpriteDesc TIMER_SPRITE;
extern const OverlaySpriteDesc BANNER_SPRITE;

// The prompt clock passes x in a step of dt that ended at t: t <= x < t + dt.
bool Crossed(float t, float dt, float x);

// What the prompt clock's step ending at t (after a step of dt) brings, the first that applies.
enum PromptStep
{
    STEP_NONE,
    STEP_LIGHT,   // 0 crossed: the expected button lights
    STEP_TIMEOUT, // -1 crossed: missed
    STEP_END,     // -1.1 crossed: the buttons go out
    STEP_NEXT,    // at -1.9 or below: the next prompt when this one was good
};
PromptStep StepPrompt(float t, float dt);

// A press is taken while the prompt is good and its time lies in (-1, 0].
bool InPressWindow(bool promptGood, float promptTime);

// One step of the turn toward what is left to do, at pi radians a second.
void Turn(float& angle, float& left, float dt);
// The turn a kick of the bull adds, from a random float in [0, 1): 24 degrees, give or take a fifth.
float KickTurn(float random);
// The world matrix of rider and bull at the turn angle.
void RideTransform(CMatrix4& out, float angle);

// The hover glow of a button whose alpha factor is buttonAlpha.
float Glow(float level, float buttonAlpha, bool hovered, float dt);

// The hourglass at seconds left: how many of its two sprites show (0 to 2), the first one's frame
// offset (the second shows the next) and the fade between them: the first has alpha 1 - fade,
// the second fade.
struct Hourglass
{
    uint32_t shown;
    uint32_t frame;
    float fade;
};
Hourglass HourglassAt(float seconds);
// The seconds shown: rounded half away from zero.
uint32_t ShownSeconds(float seconds);
} // namespace Lock19

// The 30-second countdown: an hourglass of two cross-faded frames and the seconds left.
class CVP3Lock19_MiniGame_Timer
{
public:
    CVP3Lock19_MiniGame_Timer();
    ~CVP3Lock19_MiniGame_Timer();
    CVP3Lock19_MiniGame_Timer(const CVP3Lock19_MiniGame_Timer&) = delete;
    CVP3Lock19_MiniGame_Timer& operator=(const CVP3Lock19_MiniGame_Timer&) = delete;

    void Reset();
    void SetPosition(const CVec2& point);
    void Update(float dt);
    bool IsOver() const { return m_fSecondsLeft <= 0.0f; }
    void Render();

    float GetSecondsLeft() const { return m_fSecondsLeft; }
    const COverlaySprite* GetSprite(uint32_t i) const { return i < 2 ? m_pSprites[i] : nullptr; }
    const CTextRenderer* GetText() const { return m_pText; }

private:
    COverlaySprite* m_pSprites[2];
    CTextRenderer* m_pText;
    float m_fSecondsLeft;
};

// The message banner: a praise (one of three, never the same twice running) or the miss notice.
class CVP3Lock19_MiniGame_Banner
{
public:
    enum
    {
        KIND_PRAISE = 0,
        KIND_MISS = 1,
    };
    static const uint32_t PRAISE_COUNT = 3;
    static constexpr float FADE = 0.3f;
    static constexpr float SHOWN = 0.6f;

    CVP3Lock19_MiniGame_Banner();
    ~CVP3Lock19_MiniGame_Banner();
    CVP3Lock19_MiniGame_Banner(const CVP3Lock19_MiniGame_Banner&) = delete;
    CVP3Lock19_MiniGame_Banner& operator=(const CVP3Lock19_MiniGame_Banner&) = delete;

    void Hide();
    void Show(uint32_t kind);
    // Centred in the rectangle.
    void SetPosition(const CVec2& origin, const CVec2& size);
    void Update(float dt);
    void Render();

    const COverlaySprite* GetSprite() const { return m_pSprite; }
    float GetTime() const { return m_fTime; }

private:
    COverlaySprite* m_pSprite;
    float m_fTime;
    uint32_t m_uLastPraise;
};

class CVP3Lock19_MiniGame : public CVP3MiniGame
{
public:
    enum
    {
        STATE_READY = 0,
        STATE_RIDING = 1,
        STATE_THROWN = 2,
    };

    CVP3Lock19_MiniGame();
    ~CVP3Lock19_MiniGame() override;

    void Render() override;
    bool Update(float dt) override;
    void Start() override;
    void Stop() override;

    // The state change with its animations; false when its event switched the scene.
    bool SetState(uint32_t state);
    // What the actors' animation events do (the update feeds them; tests may too). False when an
    // event switched the scene or ended the mini-game: the caller returns at once then.
    bool OnBullEvent(const AnimationEvent& event);
    bool OnRiderEvent(const AnimationEvent& event);
    void OnClapperboardEvent(const AnimationEvent& event);

    uint32_t GetState() const { return m_uState; }
    float GetPromptTime() const { return m_fPromptTime; }
    bool IsLeftExpected() const { return m_bLeftExpected != 0; }
    bool IsPromptGood() const { return m_bPromptGood != 0; }
    uint32_t GetMisses() const { return m_uMisses; }
    float GetTurnAngle() const { return m_fTurnAngle; }
    float GetTurnLeft() const { return m_fTurnLeft; }
    const CActor* GetRider() const { return m_pRider; }
    const CActor* GetBull() const { return m_pBull; }
    const CActor* GetClapperboard() const { return m_pClapperboard; }
    const COverlaySprite* GetButton(bool left) const { return left ? m_pLeftButton : m_pRightButton; }
    const COverlaySprite* GetCurtain() const { return m_pCurtain; }
    const CVP3Lock19_MiniGame_Timer* GetTimer() const { return m_pTimer; }
    const CVP3Lock19_MiniGame_Banner* GetBanner() const { return m_pBanner; }

private:
    void NewPrompt();
    void DeleteObjects();
    static void SetupCamera();
    static void SetupLights(RenderItem& item);
    // Steps of the update; false: return at once.
    bool UpdateActors(float dt);
    bool TakePress();
    bool UpdateButtons(float dt, const CVec2& origin);
    COverlaySprite* ExpectedButton() const { return m_bLeftExpected ? m_pLeftButton : m_pRightButton; }

    CActor* m_pRider;
    CActor* m_pBull;
    CActor* m_pClapperboard;
    float m_fTurnAngle;
    float m_fTurnLeft;
    COverlaySprite* m_pLeftButton;
    COverlaySprite* m_pRightButton;
    COverlaySprite* m_pCurtain;
    COverlaySprite* m_pLeftGlow;
    COverlaySprite* m_pRightGlow;
    float m_fLeftGlow;
    float m_fRightGlow;
    CVP3Lock19_MiniGame_Timer* m_pTimer;
    CVP3Lock19_MiniGame_Banner* m_pBanner;
    float m_fPromptTime;
    uint8_t m_bLeftExpected;
    uint8_t m_bPromptGood;
    uint32_t m_uMisses;
    uint32_t m_uState;
};
