// The options page on the demo window: the volume sliders set the settings and the mixer without
// a click, the full-screen box switches the mode through the application and the choice lasts
// into the next start.
#include "engine/gui/ccheckboxctrl.h"
#include "engine/gui/csliderctrl.h"
#include "menu_fixture.h"

namespace
{
class OptionsTest : public MenuGameTest
{
protected:
    void Open()
    {
        ClickOn(Title(), "btn_options");
        ASSERT_TRUE(Options()->IsActive());
        Pass(); // the page's first update places its controls
        Clicks();
    }
    static COptionsMenu* Options() { return Menu()->GetOptions(); }
    static CSliderCtrl* Slider(const char* name) { return Options()->FindControlAs<CSliderCtrl>(name); }
    static CCheckBoxCtrl* Box(const char* name) { return Options()->FindControlAs<CCheckBoxCtrl>(name); }
    // The thumb dragged to the point at fraction `to` of the slider's width.
    void Drag(const char* name, float to)
    {
        CSliderCtrl* s = Slider(name);
        CVec2 a;
        s->GetAbsolutePosition(a);
        const CVec2 thumb = s->GetThumbPosition();
        const CVec2 size = *s->GetSize();
        const int y = int((a.y + size.y * 0.5f) * 768.0f);
        Move(int((a.x + (thumb.x + 0.04f) * size.x) * 1024.0f), y);
        Press();
        Pass(); // the press is applied: the drag starts
        Move(int((a.x + to * size.x) * 1024.0f), y);
        Release();
    }
    // Waits for the sound thread's fades to reach the value (they stop within 0.01); a fade
    // moves a tenth a pass of the thread, so eleven passes reach any value.
    static bool MixerReaches(float (*volume)(), float value)
    {
        for (int i = 0; i < 20 && std::fabs(volume() - value) > 0.011f; i++)
            CSoundManager::WaitForPasses(1);
        return std::fabs(volume() - value) <= 0.011f;
    }
    static float MusicVolume() { return CGameApp::GetSoundManager()->GetMusicVolume(); }
    static float SoundVolume() { return CGameApp::GetSoundManager()->GetSoundVolume(); }
    static bool WindowIsFullScreen()
    {
        return uint32_t(GetWindowLongPtrA(Hwnd(), GWL_STYLE)) == CGameWnd::STYLE_FULL_SCREEN;
    }
};
} // namespace

TEST_F(OptionsTest, ThePageShowsTheSettingsOfTheMoment)
{
    WriteSettings("scr_windowed = true\r\nsnd_volume = 0.25\r\nmus_volume = 0.75\r\ngame_cursor = false\r\n");
    StartMenu();
    CIniConfig::SetValue("mus_volume", 0.5f); // changed elsewhere before the page opens
    Open();
    EXPECT_EQ(Text(Options(), "$(SOUND)"), Localized("menu_sound"));
    EXPECT_EQ(Text(Options(), "$(GAME_CURSOR)"), Localized("menu_gamecursor"));
    EXPECT_FLOAT_EQ(Slider("sound_volume")->GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(Slider("music_volume")->GetValue(), 0.5f);
    EXPECT_FALSE(Box("full_screen")->IsChecked());
    EXPECT_FALSE(Box("game_cursor")->IsChecked());
    EXPECT_TRUE(Disabled(Options(), "btn_change_player"));
}

TEST_F(OptionsTest, TheSlidersSetTheVolumesAndTheMixerWithoutAClick)
{
    WriteSettings("scr_windowed = true\r\nsnd_volume = 1\r\nmus_volume = 1\r\n");
    StartMenu();
    Open();
    Drag("music_volume", 0.04f + 0.92f * 0.3f);
    const float music = Slider("music_volume")->GetValue();
    EXPECT_NEAR(music, 0.3f, 0.02f);
    EXPECT_NEAR(CIniConfig::GetFloat("mus_volume"), music, 1e-5) << "kept as text";
    EXPECT_TRUE(MixerReaches(&MusicVolume, music)) << MusicVolume();

    Drag("sound_volume", 0.0f);
    EXPECT_FLOAT_EQ(Slider("sound_volume")->GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(CIniConfig::GetFloat("snd_volume"), 0.0f);
    EXPECT_TRUE(MixerReaches(&SoundVolume, 0.0f)) << SoundVolume();
    EXPECT_EQ(Clicks(), 0u);

    // A release on the track right of the thumb is one step.
    CSliderCtrl* s = Slider("sound_volume");
    CVec2 a;
    s->GetAbsolutePosition(a);
    Click(int((a.x + 0.8f * s->GetSize()->x) * 1024.0f), int((a.y + 0.5f * s->GetSize()->y) * 768.0f));
    EXPECT_NEAR(CIniConfig::GetFloat("snd_volume"), 0.1f, 1e-5);
    EXPECT_EQ(Clicks(), 0u);
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_options.wnd"});
}

TEST_F(OptionsTest, TheGameCursorBoxGoesThroughTheApplicationWithAClick)
{
    WriteSettings("scr_windowed = true\r\ngame_cursor = true\r\n");
    StartMenu();
    Open();
    ClickOn(Options(), "game_cursor");
    EXPECT_FALSE(Box("game_cursor")->IsChecked());
    EXPECT_FALSE(CIniConfig::GetBool("game_cursor"));
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(OptionsTest, TheFullScreenBoxSwitchesTheModeAndTheChoiceLastsIntoTheNextStart)
{
    StartMenu();
    Open();
    EXPECT_FALSE(WindowIsFullScreen());
    ClickOn(Options(), "full_screen");
    EXPECT_TRUE(Box("full_screen")->IsChecked());
    EXPECT_FALSE(CIniConfig::GetBool("scr_windowed"));
    EXPECT_TRUE(WindowIsFullScreen());
    EXPECT_EQ(Clicks(), 1u);
    Pass(3);
    EXPECT_TRUE(GameIsRunning());
    Stop();

    ASSERT_TRUE(Start(false));
    Pass();
    EXPECT_TRUE(WindowIsFullScreen());
    Open();
    EXPECT_TRUE(Box("full_screen")->IsChecked());
}
