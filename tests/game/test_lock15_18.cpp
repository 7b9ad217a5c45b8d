// Locations 15 to 18, which host no mini-game: their view, a script's call to start a mini-game
// changing nothing, location 16 in location 09's window and sheet without hidden objects or items
// of its own, and each played headless on the demo data to the scene that follows.
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/gui/cguiwindow.h"
#include "game/coverlaysprite.h"
#include "game/cvp3ininventory.h"
#include "game/locations/cvp3lock09.h"
#include "game/locations/cvp3lock11.h"
#include "game/locations/cvp3lock15.h"
#include "game/locations/cvp3lock16.h"
#include "game/locations/cvp3lock17.h"
#include "game/locations/cvp3lock18.h"
#include "support/sceneplayer.h"

#include <ostream>
#include <string>

namespace
{
// Compares exactly, without a tolerance, because both sides are constants from the description
// tables. EXPECT rather than ASSERT lets one run report each field that differs, labelled with the
// text in what.
void ExpectSameCamera(const LocationCamera& a, const LocationCamera& b, const char* what)
{
    EXPECT_EQ(a.eye.x, b.eye.x) << what;
    EXPECT_EQ(a.eye.y, b.eye.y) << what;
    EXPECT_EQ(a.eye.z, b.eye.z) << what;
    EXPECT_EQ(a.target.x, b.target.x) << what;
    EXPECT_EQ(a.target.y, b.target.y) << what;
    EXPECT_EQ(a.target.z, b.target.z) << what;
    EXPECT_EQ(a.fov, b.fov) << what;
    EXPECT_EQ(a.nearPlane, b.nearPlane) << what;
    EXPECT_EQ(a.farPlane, b.farPlane) << what;
}

// Reads only the static descriptions, so it runs without the demo data and without entering a
// scene.
TEST(Lock15To18Tables, FifteenHasTheViewOfElevenAndSixteenThatOfNine)
{
    ExpectSameCamera(CVP3Lock15::DESC.camera, CVP3Lock11::DESC.camera, "location 15");
    ExpectSameCamera(CVP3Lock16::DESC.camera, CVP3Lock09::DESC.camera, "location 16");
}

#ifdef VP3_DEMO_DIR
class Lock15To18Play : public ScenePlayTest
{
};

// Enters the four scenes in turn, asks each for a mini-game by script and checks that mode,
// windows and camera are still those of the plain scene.
TEST_F(Lock15To18Play, TheyKeepTheirViewAndStartNoMiniGame)
{
    const LocationDesc* descs[] = {&CVP3Lock15::DESC, &CVP3Lock16::DESC, &CVP3Lock17::DESC,
                                   &CVP3Lock18::DESC};
    for (const LocationDesc* d : descs)
    {
        SCOPED_TRACE(d->name);
        ASSERT_TRUE(EnterScene(d->name));
        CVP3Location* l = CGameApp::GetCurrentLocation();
        ASSERT_TRUE(l);
        Lua("StartMiniGame()");
        // The steps give a fade or a window started by the call time to appear before its absence
        // is checked.
        Step(40);
        EXPECT_EQ(l->GetMode(), uint32_t(CVP3Location::MODE_SCENE));
        EXPECT_EQ(l->GetFadeWindow(), nullptr);
        EXPECT_EQ(l->GetMiniGameWindow(), nullptr);
        ASSERT_TRUE(l->GetSceneWindow());
        EXPECT_TRUE(l->GetSceneWindow()->IsActive());
        // Taken from the render queue, so the values are those in force for drawing and not just
        // the table's. One coordinate each of eye and target stands for the whole vector.
        const CPerspectiveCamera* camera = CRenderQueue::GetCamera();
        EXPECT_EQ(camera->GetPosition().x, d->camera.eye.x);
        EXPECT_EQ(camera->GetTarget().z, d->camera.target.z);
        EXPECT_EQ(camera->GetFov(), d->camera.fov);
        EXPECT_EQ(CCamera::GetNearPlane(), d->camera.nearPlane);
        EXPECT_EQ(CCamera::GetFarPlane(), d->camera.farPlane);
        // Ends this scene before the loop enters the next one, so no round starts from the state
        // of the last.
        Stop();
    }
}

TEST_F(Lock15To18Play, SixteenShowsNineOnNinesSheetWithoutObjectsOrItems)
{
    ASSERT_TRUE(EnterScene("loc16"));
    CVP3Location* l = CGameApp::GetCurrentLocation();
    ASSERT_TRUE(l);
    // Goes through the whole range of slots, since an object in a late slot would be missed by
    // looking at the first alone.
    for (int i = 0; i < CVP3Location::MAX_HIDDEN_OBJECTS; ++i)
        EXPECT_EQ(l->GetHiddenObject(i), nullptr);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(l->FindOverlaySprite(CVP3Lock16::OVERLAY_SPRITES[i].name)) << i;
    // Location 09's sheet: the frames of its overlays are there.
    EXPECT_TRUE(l->FindOverlaySprite("lion")->GetFramesHolder()->GetFrameRect(28));
    // The inventory itself must exist. It is the record count of zero that shows the scene brought
    // no items.
    CVP3Inventory* inventory = CGameApp::GetInventory();
    ASSERT_TRUE(inventory);
    EXPECT_EQ(inventory->GetRecordCount(), 0u) << "no item table";
}

// Each played from its start to the scene that follows.
struct NextCase
{
    // The scene entered first; it also names the test case, so it has to be unique in the list
    // below.
    const char* scene;
    const char* next;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// one as NextCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const NextCase& c, std::ostream* os)
{
    *os << c.scene;
}

class Lock15To18Next : public ScenePlayTest, public testing::WithParamInterface<NextCase>
{
};

// The callback is empty because there is no mini-game to solve: the scene has to reach its
// successor by itself. The last argument of LeftFor is false, as in the tests that skip a
// mini-game instead of winning it.
TEST_P(Lock15To18Next, PlaysToTheSceneThatFollows)
{
    const NextCase& c = GetParam();
    ASSERT_TRUE(EnterScene(c.scene));
    EXPECT_TRUE(PlayTo(c.next, [] {}));
    EXPECT_TRUE(LeftFor(c.scene, c.next, false));
}

// The lambda turns the scene into the test's suffix, such as loc15. GoogleTest accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Scenes, Lock15To18Next,
                         testing::Values(NextCase{"loc15", "loc16"}, NextCase{"loc16", "loc17"},
                                         NextCase{"loc17", "com05"}, NextCase{"loc18", "loc19"}),
                         [](const testing::TestParamInfo<NextCase>& info)
                         { return std::string(info.param.scene); });
#endif
} // namespace
