// The comics pages in the running game on the demo data: what a page loads, its steps on the
// timer and on clicks, "next", and the first page's new game.
#include "engine/ecore/cmouse.h"
#include "engine/gui/cguiwindow.h"
#include "game/coverlaysprite.h"
#include "game/cscriptsystem.h"
#include "game/cvp3comicspage.h"
#include "game/cvp3prizehall.h"
#include "game/locations/cvp3com01.h"
#include "support/gamefixture.h"
#include "support/logcapture.h"

#include <string>

namespace
{
class ComicsTest : public GameTest
{
protected:
    void StartOnDemoData()
    {
        UseDemoData();
        ASSERT_TRUE(Start());
        Pass(); // the logos
    }
    static double Number(const char* name) { return LuaNumber(name, -1.0); }
    static CVP3ComicsPage* Page() { return dynamic_cast<CVP3ComicsPage*>(CGameApp::GetCurrentLocation()); }
    // Counts the page's steps from now on; each step asks for the next after delay seconds.
    static void CountSteps(const char* page, float delay)
    {
        Lua(std::string("steps = 0\nfunction ") + page + "_NextStep() steps = steps + 1 return " +
            std::to_string(delay) + " end");
    }
};

TEST_F(ComicsTest, APageShowsOneOverlaySpritePerRecordWithoutInventory)
{
    LogCapture log;
    StartOnDemoData();
    Lua("StartLocation('com02')");
    CVP3ComicsPage* page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->GetName(), "com02");
    EXPECT_FALSE(page->IsInventoryEnabled());
    for (int i = 0; i < 9; ++i)
    {
        COverlaySprite* sprite = page->GetOverlaySprite(i);
        ASSERT_NE(sprite, nullptr) << i;
        EXPECT_EQ(sprite->GetFrame(), uint32_t(i));
    }
    EXPECT_EQ(page->GetOverlaySprite(9), nullptr);
    EXPECT_EQ(page->FindOverlaySprite("com04")->GetPosition().y, 367.0f);
    ASSERT_NE(page->GetSceneWindow(), nullptr);
    EXPECT_TRUE(page->GetSceneWindow()->IsActive());
    EXPECT_NE(page->FindControl("next"), nullptr);
    EXPECT_EQ(page->GetStepTimer(), 2.0f);
    EXPECT_FALSE(log.Contains("failed to"));
}

TEST_F(ComicsTest, StepsComeAtTheDelayTheScriptReturnsOrAtOnceAfterAClick)
{
    StartOnDemoData();
    Lua("StartLocation('com02')");
    CountSteps("com02", 3.0f);
    RunFor(1.96f);
    EXPECT_EQ(Number("steps"), 0.0);
    RunFor(0.08f); // the first step after 2 s
    EXPECT_EQ(Number("steps"), 1.0);
    RunFor(2.9f);
    EXPECT_EQ(Number("steps"), 1.0);
    RunFor(0.16f);
    EXPECT_EQ(Number("steps"), 2.0);
    Click(300, 300); // outside the page window's buttons: the next step in the next frame
    Pass();
    EXPECT_EQ(Number("steps"), 3.0);

    // A step without a number back is asked for again in the next frame.
    Lua("function com02_NextStep() steps = steps + 1 end");
    Lua("steps = 0");
    Click(300, 300);
    Pass(3);
    EXPECT_GE(Number("steps"), 3.0);
}

TEST_F(ComicsTest, NextSkipsAllAndGoesOnToTheChaptersFirstLocation)
{
    StartOnDemoData();
    Lua("StartLocation('com02')");
    Lua("skips = 0\nlocal skip = com02_SkipAll\nfunction com02_SkipAll() skips = skips + 1 skip() end");
    Click(955, 725);
    EXPECT_EQ(Number("skips"), 1.0);
    ASSERT_NE(CGameApp::GetCurrentLocation(), nullptr);
    EXPECT_STREQ(CGameApp::GetCurrentLocation()->GetName(), "loc09");
    Pass(3);
}

TEST_F(ComicsTest, ThePagesLeadFromStepToStepIntoTheNextScene)
{
    StartOnDemoData();
    TestPushWindowEvent(Hwnd(), TEST_WINDOW_FOCUS_LOST); // a long run: nothing is drawn
    Lua("StartLocation('com06')");
    // The first step after 2 s, the next six records 1.5 s apart, the last shown for 2 s, and the
    // next scene starts from inside the step after it (each step may come up to a frame late).
    int passes = 0;
    while (passes < 1000 && std::string(CGameApp::GetCurrentLocation()->GetName()) == "com06")
    {
        Pass();
        ++passes;
    }
    EXPECT_STREQ(CGameApp::GetCurrentLocation()->GetName(), "loc23");
    EXPECT_NEAR(passes * 0.04, 2.0 + 6 * 1.5 + 2.0, 8 * 0.04);
}

TEST_F(ComicsTest, TheFirstPageBeginsANewGameForTheCurrentPlayer)
{
    StartOnDemoData();
    const uint32_t player = CGameApp::AddPlayer(u"Tester");
    ASSERT_NE(player, CGameApp::INVALID_PLAYER);
    CGameApp::SetCurrentPlayer(player);
    CPlayerInfo* info = CGameApp::GetCurrentPlayer();
    info->SetTrophyMask(0x1234);
    info->SetFinished(true);
    ASSERT_NE(CGameApp::GetPrizeHall(), nullptr);
    CGameApp::GetPrizeHall()->SetMask(0x1234);
    Lua("StartLocation('com01')");
    ASSERT_NE(dynamic_cast<CVP3Com01*>(CGameApp::GetCurrentLocation()), nullptr);
    EXPECT_EQ(info->GetTrophyMask(), 0u);
    EXPECT_FALSE(info->IsFinished());
    EXPECT_EQ(CGameApp::GetPrizeHall()->GetMask(), 0u); // the hall shows no trophies
    EXPECT_STREQ(info->GetLastLocation(), "com01");
    // The players file was written before the page started: it keeps the old values until the
    // next location starts.
    CGameApp::LoadPlayers();
    EXPECT_EQ(CGameApp::GetPlayers()[player].GetTrophyMask(), 0x1234u);
    EXPECT_TRUE(CGameApp::GetPlayers()[player].IsFinished());
}
} // namespace

namespace
{
TEST_F(ComicsTest, ASheetShortOfFramesShowsFrameZeroAndAMissingSheetNoPanels)
{
    WriteMinimalData();
    WriteSheet("com03", 3, 16, 16); // 13 records
    for (const char* page : {"com03", "com05"})
        WriteData(std::string(page) + ".lua", std::string("function ") + page + "_NextStep() return 1 end\n");
    LogCapture log;
    ASSERT_TRUE(Start());
    Pass();
    Lua("StartLocation('com03')");
    CVP3ComicsPage* page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetOverlaySprite(2)->GetFrame(), 2u);
    for (int i = 3; i < 13; ++i)
        EXPECT_EQ(page->GetOverlaySprite(i)->GetFrame(), 0u) << i;
    Lua("StartLocation('com05')");
    EXPECT_TRUE(log.Contains("CVP3ComicsPage::Load: failed to load sheet 'com05.dat' of page 'com05'"));
    EXPECT_EQ(Page()->GetOverlaySprite(0), nullptr);
    RunFor(3.0f); // steps on without panels
    EXPECT_STREQ(CGameApp::GetCurrentLocation()->GetName(), "com05");
}
} // namespace
