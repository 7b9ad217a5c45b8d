// The script bindings: the functions scripts call to drive the game. Each checks its arguments
// under Lua's coercions (a number passes as a string, a numeric string as a number, only a real
// boolean as a boolean), finds what it names in the current location or reaches a game object
// through the application, acts and pushes its results. None raises a Lua error: a wrong call
// logs one line and returns nothing.
#include "game/cscriptsystem.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/cvec2.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/gui/cctrl.h"
#include "engine/sound/csound.h"
#include "engine/sound/csoundinstance.h"
#include "engine/sound/csoundmanager.h"
#include "game/cactiveobject.h"
#include "game/cactor.h"
#include "game/cgameapp.h"
#include "game/cgamecursor.h"
#include "game/chidenobject.h"
#include "game/chinteffect.h"
#include "game/coverlaysprite.h"
#include "game/cvp3dialogsystem.h"
#include "game/cvp3ininventory.h"
#include "game/cvp3ininventoryitem.h"
#include "game/cvp3location.h"
#include "game/cvp3prizehall.h"
#include "game/scriptevents.h"

// Lua's headers are plain C. Without this block the compiler would give the API calls C++ names,
// and they would not link against a Lua library built as C.
extern "C"
{
#include <lua.h>
}

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// ---- Arguments ---------------------------------------------------------------------------

bool IsStr(lua_State* L, int i)
{
    return lua_isstring(L, i) != 0;
}
bool IsNum(lua_State* L, int i)
{
    return lua_isnumber(L, i) != 0;
}
// lua_toboolean turns any value into a boolean, and in Lua even 0 and the empty string count as
// true. So the type is tested here before Bool is trusted with a value.
bool IsBool(lua_State* L, int i)
{
    return lua_type(L, i) == LUA_TBOOLEAN;
}
// lua_tostring converts a number to text inside its own stack slot, and Lua owns the characters.
// The pointer therefore holds only while the argument stays on the stack, which for a binding
// means until it returns. A value with no text form, such as a table or nil, gives the empty
// string, so callers can hand the result to "%s" or strcmp without a null test.
const char* Str(lua_State* L, int i)
{
    const char* s = lua_tostring(L, i);
    return s ? s : "";
}
float Num(lua_State* L, int i)
{
    // An argument that is absent or no number reads as 0. Bindings that must tell a real 0 from a
    // wrong value call IsNum first.
    return float(lua_tonumber(L, i));
}
bool Bool(lua_State* L, int i)
{
    return lua_toboolean(L, i) != 0;
}
// A whole number from a script's number, truncated toward zero; not-a-number gives 0 and the
// values beyond the range of int its ends.
int Whole(lua_State* L, int i)
{
    const double v = lua_tonumber(L, i);
    // Not-a-number is the one value unequal to itself. This test and the two range tests must come
    // before the cast, because converting a double outside the range of int is undefined behaviour
    // in C++. For example 1e10 gives 2147483647 and -1e10 gives -2147483648.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    // The lowest int is written as a subtraction because 2147483648 itself does not fit an int, so
    // the plain negated literal would have a wider type.
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    // The cast drops the fraction: 2.9 gives 2, -2.9 gives -2, and -0.5 gives 0.
    return int(v);
}

// Returns 0 so that a binding can log and leave in one statement: a C function called by Lua
// returns the number of results it pushed, and with none pushed an assignment in the script
// receives nil.
int ArgumentsError(const char* func)
{
    CLog::Print("%s: arguments error", func);
    return 0;
}

// ---- Pushing results ---------------------------------------------------------------------

int PushBool(lua_State* L, bool v)
{
    // The 1 returned is the count of pushed results, which the binding passes straight on to Lua.
    lua_pushboolean(L, v ? 1 : 0);
    return 1;
}
// The script receives two separate results, x first and then y, as in "local x, y = ...", not a
// table.
int PushPoint(lua_State* L, const CVec2& p)
{
    lua_pushnumber(L, p.x);
    lua_pushnumber(L, p.y);
    return 2;
}

// ---- The current location and its objects -------------------------------------------------

CVP3Location* Location()
{
    // Asked anew at each use instead of being kept, since a script can switch the location in the
    // middle of its own run and a stored pointer would still name the old one.
    return CGameApp::GetCurrentLocation();
}
const char* LocationName()
{
    CVP3Location* l = Location();
    // The empty string stands in before the first location, so the not-found lines can still print
    // their "%s".
    return l ? l->GetName() : "";
}

// Having no location and having no actor of that name end alike: one logged line and null. Callers
// only test the pointer and need not log again. The other Find helpers for scene objects follow
// the same pattern.
CActor* FindActor(const char* func, const char* name)
{
    CActor* a = Location() ? Location()->FindActor(name) : nullptr;
    if (!a)
        CLog::Print("%s: can't find actor '%s' in location '%s'", func, name, LocationName());
    return a;
}
CHidenObject* FindHidden(const char* func, const char* name)
{
    CHidenObject* o = Location() ? Location()->FindHiddenObject(name) : nullptr;
    if (!o)
        CLog::Print("%s: can't find hidden object '%s' in location '%s'", func, name, LocationName());
    return o;
}
CActiveObject* FindActive(const char* func, const char* name)
{
    CActiveObject* o = Location() ? Location()->FindActiveObject(name) : nullptr;
    if (!o)
        CLog::Print("%s: can't find active object '%s' in location '%s'", func, name, LocationName());
    return o;
}
CParticleEmitter* FindEmitter(const char* func, const char* name)
{
    CParticleEmitter* e = Location() ? Location()->FindEmitter(name) : nullptr;
    if (!e)
        CLog::Print("%s: can't find emitter '%s' in location '%s'", func, name, LocationName());
    return e;
}
// Overlay sprites and scene-window controls share their not-found line.
void ControlNotFound(const char* func, const char* name)
{
    CLog::Print("%s: can't find control '%s' in location '%s'", func, name, LocationName());
}
COverlaySprite* FindOverlay(const char* func, const char* name)
{
    COverlaySprite* s = Location() ? Location()->FindOverlaySprite(name) : nullptr;
    if (!s)
        ControlNotFound(func, name);
    return s;
}
CCtrl* FindControl(const char* func, const char* name)
{
    CCtrl* c = Location() ? Location()->FindControl(name) : nullptr;
    if (!c)
        ControlNotFound(func, name);
    return c;
}

