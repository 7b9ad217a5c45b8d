// Every location of the generated demo data entered through the script host: it loads from its
// files without a complaint in the log, starts, and its actors and scene objects are in place.
#ifdef VP3_DEMO_DIR
#include "game/locations/scenetable.h"
#include "scene_fixture.h"
#include "support/logcapture.h"

#include <cstring>

namespace
{
class DemoSceneTest : public SceneTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(DemoSceneTest, LoadsAndStartsCleanly)
{
    UseDemoData();
    ASSERT_TRUE(Start());
    Pass(10);
    LogCapture log;
    Lua(std::string("StartLocation('") + GetParam() + "')");
    Pass(25); // a second of play: the start's effects
    CVP3Location* l = Location();
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(l->GetName(), GetParam());
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_LOCATION));
    // Each actor is the kit's figure: it names its head bone, idles and talks.
    for (int i = 0; i < CVP3Location::MAX_ACTORS; ++i)
    {
        CActor* actor = l->GetActor(i);
        if (!actor)
            continue;
        SCOPED_TRACE(actor->GetName());
        EXPECT_NE(actor->GetHeadController(), nullptr);
        Lua(std::string("ActorPlayAnimation('") + actor->GetName() + "', 'talk')");
        EXPECT_EQ(actor->GetState(), uint32_t(CActor::STATE_TALKING));
        Lua(std::string("ActorPlayAnimation('") + actor->GetName() + "', 'idle', true)");
        EXPECT_NE(actor->GetCurrentAnimationName(), nullptr);
    }
    Pass(5);
    for (const std::string& line : log.Lines())
        for (const char* bad : {"failed to", "can't find", "error during execution", "arguments error",
                                "not found", "can't start", "invalid sound"})
            EXPECT_EQ(line.find(bad), std::string::npos) << line;
}

// Each actor of the scene draws into the frame where the player sees it: shown alone, it
// changes pixels of the frame drawn at the same moment with every actor hidden. With
// DEMO_FRAMES naming a folder, the frame with every actor shown is written there.
TEST_P(DemoSceneTest, EveryActorShowsInTheFrame)
{
    UseDemoData();
    ASSERT_TRUE(Start());
    Pass(10);
    Lua(std::string("StartLocation('") + GetParam() + "')");
    Pass(25);
    CVP3Location* l = Location();
    ASSERT_NE(l, nullptr);
    std::vector<CActor*> actors;
    for (int i = 0; i < CVP3Location::MAX_ACTORS; ++i)
        if (CActor* actor = l->GetActor(i))
            actors.push_back(actor);
    // Every actor shown for a pass, so that those the script keeps hidden are posed too; then
    // the frames of one moment with the actors shown or hidden.
    for (CActor* actor : actors)
        actor->SetVisible(true);
    Pass();
    auto frameWith = [&](const CActor* shown, bool all = false)
    {
        for (CActor* actor : actors)
            actor->SetVisible(all || actor == shown);
        return DrawFrame([] { CGameApp::Render(); });
    };
    const std::vector<DWORD> none = frameWith(nullptr);
    for (CActor* actor : actors)
        EXPECT_GT(DifferingPixels(frameWith(actor), none), 100) << actor->GetName() << " does not show";
    if (const char* folder = getenv("DEMO_FRAMES"))
    {
        frameWith(nullptr, true);
        EXPECT_TRUE(TestD3DWritePng((std::string(folder) + "/" + GetParam() + "_actors.png").c_str()));
    }
}

std::vector<const char*> Locations()
{
    std::vector<const char*> names;
    for (int i = 0; i < g_iSceneTableSize; ++i)
        if (std::strncmp(g_SceneTable[i].pszName, "loc", 3) == 0)
            names.push_back(g_SceneTable[i].pszName);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoSceneTest, testing::ValuesIn(Locations()),
                         [](const testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param); });
} // namespace
#endif
