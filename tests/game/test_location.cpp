// A data-driven location in the running game: what it loads, the clicks on the scene and its
// active objects, the cursor shape, overlay effects and actor events reaching the script, and
// scene switches from inside each kind of event.
#include "engine/graphics/cparticleemitter.h"
#include "engine/gui/cguiwindow.h"
#include "engine/sound/csound.h"
#include "engine/sound/csoundmanager.h"
#include "game/cgamecursor.h"
#include "scene_fixture.h"
#include "support/logcapture.h"

#include <cstring>

namespace
{
using LocationTest = SceneTest;

TEST_F(LocationTest, LoadsItsTablesAndStarts)
{
    WriteScene();
    ASSERT_TRUE(Start());
    Pass();
    // Only the scene's own loading is watched: the other windows of the game are not written.
    LogCapture log;
    Lua("StartLocation('loc01')");
    EXPECT_EQ(Events(), "Start");
    CVP3Location* l = Location();
    EXPECT_EQ(l->GetMode(), uint32_t(CVP3Location::MODE_SCENE));
    ASSERT_NE(l->GetSceneWindow(), nullptr);
    EXPECT_TRUE(l->GetSceneWindow()->IsActive());
    CHidenObject* key = l->GetHiddenObject(0);
    CHidenObject* coin = l->GetHiddenObject(1);
    ASSERT_TRUE(key && coin);
    EXPECT_EQ(l->FindHiddenObject("key"), key);
    EXPECT_EQ(l->FindHiddenObject("Key"), nullptr);
    EXPECT_EQ(key->GetFrame(), 0u);
    EXPECT_EQ(coin->GetFrame(), 1u);
    EXPECT_EQ(coin->GetPosition().x, float(COIN_X));
    EXPECT_TRUE(coin->AddsOnFind());
    COverlaySprite* lamp = l->FindOverlaySprite("lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->GetFrame(), 3u);
    EXPECT_EQ(l->GetHiddenObject(2)->GetFrame(), 2u);
    CActiveObject* door = l->GetActiveObject(0);
    ASSERT_NE(door, nullptr);
    EXPECT_STREQ(door->GetName(), "door");
    EXPECT_NE(door->GetEmitter(), nullptr);
    EXPECT_FALSE(door->IsActive());
    // The bound object takes its sprite's rectangle.
    CActiveObject* bound = l->FindActiveObject("lamp");
    ASSERT_EQ(bound, l->GetActiveObject(1));
    EXPECT_EQ(bound->GetSprite(), lamp);
    EXPECT_EQ(bound->GetZone().max.x, float(LAMP_X + LAMP_SIZE));
    EXPECT_EQ(bound->GetEmitter(), nullptr);
    ASSERT_NE(l->FindActor("hero"), nullptr);
    EXPECT_EQ(l->GetActor(0), l->FindActor("hero"));
    EXPECT_EQ(l->FindEmitter("smoke.emt"), l->GetEmitter(0));
    EXPECT_NE(l->FindControl("sign"), nullptr);
    for (const std::string& line : log.Lines())
        EXPECT_TRUE(line.find("failed to") == std::string::npos &&
                    line.find("can't find") == std::string::npos)
            << line;
}

TEST_F(LocationTest, TableFaultsAreLoggedAndTheRestLoads)
{
    vp3tools::SceneTable t = Table();
    vp3tools::SceneActive ghost;
    ghost.name = "ghost";
    ghost.bound = true;
    t.active.push_back(ghost);
    t.actors.push_back({"nobody.act", "nobody"});
    while (t.hidden.size() < 31)
        t.hidden.push_back({"extra" + std::to_string(t.hidden.size()), "", false, 900, 600, 0.5f});
    t.extraRows = {{"portal", "x"}};
    WriteScene("", t);
    ASSERT_TRUE(Start());
    Pass();
    LogCapture log;
    Lua("StartLocation('loc01')");
    CVP3Location* l = Location();
    ASSERT_STREQ(l->GetName(), "loc01");
    EXPECT_TRUE(
        log.Contains("CActiveObject::CActiveObject: can't find overlay sprite 'ghost' in location 'loc01'"));
    EXPECT_TRUE(log.Contains("more than 30 hidden objects in location 'loc01'"));
    EXPECT_TRUE(log.Contains("unknown row 'portal' in the table of location 'loc01'"));
    EXPECT_TRUE(log.Contains("failed to find 'nobody.act' file for actor 'nobody'"));
    EXPECT_NE(l->GetHiddenObject(29), nullptr);
    EXPECT_EQ(l->GetActor(1), nullptr); // its slot stays empty
    // The object without its sprite still answers to its name, and nothing hits it.
    CActiveObject* g = l->FindActiveObject("ghost");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetSprite(), nullptr);
    EXPECT_FALSE(g->HitTest(CVec2(0, 0)));
    EXPECT_FALSE(g->HitTest(CVec2(LAMP_X + 10, LAMP_Y + 10)));
}

TEST_F(LocationTest, AClickOnNothingReachesTheSceneAndTheScriptCountsIt)
{
    StartScene(
        "function loc01_OnSceneClick(x, y, item) rec('SceneClick', x, y, item) IncrementPinaltie() end\n");
    Events();
    Click(800, 600);
    EXPECT_EQ(Events(), "SceneClick,800,600,nil");
    EXPECT_EQ(CGameApp::GetMisclicks(), 1);
    // A hidden object whose item is not held ignores the press: it goes on to the scene.
    Click(KEY_X + 10, KEY_Y + 10);
    EXPECT_EQ(Events(), "SceneClick,110,110,nil");
    EXPECT_TRUE(Location()->FindHiddenObject("key")->IsIdle());
    EXPECT_EQ(CGameApp::GetMisclicks(), 2);
}

TEST_F(LocationTest, ClickingAHeldItemsObjectTakesItAndItsItemFliesToItsSlot)
{
    StartScene(
        "function loc01_OnSceneClick(x, y, item) rec('SceneClick', x, y, item) IncrementPinaltie() end\n");
    Lua("InventoryAddItem('key')");
    Click(800, 600);
    EXPECT_EQ(CGameApp::GetMisclicks(), 1);
    Events();
    CHidenObject* key = Location()->FindHiddenObject("key");
    Click(KEY_X + 5, KEY_Y + 5); // the key alone: the twin lies further in
    EXPECT_EQ(key->GetState(), uint32_t(CHidenObject::STATE_TAKING));
    EXPECT_TRUE(Location()->FindHiddenObject("twin")->IsIdle());
    CVP3InInventoryItem* item = Inventory()->FindItem("key");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsFlying());
    EXPECT_EQ(CGameApp::GetSoundManager()->GetSound("take.wav")->GetInstanceCount(), 1u);
    EXPECT_EQ(Events(), ""); // the press went no further
    EXPECT_EQ(CGameApp::GetMisclicks(), 0);
    RunFor(1.1f);
    EXPECT_EQ(key->GetState(), uint32_t(CHidenObject::STATE_TAKEN));
    EXPECT_FALSE(item->IsFlying());
    EXPECT_EQ(Events(), "Find,key");
    // Taken for good: no longer hit.
    Click(KEY_X + 5, KEY_Y + 5);
    EXPECT_EQ(Events(), "SceneClick,105,105,nil");
}