// A sound of the sound manager (loaded on first use), or null (logged).
CSound* FindSound(const char* func, const char* file)
{
    // A missing sound manager and a file the manager can't provide are reported by the same line,
    // so that log line alone does not tell which of the two happened.
    CSoundManager* manager = CGameApp::GetSoundManager();
    CSound* sound = manager ? manager->GetSound(file) : nullptr;
    if (!sound)
        CLog::Print("%s: invalid sound name ( %s )", func, file);
    return sound;
}

// The game objects other parts own; each missing one is logged.
void Missing(const char* func, const char* what)
{
    CLog::Print("%s: the game has no %s", func, what);
}
CVP3Inventory* Inventory(const char* func)
{
    CVP3Inventory* inventory = CGameApp::GetInventory();
    if (!inventory)
        Missing(func, "inventory");
    return inventory;
}
CVP3DialogSystem* Dialogs(const char* func)
{
    CVP3DialogSystem* dialogs = CGameApp::GetDialogSystem();
    if (!dialogs)
        Missing(func, "dialog system");
    return dialogs;
}

// Raises an event of the current scene unless the game tears a scene down.
void RaiseEvent(const char* format, const ScriptValue* values, uint32_t count)
{
    // An event that comes up during teardown is dropped, not kept for later.
    if (!CGameApp::IsTearingDown())
        CScriptSystem::CallEvent(format, values, count);
}

// The common body of the appear and disappear bindings, which differ only in the effect code and
// the name they log. It returns nothing because neither binding has a result: both return 0
// whether or not the arguments were right. The fixed false and 0 take the places that
// LuaOverlaySpritePulse fills from the script.
void StartOverlayEffect(lua_State* L, const char* func, uint32_t effect)
{
    if (lua_gettop(L) != 2 || !IsStr(L, 1) || !IsNum(L, 2))
    {
        ArgumentsError(func);
        return;
    }
    if (COverlaySprite* s = FindOverlay(func, Str(L, 1)))
        s->StartEffect(effect, Num(L, 2), false, 0.0f);
}

// Pre-steps of an emitter that should look as if it had started earlier: one update a second.
const int MAX_PRE_STEPS = 1000;
} // namespace

// ---- The table ---------------------------------------------------------------------------

const ScriptBinding* CScriptSystem::GetBindingTable()
{
    // Each pair ties the name scripts use to its function, so the names have to match the scripts
    // letter for letter. A reader can walk the table up to the null pair at the end, which is what
    // the extra element is for. A new binding needs BINDING_COUNT raised with it: one entry too
    // many does not compile. The array is static, so the returned pointer stays good for the whole
    // run.
    static const ScriptBinding table[BINDING_COUNT + 1] = {
        {"Log", &LuaLog},
        {"DelayedCall", &LuaDelayedCall},
        {"StartLocation", &LuaStartLocation},
        {"FinishGame", &LuaFinishGame},
        {"InventoryAddItem", &LuaInventoryAddItem},
        {"InventoryRemoveItem", &LuaInventoryRemoveItem},
        {"InventoryIsItemIn", &LuaInventoryIsItemIn},
        {"InventoryRemoveAllItems", &LuaInventoryRemoveAllItems},
        {"InventoryResortAllItems", &LuaInventoryResortAllItems},
        {"InventoryIsAllItemsActive", &LuaInventoryIsAllItemsActive},
        {"InventoryIsItemActive", &LuaInventoryIsItemActive},
        {"InventoryGetItemsCnt", &LuaInventoryGetItemsCnt},
        {"InventoryGetItemByIndex", &LuaInventoryGetItemByIndex},
        {"InventoryGetItemPosition", &LuaInventoryGetItemPosition},
        {"InventoryMoveItemToTrophyHall", &LuaInventoryMoveItemToTrophyHall},
        {"StartDialog", &LuaStartDialog},
        {"IsDialogActive", &LuaIsDialogActive},
        {"LockInput", &LuaLockInput},
        {"StartMiniGame", &LuaStartMiniGame},
        {"ActorPlayAnimation", &LuaActorPlayAnimation},
        {"ActorVisible", &LuaActorVisible},
        {"ActorIsVisible", &LuaActorIsVisible},
        {"ParticleEmmiterStart", &LuaParticleEmmiterStart},
        {"ControlVisible", &LuaControlVisible},
        {"OverlaySpriteAppear", &LuaOverlaySpriteAppear},
        {"OverlaySpriteDisappear", &LuaOverlaySpriteDisappear},
        {"OverlaySpritePulse", &LuaOverlaySpritePulse},
        {"OverlaySpriteSetFrameIndex", &LuaOverlaySpriteSetFrameIndex},
        {"OverlaySpriteSetHotPoint", &LuaOverlaySpriteSetHotPoint},
        {"OverlaySpriteSetScale", &LuaOverlaySpriteSetScale},
        {"HiddenObjectVisible", &LuaHiddenObjectVisible},
        {"HiddenObjectLock", &LuaHiddenObjectLock},
        {"HiddenObjectFind", &LuaHiddenObjectFind},
        {"HiddenObjectIsVisible", &LuaHiddenObjectIsVisible},
        {"HiddenObjectIsLocked", &LuaHiddenObjectIsLocked},
        {"HiddenObjectGetPosition", &LuaHiddenObjectGetPosition},
        {"ActiveObjectActivate", &LuaActiveObjectActivate},
        {"ActiveObjectGetPosition", &LuaActiveObjectGetPosition},
        {"ActiveObjectSetCursorType", &LuaActiveObjectSetCursorType},
        {"SoundPlay", &LuaSoundPlay},
        {"SoundStop", &LuaSoundStop},
        {"MusicPlay", &LuaMusicPlay},
        {"MusicStop", &LuaSoundStop},
        {"HintShow", &LuaHintShow},
        {"HintTimerReset", &LuaHintTimerReset},
        {"GameGetCurrentLocation", &LuaGameGetCurrentLocation},
        {"TutorialShow", &LuaTutorialShow},
        {"TutorialHide", &LuaTutorialHide},
        {"TrophysHallShowItem", &LuaTrophysHallShowItem},
        {"IncrementPinaltie", &LuaIncrementPinaltie},
        {nullptr, nullptr},
    };
    return table;
}

