// The in-game menu on the demo window, in a location of the demo: Escape opens it, the location
// stands still while it is open, its controls show the settings of the moment, and its buttons
// close it or return to the main menu.
#include "engine/gui/ccheckboxctrl.h"
#include "engine/gui/csliderctrl.h"
#include "game/cactiveobject.h"
#include "game/chidenobject.h"
#include "game/cscriptsystem.h"
#include "game/cvp3dialogsystem.h"
#include "game/cvp3location.h"
#include "menu_fixture.h"

namespace
{
class GameMenuTest : public MenuGameTest
{
protected:
    // In a location without an opening dialog, input free.
    void EnterLocation()
    {
        StartMenu();
        CGameApp::StartLocation("loc05");
        ASSERT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_LOCATION));
        // The demo scene opens with its end dialog, which takes every click: it ends here
        // without moving the story on.
        ASSERT_TRUE(CScriptSystem::AddScript("function loc05_OnStopDialog() end"));
        CGameApp::GetDialogSystem()->Stop();
        Pass(3);
        ASSERT_FALSE(CGameApp::GetCurrentLocation()->IsInputLocked());
    }
    static CGameMenu* GameMenu() { return CGameApp::GetGameMenu(); }
    // A point of the scene where a click meets nothing (a misclick), outside the menu's panel.
    static POINT EmptyPoint()
    {
        const CVP3Location* location = CGameApp::GetCurrentLocation();
        for (int y = 20; y < 680; y += 20)
            for (int x = 20; x < 1010; x += 20)
            {
                const CVec2 p{float(x), float(y)};
                bool empty = x < 200 || x > 830 || y < 160 || y > 600;
                for (int i = 0; empty && i < CVP3Location::MAX_HIDDEN_OBJECTS; i++)
                    if (const CHidenObject* h = location->GetHiddenObject(i))
                        empty = !h->HitTest(p);
                for (int i = 0; empty && i < CVP3Location::MAX_ACTIVE_OBJECTS; i++)
                    if (const CActiveObject* a = location->GetActiveObject(i))
                        empty = !a->HitTest(p);
                if (empty)
                    return POINT{x, y};
            }
        return POINT{-1, -1};
    }
};
} // namespace

TEST_F(GameMenuTest, EscapeOpensItAndTheLocationStandsStillUntilItCloses)
{
    EnterLocation();
    const POINT empty = EmptyPoint();
    ASSERT_GE(empty.x, 0);
    CGameApp::ResetMisclicks();
    Click(int(empty.x), int(empty.y));
    ASSERT_EQ(CGameApp::GetMisclicks(), 1) << "the location takes the click";

    Key("Escape");
    ASSERT_TRUE(GameMenu()->IsActive());
    Click(int(empty.x), int(empty.y));
    EXPECT_EQ(CGameApp::GetMisclicks(), 1) << "not while the menu is open";

    Key("Escape");
    EXPECT_FALSE(GameMenu()->IsActive());
    EXPECT_EQ(Clicks(), 0u);
    Click(int(empty.x), int(empty.y));
    EXPECT_EQ(CGameApp::GetMisclicks(), 2);

    Key("Escape");
    ClickOn(GameMenu(), "btn_close");
    EXPECT_FALSE(GameMenu()->IsActive());
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_LOCATION));
}

TEST_F(GameMenuTest, EveryOpeningShowsTheSettingsOfThatMoment)
{
    EnterLocation();
    const struct
    {
        float sound, music;
        bool windowed, cursor;
    } cases[] = {{0.7f, 0.6f, true, true}, {0.25f, 1.0f, false, false}};
    for (const auto& c : cases)
    {
        // Changed elsewhere (the options page) while the menu was closed.
        CIniConfig::SetValue("snd_volume", c.sound);
        CIniConfig::SetValue("mus_volume", c.music);
        CIniConfig::SetValue("scr_windowed", c.windowed);
        CIniConfig::SetValue("game_cursor", c.cursor);
        Key("Escape");
        ASSERT_TRUE(GameMenu()->IsActive());
        EXPECT_EQ(Text(GameMenu(), "$(MUSIC)"), Localized("menu_music"));
        EXPECT_EQ(Text(GameMenu(), "$(FULL_SCREEN)"), Localized("menu_fullscreen"));
        EXPECT_FLOAT_EQ(GameMenu()->FindControlAs<CSliderCtrl>("sound_volume")->GetValue(), c.sound);
        EXPECT_FLOAT_EQ(GameMenu()->FindControlAs<CSliderCtrl>("music_volume")->GetValue(), c.music);
        EXPECT_EQ(GameMenu()->FindControlAs<CCheckBoxCtrl>("full_screen")->IsChecked(), !c.windowed);
        EXPECT_EQ(GameMenu()->FindControlAs<CCheckBoxCtrl>("game_cursor")->IsChecked(), c.cursor);
        Key("Escape");
    }
}

TEST_F(GameMenuTest, TheMusicSliderSetsTheMusicVolumeWhileOpenWithoutAClick)
{
    EnterLocation();
    Key("Escape");
    Pass(); // the menu's first update places its controls
    CSliderCtrl* s = GameMenu()->FindControlAs<CSliderCtrl>("music_volume");
    const float before = s->GetValue();
    CVec2 a;
    s->GetAbsolutePosition(a);
    // A release on the track left of the thumb steps down.
    Click(int((a.x + 0.05f * s->GetSize()->x) * 1024.0f), int((a.y + 0.5f * s->GetSize()->y) * 768.0f));
    EXPECT_NEAR(s->GetValue(), before - 0.1f, 1e-5);
    EXPECT_NEAR(CIniConfig::GetFloat("mus_volume"), s->GetValue(), 1e-5);
    EXPECT_EQ(Clicks(), 0u);
    EXPECT_TRUE(GameMenu()->IsActive());
}

TEST_F(GameMenuTest, TheMainMenuButtonLeavesTheLocationForTheMainMenu)
{
    EnterLocation();
    Key("Escape");
    ClickOn(GameMenu(), "btn_mainmenu");
    EXPECT_FALSE(GameMenu()->IsActive());
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_title.wnd"});
    Pass(3);
    EXPECT_TRUE(GameIsRunning());
}
