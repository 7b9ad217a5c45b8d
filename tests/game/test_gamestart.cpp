// The game started in-process through its entry point's start-up and run pass by pass.
#include "engine/ecore/ciniconfig.h"
#include "support/gamefixture.h"
#include "support/logcapture.h"

namespace
{
class GameStartTest : public GameTest
{
};

TEST_F(GameStartTest, StartsIntoTheMainMenuWithoutLogosAndSavesSettingsAtExit)
{
    WriteMinimalData();
    LogCapture log;
    ASSERT_TRUE(Start());
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_LOGOS));
    ASSERT_NE(Hwnd(), nullptr);
    Pass();
    // No "logo" folder: the main menu follows in the first frame.
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    Stop();
    EXPECT_TRUE(log.Contains("CMemManager::Deinitialize: ok"));
    EXPECT_TRUE(std::filesystem::exists(SaveFile("game.ini")));
}
} // namespace
