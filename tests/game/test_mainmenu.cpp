// The main menu on the demo windows: the title page's buttons, the questions it asks and answers,
// the way back from each page, the welcome line, the music and the lightning.
#include "engine/sound/csoundinstance.h"
#include "menu_fixture.h"

namespace
{
// Adds to the menu fixture a lookup of the page now open and the shared first half of the two
// restart-question tests.
class MainMenuTest : public MenuGameTest
{
protected:
    // The page that is active other than the title.
    static CGuiWindow* OpenPage()
    {
        // The title is left out on purpose: while it is the active page the result is null, so
        // call this only after a button has opened one of these three.
        CGuiWindow* pages[] = {Menu()->GetOptions(), Menu()->GetChangeUser(), Menu()->GetCredits()};
        for (CGuiWindow* p : pages)
            if (p->IsActive())
                return p;
        return nullptr;
    }
    // The title's play button for a player who finished the game.
    void AskRestart()
    {
        StartMenu();
        // The restart test expects this same "com01" back from Started().
        CGameApp::GetCurrentPlayer()->SetLastLocation("com01");
        CGameApp::GetCurrentPlayer()->SetFinished(true);
        ClickOn(Title(), "btn_play");
        ASSERT_TRUE(Box()->IsActive());
        EXPECT_EQ(BoxText(), Localized("mb_text_restart_game"));
        EXPECT_FALSE(Hidden(Box(), "mb_btn_restart"));
        EXPECT_FALSE(Hidden(Box(), "mb_btn_trophy"));
        EXPECT_TRUE(Hidden(Box(), "mb_btn_yes"));
        EXPECT_TRUE(Started().empty());
        // Reading the count also starts it afresh, so the tests that call this helper count from
        // after the click on play.
        EXPECT_EQ(Clicks(), 1u);
    }
};
} // namespace

TEST_F(MainMenuTest, TheTitleWelcomesThePlayerAndPlaysTheMenuMusicLooped)
{
    ASSERT_TRUE(Start());
    Pass();
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_title.wnd"});
    EXPECT_EQ(Text(Title(), "$(MENU_WELCOME)"), Localized("menu_welcome", u"Player"));
    // Guards the check above: if the text had no place for the name, both forms would be equal and
    // the welcome would prove nothing about the player.
    EXPECT_NE(Localized("menu_welcome", u"Player"), Localized("menu_welcome"));
    CSound* music = CGameApp::GetSoundManager()->GetSound("10.ogg");
    ASSERT_NE(music, nullptr);
    // Exactly one voice, so instance 0 below is the music that is heard.
    ASSERT_EQ(music->GetPlayingCount(), 1u);
    CSoundInstance* voice = music->GetInstance(0);
    EXPECT_TRUE(voice->IsMusic());
    EXPECT_FLOAT_EQ(voice->GetVolume(), 0.5f);
    DWORD status = 0;
    voice->GetBuffer()->GetStatus(&status);
    EXPECT_TRUE(status & DSBSTATUS_LOOPING);
}

TEST_F(MainMenuTest, EachTitleButtonOpensItsPageWithOneClickAndThePageLeadsBack)
{
    StartMenu();
    const struct
    {
        const char* button;
        const char* page;
        const char* back; // the page's control that returns to the title
    } pages[] = {
        {"btn_options", "menu_options.wnd", "btn_close"},
        {"btn_change_player", "menu_change_player.wnd", "btn_close"},
        {"btn_credits", "menu_credits.wnd", "btn_ok"},
    };
    // Each turn must end on the title, because the next one clicks a title button. The two
    // Clicks() readings split the way in from the way back, one click each.
    for (const auto& p : pages)
    {
        ClickOn(Title(), p.button);
        EXPECT_EQ(ActivePages(), std::vector<std::string>{p.page}) << p.button;
        EXPECT_EQ(Clicks(), 1u) << p.button;
        ClickOn(OpenPage(), p.back);
        EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_title.wnd"}) << p.back;
        EXPECT_EQ(Clicks(), 1u) << p.page;
    }
    EXPECT_FALSE(m_Log.Contains("can't play")) << "one click each, never two at once";
    EXPECT_EQ(Text(Menu()->GetCredits(), "$(TITLE)"), u"Credits");

    // Kept out of the table and done last: this button changes the application's state and opens
    // no menu page with a way back.
    ClickOn(Title(), "btn_trophies");
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_TROPHY_HALL));
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(MainMenuTest, WithoutAPlayerTheWelcomeIsEmptyAndPlayDoesNothing)
{
    StartMenu();
    // The menu came up with a player, so it is loaded and its title shown again once the players
    // are gone.
    SetPlayers({});
    CGameApp::GetPlayers()[0].Clear();
    Menu()->Load();
    Menu()->ShowTitle();
    Pass();
    EXPECT_EQ(Text(Title(), "$(MENU_WELCOME)"), u"");
    ClickOn(Title(), "btn_play");
    Pass();
    EXPECT_TRUE(Started().empty());
    EXPECT_FALSE(Box()->IsActive());
    EXPECT_EQ(Clicks(), 0u);
}

