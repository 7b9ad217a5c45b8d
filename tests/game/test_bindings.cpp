// The script bindings on the running game's scene: for each, the argument checks under Lua's
// coercions with their log lines, its results (or none) and its effect on the location.
#include "engine/graphics/cparticleemitter.h"
#include "engine/gui/cctrl.h"
#include "engine/sound/csound.h"
#include "engine/sound/csoundinstance.h"
#include "engine/sound/csoundmanager.h"
#include "game/cgamecursor.h"
#include "game/chinteffect.h"
#include "game/cvp3dialogsystem.h"
#include "game/cvp3prizehall.h"
#include "scene_fixture.h"
#include "support/logcapture.h"

#include <functional>
#include <set>

namespace
{
// Sends script calls as text through the live Lua state and compares what comes back, what was
// logged and what changed in the game. The largest test works through a table of calls in order on
// one started scene, so later rows rest on the state that earlier rows leave. Call() wraps a call
// in the Lua helper from kPack, which has to be loaded with the scripts first. The other tests
// cover the registration table, the queue of delayed calls, a change of location in the middle of
// a script, and a game that has no location yet.
class BindingTest : public SceneTest
{
protected:
    // Runs the call, giving its results as text, each tostring'd, joined by ',' and followed by
    // '#' and their count; false when the call raised a Lua error.
    static bool Call(const std::string& call, std::string& results)
    {
        // The call becomes the argument list of __pack, so it has to be an expression and not a
        // statement. The joined text goes into a global because the chunk hands nothing back to
        // C++; Eval then reads it in a second step.
        const std::string text = "__r = __pack(" + call + ")";
        const bool ok = CScriptSystem::AddScript(text.c_str());
        // When the call raises an error the assignment does not happen and __r still holds the
        // text of the call before, so it must not be read here. The text "(error)" matches no row
        // of the table.
        results = ok ? Eval("__r") : "(error)";
        return ok;
    }
    // Looks the sound up by the name the rows pass to SoundPlay and MusicPlay. It is static so
    // that the effect lambdas, which capture nothing, can call it.
    static CSound* Take() { return CGameApp::GetSoundManager()->GetSound("take.wav"); }
};

// The count comes from select('#', ...) and not from the length of the table, so nil results are
// counted too: two nils give "nil,nil#2", a call without results gives "#0". That keeps "returned
// nil" and "returned nothing" apart. The closing newline lets a test append more script text
// directly.
const char* const kPack = "function __pack(...) local t = {} for i = 1, select('#', ...) do "
                          "t[i] = tostring((select(i, ...))) end return table.concat(t, ',') .. '#' .. "
                          "select('#', ...) end\n";

// One row of the table: a call and what it must leave behind. Results and log are compared for
// every row, the effect only where one is given.
struct BindingCase
{
    // A Lua expression, pasted unchanged between the parentheses of __pack(...). It also names the
    // row in failure messages.
    const char* call;
    // The form is the one Call() gives, for example "120,120#2". A leading '?' leaves the values
    // open and compares from the '#' on, so "?#2" asks just for two results.
    const char* results; // "#0": no results
    const char* log;     // a line the call logs; "" when it logs no complaint
    // Run after the call, so it has to look its objects up itself and not hold on to them from
    // before. It may call scripts of its own, as the row for InventoryGetItemPosition does.
    std::function<bool()> effect = nullptr;
};

// Asks the game again at each use, so an effect sees the location that is current after its call.
// The rows use the pointer without a null check, which needs a started scene.
CVP3Location* L()
{
    return CGameApp::GetCurrentLocation();
}

// The part shared by the complaints about wrong arguments. Rows that expect silence count it
// together with "can't" and "invalid".
const char* const kArgs = "arguments error";

// Checks the table in both directions that matter to a script: its names reach functions in the
// running state, and no name is entered twice. A binding added or removed has to change both
// totals of 50 here.
TEST_F(BindingTest, EveryBindingIsRegisteredUnderItsName)
{
    StartScene();
    const ScriptBinding* table = CScriptSystem::GetBindingTable();
    std::set<std::string> names;
    int count = 0;
    // The table carries no length; an entry with a null name ends it. After the loop count is
    // therefore the index of that end entry, whose function pointer is checked to be null as well.
    for (; table[count].pszName; ++count)
    {
        names.insert(table[count].pszName);
        // A name that was not registered is just a nil global, so type() gives "nil" and the
        // comparison fails without a Lua error.
        EXPECT_EQ(Eval(std::string("type(") + table[count].pszName + ")"), "function")
            << table[count].pszName;
    }
    EXPECT_EQ(count, 50);
    // The set drops repeats, so two entries with the same name would still count as 50 above but
    // leave 49 names here. A script could reach only one of the two.
    EXPECT_EQ(names.size(), 50u);
    EXPECT_EQ(table[count].pFunction, nullptr);
    // One function serves both.
    lua_State* state = CScriptSystem::GetState();
    // After the two pushes SoundStop lies at -2 and MusicStop at -1. Because they share a
    // function, a complaint from MusicStop carries the name LuaSoundStop, which the row for
    // 'ghost.ogg' relies on.
    lua_getfield(state, LUA_GLOBALSINDEX, "SoundStop");
    lua_getfield(state, LUA_GLOBALSINDEX, "MusicStop");
    EXPECT_EQ(lua_tocfunction(state, -1), lua_tocfunction(state, -2));
    EXPECT_EQ(lua_tocfunction(state, -1), &CScriptSystem::LuaSoundStop);
    // Takes both functions off again, since this is the game's own state and its stack must be
    // left at the height it had.
    lua_pop(state, 2);
}

// The order of the rows is part of the test. ActorIsVisible('hero') gives false because the row
// before hid the actor, and InventoryGetItemsCnt() gives 2 because 'key' and 'twin' were added
// earlier and 'coin' was not. A row put in between, moved or removed can change what later rows
// must expect.
TEST_F(BindingTest, ArgumentsResultsAndEffects)
{
    // Call() needs __pack in the Lua state, so the helper goes in as script text when the scene
    // starts.
    StartScene(kPack);
    const std::string cant = "in location 'loc01'";
    // The array is built in full before the first call runs. The lambdas look at the game later,
    // when their row is reached, but the expected text of IsDialogActive() is chosen at this
    // point, by whether a dialog system exists. Numeric arguments follow Lua's conversions: index
    // '1.9' is cut to 1 and gives 'twin', while 0/0, which is not a number, ends up at index 0 and
    // gives 'key'.
    const BindingCase cases[] = {
        // Log: exactly one string; a number passes as its text; the text is no format.
        {"Log('100% %s done')", "#0", "100% %s done"},
        {"Log(42)", "#0", "42"},
        {"Log()", "#0", "CScriptSystem::LuaLog: arguments error"},
        {"Log('a', 'b')", "#0", "CScriptSystem::LuaLog: arguments error"},
        {"Log({})", "#0", "CScriptSystem::LuaLog: arguments error"},
        {"Log(nil)", "#0", "CScriptSystem::LuaLog: arguments error"},
        // DelayedCall: a number (a numeric string passes) and a name first, then up to four values.
        {"DelayedCall(1)", "#0", "CScriptSystem::LuaDelayedCall: arguments error"},
        {"DelayedCall('soon', 'f')", "#0", "CScriptSystem::LuaDelayedCall: arguments error"},
        {"DelayedCall(1, 'f', 1, 2, 3, 4, 5)", "#0", "CScriptSystem::LuaDelayedCall: arguments error"},
        {"DelayedCall('2.5', 'later', 'x', 1)", "#0", "",
         []
         {
             // The newest call is the last in the queue, so it is found from the count and does
             // not depend on what else is waiting. The delay and the name are not among the
             // values: 'x' and 1 make uArgCount 2. The comparison with 2.5f can be exact because a
             // float holds 2.5 exactly.
             const DelayedCall& d = CScriptSystem::GetDelayedCall(CScriptSystem::GetDelayedCallCount() - 1);
             return d.fDelay == 2.5f && std::string(d.szFunction) == "later" && d.uArgCount == 2;
         }},
        {"DelayedCall(1, string.rep('f', 32))", "#0",
         "CScriptSystem::LuaDelayedCall: can't schedule function"},
        // StartMiniGame, TutorialShow, TutorialHide on a location without them.
        {"StartMiniGame(1)", "#0", "CScriptSystem::LuaStartMiniGame: arguments error"},
        {"StartMiniGame()", "#0", "CVP3DataLocation::StartMiniGame: location 'loc01' hosts no mini-game",
         [] { return L()->GetMode() == CVP3Location::MODE_SCENE; }},
        {"TutorialShow('tip', 1)", "#0", "CScriptSystem::LuaTutorialShow: arguments error"},
        {"TutorialShow({}, 1, 2)", "#0", "CScriptSystem::LuaTutorialShow: arguments error"},
        {"TutorialShow(7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)", "#0", ""},
        {"TutorialHide(0)", "#0", "CScriptSystem::LuaTutorialHide: arguments error"},
        {"TutorialHide()", "#0", ""},
        // Game.
        {"GameGetCurrentLocation()", "loc01#1", ""},
        {"GameGetCurrentLocation(1)", "#0", "CScriptSystem::LuaGameGetCurrentLocation: arguments error"},
        {"IncrementPinaltie(1)", "#0", "CScriptSystem::LuaIncrementPinaltie: arguments error"},
        {"IncrementPinaltie()", "#0", "", [] { return CGameApp::GetMisclicks() == 1; }},
        {"FinishGame(true)", "#0", "CScriptSystem::LuaFinishGame: arguments error"},
        {"StartLocation()", "#0", "CScriptSystem::LuaStartLocation: arguments error"},
        {"StartLocation({})", "#0", "CScriptSystem::LuaStartLocation: arguments error"},
        // LockInput: only a real boolean.
        {"LockInput(1)", "#0", "CScriptSystem::LuaLockInput: arguments error",
         [] { return !L()->IsInputLocked(); }},
        {"LockInput('true')", "#0", "CScriptSystem::LuaLockInput: arguments error"},
        {"LockInput(true)", "#0", "",
         [] { return L()->IsInputLocked() && CGameApp::GetCursor()->GetMode() == CGameCursor::MODE_WAIT; }},
        {"LockInput(false)", "#0", "",
         []
         { return !L()->IsInputLocked() && CGameApp::GetCursor()->GetMode() == CGameCursor::MODE_NORMAL; }},
        // Actors.
        {"ActorPlayAnimation('hero')", "#0", "CScriptSystem::LuaActorPlayAnimation: arguments error"},
        {"ActorPlayAnimation('hero', 'idle', true, true, 1)", "#0",
         "CScriptSystem::LuaActorPlayAnimation: arguments error"},
        {"ActorPlayAnimation('nobody', 'idle')", "#0",
         "CScriptSystem::LuaActorPlayAnimation: can't find actor 'nobody' in location 'loc01'"},
        {"ActorPlayAnimation('hero', 'walk')", "#0",
         "CScriptSystem::LuaActorPlayAnimation: can't start animation slot 'walk' in actor 'hero' in "
         "location "
         "'loc01'"},
        // A flag that is no boolean is reported, and the animation starts with the default.
        {"ActorPlayAnimation('hero', 'idle', 1)", "#0",
         "CScriptSystem::LuaActorPlayAnimation: arguments error",
         [] { return std::string(L()->FindActor("hero")->GetCurrentAnimationName()) == "fig_idle.mea"; }},
        {"ActorVisible('hero', 0)", "#0", "CScriptSystem::LuaActorVisible: arguments error"},
        {"ActorVisible('hero', false)", "#0", "", [] { return !L()->FindActor("hero")->IsVisible(); }},
        {"ActorIsVisible('hero')", "false#1", ""},
        {"ActorIsVisible('hero', true)", "#0", "CScriptSystem::LuaActorIsVisible: arguments error"},
        {"ActorVisible('hero', true)", "#0", "", [] { return L()->FindActor("hero")->IsVisible(); }},
        {"ActorIsVisible('ghost')", "#0",
         "CScriptSystem::LuaActorIsVisible: can't find actor 'ghost' in location"},
        // Emitters, by the file they were loaded from.
        {"ParticleEmmiterStart('smoke.emt')", "#0",
         "CScriptSystem::LuaParticleEmmiterStart: arguments error"},
        {"ParticleEmmiterStart('smoke.emt', 1)", "#0",
         "CScriptSystem::LuaParticleEmmiterStart: arguments error"},
        {"ParticleEmmiterStart('smoke.emt', true, 1, 2)", "#0",
         "CScriptSystem::LuaParticleEmmiterStart: arguments error"},
        {"ParticleEmmiterStart('smoke', true)", "#0",
         "CScriptSystem::LuaParticleEmmiterStart: can't find emitter 'smoke' in location 'loc01'"},
        {"ParticleEmmiterStart('smoke.emt', true, '3')", "#0", "",
         [] { return L()->GetEmitter(0)->IsActive(); }},
        {"ParticleEmmiterStart('smoke.emt', false, 'many')", "#0", "",
         [] { return !L()->GetEmitter(0)->IsActive(); }},
        // Scene-window controls.
        {"ControlVisible('sign', false)", "#0", "",
         [] { return L()->FindControl("sign")->IsFlagSet(CCtrl::FLAG_HIDDEN); }},
        {"ControlVisible('sign', true)", "#0", "",
         [] { return !L()->FindControl("sign")->IsFlagSet(CCtrl::FLAG_HIDDEN); }},
        {"ControlVisible('sign')", "#0", "CScriptSystem::LuaControlVisible: arguments error"},
        {"ControlVisible('board', true)", "#0",
         "CScriptSystem::LuaControlVisible: can't find control 'board' in location 'loc01'"},
        // Overlay sprites; their not-found line is the controls'.
        {"OverlaySpriteAppear('lamp')", "#0", "CScriptSystem::LuaOverlaySpriteAppear: arguments error"},
        {"OverlaySpriteAppear('lamp', 'slow')", "#0",
         "CScriptSystem::LuaOverlaySpriteAppear: arguments error"},
        {"OverlaySpriteAppear('ghost', 1)", "#0",
         "CScriptSystem::LuaOverlaySpriteAppear: can't find control 'ghost' in location 'loc01'"},
        {"OverlaySpriteAppear('lamp', '1')", "#0", "",
         []
         {
             // The numeric string '1' has to be taken as a number and give a stored duration of
             // exactly 2.001f. The comparison has no tolerance, so a change in how the duration is
             // worked out shows up here.
             COverlaySprite* s = L()->FindOverlaySprite("lamp");
             return s->GetEffect() == COverlaySprite::EFFECT_APPEAR && s->GetEffectDuration() == 2.001f;
         }},
        {"OverlaySpriteDisappear('lamp', 0.5, 1)", "#0",
         "CScriptSystem::LuaOverlaySpriteDisappear: arguments error"},
        {"OverlaySpriteDisappear('lamp', 0)", "#0", "",
         [] { return L()->FindOverlaySprite("lamp")->GetEffect() == COverlaySprite::EFFECT_DISAPPEAR; }},
        {"OverlaySpritePulse('lamp', 1)", "#0", "CScriptSystem::LuaOverlaySpritePulse: arguments error"},
        {"OverlaySpritePulse('lamp', 1, 1)", "#0", "CScriptSystem::LuaOverlaySpritePulse: arguments error"},
        {"OverlaySpritePulse('lamp', 1, true, 'high', 'more', 'args')", "#0", "",
         [] { return L()->FindOverlaySprite("lamp")->GetEffect() == COverlaySprite::EFFECT_PULSE; }},
        {"OverlaySpriteSetFrameIndex('lamp', -1.7)", "#0", "", // toward zero: -1, frame 3 - 1
         [] { return L()->FindOverlaySprite("lamp")->GetFrame() == 2; }},
        {"OverlaySpriteSetFrameIndex('lamp', '0')", "#0", "",
         [] { return L()->FindOverlaySprite("lamp")->GetFrame() == 3; }},
        {"OverlaySpriteSetFrameIndex('lamp')", "#0",
         "CScriptSystem::LuaOverlaySpriteSetFrameIndex: arguments error"},
        {"OverlaySpriteSetHotPoint('lamp', 3)", "#0",
         "CScriptSystem::LuaOverlaySpriteSetHotPoint: arguments error"},
        {"OverlaySpriteSetHotPoint('lamp', 3, 4)", "#0", "",
         [] { return L()->FindOverlaySprite("lamp")->GetHotPoint().y == 4.0f; }},
        {"OverlaySpriteSetScale('lamp', 2)", "#0",
         "CScriptSystem::LuaOverlaySpriteSetScale: arguments error"},
        {"OverlaySpriteSetScale('lamp', 2, 'wide')", "#0",
         "CScriptSystem::LuaOverlaySpriteSetScale: arguments error"},
        {"OverlaySpriteSetScale('lamp', 2, '3', 4)", "#0",
         "CScriptSystem::LuaOverlaySpriteSetScale: arguments error"},
        {"OverlaySpriteSetScale('lamp', 2, '3')", "#0", "",
         []
         {
             // The number 2 goes to x and the numeric string '3' to y. Whole numbers this small
             // are exact in a float, so == is enough.
             const CVec2& s = L()->FindOverlaySprite("lamp")->GetScale();
             return s.x == 2.0f && s.y == 3.0f;
         }},
        // Hidden objects.
        {"HiddenObjectGetPosition('key')", "120,120#2", ""},
        {"HiddenObjectIsVisible('key')", "true#1", ""},
        {"HiddenObjectVisible('key', 'no')", "#0", "CScriptSystem::LuaHiddenObjectVisible: arguments error"},
        {"HiddenObjectVisible('key', false)", "#0", "",
         [] { return !L()->FindHiddenObject("key")->IsShown(); }},
        {"HiddenObjectIsVisible('key')", "false#1", ""},
        {"HiddenObjectLock('key', true)", "#0", "", [] { return L()->FindHiddenObject("key")->IsLocked(); }},
        {"HiddenObjectIsLocked('key')", "true#1", ""},
        {"HiddenObjectIsLocked()", "#0", "CScriptSystem::LuaHiddenObjectIsLocked: arguments error"},
        {"HiddenObjectLock('Key', false)", "#0",
         "CScriptSystem::LuaHiddenObjectLock: can't find hidden object 'Key' in location 'loc01'"},
        {"HiddenObjectFind('key', 1)", "#0", "CScriptSystem::LuaHiddenObjectFind: arguments error"},
        {"HiddenObjectGetPosition('ghost')", "#0",
         "CScriptSystem::LuaHiddenObjectGetPosition: can't find hidden object 'ghost' in location 'loc01'"},
        // Active objects.
        {"ActiveObjectGetPosition('door')", "650,350#2", ""},
        {"ActiveObjectGetPosition('lamp')", "532,132#2", ""},
        {"ActiveObjectActivate('door')", "#0", "CScriptSystem::LuaActiveObjectActivate: arguments error"},
        {"ActiveObjectActivate('door', true)", "#0", "",
         [] { return L()->FindActiveObject("door")->IsActive(); }},
        {"ActiveObjectActivate('window', true)", "#0",
         "CScriptSystem::LuaActiveObjectActivate: can't find active object 'window' in location 'loc01'"},
        {"ActiveObjectSetCursorType('door', 'cogwheel')", "#0", "",
         [] { return L()->FindActiveObject("door")->GetCursorType() == CActiveObject::CURSOR_COGWHEEL; }},
        {"ActiveObjectSetCursorType('door', 1)", "#0", "", // "1" is no type: nothing changes
         [] { return L()->FindActiveObject("door")->GetCursorType() == CActiveObject::CURSOR_COGWHEEL; }},
        {"ActiveObjectSetCursorType('door', true)", "#0",
         "CScriptSystem::LuaActiveObjectSetCursorType: arguments error"},
        // Sounds.
        {"SoundPlay()", "#0", "CScriptSystem::LuaSoundPlay: arguments error"},
        {"SoundPlay('take.wav', 'loud')", "#0", "CScriptSystem::LuaSoundPlay: arguments error"},
        {"SoundPlay('take.wav', 1, 0, 1)", "#0", "CScriptSystem::LuaSoundPlay: arguments error"},
        {"SoundPlay('take.wav', 1, 0, true, 5)", "#0", "CScriptSystem::LuaSoundPlay: arguments error"},
        {"SoundPlay('none.wav')", "#0", "CScriptSystem::LuaSoundPlay: invalid sound name ( none.wav )"},
        {"SoundPlay('take.wav', '0.5', -1, true)", "#0", "", [] { return Take()->GetPlayingCount() == 1; }},
        {"SoundStop('take.wav', 1)", "#0", "CScriptSystem::LuaSoundStop: arguments error"},
        {"SoundStop('take.wav')", "#0", "", [] { return Take()->GetPlayingCount() == 0; }},
        {"MusicPlay('take.wav', true)", "#0", "CScriptSystem::LuaMusicPlay: arguments error"},
        {"MusicPlay('take.wav', 1, true, 0)", "#0", "CScriptSystem::LuaMusicPlay: arguments error"},
        {"MusicPlay('take.wav', 1, true)", "#0", "",
         [] { return Take()->GetInstanceCount() == 1 && Take()->GetInstance(0)->IsMusic(); }},
        {"MusicStop('ghost.ogg')", "#0", "CScriptSystem::LuaSoundStop: invalid sound name ( ghost.ogg )"},
        {"MusicStop('take.wav')", "#0", "", [] { return Take()->GetPlayingCount() == 0; }},
        // The hint.
        {"HintShow(1)", "#0", "CScriptSystem::LuaHintShow: arguments error"},
        {"HintShow('x', 2)", "#0", "CScriptSystem::LuaHintShow: arguments error"},
        {"HintShow(10, 20, 30)", "#0", "",
         []
         { return CGameApp::GetHintEffect()->IsRunning() && !CGameApp::GetHintEffect()->HasSecondPoint(); }},
        {"HintShow('10', '20', 30, '40')", "#0", "",
         [] { return CGameApp::GetHintEffect()->HasSecondPoint(); }},
        {"HintShow(10, 20, 30, 'x')", "#0", "", [] { return !CGameApp::GetHintEffect()->HasSecondPoint(); }},
        // The inventory; "found" is only ever a real boolean.
        {"InventoryAddItem()", "#0", "CScriptSystem::LuaInventoryAddItem: arguments error"},
        {"InventoryAddItem('key', true, 1)", "#0", "CScriptSystem::LuaInventoryAddItem: arguments error"},
        {"InventoryAddItem({})", "#0", "CScriptSystem::LuaInventoryAddItem: arguments error"},
        {"InventoryAddItem('key', 1)", "#0", "", [] { return !Inventory()->FindItem("key")->IsFound(); }},
        {"InventoryAddItem('twin', true)", "#0", "", [] { return Inventory()->FindItem("twin")->IsFound(); }},
        {"InventoryIsItemIn('key')", "true#1", ""},
        {"InventoryIsItemIn('coin')", "false#1", ""},
        {"InventoryIsItemIn()", "#0", "CScriptSystem::LuaInventoryIsItemIn: arguments error"},
        {"InventoryIsItemActive('key')", "false#1", ""},
        {"InventoryIsItemActive('twin')", "true#1", ""},
        {"InventoryIsItemActive('coin')", "#0", ""}, // not held: no result
        {"InventoryIsAllItemsActive()", "false#1", ""},
        {"InventoryIsAllItemsActive(true)", "#0",
         "CScriptSystem::LuaInventoryIsAllItemsActive: arguments error"},
        {"InventoryGetItemsCnt()", "2#1", ""},
        {"InventoryGetItemsCnt('any', 'thing')", "2#1", ""}, // checks nothing
        {"InventoryGetItemByIndex(0)", "key#1", ""},
        {"InventoryGetItemByIndex('1.9')", "twin#1", ""},
        {"InventoryGetItemByIndex(5)", "#0", ""},
        {"InventoryGetItemByIndex(9)", "#0", ""},
        {"InventoryGetItemByIndex(-1)", "#0", ""},
        {"InventoryGetItemByIndex(-1e300)", "#0", ""},
        {"InventoryGetItemByIndex(0/0)", "key#1", ""},
        {"InventoryGetItemByIndex('first')", "#0",
         "CScriptSystem::LuaInventoryGetItemByIndex: arguments error"},
        {"InventoryGetItemPosition('twin')", "?#2", "",
         []
         {
             // The row's "?#2" settles how many results there are; this asks a second time and
             // compares x with the item's own position. The int() cuts the fraction off, so a
             // position of 412.7 would have to come back as 412. The value depends on where the
             // item lies at that moment, so it can't be written into the row.
             return Eval("select(1, InventoryGetItemPosition('twin'))") ==
                    std::to_string(int(Inventory()->FindItem("twin")->GetPosition().x));
         }},
        {"InventoryGetItemPosition('coin')", "#0", ""},
        {"InventoryResortAllItems(1)", "#0", "CScriptSystem::LuaInventoryResortAllItems: arguments error"},
        {"InventoryResortAllItems()", "#0", "", [] { return Inventory()->GetItemCount() == 2; }},
        {"InventoryRemoveItem('key', 'twin')", "#0",
         "CScriptSystem::LuaInventoryRemoveItem: arguments error"},
        {"InventoryRemoveItem('key')", "#0", "", [] { return !Inventory()->FindItem("key"); }},
        {"InventoryMoveItemToTrophyHall()", "#0",
         "CScriptSystem::LuaInventoryMoveItemToTrophyHall: arguments error"},
        {"InventoryMoveItemToTrophyHall('twin')", "#0", "", [] { return !Inventory()->FindItem("twin"); }},
        {"InventoryAddItem('coin')", "#0", "", [] { return Inventory()->FindItem("coin") != nullptr; }},
        {"InventoryRemoveAllItems()", "#0", "", [] { return !Inventory()->FindItem("coin"); }},
        {"InventoryRemoveAllItems(0)", "#0", "CScriptSystem::LuaInventoryRemoveAllItems: arguments error"},
        {"HintTimerReset(1)", "#0", "CScriptSystem::LuaHintTimerReset: arguments error"},
        {"HintTimerReset()", "#0", "", [] { return Inventory()->GetHintTimer() == 0.0f; }},
        // Hidden objects found by the script.
        {"HiddenObjectFind('twin')", "#0", "", [] { return Location()->FindHiddenObject("twin")->IsIdle(); }},
        {"HiddenObjectFind('coin')", "#0", "", [] { return Inventory()->FindItem("coin") != nullptr; }},
        {"HiddenObjectIsLocked('coin')", "#0", ""}, // being taken: no result
        {"HiddenObjectGetPosition('coin')", "#0", ""},
        // Dialogs.
        {"StartDialog()", "#0", "CScriptSystem::LuaStartDialog: arguments error"},
        // (without the dialog system, both log that and give nothing)
        {"StartDialog('no_such_cue')", "#0", "",
         [] { return !CGameApp::GetDialogSystem() || !CGameApp::GetDialogSystem()->IsActive(); }},
        {"IsDialogActive()", CGameApp::GetDialogSystem() ? "false#1" : "#0", ""},
        {"IsDialogActive(1)", "#0", "CScriptSystem::LuaIsDialogActive: arguments error"},
        // The trophy hall.
        {"TrophysHallShowItem()", "#0", "CScriptSystem::LuaTrophysHallShowItem: arguments error"},
        {"TrophysHallShowItem('crown')", "#0", "",
         [] { return CGameApp::GetPrizeHall()->GetMask() == 0x20; }},
        {"TrophysHallShowItem('Crown')", "#0", "",
         [] { return CGameApp::GetPrizeHall()->GetMask() == 0x20; }},
    };
    // Uses EXPECT throughout, so a row that fails does not stop the ones after it. Since rows
    // build on each other, one failure can bring others with it; the first one reported is the one
    // to look at.
    for (const BindingCase& c : cases)
    {
        // The checks below are the same lines for the whole table, so without the call's text a
        // failure would not tell which row it belongs to.
        SCOPED_TRACE(c.call);
        // Made anew for each row: a complaint left over from an earlier row could otherwise
        // satisfy this row's expected line or break its expected silence.
        LogCapture log;
        std::string results;
        // Wrong arguments are expected to end in a log line and no results. A raised error would
        // cut off the script that made the call, so it counts as a failure even for the rows with
        // bad arguments.
        EXPECT_TRUE(Call(c.call, results)) << "the binding raised a Lua error";
        // For "?#2" the pointer plus one skips the '?' and leaves "#2", which is compared with the
        // result text from its first '#' on: "412,500#2" also becomes "#2". Values in such a row
        // must not contain a '#' themselves.
        if (c.results[0] == '?') // only the count
            EXPECT_EQ(results.substr(results.find('#')), std::string(c.results + 1));
        else
            EXPECT_EQ(results, c.results);
        // An empty expected text has the terminating zero as its first character, which sends the
        // row to the silent branch.
        if (*c.log)
        {
            // On failure the last captured line is printed, or a note that there was none, so a
            // changed wording can be told from a silent binding.
            EXPECT_TRUE(log.Contains(c.log)) << (log.Lines().empty() ? "(no line)" : log.Lines().back());
        }
        else
        {
            // Silence here means no complaint, not an empty log: other lines may appear, and just
            // these three phrases are counted. A binding that complains in other words would pass
            // this check, so a new wording needs to be added to the sum.
            EXPECT_EQ(log.Count(kArgs) + log.Count("can't") + log.Count("invalid"), 0)
                << (log.Lines().empty() ? "" : log.Lines().back());
        }
        // A row without a lambda holds an empty std::function, which tests as false; calling it
        // would throw.
        if (c.effect)
        {
            // Comes last because an effect may run a script itself and so add to the log that was
            // just checked.
            EXPECT_TRUE(c.effect());
        }
    }
}

// Follows delayed calls from the queue to the script function: how the values are stored, in what
// form they arrive, and what happens when the queue is full.
TEST_F(BindingTest, DelayedCallConvertsItsValuesAndHoldsAtMostThirtyTwo)
{
    // Records two events per call, first the values and then the type of the first one. The inner
    // parentheses cut select() down to a single value, which keeps type() to the first argument.
    StartScene("function got(...) rec('got', ...) rec(type((select(1, ...)))) end\n");
    // Reads off what starting the scene recorded, so that the exact comparison further down sees
    // the events of this test alone.
    Events();
    LogCapture log;
    // A string of digits becomes a number, a table is left out; the count follows.
    Lua("DelayedCall(0, 'got', '12', true, {}, 'word')");
    // Has to be read before Pass(), because a call with a delay of 0 is run and removed by the
    // next pass. Four values went in and the table was left out: 12, true and 'word' make 3.
    EXPECT_EQ(CScriptSystem::GetDelayedCall(0).uArgCount, 3u);
    Pass();
    // The number 12 and the string '12' look the same in the first event, so the second one,
    // "number", is what proves the conversion.
    EXPECT_EQ(Events(), "got,12,true,word|number");
    // No pass runs inside the loop, so nothing leaves the queue while it fills: indices 0 to 31
    // take the 32 places and the call with 32 finds it full.
    for (int i = 0; i < 33; i++)
        Lua("DelayedCall(0, 'got', " + std::to_string(i) + ")");
    EXPECT_EQ(CScriptSystem::GetDelayedCallCount(), 32);
    EXPECT_EQ(log.Count("DelayedCall"), 0); // the 33rd is dropped without a word
    // With a delay of 0 a single pass is enough to run and remove the whole queue.
    Pass();
    EXPECT_EQ(CScriptSystem::GetDelayedCallCount(), 0);
}

// Both bindings act while the calling script is still running, so each script here goes on after
// its switch and records what it then sees.
TEST_F(BindingTest, StartLocationAndFinishGameSwitchAtOnce)
{
    StartScene(std::string(kPack) + "function loc01_OnSceneClick() end\n");
    Events();
    LogCapture log;
    // The rest of the calling script runs under the new scene.
    Lua("StartLocation('loc03') rec(GameGetCurrentLocation())");
    // "Start03" stands before "loc03": the new scene's start script ran to its end inside
    // StartLocation, and the caller's next statement already got the new name.
    EXPECT_EQ(Events(), "Start03|loc03");
    // An unknown name goes to the main menu; the location stays set, unloaded, and names in it
    // are not found.
    Lua("StartLocation(31)");
    // The number 31 passed the argument check as its text, so the complaint is about a location
    // that can't be found and not about the arguments.
    EXPECT_TRUE(log.Contains("CGameApp::StartLocation: can't find location '31'"));
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    Lua("StartLocation('loc01') FinishGame() rec(GameGetCurrentLocation())");
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    // "Start" shows that loc01 was started again from the main menu. The name after it was
    // recorded once FinishGame() had gone back there, so the current location outlives the end of
    // the game.
    EXPECT_EQ(Events(), "Start|loc01");
    Lua("HiddenObjectVisible('key', true)");
    // The message still names 'loc01' although 'key' belongs to that scene: the location is there
    // to be asked but its objects are gone.
    EXPECT_TRUE(log.Contains("can't find hidden object 'key' in location 'loc01'"));
}

// Runs the bindings while there is no current location at all, where they have to return quietly
// instead of using a null location.
TEST_F(BindingTest, LocationBindingsBeforeTheFirstLocationFindNothing)
{
    WriteScene();
    // StartGame() is defined but empty, so the game comes up without entering a location. The
    // helper has to be in this file too, as Call() depends on it, and the file must be written
    // before Start().
    WriteData("global.lua", std::string(kPack) + "function StartGame() end\n");
    // Asserted, since the calls below need a running game and its Lua state.
    ASSERT_TRUE(Start());
    Pass();
    LogCapture log;
    std::string results;
    EXPECT_TRUE(Call("GameGetCurrentLocation()", results));
    // No result at all, which is different from a nil; that would read "nil#1".
    EXPECT_EQ(results, "#0");
    EXPECT_TRUE(Call("ActorIsVisible('hero')", results));
    // With no location to name, the complaint carries an empty name between the quotes.
    EXPECT_TRUE(log.Contains("CScriptSystem::LuaActorIsVisible: can't find actor 'hero' in location ''"));
    // The result text of this and the next two calls is not compared; what counts is that they
    // come back without a Lua error.
    EXPECT_TRUE(Call("StartMiniGame()", results));
    EXPECT_TRUE(Call("TutorialShow('tip', 1, 2)", results));
    EXPECT_TRUE(Call("LockInput(true)", results));
    // The cursor belongs to the game and not to a location, so locking the input changes it even
    // when there is no location to lock.
    EXPECT_EQ(CGameApp::GetCursor()->GetMode(), uint32_t(CGameCursor::MODE_WAIT));
}
} // namespace
