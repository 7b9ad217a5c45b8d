// The main menu: the title page's buttons, the questions it asks and answers, the way back from
// each page, the welcome line and the lightning.
#include "engine/gui/csliderctrl.h"
#include "engine/sound/csoundinstance.h"
#include "game/cchangeusermenu.h"
#include "game/ccreditsmenu.h"
#include "game/coptionsmenu.h"
#include "game/ctitlemenu.h"
#include "menu_fixture.h"

namespace
{
// Starts each test on the title page with the menu loaded and no player in the table. Tests that
// need one add it, and those that depend on what Load() or ShowTitle() prepares must unload the
// menu and load it again.
class MainMenuTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // A failed assertion in the base SetUp() returns only from that function, so the check is
        // needed to keep the menu from being used after a failed start.
        if (HasFatalFailure())
            return;
        Menu()->Load();
        Menu()->ShowTitle();
        Playing("10.ogg");
    }
    static CMainMenu* Menu() { return CGameApp::GetMainMenu(); }
    static CDialogBox* Box() { return CGameApp::GetMessageBox(); }
    // Which page is active, by window file.
    static std::vector<std::string> ActivePages()
    {
        std::vector<std::string> out;
        const CGuiWindow* pages[] = {Menu()->GetTitle(), Menu()->GetOptions(), Menu()->GetChangeUser(),
                                     Menu()->GetCredits()};
        for (const CGuiWindow* p : pages)
            if (p->IsActive())
                out.push_back(p->GetName());
        return out;
    }
    // Works only while the title is the active page. The frame before the click lets a title that
    // has just come back be updated once before the pointer reaches it.
    void ClickTitle(const char* name)
    {
        MenuFrame();
        Click(Menu()->GetTitle(), name, [] { MenuFrame(); });
    }
    // A click on a message-box button, answered by the menu in the frame after.
    void Answer(const char* name)
    {
        Click(Box(), name, [] { MenuFrame(); });
        MenuFrame();
    }
};
} // namespace

TEST_F(MainMenuTest, TheTitleShowsTheWelcomeAndPlaysTheMenuMusicLooped)
{
    // SetUp() showed the title without a player, so the menu is loaded afresh once Ann exists.
    CGameApp::GetMainMenu()->Unload();
    AddPlayers({u"Ann"});
    Menu()->Load();
    Menu()->ShowTitle();
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_title.wnd"});
    EXPECT_EQ(Text(Menu()->GetTitle(), "$(MENU_WELCOME)"), u"Hello, Ann!");
    CSound* music = CGameApp::GetSoundManager()->GetSound("10.ogg");
    // Exactly one voice, so loading and showing the title a second time must not leave the first
    // music playing beside the new one. The assertion also protects the GetInstance(0) below.
    ASSERT_EQ(music->GetInstanceCount(), 1u);
    CSoundInstance* voice = music->GetInstance(0);
    EXPECT_TRUE(voice->IsMusic());
    EXPECT_FLOAT_EQ(voice->GetVolume(), 0.5f);
    DWORD status = 0;
    // Looping is asked of the DirectSound buffer itself, so the test sees what is really played
    // and not only a flag kept by the game.
    voice->GetBuffer()->GetStatus(&status);
    EXPECT_TRUE(status & DSBSTATUS_LOOPING);
}

TEST_F(MainMenuTest, WithoutAPlayerTheWelcomeIsEmptyAndPlayDoesNothing)
{
    // No player was added, so there is no name to greet and no location to start from. The button
    // then does nothing at all: no game, no question and no click.
    EXPECT_EQ(Text(Menu()->GetTitle(), "$(MENU_WELCOME)"), u"");
    ClickTitle("btn_play");
    EXPECT_TRUE(Started().empty());
    EXPECT_FALSE(Box()->IsActive());
    EXPECT_EQ(Clicks(), 0u);
}