TEST_F(MainMenuTest, PlayStartsTheGameFromTheLastLocationWithoutAClick)
{
    StartMenu();
    // Differs from the "com01" of the restart tests, so the start below must come from the saved
    // location.
    CGameApp::GetCurrentPlayer()->SetLastLocation("loc09");
    ClickOn(Title(), "btn_play");
    EXPECT_EQ(Started(), std::vector<std::string>{"loc09"});
    EXPECT_EQ(Clicks(), 0u);
}

TEST_F(MainMenuTest, PlayForAFinishedPlayerAsksTheRestartQuestionWhoseRestartStartsAgain)
{
    AskRestart();
    Answer("mb_btn_restart");
    EXPECT_FALSE(Box()->IsActive());
    EXPECT_EQ(Started(), std::vector<std::string>{"com01"});
}

TEST_F(MainMenuTest, TheRestartQuestionsTrophyButtonOpensTheHall)
{
    AskRestart();
    Answer("mb_btn_trophy");
    EXPECT_FALSE(Box()->IsActive());
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_TROPHY_HALL));
    EXPECT_TRUE(Started().empty());
}

TEST_F(MainMenuTest, WhileTheExitQuestionIsOpenThePagesTakeNoInput)
{
    StartMenu();
    ClickOn(Title(), "btn_exit");
    ASSERT_TRUE(Box()->IsActive());
    EXPECT_EQ(BoxText(), Localized("mb_text_exit"));
    // This reading uses up the exit button's own click, so the zero at the end speaks only for the
    // click on credits.
    EXPECT_EQ(Clicks(), 1u);
    ClickOn(Title(), "btn_credits");
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_title.wnd"});
    EXPECT_EQ(Clicks(), 0u);
}

TEST_F(MainMenuTest, AnAnswerToAQuestionTheMenuDidNotAskDoesNothing)
{
    StartMenu();
    // The box is set up directly, so the menu has no question of its own pending when the answers
    // arrive.
    Box()->Setup(u"Something else?", CDialogBox::MODE_YES_NO);
    Box()->SetActive(true);
    for (const char* answer : {"mb_btn_yes", "mb_btn_no"})
    {
        Answer(answer);
        EXPECT_TRUE(Box()->IsActive()) << answer;
    }
    // A yes taken for the exit question's answer would have ended the game.
    EXPECT_TRUE(GameIsRunning());
}

TEST(MenuPage, LightningColoursFollowTheFlashCurve)
{
    // The timer counts down through zero. Brightness is linear between the curve's points and cut
    // to a whole number: at -0.12 the short flash has 0.18 of its 0.2 fall left, 0.9 * 255 = 229;
    // at -0.94 the main flash has 0.06 of 0.6 left, giving 25.
    const struct
    {
        float t;
        bool doubleFlash;
        uint32_t a;
    } cases[] = {
        // Before the timer runs out, and long after: dark.
        {0.5f, true, 0},
        {0.5f, false, 0},
        {-1.05f, false, 0},
        {-1.05f, true, 0},
        // The first, short flash of a double one, rising to -0.1 and falling by -0.3.
        {-0.05f, true, 127},
        {-0.05f, false, 0},
        {-0.12f, true, 229},
        {-0.2f, true, 127},
        {-0.2f, false, 0},
        {-0.3f, false, 0},
        // The main flash, rising to -0.4 and fading by -1.0.
        {-0.35f, true, 127},
        {-0.35f, false, 127},
        {-0.39f, false, 229},
        {-0.7f, true, 127},
        {-0.7f, false, 127},
        {-0.94f, false, 25},
    };
    // The one brightness fills all four bytes, alpha included: 127 gives 0x7F7F7F7F.
    for (const auto& c : cases)
        EXPECT_EQ(CMenuPage::LightningColor(c.t, c.doubleFlash), c.a << 24 | c.a << 16 | c.a << 8 | c.a)
            << c.t << " " << c.doubleFlash;
}

TEST_F(MainMenuTest, EachLightningThundersOnceWhenItsTimerPassesItsPeak)
{
    StartMenu();
    CTitleMenu* page = Title();
    int thunders = 0, lightnings = 0;
    for (int frame = 0; frame < 500; frame++)
    {
        const float before = page->GetLightningTimer();
        Pass();
        const float after = page->GetLightningTimer();
        const uint32_t played = Playing("thunder.wav");
        // The timer only falls during a lightning, so a rise means it was set anew. In other
        // frames thunder is due just where -0.4 is crossed: -0.38 to -0.42 expects one, the
        // following frame none.
        if (after > before)
            lightnings++; // the next one started
        else
            EXPECT_EQ(played, (before > -0.4f && after <= -0.4f) ? 1u : 0u) << before << " -> " << after;
        thunders += int(played);
    }
    // Keeps the equality below from passing with no lightning at all.
    EXPECT_GE(lightnings, 3);
    // Thunder is counted at the peak but its lightning only when the timer restarts, so the counts
    // match only if the last frame doesn't fall between the two. Mind this when changing the
    // number of frames.
    EXPECT_EQ(thunders, lightnings) << "one thunder per finished lightning";
}
