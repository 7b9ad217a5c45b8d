// The message box on the demo window: the button sets of its modes, the text, the press it keeps
// for its owner, and the exit question that the window's close request opens.
#include "menu_fixture.h"

namespace
{
using DialogBoxTest = MenuGameTest;

const char* const kButtons[] = {"mb_btn_ok2", "mb_btn_ok",      "mb_btn_cancel", "mb_btn_yes",
                                "mb_btn_no",  "mb_btn_restart", "mb_btn_trophy"};

std::vector<std::string> Shown(const CDialogBox* box)
{
    std::vector<std::string> shown;
    for (const char* name : kButtons)
        if (!box->FindControl(name)->IsFlagSet(CCtrl::FLAG_HIDDEN))
            shown.push_back(name);
    return shown;
}
} // namespace

TEST_F(DialogBoxTest, EachModeShowsExactlyItsButtonsAndAModeAboveThreeNone)
{
    StartMenu();
    const struct
    {
        uint32_t mode;
        std::vector<std::string> shown;
    } cases[] = {
        {0, {"mb_btn_ok2"}},
        {1, {"mb_btn_ok", "mb_btn_cancel"}},
        {2, {"mb_btn_yes", "mb_btn_no"}},
        {3, {"mb_btn_restart", "mb_btn_trophy"}},
        {4, {}},
        {0xFFFFFFFFu, {}},
    };
    for (const auto& c : cases)
    {
        // After the modes that show the most, so that leftovers would show.
        Box()->Setup(u"?", 1);
        Box()->Setup(u"?", 3);
        Box()->Setup(u"A question", c.mode);
        EXPECT_EQ(Shown(Box()), c.shown) << "mode " << c.mode;
        EXPECT_EQ(BoxText(), u"A question");
    }
    Box()->Setup(nullptr, 2);
    EXPECT_EQ(BoxText(), u"") << "a null text shows empty";
}

TEST_F(DialogBoxTest, APressIsKeptWithTheClickUntilTheNextActivation)
{
    StartMenu();
    Box()->Setup(u"A question", 2);
    Box()->SetActive(true);
    Pass();
    EXPECT_EQ(Box()->GetPressed(), nullptr);
    ClickOn(Box(), "mb_btn_yes");
    ASSERT_NE(Box()->GetPressed(), nullptr);
    EXPECT_STREQ(Box()->GetPressed(), "mb_btn_yes");
    EXPECT_EQ(Box()->GetPressed(), Box()->FindControl("mb_btn_yes")->GetName()) << "the control's own name";
    EXPECT_EQ(Clicks(), 1u);
    Pass(3);
    EXPECT_TRUE(Box()->IsActive()) << "nobody answers this text: the box stays";

    // A hidden button takes no click: in mode 0 only the middle button shows, and the left
    // end of the yes button lies outside it.
    Box()->Setup(u"A question", 0);
    CVec2 yes;
    Box()->FindControl("mb_btn_yes")->GetAbsolutePosition(yes);
    Click(int(yes.x * 1024.0f) + 10, int(Centre(Box(), "mb_btn_yes").y));
    EXPECT_STREQ(Box()->GetPressed(), "mb_btn_yes");
    EXPECT_EQ(Clicks(), 0u);

    Box()->SetActive(false);
    Box()->SetActive(true);
    EXPECT_EQ(Box()->GetPressed(), nullptr);
}

TEST_F(DialogBoxTest, TheExitQuestionClosesOnNoAndQuitsWithThePlayersSavedOnYes)
{
    StartMenu();
    TestPushWindowEvent(Hwnd(), TEST_WINDOW_CLOSE);
    Pass();
    ASSERT_TRUE(Box()->IsActive());
    EXPECT_EQ(BoxText(), Localized("mb_text_exit"));
    EXPECT_EQ(Shown(Box()), (std::vector<std::string>{"mb_btn_yes", "mb_btn_no"}));

    Answer("mb_btn_no");
    EXPECT_FALSE(Box()->IsActive());
    EXPECT_TRUE(GameIsRunning());
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"menu_title.wnd"}) << "only the box closed";
    EXPECT_FALSE(std::filesystem::exists(SaveFile("vp3.sav")));

    CGameApp::AddPlayer(u"Ann");
    ClickOn(Title(), "btn_exit");
    ASSERT_TRUE(Box()->IsActive());
    EXPECT_EQ(BoxText(), Localized("mb_text_exit"));
    Answer("mb_btn_yes");
    Pass(); // the window's destruction, posted at the end of the quitting frame
    EXPECT_FALSE(GameIsRunning());
    const std::vector<uint8_t> saved = ReadBytes(SaveFile("vp3.sav"));
    ASSERT_EQ(saved.size(), 242u);
    EXPECT_EQ(saved[2 + 40 + 1], 'A') << "the second record holds the player added";
}

TEST_F(DialogBoxTest, InALocationTheApplicationAnswersTheExitQuestion)
{
    StartMenu();
    CGameApp::StartLocation("loc05");
    ASSERT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_LOCATION));
    TestPushWindowEvent(Hwnd(), TEST_WINDOW_CLOSE);
    Pass();
    ASSERT_TRUE(Box()->IsActive());
    EXPECT_EQ(BoxText(), Localized("mb_text_exit"));
    Answer("mb_btn_no");
    EXPECT_FALSE(Box()->IsActive());
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_LOCATION));

    std::filesystem::remove(SaveFile("vp3.sav"));
    TestPushWindowEvent(Hwnd(), TEST_WINDOW_CLOSE);
    Pass();
    Answer("mb_btn_yes");
    Pass();
    EXPECT_FALSE(GameIsRunning());
    EXPECT_EQ(ReadBytes(SaveFile("vp3.sav")).size(), 242u) << "the players are saved";
}