// ---- Script and game -----------------------------------------------------------------------

int CScriptSystem::LuaLog(lua_State* L)
{
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError("CScriptSystem::LuaLog");
    // The text goes in as an argument, not as the format, so a percent sign in a script's message
    // is printed as it stands.
    CLog::Print("%s", Str(L, 1));
    return 0;
}

// The script passes a number for the time, the name of the function and up to four values for it.
// Only the first two are checked strictly.
int CScriptSystem::LuaDelayedCall(lua_State* L)
{
    const char* func = "CScriptSystem::LuaDelayedCall";
    const int n = lua_gettop(L);
    if (n < 2 || n > 6 || !IsNum(L, 1) || !IsStr(L, 2))
        return ArgumentsError(func);
    // A full queue drops the call without a word.
    if (GetDelayedCallCount() >= MAX_DELAYED_CALLS)
        return 0;
    // Four places match the limit of six arguments tested above: arguments 3 to 6 are the values,
    // so count can't run past the array.
    ScriptValue values[4];
    uint32_t count = 0;
    // A value that is neither number, boolean nor text, such as nil or a table, is skipped and the
    // later ones move up. DelayedCall(1, "f", nil, 5) stores one value, 5, which becomes the
    // first.
    for (int i = 3; i <= n; ++i)
    {
        // The number test has to come before the text test, because lua_isstring also accepts
        // numbers and would turn each of them into text. The other side of this order is that a
        // numeric string such as "12" is stored as the number 12.
        if (IsNum(L, i))
            values[count++] = ScriptValue(Num(L, i));
        else if (IsBool(L, i))
            values[count++] = ScriptValue(Bool(L, i));
        else if (IsStr(L, i))
            values[count++] = ScriptValue(Str(L, i));
    }
    // The record holds 31 characters of the name: a cut name would call another function.
    if (!AddDelayedCall(Num(L, 1), Str(L, 2), values, count))
        CLog::Print("%s: can't schedule function '%s'", func, Str(L, 2));
    return 0;
}

int CScriptSystem::LuaStartLocation(lua_State* L)
{
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError("CScriptSystem::LuaStartLocation");
    // The switch unloads the scene and runs the next one's script before this call returns; the
    // name stays on this call's stack meanwhile.
    CGameApp::StartLocation(Str(L, 1));
    return 0;
}

int CScriptSystem::LuaFinishGame(lua_State* L)
{
    if (lua_gettop(L) != 0)
        return ArgumentsError("CScriptSystem::LuaFinishGame");
    CGameApp::FinishGame();
    return 0;
}

int CScriptSystem::LuaIncrementPinaltie(lua_State* L)
{
    if (lua_gettop(L) != 0)
        return ArgumentsError("CScriptSystem::LuaIncrementPinaltie");
    CGameApp::IncrementMisclicks();
    return 0;
}

int CScriptSystem::LuaGameGetCurrentLocation(lua_State* L)
{
    if (lua_gettop(L) != 0)
        return ArgumentsError("CScriptSystem::LuaGameGetCurrentLocation");
    if (!Location())
        return 0;
    // lua_pushstring copies the characters, so the script may keep the name after the location is
    // gone.
    lua_pushstring(L, Location()->GetName());
    return 1;
}

// ---- Inventory -----------------------------------------------------------------------------

int CScriptSystem::LuaInventoryAddItem(lua_State* L)
{
    const char* func = "CScriptSystem::LuaInventoryAddItem";
    const int n = lua_gettop(L);
    if (n < 1 || n > 2 || !IsStr(L, 1))
        return ArgumentsError(func);
    // Anything but a real boolean leaves the item not found.
    const bool found = n == 2 && IsBool(L, 2) && Bool(L, 2);
    // The last argument is true here and false in LuaHiddenObjectFind, which adds the item and
    // then sends it flying itself.
    if (CVP3Inventory* inventory = Inventory(func))
        inventory->AddItem(Str(L, 1), found, true);
    return 0;
}