TEST_F(LocationTest, OnePressTakesEveryObjectUnderItAndAddsThoseFoundOnFind)
{
    StartScene();
    Lua("InventoryAddItem('key') InventoryAddItem('twin')");
    Events();
    Click(KEY_X + 30, KEY_Y + 30); // over the key and the twin
    EXPECT_FALSE(Location()->FindHiddenObject("key")->IsIdle());
    EXPECT_FALSE(Location()->FindHiddenObject("twin")->IsIdle());
    RunFor(1.1f);
    EXPECT_EQ(Events(), "Find,key|Find,twin");
    // The coin's item is not held, but finding it adds it.
    ASSERT_EQ(Inventory()->FindItem("coin"), nullptr);
    Click(COIN_X + 20, COIN_Y + 20);
    CVP3InInventoryItem* coin = Inventory()->FindItem("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_FALSE(coin->IsFound());
    EXPECT_TRUE(coin->IsFlying());
    RunFor(1.1f);
    EXPECT_EQ(Events(), "Find,coin");
}

TEST_F(LocationTest, APressWithAnItemInHandSkipsHiddenObjectsAndDropsTheItem)
{
    StartScene();
    Lua("InventoryAddItem('key') ActiveObjectActivate('door', true)");
    CGameCursor* cursor = CGameApp::GetCursor();
    cursor->SetItem(Inventory()->FindItem("key"));
    Events();
    Click(KEY_X + 5, KEY_Y + 5);
    EXPECT_TRUE(Location()->FindHiddenObject("key")->IsIdle());
    EXPECT_EQ(Events(), "SceneClick,105,105,key");
    EXPECT_EQ(cursor->GetItem(), nullptr);
    // With an item in hand only objects of the cogwheel cursor change its shape.
    cursor->SetItem(Inventory()->FindItem("key"));
    Lua("ActiveObjectSetCursorType('door', 'question')");
    Move(650, 350);
    EXPECT_EQ(cursor->GetMode(), uint32_t(CGameCursor::MODE_NORMAL));
    Lua("ActiveObjectSetCursorType('door', 'cogwheel')");
    Pass();
    EXPECT_EQ(cursor->GetMode(), uint32_t(CGameCursor::MODE_COGWHEEL));
    Press();
    Release();
    EXPECT_EQ(Events(), "ObjectClick,door,key");
    EXPECT_EQ(cursor->GetItem(), nullptr);
}

TEST_F(LocationTest, HiddenObjectFindFliesTheItemEvenFromAHiddenObject)
{
    StartScene();
    Events();
    // Neither held nor added on find: nothing happens.
    Lua("HiddenObjectFind('twin')");
    EXPECT_TRUE(Location()->FindHiddenObject("twin")->IsIdle());
    EXPECT_EQ(Inventory()->FindItem("twin"), nullptr);
    // Hidden: the object stays as it is, but the held item flies from it.
    Lua("InventoryAddItem('key') HiddenObjectVisible('key', false) HiddenObjectFind('key')");
    EXPECT_TRUE(Location()->FindHiddenObject("key")->IsIdle());
    EXPECT_TRUE(Inventory()->FindItem("key")->IsFlying());
    // Added on find: taken, added and flying.
    Lua("HiddenObjectFind('coin')");
    EXPECT_EQ(Location()->FindHiddenObject("coin")->GetState(), uint32_t(CHidenObject::STATE_TAKING));
    ASSERT_NE(Inventory()->FindItem("coin"), nullptr);
    RunFor(1.1f);
    EXPECT_EQ(Events(), "Find,key|Find,coin");
    // An object being taken or taken is not found again, and answers no questions.
    EXPECT_EQ(Eval("(HiddenObjectIsVisible('coin'))"), "nil");
}

TEST_F(LocationTest, ActiveObjectsTakeClicksOnceActivated)
{
    StartScene(
        "function loc01_OnSceneClick(x, y, item) rec('SceneClick', x, y, item) IncrementPinaltie() end\n");
    Events();
    Click(650, 350);
    EXPECT_EQ(Events(), "SceneClick,650,350,nil"); // inactive: the scene gets it
    Lua("ActiveObjectActivate('door', true) ActiveObjectActivate('lamp', true)");
    Click(650, 350);
    EXPECT_EQ(Events(), "ObjectClick,door,nil");
    EXPECT_EQ(CGameApp::GetMisclicks(), 0); // a click on an active object resets the count
    // The bound object: only where its sprite is opaque (the left half).
    Click(LAMP_X + 10, LAMP_Y + 30);
    Click(LAMP_X + 50, LAMP_Y + 30);
    EXPECT_EQ(Events(), "ObjectClick,lamp,nil|SceneClick,550,130,nil");
    // Its zone stays where the sprite was; moved off, the sprite's texture lies elsewhere and
    // points of the zone find no opaque texel.
    Lua("OverlaySpriteSetHotPoint('lamp', -500, -500)");
    Click(LAMP_X + 10, LAMP_Y + 30);
    EXPECT_EQ(Events(), "SceneClick,510,130,nil");
}

TEST_F(LocationTest, CursorShapeAndMarkerFollowTheActiveObjectUnderTheCursor)
{
    StartScene();
    CActiveObject* door = Location()->FindActiveObject("door");
    CGameCursor* cursor = CGameApp::GetCursor();
    ASSERT_NE(cursor, nullptr);
    Move(650, 350);
    EXPECT_EQ(cursor->GetMode(), uint32_t(CGameCursor::MODE_NORMAL));
    EXPECT_FALSE(door->IsEmitterActive()); // inactive objects show no marker
    Lua("ActiveObjectActivate('door', true) ActiveObjectSetCursorType('door', 'question')");
    Pass();
    EXPECT_EQ(cursor->GetMode(), uint32_t(CGameCursor::MODE_QUESTION));
    EXPECT_TRUE(door->IsEmitterActive());
    Lua("ActiveObjectSetCursorType('door', 'spinning')"); // unknown: no change
    Pass();
    EXPECT_EQ(door->GetCursorType(), uint32_t(CActiveObject::CURSOR_QUESTION));
    Move(800, 600);
    EXPECT_EQ(cursor->GetMode(), uint32_t(CGameCursor::MODE_NORMAL));
    EXPECT_FALSE(door->IsEmitterActive());
    // Locked input: no clicks reach the scene and the location leaves the cursor alone.
    Lua("LockInput(true)");
    Pass();
    EXPECT_TRUE(Location()->IsInputLocked());
    EXPECT_EQ(cursor->GetMode(), uint32_t(CGameCursor::MODE_WAIT));
    Move(650, 350);
    Click(650, 350);
    EXPECT_EQ(Events(), "Start");
    EXPECT_EQ(cursor->GetMode(), uint32_t(CGameCursor::MODE_WAIT));
    Lua("LockInput(false)");
    Pass(2);
    EXPECT_EQ(cursor->GetMode(), uint32_t(CGameCursor::MODE_QUESTION));
}

TEST_F(LocationTest, OverlayEffectRunsToItsEnd)
{
    StartScene();
    COverlaySprite* lamp = Location()->FindOverlaySprite("lamp");
    Lua("OverlaySpriteDisappear('lamp', 0.5)");
    EXPECT_FALSE(lamp->IsEffectDone());
    RunFor(0.8f);
    EXPECT_FALSE(lamp->IsEffectDone());
    EXPECT_GT(lamp->GetVisibleAlpha(), 0.0f);
    RunFor(0.3f);
    EXPECT_TRUE(lamp->IsEffectDone());
    EXPECT_EQ(lamp->GetVisibleAlpha(), 0.0f);
}

TEST_F(LocationTest, ActorIdlesTalksAndReportsItsTagAndEnd)
{
    StartScene();
    Events();
    CActor* hero = Location()->FindActor("hero");
    Lua("ActorPlayAnimation('hero', 'idle', true)");
    EXPECT_EQ(Events(), "AnimStart,fig_idle.mea");
    RunFor(4.5f); // a looping idle never ends
    EXPECT_EQ(Events(), "");
    Lua("ActorPlayAnimation('hero', 'talk')");
    EXPECT_EQ(hero->GetState(), uint32_t(CActor::STATE_TALKING));
    RunFor(2.5f); // talking goes on from one talk animation to the next, unheard
    EXPECT_EQ(Events(), "AnimStart,fig_talk.mea");
    EXPECT_STREQ(hero->GetCurrentAnimationName(), "fig_talk.mea");
    Lua("ActorPlayAnimation('hero', 'fig_action', false, false)");
    RunFor(1.2f);
    EXPECT_EQ(Events(), "AnimStart,fig_action.mea|AnimTag,hero,fig_action.mea,1|AnimEnd,hero,fig_action.mea");
    // A handler that plays the actor again runs on its own events, not on the replaced ones.
    Lua("function loc01_OnAnimationEnd(actor, a) rec('AnimEnd', actor, a) ActorPlayAnimation(actor, "
        "'fig_action') "
        "end");
    Lua("ActorPlayAnimation('hero', 'fig_action')");
    RunFor(2.1f);
    EXPECT_EQ(Events(), "AnimStart,fig_action.mea|AnimTag,hero,fig_action.mea,1|AnimEnd,hero,fig_action.mea|"
                        "AnimStart,fig_action.mea|AnimTag,hero,fig_action.mea,1|AnimEnd,hero,fig_action.mea|"
                        "AnimStart,fig_action.mea");
    // An invisible actor still animates and reports.
    Lua("ActorVisible('hero', false)");
    RunFor(1.0f);
    EXPECT_EQ(Events(), "AnimTag,hero,fig_action.mea,1|AnimEnd,hero,fig_action.mea|AnimStart,fig_action.mea");
}

// Every kind of event may switch the scene; the old location is unloaded under the handler, and
// nothing of it is touched afterwards (the sanitizers watch).
struct SwitchCase
{
    const char* event;
    const char* handler; // the handler that switches
    const char* setup;   // script run before the trigger
    int clickX, clickY;  // a click, or the actor's action played when 0
    bool toMenu;         // the handler returns to the main menu instead
};

void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.event;
}

