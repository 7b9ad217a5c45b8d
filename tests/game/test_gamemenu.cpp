// The in-game menu on the demo window: refreshed from the settings at every opening, closed by
// Escape and its close button, and its main-menu button returns to the main menu. Until a
// location can run, the menu's frames are run here by hand: input through the platform layer,
// the menu's update, the frame's end.
#include "engine/ecore/ckeyboard.h"
#include "engine/ecore/cmouse.h"
#include "engine/gui/ccheckboxctrl.h"
#include "engine/gui/csliderctrl.h"
#include "menu_fixture.h"

namespace
{
class GameMenuTest : public MenuGameTest
{
protected:
    static CGameMenu* GameMenu() { return CGameApp::GetGameMenu(); }
    // One frame of the location state while the menu is open.
    static bool MenuPass()
    {
        TestClockAdvance(30);
        GamePumpMessages();
        const bool r = GameMenu()->Update(0.04f);
        CMouse::Update();
        CKeyboard::Update();
        Sleep(10);
        return r;
    }
    void ClickMenu(const char* name)
    {
        const POINT p = Centre(GameMenu(), name);
        TestPushMouseMotionEvent(Hwnd(), int(p.x), int(p.y));
        MenuPass();
        MenuPass();
        TestPushMouseButtonEvent(Hwnd(), 0, true, int(p.x), int(p.y));
        MenuPass();
        TestPushMouseButtonEvent(Hwnd(), 0, false, int(p.x), int(p.y));
        MenuPass();
    }
};
} // namespace

TEST_F(GameMenuTest, EveryOpeningShowsTheSettingsOfThatMoment)
{
    StartMenu();
    const struct
    {
        float sound, music;
        bool windowed, cursor;
    } cases[] = {{0.7f, 0.6f, true, true}, {0.25f, 1.0f, false, false}};
    for (const auto& c : cases)
    {
        CIniConfig::SetValue("snd_volume", c.sound);
        CIniConfig::SetValue("mus_volume", c.music);
        CIniConfig::SetValue("scr_windowed", c.windowed);
        CIniConfig::SetValue("game_cursor", c.cursor);
        GameMenu()->SetActive(true);
        EXPECT_EQ(Text(GameMenu(), "$(MUSIC)"), Localized("menu_music"));
        EXPECT_EQ(Text(GameMenu(), "$(FULL_SCREEN)"), Localized("menu_fullscreen"));
        EXPECT_FLOAT_EQ(GameMenu()->FindControlAs<CSliderCtrl>("sound_volume")->GetValue(), c.sound);
        EXPECT_FLOAT_EQ(GameMenu()->FindControlAs<CSliderCtrl>("music_volume")->GetValue(), c.music);
        EXPECT_EQ(GameMenu()->FindControlAs<CCheckBoxCtrl>("full_screen")->IsChecked(), !c.windowed);
        EXPECT_EQ(GameMenu()->FindControlAs<CCheckBoxCtrl>("game_cursor")->IsChecked(), c.cursor);
        GameMenu()->SetActive(false);
    }
}

TEST_F(GameMenuTest, EscapeAndTheCloseButtonCloseIt)
{
    StartMenu();
    GameMenu()->SetActive(true);
    MenuPass();
    TestPushKeyEvent(Hwnd(), "Escape", true);
    EXPECT_FALSE(MenuPass());
    EXPECT_FALSE(GameMenu()->IsActive());
    TestPushKeyEvent(Hwnd(), "Escape", false);
    MenuPass();
    EXPECT_EQ(Clicks(), 0u);

    GameMenu()->SetActive(true);
    ClickMenu("btn_close");
    EXPECT_FALSE(GameMenu()->IsActive());
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(GameMenuTest, TheMainMenuButtonReturnsToTheMainMenu)
{
    StartMenu();
    const uint32_t changes = CGameApp::GetSceneChangeCount();
    GameMenu()->SetActive(true);
    ClickMenu("btn_mainmenu");
    EXPECT_FALSE(GameMenu()->IsActive());
    EXPECT_EQ(CGameApp::GetSceneChangeCount(), changes + 1);
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_title.wnd"});
}