int CScriptSystem::LuaInventoryRemoveItem(lua_State* L)
{
    const char* func = "CScriptSystem::LuaInventoryRemoveItem";
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError(func);
    if (CVP3Inventory* inventory = Inventory(func))
        inventory->RemoveItem(Str(L, 1));
    return 0;
}

// Gives true or false when there is an inventory and no result without one. The nil a script then
// sees also counts as false in a condition, so a plain "if" treats both cases as not in the
// inventory.
int CScriptSystem::LuaInventoryIsItemIn(lua_State* L)
{
    const char* func = "CScriptSystem::LuaInventoryIsItemIn";
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError(func);
    if (CVP3Inventory* inventory = Inventory(func))
        return PushBool(L, inventory->FindItem(Str(L, 1)) != nullptr);
    return 0;
}

int CScriptSystem::LuaInventoryRemoveAllItems(lua_State* L)
{
    const char* func = "CScriptSystem::LuaInventoryRemoveAllItems";
    if (lua_gettop(L) != 0)
        return ArgumentsError(func);
    if (CVP3Inventory* inventory = Inventory(func))
        inventory->RemoveAllItems();
    return 0;
}

int CScriptSystem::LuaInventoryResortAllItems(lua_State* L)
{
    const char* func = "CScriptSystem::LuaInventoryResortAllItems";
    if (lua_gettop(L) != 0)
        return ArgumentsError(func);
    if (CVP3Inventory* inventory = Inventory(func))
        inventory->ResortAllItems();
    return 0;
}

int CScriptSystem::LuaInventoryIsAllItemsActive(lua_State* L)
{
    const char* func = "CScriptSystem::LuaInventoryIsAllItemsActive";
    if (lua_gettop(L) != 0)
        return ArgumentsError(func);
    if (CVP3Inventory* inventory = Inventory(func))
        return PushBool(L, inventory->IsAllItemsActive());
    return 0;
}

int CScriptSystem::LuaInventoryIsItemActive(lua_State* L)
{
    const char* func = "CScriptSystem::LuaInventoryIsItemActive";
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError(func);
    // Active here means that the item is marked as found, not merely that it is in the inventory:
    // one added without the true flag is present but not found. An unknown item gives no result
    // and, unlike a missing inventory, no log line.
    CVP3Inventory* inventory = Inventory(func);
    if (CVP3InInventoryItem* item = inventory ? inventory->FindItem(Str(L, 1)) : nullptr)
        return PushBool(L, item->IsFound());
    return 0;
}

// Arguments are not looked at, so a call with extra ones still gets its count.
int CScriptSystem::LuaInventoryGetItemsCnt(lua_State* L)
{
    const char* func = "CScriptSystem::LuaInventoryGetItemsCnt";
    if (CVP3Inventory* inventory = Inventory(func))
    {
        lua_pushnumber(L, double(inventory->GetItemCount()));
        return 1;
    }
    return 0;
}

int CScriptSystem::LuaInventoryGetItemByIndex(lua_State* L)
{
    const char* func = "CScriptSystem::LuaInventoryGetItemByIndex";
    if (lua_gettop(L) != 1 || !IsNum(L, 1))
        return ArgumentsError(func);
    const int slot = Whole(L, 1);
    // Slots count from 0 to 7, not from 1 as Lua's own tables do. An index outside them returns
    // nothing and logs nothing, so a script can probe past the end. The test also has to come
    // before the cast to unsigned, which would turn -1 into a huge index. Because Whole drops
    // fractions first, -0.5 still means slot 0.
    if (slot < 0 || slot > 7)
        return 0;
    CVP3Inventory* inventory = Inventory(func);
    CVP3InInventoryItem* item = inventory ? inventory->GetItemAt(uint32_t(slot)) : nullptr;
    // An empty slot and an item without a name both end with no result.
    if (item && item->GetName())
    {
        lua_pushstring(L, item->GetName());
        return 1;
    }
    return 0;
}

int CScriptSystem::LuaInventoryGetItemPosition(lua_State* L)
{
    const char* func = "CScriptSystem::LuaInventoryGetItemPosition";
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError(func);
    // As in LuaInventoryIsItemActive, an item that isn't there gives no results and no log line; a
    // script should test for nil before it uses the coordinates.
    CVP3Inventory* inventory = Inventory(func);
    if (CVP3InInventoryItem* item = inventory ? inventory->FindItem(Str(L, 1)) : nullptr)
        return PushPoint(L, item->GetPosition());
    return 0;
}

int CScriptSystem::LuaInventoryMoveItemToTrophyHall(lua_State* L)
{
    const char* func = "CScriptSystem::LuaInventoryMoveItemToTrophyHall";
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError(func);
    if (CVP3Inventory* inventory = Inventory(func))
        inventory->MoveItemToTrophyHall(Str(L, 1));
    return 0;
}

int CScriptSystem::LuaHintTimerReset(lua_State* L)
{
    const char* func = "CScriptSystem::LuaHintTimerReset";
    if (lua_gettop(L) != 0)
        return ArgumentsError(func);
    // The hint timer belongs to the inventory, which is why this binding depends on it and not on
    // the hint effect that LuaHintShow uses.
    if (CVP3Inventory* inventory = Inventory(func))
        inventory->ResetHintTimer();
    return 0;
}

