// The in-game menu: its controls follow the settings at every opening, the sliders set the
// volumes silently, the check boxes go through the application, Escape and the buttons close it.
#include "engine/gui/ccheckboxctrl.h"
#include "engine/gui/csliderctrl.h"
#include "menu_fixture.h"

namespace
{
// Opens and updates the one in-game menu that CGameApp holds, and reads values back from its
// controls rather than from the settings. Comparing the two shows whether a change really passed
// from one to the other.
class GameMenuTest : public MenuTest
{
protected:
    // Activation is what brings the controls up to date, so a test that changes a setting must
    // close the menu and open it again to see it.
    CGameMenu* Open()
    {
        CGameMenu* menu = CGameApp::GetGameMenu();
        menu->SetActive(true);
        return menu;
    }
    // Returns what Update() returned, which is false in the frame where Escape closes the menu.
    bool Frame()
    {
        const bool r = CGameApp::GetGameMenu()->Update(0.02f);
        EndFrame();
        return r;
    }
    static float Slider(const char* name)
    {
        return CGameApp::GetGameMenu()->FindControlAs<CSliderCtrl>(name)->GetValue();
    }
    static bool Checked(const char* name)
    {
        return CGameApp::GetGameMenu()->FindControlAs<CCheckBoxCtrl>(name)->IsChecked();
    }
    // The thumb dragged to a fraction of the slider's width.
    void Drag(const char* name, float to)
    {
        CSliderCtrl* s = CGameApp::GetGameMenu()->FindControlAs<CSliderCtrl>(name);
        CVec2 a;
        s->GetAbsolutePosition(a);
        const CVec2 thumb = s->GetThumbPosition();
        // The thumb's position is a fraction of the slider's size. Adding 0.05 to it puts the
        // pointer inside the thumb and not on its left edge, and half the height keeps it on the
        // track.
        MoveTo(a.x + (thumb.x + 0.05f) * s->GetSize()->x, a.y + s->GetSize()->y * 0.5f);
        Press();
        Frame();
        Frame(); // the press is applied: the drag starts
        // to is where the pointer goes, not the value wanted. As the tests use it, the value is
        // (to - 0.05) / 0.9, so 0.05 gives 0 and 0.95 gives 1.
        MoveTo(a.x + to * s->GetSize()->x, a.y + s->GetSize()->y * 0.5f);
        // The move needs a frame of its own while the button is still down, or the release would
        // come before the drag was seen.
        Frame();
        Release();
        Frame();
    }
};
} // namespace

TEST_F(GameMenuTest, OpeningShowsTheLabelsAndTheSettingsOfThatMoment)
{
    CGameMenu* menu = Open();
    EXPECT_EQ(Text(menu, "$(SOUND)"), u"Sound");
    EXPECT_EQ(Text(menu, "$(MUSIC)"), u"Music");
    EXPECT_EQ(Text(menu, "$(FULL_SCREEN)"), u"Full screen");
    EXPECT_EQ(Text(menu, "$(GAME_CURSOR)"), u"Game cursor");
    EXPECT_FLOAT_EQ(Slider("sound_volume"), 0.7f);
    EXPECT_FLOAT_EQ(Slider("music_volume"), 0.6f);
    // The check box is the opposite of scr_windowed, so a windowed game shows it empty.
    EXPECT_FALSE(Checked("full_screen")) << "windowed";
    EXPECT_TRUE(Checked("game_cursor"));

    // Changed elsewhere (the options page) while closed: the next opening shows it.
    menu->SetActive(false);
    CIniConfig::SetValue("snd_volume", 0.25f);
    // Above the slider's range on purpose: the control must show 1.0.
    CIniConfig::SetValue("mus_volume", 1.5f);
    CIniConfig::SetValue("scr_windowed", false);
    CIniConfig::SetValue("game_cursor", false);
    Open();
    EXPECT_FLOAT_EQ(Slider("sound_volume"), 0.25f);
    EXPECT_FLOAT_EQ(Slider("music_volume"), 1.0f) << "clamped";
    EXPECT_TRUE(Checked("full_screen"));
    EXPECT_FALSE(Checked("game_cursor"));
}

TEST_F(GameMenuTest, TheSlidersSetTheSettingsAndTheMixerWithoutAClick)
{
    Open();
    Frame();
    // The pointer goes to 0.32 of the width, which stands for a value of about 0.3.
    Drag("music_volume", 0.05f + 0.9f * 0.3f);
    const float music = Slider("music_volume");
    EXPECT_NEAR(music, 0.3f, 0.05f);
    // The drag need only land within 0.05 of 0.3, but the setting must match whatever value the
    // slider really took.
    EXPECT_FLOAT_EQ(CIniConfig::GetFloat("mus_volume"), music);
    Drag("sound_volume", 0.95f);
    EXPECT_FLOAT_EQ(Slider("sound_volume"), 1.0f);
    EXPECT_FLOAT_EQ(CIniConfig::GetFloat("snd_volume"), 1.0f);
    // Asked once after both drags, so it covers both sliders.
    EXPECT_EQ(Clicks(), 0u);

    CSoundManager* manager = CGameApp::GetSoundManager();
    for (int i = 0; i < 20; i++)
        manager->Update(); // the fades of the sound thread, which stop within 0.01
    EXPECT_NEAR(manager->GetMusicVolume(), music, 0.01f);
    EXPECT_NEAR(manager->GetSoundVolume(), 1.0f, 0.01f);
}

TEST_F(GameMenuTest, TheCheckBoxesGoThroughTheApplicationWithAClick)
{
    CGameMenu* menu = Open();
    Frame();
    Click(menu, "full_screen", [&] { Frame(); });
    EXPECT_TRUE(Checked("full_screen"));
    // Ticking full screen reaches the application as windowed off, hence the 0.
    EXPECT_EQ(fakeapp::Calls(), std::vector<std::string>{"SetWindowed 0"});
    EXPECT_FALSE(CIniConfig::GetBool("scr_windowed"));
    EXPECT_EQ(Clicks(), 1u);
    Click(menu, "game_cursor", [&] { Frame(); });
    // The cursor box starts ticked, so the click clears it and passes 0.
    EXPECT_EQ(fakeapp::Calls().back(), "SetGameCursor 0");
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(GameMenuTest, EscapeAndTheButtonsCloseTheMenu)
{
    CGameMenu* menu = Open();
    Frame();
    CKeyboard::OnKeyDown(VK_ESCAPE);
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(menu->IsActive());
    EXPECT_EQ(Clicks(), 0u);

    Open();
    Frame();
    Click(menu, "btn_close", [&] { Frame(); });
    EXPECT_FALSE(menu->IsActive());
    EXPECT_EQ(Clicks(), 1u);
    // Closing goes back to the game without a call to the application. Only the main-menu button
    // further down makes one.
    EXPECT_TRUE(fakeapp::Calls().empty());

    Open();
    Frame();
    Click(menu, "btn_mainmenu", [&] { Frame(); });
    EXPECT_FALSE(menu->IsActive());
    EXPECT_EQ(fakeapp::Calls(), std::vector<std::string>{"GoToMainMenu"});
    EXPECT_EQ(Clicks(), 1u);
}
