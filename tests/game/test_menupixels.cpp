// What each main-menu page shows after its first frames: at the centres of named controls, the
// colours the demo data drew there.
#include "engine/gui/ccheckboxctrl.h"
#include "engine/gui/csliderctrl.h"
#include "menu_fixture.h"
#include "tools/mkdemo/menuart.h"

namespace
{
class MenuPixelTest : public MenuGameTest
{
protected:
    // The colour presented at a point, without alpha.
    static uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFFu; }
    // Each named control of the window shows the colour at its centre.
    static void ExpectCentres(const CGuiWindow* window,
                              const std::vector<std::pair<const char*, uint32_t>>& expected)
    {
        for (const auto& [name, color] : expected)
            EXPECT_EQ(Pixel(Centre(window, name)), Rgb(color)) << window->GetName() << " " << name;
    }
    // The centre of a slider's thumb.
    static POINT ThumbCentre(const CGuiWindow* window, const char* name)
    {
        const CSliderCtrl* s = window->FindControlAs<CSliderCtrl>(name);
        CVec2 a;
        s->GetAbsolutePosition(a);
        CVec2 size = *const_cast<CSliderCtrl*>(s)->GetSize();
        const CVec2 t = s->GetThumbPosition();
        // The demo's thumb is 0.08 x 0.75 of the slider.
        return POINT{LONG((a.x + size.x * (t.x + 0.04f)) * 1024.0f),
                     LONG((a.y + size.y * (t.y + 0.375f)) * 768.0f)};
    }
};
} // namespace

TEST_F(MenuPixelTest, EachPageShowsItsControlsWhereTheyAre)
{
    StartMenu();
    Pass(2);
    ExpectCentres(Title(), {{"btn_play", menuart::BUTTON_FACE[0]},
                            {"btn_options", menuart::BUTTON_FACE[0]},
                            {"btn_change_player", menuart::BUTTON_FACE[0]},
                            {"btn_trophies", menuart::BUTTON_FACE[0]},
                            {"btn_credits", menuart::BUTTON_FACE[0]},
                            {"btn_exit", menuart::BUTTON_FACE[0]}});

    ClickOn(Title(), "btn_options");
    Move(1010, 5);
    COptionsMenu* options = Menu()->GetOptions();
    ExpectCentres(options, {{"btn_close", menuart::BUTTON_FACE[0]},
                            {"btn_change_player", menuart::BUTTON_FACE[3]}, // disabled
                            {"full_screen", menuart::CHECK_EMPTY}});        // windowed
    const bool cursor = options->FindControlAs<CCheckBoxCtrl>("game_cursor")->IsChecked();
    EXPECT_EQ(Pixel(Centre(options, "game_cursor")),
              Rgb(cursor ? menuart::CHECK_MARK : menuart::CHECK_EMPTY));
    for (const char* slider : {"sound_volume", "music_volume"})
        EXPECT_EQ(Pixel(ThumbCentre(options, slider)), Rgb(menuart::SLIDER_THUMB[0])) << slider;
    ClickOn(options, "btn_close");

    ClickOn(Title(), "btn_change_player");
    Move(1010, 5);
    ExpectCentres(PlayersPage(),
                  {{"btn_close", menuart::BUTTON_FACE[0]}, {"btn_change_player", menuart::BUTTON_FACE[3]}});
    ClickOn(PlayersPage(), "btn_close");

    ClickOn(Title(), "btn_credits");
    Move(1010, 5);
    ExpectCentres(Menu()->GetCredits(), {{"btn_ok", menuart::BUTTON_FACE[0]}});

    // Under the cursor, a button shows its hover face.
    Move(int(Centre(Menu()->GetCredits(), "btn_ok").x), int(Centre(Menu()->GetCredits(), "btn_ok").y) + 12);
    Pass();
    EXPECT_EQ(Pixel(Centre(Menu()->GetCredits(), "btn_ok")), Rgb(menuart::BUTTON_FACE[1]));
}

TEST_F(MenuPixelTest, TheExitQuestionShowsItsTwoButtonsOverThePage)
{
    StartMenu();
    ClickOn(Title(), "btn_exit");
    Move(1010, 5);
    ExpectCentres(Box(), {{"mb_btn_yes", menuart::BUTTON_FACE[0]}, {"mb_btn_no", menuart::BUTTON_FACE[0]}});
}
