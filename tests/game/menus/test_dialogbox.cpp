// The message box: the button sets of its modes, the text, and the press it records for its
// owner while it stays open.
#include "menu_fixture.h"

namespace
{
using DialogBoxTest = MenuTest;

// Every button that some mode can show. Shown() looks each of them up without a null check, so the
// window file must contain them all.
const char* const kButtons[] = {"mb_btn_ok2", "mb_btn_ok",      "mb_btn_cancel", "mb_btn_yes",
                                "mb_btn_no",  "mb_btn_restart", "mb_btn_trophy"};

// Names come out in the order of kButtons, not in window order, so the expected lists must keep
// that order: mb_btn_ok before mb_btn_cancel.
std::vector<std::string> Shown(const CDialogBox* box)
{
    std::vector<std::string> shown;
    for (const char* name : kButtons)
        if (!box->FindControl(name)->IsFlagSet(CCtrl::FLAG_HIDDEN))
            shown.push_back(name);
    return shown;
}
} // namespace

TEST_F(DialogBoxTest, EachModeShowsExactlyItsButtonsAndOtherModesNone)
{
    // The last two modes, 4 and the largest 32-bit value, lie past the known ones and must hide
    // every button.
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
    CDialogBox* box = CGameApp::GetMessageBox();
    // Every mode after the one that shows the most, so leftovers would show.
    for (const auto& c : cases)
    {
        box->Setup(u"?", 1);
        box->Setup(u"?", 3);
        box->Setup(u"Question", c.mode);
        EXPECT_EQ(Shown(box), c.shown) << "mode " << c.mode;
    }
}

TEST_F(DialogBoxTest, TheTextShownIsTheSetupTextAndEmptyForNull)
{
    CDialogBox* box = CGameApp::GetMessageBox();
    box->Setup(u"Quit the game?", 2);
    EXPECT_EQ(std::u16string(box->GetText()), u"Quit the game?");
    box->Setup(nullptr, 2);
    // Null text becomes an empty string. The assertion comes first because building a u16string
    // from a null pointer is undefined.
    ASSERT_NE(box->GetText(), nullptr);
    EXPECT_EQ(std::u16string(box->GetText()), u"");
}

TEST_F(DialogBoxTest, AWindowWithoutTheTextControlHasNoText)
{
    WriteWnd("messagebox.wnd", Column({{vp3tools::WND_IMAGE_BUTTON, "mb_btn_yes"}}));
    // Started again after the window file was replaced, so that the box below is built from the
    // new one.
    CFileSystem::Deinitialize();
    ASSERT_TRUE(Init());
    CDialogBox box;
    box.Setup(u"Quit the game?", 2);
    // Null here means that there is no text control, unlike the empty string that a null text
    // gives.
    EXPECT_EQ(box.GetText(), nullptr);
}

TEST_F(DialogBoxTest, APressIsRecordedWithTheClickTheBoxStaysOpenAndReactivationForgetsIt)
{
    CDialogBox* box = CGameApp::GetMessageBox();
    box->Setup(u"Quit the game?", 2);
    box->SetActive(true);
    auto frame = [&]
    {
        box->Update(0.02f);
        EndFrame();
    };
    frame();
    // An active box reports null until a button is pressed.
    EXPECT_EQ(box->GetPressed(), nullptr);
    Click(box, "mb_btn_no", frame);
    ASSERT_NE(box->GetPressed(), nullptr);
    EXPECT_STREQ(box->GetPressed(), "mb_btn_no");
    // Compares pointers, not characters: the box hands out the control's name itself, so the
    // pointer is good only as long as that control.
    EXPECT_EQ(box->GetPressed(), box->FindControl("mb_btn_no")->GetName()) << "the control's own name";
    EXPECT_TRUE(box->IsActive());
    EXPECT_EQ(Clicks(), 1u);

    // A hidden button takes no click.
    Click(box, "mb_btn_restart", frame);
    // A click that hits nothing leaves the earlier press on record.
    EXPECT_STREQ(box->GetPressed(), "mb_btn_no");
    EXPECT_EQ(Clicks(), 0u);

    box->SetActive(false);
    box->Setup(u"Quit the game?", 2);
    box->SetActive(true);
    EXPECT_EQ(box->GetPressed(), nullptr);
}