class SceneSwitchTest : public SceneTest, public testing::WithParamInterface<SwitchCase>
{
};

TEST_P(SceneSwitchTest, StartLocationInsideTheEventLeavesTheOldSceneUntouched)
{
    const SwitchCase& c = GetParam();
    StartScene(c.handler);
    Lua(c.setup);
    LogCapture log;
    Events();
    if (c.clickX)
    {
        Click(c.clickX, c.clickY);
        RunFor(1.2f); // a found item lands
    }
    else
    {
        Lua("ActorPlayAnimation('hero', 'fig_action')");
        RunFor(1.2f);
    }
    if (c.toMenu)
        EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    else
    {
        ASSERT_NE(Location(), nullptr);
        EXPECT_STREQ(Location()->GetName(), "loc03");
        const std::string events = Events();
        EXPECT_EQ(events.substr(events.size() - 7), "Start03") << events;
    }
    // The old scene is empty: its objects went with the unload.
    EXPECT_EQ(Loc01()->GetHiddenObject(0), nullptr);
    EXPECT_EQ(Loc01()->GetActor(0), nullptr);
    EXPECT_EQ(Loc01()->GetSceneWindow(), nullptr);
    Pass(3);
    EXPECT_EQ(log.Count("error during execution"), 0);
    // And it loads anew when entered again.
    Lua("StartLocation('loc01')");
    Pass();
    ASSERT_NE(Loc01()->GetHiddenObject(0), nullptr);
    EXPECT_TRUE(Loc01()->GetHiddenObject(0)->IsIdle());
}