int CScriptSystem::LuaLockInput(lua_State* L)
{
    const char* func = "CScriptSystem::LuaLockInput";
    if (lua_gettop(L) != 1 || !IsBool(L, 1))
        return ArgumentsError(func);
    const bool locked = Bool(L, 1);
    // Inventory, location and cursor are handled one by one, and a missing one does not keep the
    // others from being locked or released.
    if (CVP3Inventory* inventory = Inventory(func))
        inventory->LockInput(locked);
    // Before the first location there is none to lock; the cursor still shows the wait.
    if (Location())
        Location()->LockInput(locked);
    // Unlocking sets the normal mode, whatever mode the cursor had before the lock. Nothing here
    // counts locks: after two calls with true, one call with false already asks for the release.
    if (CGameCursor* cursor = CGameApp::GetCursor())
        cursor->SetMode(locked ? CGameCursor::MODE_WAIT : CGameCursor::MODE_NORMAL);
    return 0;
}

// ---- Dialogs, mini-game, tutorial, hint, trophies ----------------------------------------------

int CScriptSystem::LuaStartDialog(lua_State* L)
{
    const char* func = "CScriptSystem::LuaStartDialog";
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError(func);
    if (CVP3DialogSystem* dialogs = Dialogs(func))
        dialogs->Start(Str(L, 1));
    return 0;
}

int CScriptSystem::LuaIsDialogActive(lua_State* L)
{
    const char* func = "CScriptSystem::LuaIsDialogActive";
    if (lua_gettop(L) != 0)
        return ArgumentsError(func);
    if (CVP3DialogSystem* dialogs = Dialogs(func))
        return PushBool(L, dialogs->IsActive());
    return 0;
}

int CScriptSystem::LuaStartMiniGame(lua_State* L)
{
    if (lua_gettop(L) != 0)
        return ArgumentsError("CScriptSystem::LuaStartMiniGame");
    // Without a location the call is passed over in silence; only wrong arguments are logged.
    if (Location())
        Location()->StartMiniGame();
    return 0;
}

// The arguments are the text key, a point in 2 and 3, then for each arrow its start and its
// target: 4 to 7 for the first, 8 to 11 for the second. With 3 to 6 arguments only the point is
// used. Exactly 11 give two arrows, and any other count from 7 up gives one: with 9, arguments 8
// and 9 are ignored.
int CScriptSystem::LuaTutorialShow(lua_State* L)
{
    const int n = lua_gettop(L);
    // The text key reaches the localizer: it must be a text.
    if (n < 3 || !IsStr(L, 1))
        return ArgumentsError("CScriptSystem::LuaTutorialShow");
    CVP3Location* location = Location();
    if (!location)
        return 0;
    // Coordinates are not type-checked: Whole reads anything that is no number as 0, and it cuts
    // fractions, so 100.7 becomes 100.
    auto point = [L](int i) { return CVec2(float(Whole(L, i)), float(Whole(L, i + 1))); };
    // Turns an arrow's two ends into a unit direction. From (100, 100) to (130, 140) the
    // difference is (30, 40) with length 50, which gives (0.6, 0.8). When both ends are the same
    // point the result stays (0, 0).
    auto direction = [](const CVec2& from, const CVec2& to)
    {
        CVec2 d = to - from;
        // An arrow without length points nowhere rather than at not-a-number.
        if (d.LengthSq() > 0.0f)
            d.Normalize();
        return d;
    };
    // The points are locals passed by address, so the pointers given to TutorialShow are good only
    // until this binding returns. A null pointer marks an arrow that was not given.
    const CVec2 p = point(2);
    if (n < 7)
    {
        location->TutorialShow(Str(L, 1), &p, nullptr, nullptr, nullptr, nullptr);
        return 0;
    }
    // The order within the declaration matters: start must be set before dir is worked out from
    // it.
    const CVec2 start = point(4), dir = direction(start, point(6));
    if (n != 11)
    {
        location->TutorialShow(Str(L, 1), &p, &start, &dir, nullptr, nullptr);
        return 0;
    }
    const CVec2 start2 = point(8), dir2 = direction(start2, point(10));
    location->TutorialShow(Str(L, 1), &p, &start, &dir, &start2, &dir2);
    return 0;
}

int CScriptSystem::LuaTutorialHide(lua_State* L)
{
    if (lua_gettop(L) != 0)
        return ArgumentsError("CScriptSystem::LuaTutorialHide");
    if (Location())
        Location()->TutorialHide();
    return 0;
}

int CScriptSystem::LuaHintShow(lua_State* L)
{
    const char* func = "CScriptSystem::LuaHintShow";
    const int n = lua_gettop(L);
    if (n < 2 || !IsNum(L, 1) || !IsNum(L, 2))
        return ArgumentsError(func);
    CHintEffect* hint = CGameApp::GetHintEffect();
    if (!hint)
    {
        Missing(func, "hint effect");
        return 0;
    }
    // Positions keep their fractions here, unlike the tutorial's, which go through Whole.
    const CVec2 p(Num(L, 1), Num(L, 2));
    // The second point counts only with exactly four arguments, both of the last two being
    // numbers. With 3 or 5 arguments, or a wrong type, the hint is shown for the first point alone
    // and nothing is logged.
    if (n == 4 && IsNum(L, 3) && IsNum(L, 4))
    {
        const CVec2 p2(Num(L, 3), Num(L, 4));
        hint->Show(p, &p2);
    }
    else
        hint->Show(p, nullptr);
    return 0;
}

int CScriptSystem::LuaTrophysHallShowItem(lua_State* L)
{
    const char* func = "CScriptSystem::LuaTrophysHallShowItem";
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError(func);
    if (CVP3PrizeHall* hall = CGameApp::GetPrizeHall())
        hall->ShowItem(Str(L, 1));
    else
        Missing(func, "trophy hall");
    return 0;
}

// ---- Actors and emitters -------------------------------------------------------------------