TEST_F(MainMenuTest, TheTitleButtonsOpenTheirPagesOrQuestionsWithOneClickAndEachPageLeadsBack)
{
    AddPlayers({u"Ann"});
    // Each row is one round trip from the title. The credits page is left by btn_ok, the other two
    // by btn_close.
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
    for (const auto& p : pages)
    {
        ClickTitle(p.button);
        EXPECT_EQ(ActivePages(), std::vector<std::string>{p.page}) << p.button;
        EXPECT_EQ(Clicks(), 1u) << p.button;
        // The title is only a starting value. The loop replaces it with whichever page is open,
        // and the casts give the three menu classes one common pointer type for the list.
        CGuiWindow* page = Menu()->GetTitle();
        for (CGuiWindow* w : {(CGuiWindow*)Menu()->GetOptions(), (CGuiWindow*)Menu()->GetChangeUser(),
                              (CGuiWindow*)Menu()->GetCredits()})
            if (w->IsActive())
                page = w;
        MenuFrame();
        Click(page, p.back, [] { MenuFrame(); });
        EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_title.wnd"}) << p.back;
        EXPECT_EQ(Clicks(), 1u) << p.page;
        EXPECT_FALSE(m_Log.Contains("can't play")) << "one click, not two";
    }
    // The loop ended on the title, so these labels are read from a closed page, which keeps its
    // texts.
    EXPECT_EQ(Text(Menu()->GetCredits(), "$(TITLE)"), u"Credits");
    EXPECT_EQ(Text(Menu()->GetCredits(), "$(CREDITS_2)"), u"Two");

    ClickTitle("btn_trophies");
    // The whole list is compared, so opening and closing the three pages must not have called the
    // application either.
    EXPECT_EQ(fakeapp::Calls(), std::vector<std::string>{"EnterTrophyHall"});
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(MainMenuTest, TheExitQuestionQuitsOnYesAndOnlyClosesOnNo)
{
    ClickTitle("btn_exit");
    ASSERT_TRUE(Box()->IsActive());
    EXPECT_EQ(std::u16string(Box()->GetText()), u"Quit the game?");
    EXPECT_FALSE(Hidden(Box(), "mb_btn_yes"));
    EXPECT_FALSE(Hidden(Box(), "mb_btn_no"));
    EXPECT_EQ(Clicks(), 1u);

    // No is tried first, because the title has to survive it for the question to be asked a second
    // time.
    Answer("mb_btn_no");
    EXPECT_FALSE(Box()->IsActive());
    EXPECT_TRUE(fakeapp::Calls().empty());
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_title.wnd"});

    ClickTitle("btn_exit");
    Answer("mb_btn_yes");
    EXPECT_EQ(fakeapp::Calls(), std::vector<std::string>{"QuitRequest"});
}

TEST_F(MainMenuTest, WhileTheBoxIsOpenThePagesTakeNoInput)
{
    ClickTitle("btn_exit");
    // Takes away the click of the exit button, so the zero below is about the options button
    // alone.
    Clicks();
    // The click is aimed at a control of the title while the box is up. The title must stay, and
    // no sound may play.
    Click(Menu()->GetTitle(), "btn_options", [] { MenuFrame(); });
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_title.wnd"});
    EXPECT_EQ(Clicks(), 0u);
}

TEST_F(MainMenuTest, AnAnswerToAnotherQuestionDoesNothing)
{
    // Set up by the test and not by the menu, but in the same yes/no mode as the exit question.
    // The menu must therefore go by the question it asked and not just by the button pressed.
    Box()->Setup(u"Something else?", CDialogBox::MODE_YES_NO);
    Box()->SetActive(true);
    for (const char* answer : {"mb_btn_yes", "mb_btn_no"})
    {
        Answer(answer);
        // The box also stays open, since closing it is left to whoever asked.
        EXPECT_TRUE(Box()->IsActive()) << answer;
    }
    EXPECT_TRUE(fakeapp::Calls().empty());
}

TEST_F(MainMenuTest, PlayStartsTheGameFromTheLastLocationWithoutAClick)
{
    AddPlayers({u"Ann"});
    CGameApp::GetCurrentPlayer()->SetLastLocation("loc09");
    ClickTitle("btn_play");
    EXPECT_EQ(Started(), std::vector<std::string>{"loc09"});
    // Starting the game is silent, unlike the other title buttons that lead somewhere.
    EXPECT_EQ(Clicks(), 0u);
}

TEST_F(MainMenuTest, PlayForAFinishedPlayerAsksTheRestartQuestion)
{
    // Both answers need the question asked afresh, so each pass sets the player up again from
    // nothing.
    for (const char* answer : {"mb_btn_restart", "mb_btn_trophy"})
    {
        CGameApp::GetPlayers()[0].Clear();
        // Empties the script's list of started locations. Otherwise com01 from the restart pass
        // would still be there when the second pass checks that nothing has started.
        ASSERT_TRUE(CScriptSystem::AddScript("started = {}"));
        AddPlayers({u"Ann"});
        CGameApp::GetCurrentPlayer()->SetLastLocation("com01");
        CGameApp::GetCurrentPlayer()->SetFinished(true);
        ClickTitle("btn_play");
        ASSERT_TRUE(Box()->IsActive());
        EXPECT_EQ(std::u16string(Box()->GetText()), u"Start again?");
        EXPECT_FALSE(Hidden(Box(), "mb_btn_restart"));
        EXPECT_FALSE(Hidden(Box(), "mb_btn_trophy"));
        EXPECT_TRUE(Hidden(Box(), "mb_btn_yes"));
        // Being finished holds the start back until the question is answered, even though a last
        // location is set.
        EXPECT_TRUE(Started().empty());
        EXPECT_EQ(Clicks(), 1u);

        Answer(answer);
        EXPECT_FALSE(Box()->IsActive()) << answer;
        if (std::string(answer) == "mb_btn_restart")
        {
            // Restart begins at the stored last location and does not involve the application,
            // while the other answer only enters the trophy hall.
            EXPECT_EQ(Started(), std::vector<std::string>{"com01"});
            EXPECT_TRUE(fakeapp::Calls().empty());
        }
        else
            EXPECT_EQ(fakeapp::Calls(), std::vector<std::string>{"EnterTrophyHall"});
    }
}

TEST_F(MainMenuTest, TheOptionsPageSetsTheSettingsLikeTheInGameMenu)
{
    ClickTitle("btn_options");
    COptionsMenu* page = Menu()->GetOptions();
    EXPECT_EQ(Text(page, "$(MUSIC)"), u"Music");
    EXPECT_TRUE(Disabled(page, "btn_change_player"));
    Clicks();
    MenuFrame();
    Click(page, "full_screen", [] { MenuFrame(); });
    EXPECT_EQ(fakeapp::Calls(), std::vector<std::string>{"SetWindowed 0"});
    EXPECT_EQ(Clicks(), 1u);
    // A release on the track right of the thumb steps the value.
    CSliderCtrl* slider = page->FindControlAs<CSliderCtrl>("sound_volume");
    // Read rather than assumed, because the check is about one step of 0.1: from 0.7 the slider
    // must go to 0.8.
    const float before = slider->GetValue();
    CVec2 a;
    slider->GetAbsolutePosition(a);
    MoveTo(a.x + 0.9f * slider->GetSize()->x, a.y + 0.5f * slider->GetSize()->y);
    // There is no press before it, so no drag can begin and the thumb does not jump to the pointer
    // at 0.9.
    Release();
    MenuFrame();
    EXPECT_NEAR(slider->GetValue(), before + 0.1f, 1e-5);
    EXPECT_FLOAT_EQ(CIniConfig::GetFloat("snd_volume"), slider->GetValue());
    EXPECT_EQ(Clicks(), 0u);
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_options.wnd"});
}

TEST_F(MainMenuTest, LightningColoursFollowTheFlashCurve)
{
    // The rows fit straight lines. The main flash rises from 0 at -0.3 to full at -0.4 and fades
    // to 0 at -1.0. A double flash adds an earlier one, from 0 at 0 to full at -0.1 and back to 0
    // at -0.3. Fractions are cut off: -0.7 is half way down, 127.5, so 127, and -0.94 has a tenth
    // left, 25.5, so 25.
    const struct
    {
        float t;
        bool doubleFlash;
        uint32_t a;
    } cases[] = {
        {0.5f, true, 0},    {0.5f, false, 0},   {-0.05f, true, 127}, {-0.05f, false, 0},
        {-0.2f, true, 127}, {-0.2f, false, 0},  {-0.35f, true, 127}, {-0.35f, false, 127},
        {-0.3f, false, 0},  {-0.7f, true, 127}, {-0.7f, false, 127}, {-0.94f, false, 25},
        {-1.05f, false, 0}, {-1.05f, true, 0},  {-0.12f, true, 229}, {-0.39f, false, 229},
    };
    for (const auto& c : cases)
    {
        // The same level goes into all four bytes, so 127 gives 0x7F7F7F7F. The level is unsigned,
        // which keeps the shift by 24 well defined for 229.
        const uint32_t expected = c.a << 24 | c.a << 16 | c.a << 8 | c.a;
        EXPECT_EQ(CMenuPage::LightningColor(c.t, c.doubleFlash), expected) << c.t << " " << c.doubleFlash;
    }
}

TEST_F(MainMenuTest, EachLightningThundersOnceWhenItsTimerPassesItsPeak)
{
    CTitleMenu* page = Menu()->GetTitle();
    int thunders = 0, lightnings = 0;
    // 600 frames of 0.04 are 24 seconds of menu time, room for several lightnings.
    for (int frame = 0; frame < 600; frame++)
    {
        const float before = page->GetLightningTimer();
        MenuFrame(0.04f);
        const float after = page->GetLightningTimer();
        const uint32_t played = Playing("thunder.wav");
        // The timer runs down within a lightning, so a rise means that one has ended and the next
        // has begun. The one already running at the start is counted by the first rise.
        if (after > before)
            lightnings++; // a new one started
        else
            EXPECT_EQ(played, (before > -0.4f && after <= -0.4f) ? 1u : 0u) << before << " -> " << after;
        thunders += int(played);
    }
    // Without a minimum, a menu with no lightning at all would pass the comparison below with zero
    // on both sides.
    EXPECT_GE(lightnings, 3);
    EXPECT_EQ(thunders, lightnings) << "one thunder per finished lightning";
}