const SwitchCase kSwitchCases[] = {
    {"SceneClick", "function loc01_OnSceneClick() StartLocation('loc03') end", "", 800, 600, false},
    {"ActiveObjectClick", "function loc01_OnActiveObjectClick() StartLocation('loc03') end",
     "ActiveObjectActivate('door', true)", 650, 350, false},
    {"AnimationStart", "function loc01_OnAnimationStart() StartLocation('loc03') end", "", 0, 0, false},
    {"AnimationTag", "function loc01_OnAnimationTag() StartLocation('loc03') end", "", 0, 0, false},
    {"AnimationEnd", "function loc01_OnAnimationEnd() StartLocation('loc03') end", "", 0, 0, false},
    {"ObjectFind", "function loc01_OnObjectFind() StartLocation('loc03') end", "InventoryAddItem('key')",
     SceneTest::KEY_X + 5, SceneTest::KEY_Y + 5, false},
    {"TargetsClick", "function loc01_OnTargetsClick() StartLocation('loc03') end", "", 896, 710, false},
    {"MainMenuFromSceneClick", "function loc01_OnSceneClick() FinishGame() end", "", 800, 600, true},
};
INSTANTIATE_TEST_SUITE_P(Events, SceneSwitchTest, testing::ValuesIn(kSwitchCases),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return info.param.event; });
} // namespace