int CScriptSystem::LuaActorPlayAnimation(lua_State* L)
{
    const char* func = "CScriptSystem::LuaActorPlayAnimation";
    const int n = lua_gettop(L);
    if (n < 2 || n > 4 || !IsStr(L, 1) || !IsStr(L, 2))
        return ArgumentsError(func);
    // Without flags the animation plays once, blended in.
    bool loop = false, blend = true;
    // A wrong loop or blend flag is reported, and the call goes on with the default.
    if (n >= 3)
    {
        if (IsBool(L, 3))
            loop = Bool(L, 3);
        else
            ArgumentsError(func);
    }
    if (n >= 4)
    {
        if (IsBool(L, 4))
            blend = Bool(L, 4);
        else
            ArgumentsError(func);
    }
    // Both pointers lead into this call's Lua stack. The arguments are not popped, so the names
    // stay valid for the log line further down.
    const char* name = Str(L, 1);
    const char* animation = Str(L, 2);
    CActor* actor = FindActor(func, name);
    if (!actor)
        return 0;
    bool started;
    // "idle" and "talk" select the actor's slots, and any other text is taken as the name of an
    // animation. The comparison is exact, so "Idle" goes the second way, and an animation that is
    // itself named "idle" can't be reached by name from here.
    if (strcmp(animation, "idle") == 0)
        started = actor->PlaySlot(CActor::SLOT_IDLE, loop, blend);
    else if (strcmp(animation, "talk") == 0)
        started = actor->PlaySlot(CActor::SLOT_TALK, loop, blend);
    else
        started = actor->PlayAnimation(animation, loop, blend);
    if (!started)
    {
        CLog::Print("%s: can't start animation slot '%s' in actor '%s' in location '%s'", func, animation,
                    name, LocationName());
        return 0;
    }
    // The update of zero seconds applies the new animation at once without moving time on. Its
    // second argument has to be supplied, but what it returns is not used here.
    uint32_t dropped = 0;
    actor->Update(0.0f, &dropped);
    // The event carries the name the actor reports, not the script's argument: after a call with
    // "idle" that is the animation behind the slot. With no current animation no event is raised.
    if (const char* playing = actor->GetCurrentAnimationName())
    {
        ScriptValue value(playing);
        RaiseEvent(SCRIPT_EVENT_ANIMATION_START, &value, 1);
    }
    return 0;
}

int CScriptSystem::LuaActorVisible(lua_State* L)
{
    const char* func = "CScriptSystem::LuaActorVisible";
    if (lua_gettop(L) != 2 || !IsStr(L, 1) || !IsBool(L, 2))
        return ArgumentsError(func);
    CActor* actor = FindActor(func, Str(L, 1));
    if (!actor)
        return 0;
    // Worked out before SetVisible, because afterwards IsVisible would give the new state and the
    // change could no longer be seen. An actor that is already visible needs no refresh.
    const bool appears = Bool(L, 2) && !actor->IsVisible();
    actor->SetVisible(Bool(L, 2));
    if (appears)
    {
        // Its mesh shows the pose its animation reached meanwhile.
        uint32_t dropped = 0;
        actor->Update(0.0f, &dropped);
    }
    return 0;
}

int CScriptSystem::LuaActorIsVisible(lua_State* L)
{
    const char* func = "CScriptSystem::LuaActorIsVisible";
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError(func);
    CActor* actor = FindActor(func, Str(L, 1));
    // An unknown actor yields no result instead of false, so a script can tell it from a hidden
    // one by comparing with nil.
    return actor ? PushBool(L, actor->IsVisible()) : 0;
}

int CScriptSystem::LuaParticleEmmiterStart(lua_State* L)
{
    const char* func = "CScriptSystem::LuaParticleEmmiterStart";
    const int n = lua_gettop(L);
    if (n < 2 || n > 3 || !IsStr(L, 1) || !IsBool(L, 2))
        return ArgumentsError(func);
    CParticleEmitter* emitter = FindEmitter(func, Str(L, 1));
    if (!emitter)
        return 0;
    // The start comes first so that the pre-steps work on the started emitter. They run for either
    // value of the flag.
    emitter->Start(Bool(L, 2));
    // A third argument that is no number is left out.
    if (n == 3 && IsNum(L, 3))
    {
        int steps = Whole(L, 3);
        // The cap keeps a huge number from a script from holding up the game in the loop below:
        // 5000 is logged and cut to 1000. Zero and negative counts need no test, as the loop then
        // does not run.
        if (steps > MAX_PRE_STEPS)
        {
            CLog::Print("%s: %d pre-steps of emitter '%s' cut to %d", func, steps, Str(L, 1), MAX_PRE_STEPS);
            steps = MAX_PRE_STEPS;
        }
        for (int i = 0; i < steps; ++i)
            emitter->Update(1.0f, CRenderQueue::GetCamera());
    }
    return 0;
}

// ---- Scene window, overlay sprites ----------------------------------------------------------

int CScriptSystem::LuaControlVisible(lua_State* L)
{
    const char* func = "CScriptSystem::LuaControlVisible";
    if (lua_gettop(L) != 2 || !IsStr(L, 1) || !IsBool(L, 2))
        return ArgumentsError(func);
    if (CCtrl* control = FindControl(func, Str(L, 1)))
    {
        // The flag says hidden while the script says visible, so the sense is turned round: true
        // clears the flag and false sets it.
        if (Bool(L, 2))
            control->ClearFlag(CCtrl::FLAG_HIDDEN);
        else
            control->SetFlag(CCtrl::FLAG_HIDDEN);
    }
    return 0;
}

