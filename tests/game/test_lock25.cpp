// Location 25, a scene without a mini-game: its shape (no mini-game to start, the bound active
// object first), its view and light, and the scene played headless on the demo data.
#include "engine/graphics/cdirectionallight.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "game/cactiveobject.h"
#include "game/locations/cvp3lock25.h"
#include "support/sceneplayer.h"

#include <algorithm>

namespace
{
#ifdef VP3_DEMO_DIR
// Adds nothing to the base fixture but a suite name of its own; built when the demo data directory
// is defined.
class Lock25Play : public ScenePlayTest
{
};

TEST_F(Lock25Play, PlaysFromItsStartToTheNextScene)
{
    ASSERT_TRUE(EnterScene("loc25"));
    // The callback is empty because there is no puzzle to solve on the way.
    EXPECT_TRUE(PlayTo("com03", [] {}));
    EXPECT_TRUE(LeftFor("loc25", "com03", false));
}

TEST_F(Lock25Play, StartingAMiniGameChangesNothing)
{
    ASSERT_TRUE(EnterScene("loc25"));
    CVP3Location* l = CGameApp::GetCurrentLocation();
    Lua("StartMiniGame()");
    // Thirty steps leave time for a late mode change or fade to show before the checks.
    Step(30);
    EXPECT_EQ(l->GetMode(), uint32_t(CVP3Location::MODE_SCENE));
    EXPECT_TRUE(l->GetSceneWindow()->IsActive());
    EXPECT_EQ(l->GetFadeWindow(), nullptr);
    EXPECT_EQ(l->GetMiniGameWindow(), nullptr);
}

TEST_F(Lock25Play, TheMogulsHandTakesTheClickWhereItLiesOverAZone)
{
    ASSERT_TRUE(EnterScene("loc25"));
    CVP3Location* l = CGameApp::GetCurrentLocation();
    // The bound object is made before the zones.
    const char* order[] = {"right_hand", "apparat", "enot_top", "enot_down", "kinomagnat", "kolonna"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(l->GetActiveObject(i)->GetName(), order[i]) << "slot " << i;
    const CRect& hand = l->GetActiveObject(0)->GetZone();
    const CRect& zone = l->GetActiveObject(1)->GetZone();
    // The larger of the minimums and the smaller of the maximums bound the shared rectangle, and
    // their mean is its middle: spans 0.2 to 0.6 and 0.4 to 0.9 share 0.4 to 0.6, giving 0.5. The
    // formula yields a point even for rectangles that do not meet, hence the hit tests that
    // follow.
    const CVec2 overlap((std::max(hand.min.x, zone.min.x) + std::min(hand.max.x, zone.max.x)) * 0.5f,
                        (std::max(hand.min.y, zone.min.y) + std::min(hand.max.y, zone.max.y)) * 0.5f);
    ASSERT_TRUE(l->GetActiveObject(0)->HitTest(overlap) && l->GetActiveObject(1)->HitTest(overlap))
        << "the hand and the zone overlap";
    // Both objects are made active, so the order of the slots decides which one gets the click.
    Lua("ActiveObjectActivate('right_hand', true); ActiveObjectActivate('apparat', true)");
    // The handler collects each name, so a click passed on to the second object as well would
    // appear in the joined list.
    Lua("CLICKED = {}; function loc25_OnActiveObjectClick(name) CLICKED[#CLICKED + 1] = name end");
    ClickAt(overlap);
    EXPECT_EQ(Eval("table.concat(CLICKED, ',')"), "right_hand");
}

TEST_F(Lock25Play, TheSceneHasItsOwnViewAndLight)
{
    ASSERT_TRUE(EnterScene("loc25", true));
    Step(2);
    const CPerspectiveCamera* camera = CRenderQueue::GetCamera();
    const LocationCamera& c = CVP3Lock25::DESC.camera;
    EXPECT_EQ(camera->GetPosition().x, c.eye.x);
    EXPECT_EQ(camera->GetTarget().z, c.target.z);
    EXPECT_EQ(camera->GetFov(), 0.6024178f);
    EXPECT_EQ(CCamera::GetNearPlane(), 3.0f);
    EXPECT_EQ(CCamera::GetFarPlane(), 12.0f);
    // The mask drops the top byte and compares the three colour bytes.
    EXPECT_EQ(CRenderQueue::GetAmbientColor()->value & 0xFFFFFFu, 0x999D91u);
}
#endif
} // namespace
