// The game's own windows as the demo data gives them: every control the code looks up is there,
// of its class, and the sheets hold the frames and animations the code shows.
#ifdef VP3_DEMO_DIR
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"
#include "engine/gui/cimagebtnctrl.h"
#include "engine/gui/cimagectrl.h"
#include "engine/gui/ctextctrl.h"
#include "game/cvp3dialogsystem.h"
#include "game/cvp3ininventory.h"
#include "game/cvp3minigame.h"
#include "support/gamefixture.h"
#include "support/logcapture.h"

namespace
{
class DemoGameUiTest : public GameTest
{
};

uint32_t FrameCount(const CImageCtrl* control)
{
    return control && control->GetSprite() ? control->GetSprite()->GetFramesHolder()->GetFrameCount() : 0;
}

TEST_F(DemoGameUiTest, TheWindowsHaveTheirControlsAndTheSheetsTheirFrames)
{
    UseDemoData();
    LogCapture log;
    ASSERT_TRUE(Start());
    Pass();
    CVP3Inventory* inventory = CGameApp::GetInventory();
    ASSERT_NE(inventory, nullptr);
    for (const char* name : {"help", "trophy", "targets", "menu"})
        EXPECT_NE(inventory->FindControlAs<CImageBtnCtrl>(name), nullptr) << name;
    auto* hint = inventory->FindControlAs<CImageCtrl>("hint_0");
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(inventory->FindControlAs<CImageCtrl>("hint_1"), nullptr);
    // The recharge runs through eleven frames from the base frame.
    EXPECT_GE(FrameCount(hint), inventory->GetHintBaseFrame() + CVP3Inventory::HINT_FRAMES);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_GT(inventory->GetTooltipSprite(i)->GetSize().y, 0.0f) << i;
    // The trophy button lies over the point items fly to.
    CCtrl* trophy = inventory->FindControl("trophy");
    EXPECT_TRUE(trophy->HitTest(CVec2(954.0f / 1024.0f, 687.0f / 768.0f)));

    CVP3DialogSystem* dialogs = CGameApp::GetDialogSystem();
    ASSERT_NE(dialogs, nullptr);
    EXPECT_NE(dialogs->FindControlAs<CTextCtrl>("text"), nullptr);
    EXPECT_NE(dialogs->FindControl("overlay"), nullptr);
    EXPECT_NE(dialogs->FindControlAs<CImageBtnCtrl>("screen"), nullptr);
    EXPECT_NE(dialogs->FindControlAs<CImageBtnCtrl>("close"), nullptr);
    EXPECT_GT(dialogs->GetCueCount(), 0u);

    CFramesHolder* win = CFramesHolder::Create(CVP3MiniGame::WIN_SHEET);
    ASSERT_NE(win, nullptr);
    EXPECT_GE(win->GetFrameCount(), 2u);
    EXPECT_NE(win->FindAnimation("win"), nullptr);
    delete win;
    for (const std::string& line : log.Lines())
        EXPECT_TRUE(line.find("failed to") == std::string::npos &&
                    line.find("not found") == std::string::npos)
            << line;
}
} // namespace
#endif