int CScriptSystem::LuaOverlaySpriteAppear(lua_State* L)
{
    StartOverlayEffect(L, "CScriptSystem::LuaOverlaySpriteAppear", COverlaySprite::EFFECT_APPEAR);
    return 0;
}

int CScriptSystem::LuaOverlaySpriteDisappear(lua_State* L)
{
    StartOverlayEffect(L, "CScriptSystem::LuaOverlaySpriteDisappear", COverlaySprite::EFFECT_DISAPPEAR);
    return 0;
}

int CScriptSystem::LuaOverlaySpritePulse(lua_State* L)
{
    const char* func = "CScriptSystem::LuaOverlaySpritePulse";
    const int n = lua_gettop(L);
    if (n < 3 || !IsStr(L, 1) || !IsNum(L, 2) || !IsBool(L, 3))
        return ArgumentsError(func);
    // The fourth argument is optional, and one that is no number counts as 0 without a log line.
    // Arguments after the fourth are ignored.
    const float minimum = n >= 4 && IsNum(L, 4) ? Num(L, 4) : 0.0f;
    if (COverlaySprite* s = FindOverlay(func, Str(L, 1)))
        s->StartEffect(COverlaySprite::EFFECT_PULSE, Num(L, 2), Bool(L, 3), minimum);
    return 0;
}

int CScriptSystem::LuaOverlaySpriteSetFrameIndex(lua_State* L)
{
    const char* func = "CScriptSystem::LuaOverlaySpriteSetFrameIndex";
    if (lua_gettop(L) != 2 || !IsStr(L, 1) || !IsNum(L, 2))
        return ArgumentsError(func);
    // The fraction is cut first, so 2.7 selects frame 2. The cast to unsigned then wraps negative
    // numbers: -1 arrives in SetFrame as 4294967295.
    if (COverlaySprite* s = FindOverlay(func, Str(L, 1)))
        s->SetFrame(uint32_t(Whole(L, 2)));
    return 0;
}

int CScriptSystem::LuaOverlaySpriteSetHotPoint(lua_State* L)
{
    const char* func = "CScriptSystem::LuaOverlaySpriteSetHotPoint";
    if (lua_gettop(L) != 3 || !IsStr(L, 1) || !IsNum(L, 2) || !IsNum(L, 3))
        return ArgumentsError(func);
    if (COverlaySprite* s = FindOverlay(func, Str(L, 1)))
        s->SetHotPoint(CVec2(Num(L, 2), Num(L, 3)));
    return 0;
}

int CScriptSystem::LuaOverlaySpriteSetScale(lua_State* L)
{
    const char* func = "CScriptSystem::LuaOverlaySpriteSetScale";
    if (lua_gettop(L) != 3 || !IsStr(L, 1) || !IsNum(L, 2) || !IsNum(L, 3))
        return ArgumentsError(func);
    // The two axes are scaled separately and both factors are required; for an even scale the
    // script passes the same number twice.
    if (COverlaySprite* s = FindOverlay(func, Str(L, 1)))
        s->SetScale(CVec2(Num(L, 2), Num(L, 3)));
    return 0;
}

// ---- Hidden objects ------------------------------------------------------------------------

int CScriptSystem::LuaHiddenObjectVisible(lua_State* L)
{
    const char* func = "CScriptSystem::LuaHiddenObjectVisible";
    if (lua_gettop(L) != 2 || !IsStr(L, 1) || !IsBool(L, 2))
        return ArgumentsError(func);
    if (CHidenObject* o = FindHidden(func, Str(L, 1)))
        o->SetShown(Bool(L, 2));
    return 0;
}

int CScriptSystem::LuaHiddenObjectLock(lua_State* L)
{
    const char* func = "CScriptSystem::LuaHiddenObjectLock";
    if (lua_gettop(L) != 2 || !IsStr(L, 1) || !IsBool(L, 2))
        return ArgumentsError(func);
    if (CHidenObject* o = FindHidden(func, Str(L, 1)))
        o->SetLocked(Bool(L, 2));
    return 0;
}

int CScriptSystem::LuaHiddenObjectFind(lua_State* L)
{
    const char* func = "CScriptSystem::LuaHiddenObjectFind";
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError(func);
    CHidenObject* o = FindHidden(func, Str(L, 1));
    // An object that is not idle is passed over without a log line; only an unknown name is
    // logged.
    if (!o || !o->IsIdle())
        return 0;
    CVP3Inventory* inventory = Inventory(func);
    // Some objects bring their item along when found; the others need it to be in the inventory
    // already. This is settled before Take, so a find that can't go through leaves the object
    // untouched.
    if (!inventory || (!o->AddsOnFind() && !inventory->FindItem(o->GetItemName())))
        return 0;
    // Shown and locked do not stop a find: only the fade needs a shown, unlocked object.
    o->Take();
    // Adding comes before the lookup below, so that a freshly added item is there to fly. It goes
    // in as not found.
    if (o->AddsOnFind())
        inventory->AddItem(o->GetItemName(), false, false);
    // Looked up again because AddItem's outcome is not used here; if the inventory holds no such
    // item, the flight is left out and the object stays taken.
    if (CVP3InInventoryItem* item = inventory->FindItem(o->GetItemName()))
        item->FlyFrom(o->GetPosition());
    return 0;
}

int CScriptSystem::LuaHiddenObjectIsVisible(lua_State* L)
{
    const char* func = "CScriptSystem::LuaHiddenObjectIsVisible";
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError(func);
    CHidenObject* o = FindHidden(func, Str(L, 1));
    // Three outcomes reach the script: true, false, or nil for an object that is unknown or no
    // longer idle. LuaHiddenObjectIsLocked answers in the same way.
    return o && o->IsIdle() ? PushBool(L, o->IsShown()) : 0;
}

int CScriptSystem::LuaHiddenObjectIsLocked(lua_State* L)
{
    const char* func = "CScriptSystem::LuaHiddenObjectIsLocked";
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError(func);
    CHidenObject* o = FindHidden(func, Str(L, 1));
    return o && o->IsIdle() ? PushBool(L, o->IsLocked()) : 0;
}

int CScriptSystem::LuaHiddenObjectGetPosition(lua_State* L)
{
    const char* func = "CScriptSystem::LuaHiddenObjectGetPosition";
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError(func);
    CHidenObject* o = FindHidden(func, Str(L, 1));
    // Reports the centre of the object, whereas the flight in LuaHiddenObjectFind starts from
    // GetPosition, so the two points need not agree.
    return o && o->IsIdle() ? PushPoint(L, o->GetCenter()) : 0;
}

// ---- Active objects ------------------------------------------------------------------------

int CScriptSystem::LuaActiveObjectActivate(lua_State* L)
{
    const char* func = "CScriptSystem::LuaActiveObjectActivate";
    if (lua_gettop(L) != 2 || !IsStr(L, 1) || !IsBool(L, 2))
        return ArgumentsError(func);
    if (CActiveObject* o = FindActive(func, Str(L, 1)))
        o->SetActive(Bool(L, 2));
    return 0;
}

int CScriptSystem::LuaActiveObjectGetPosition(lua_State* L)
{
    const char* func = "CScriptSystem::LuaActiveObjectGetPosition";
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError(func);
    CActiveObject* o = FindActive(func, Str(L, 1));
    // Unlike a hidden object, an active object gives its centre with no test of its state.
    return o ? PushPoint(L, o->GetCenter()) : 0;
}

int CScriptSystem::LuaActiveObjectSetCursorType(lua_State* L)
{
    const char* func = "CScriptSystem::LuaActiveObjectSetCursorType";
    if (lua_gettop(L) != 2 || !IsStr(L, 1) || !IsStr(L, 2))
        return ArgumentsError(func);
    CActiveObject* o = FindActive(func, Str(L, 1));
    if (!o)
        return 0;
    // The place in this list is the number given to SetCursorType, so "cogwheel" means 2 and the
    // order must not change. A new name also needs the loop's limit raised.
    static const char* const TYPES[] = {"normal", "question", "cogwheel"};
    // A text that matches none of the names leaves the cursor type as it was, without a log line.
    for (uint32_t i = 0; i < 3; ++i)
        if (strcmp(Str(L, 2), TYPES[i]) == 0)
            o->SetCursorType(i);
    return 0;
}

// ---- Sounds --------------------------------------------------------------------------------

int CScriptSystem::LuaSoundPlay(lua_State* L)
{
    const char* func = "CScriptSystem::LuaSoundPlay";
    const int n = lua_gettop(L);
    // Each optional argument is tested only if it was passed, but then its type must be right, or
    // nothing is played. A nil in the middle counts as passed, so a script can't skip the volume
    // by giving nil to reach the pan.
    if (n < 1 || n > 4 || !IsStr(L, 1) || (n >= 2 && !IsNum(L, 2)) || (n >= 3 && !IsNum(L, 3)) ||
        (n >= 4 && !IsBool(L, 4)))
        return ArgumentsError(func);
    const float volume = n >= 2 ? Num(L, 2) : 1.0f;
    const float pan = n >= 3 ? Num(L, 3) : 0.0f;
    const bool loop = n >= 4 && Bool(L, 4);
    // The order changes on the way: scripts give volume, pan, loop, while Play takes the loop flag
    // second and the pan last.
    if (CSound* sound = FindSound(func, Str(L, 1)))
        sound->Play(volume, loop, 0.0f, pan);
    return 0;
}

int CScriptSystem::LuaSoundStop(lua_State* L)
{
    // MusicStop comes here too, and logs under this name.
    const char* func = "CScriptSystem::LuaSoundStop";
    if (lua_gettop(L) != 1 || !IsStr(L, 1))
        return ArgumentsError(func);
    // This ends the sound's playing instances, not just the latest one. FindSound loads a file on
    // first use, so stopping a sound that was not played yet loads it first.
    if (CSound* sound = FindSound(func, Str(L, 1)))
        sound->KillInstances();
    return 0;
}

int CScriptSystem::LuaMusicPlay(lua_State* L)
{
    const char* func = "CScriptSystem::LuaMusicPlay";
    const int n = lua_gettop(L);
    // Music has no pan, so the loop flag is the third argument here and the fourth in
    // LuaSoundPlay. A call moved from one to the other must be adapted, or the type check refuses
    // it.
    if (n < 1 || n > 3 || !IsStr(L, 1) || (n >= 2 && !IsNum(L, 2)) || (n >= 3 && !IsBool(L, 3)))
        return ArgumentsError(func);
    const float volume = n >= 2 ? Num(L, 2) : 1.0f;
    const bool loop = n >= 3 && Bool(L, 3);
    CSound* sound = FindSound(func, Str(L, 1));
    // The sound is started like any other, and only the instance that comes back is marked as
    // music. Play can return null, in which case there is nothing to mark.
    if (CSoundInstance* voice = sound ? sound->Play(volume, loop, 0.0f, 0.0f) : nullptr)
        voice->SetMusic();
    return 0;
}
