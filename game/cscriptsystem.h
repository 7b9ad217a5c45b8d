#pragma once
// Host of the one Lua state: runs script text and files, calls global script functions by name
// and keeps the queue of delayed calls that scripts schedule for later frames.

#include "game/delayedcall.h"
#include "game/scriptvalue.h"

#include <cstddef>
#include <cstdint>

struct lua_State;
typedef int (*lua_CFunction)(lua_State*);

// One binding: a global function the scripts call. The table ends with an empty entry.
struct ScriptBinding
{
    const char* pszName;
    lua_CFunction pFunction;
};

class CScriptSystem
{
public:
    static const int MAX_DELAYED_CALLS = 32;
    // Scene name (at most 31 characters) plus the longest event suffix.
    static const int EVENT_NAME_SIZE = 64;

    static void Init();
    static void Shutdown();
    static bool AddScript(const char* text);
    static bool AddScriptFile(const char* name);
    static bool Call(const char* name, const ScriptValue* values, uint32_t count);
    static bool CallString(const char* name, const char* text);
    static bool CallNumber(const char* name, float& out);
    static void Update(float dt);

    // Queues a call; false when the queue is full, the name does not fit the record or there
    // are too many values. String values are copied.
    static bool AddDelayedCall(float delay, const char* name, const ScriptValue* values, uint32_t count);
    static int GetDelayedCallCount() { return s_iDelayedCount; }
    static const DelayedCall& GetDelayedCall(int slot) { return s_DelayedCalls[slot]; }

    // Hooks into the game application: the current scene's name and its scene-change counter.
    static void SetSceneNameSource(const char* (*source)());
    static void SetSceneChangeSource(uint32_t (*source)());
    static void SetBindings(const ScriptBinding* table);

    // The event name for a format such as "%s_Start" under the current scene; false when it
    // does not fit.
    static bool MakeEventName(char* out, size_t size, const char* format);
    // Builds the event name and calls it.
    static bool CallEvent(const char* format, const ScriptValue* values, uint32_t count);

    static lua_State* GetState() { return s_pLua; }

    // The bindings: the 50 functions scripts call, in table order, then one empty entry. The game
    // hands the table to SetBindings before Init. SoundStop serves MusicStop too.
    static const int BINDING_COUNT = 50;
    static const ScriptBinding* GetBindingTable();
    static int LuaLog(lua_State* L);
    static int LuaDelayedCall(lua_State* L);
    static int LuaStartLocation(lua_State* L);
    static int LuaFinishGame(lua_State* L);
    static int LuaInventoryAddItem(lua_State* L);
    static int LuaInventoryRemoveItem(lua_State* L);
    static int LuaInventoryIsItemIn(lua_State* L);
    static int LuaInventoryRemoveAllItems(lua_State* L);
    static int LuaInventoryResortAllItems(lua_State* L);
    static int LuaInventoryIsAllItemsActive(lua_State* L);
    static int LuaInventoryIsItemActive(lua_State* L);
    static int LuaInventoryGetItemsCnt(lua_State* L);
    static int LuaInventoryGetItemByIndex(lua_State* L);
    static int LuaInventoryGetItemPosition(lua_State* L);
    static int LuaInventoryMoveItemToTrophyHall(lua_State* L);
    static int LuaStartDialog(lua_State* L);
    static int LuaIsDialogActive(lua_State* L);
    static int LuaLockInput(lua_State* L);
    static int LuaStartMiniGame(lua_State* L);
    static int LuaActorPlayAnimation(lua_State* L);
    static int LuaActorVisible(lua_State* L);
    static int LuaActorIsVisible(lua_State* L);
    static int LuaParticleEmmiterStart(lua_State* L);
    static int LuaControlVisible(lua_State* L);
    static int LuaOverlaySpriteAppear(lua_State* L);
    static int LuaOverlaySpriteDisappear(lua_State* L);
    static int LuaOverlaySpritePulse(lua_State* L);
    static int LuaOverlaySpriteSetFrameIndex(lua_State* L);
    static int LuaOverlaySpriteSetHotPoint(lua_State* L);
    static int LuaOverlaySpriteSetScale(lua_State* L);
    static int LuaHiddenObjectVisible(lua_State* L);
    static int LuaHiddenObjectLock(lua_State* L);
    static int LuaHiddenObjectFind(lua_State* L);
    static int LuaHiddenObjectIsVisible(lua_State* L);
    static int LuaHiddenObjectIsLocked(lua_State* L);
    static int LuaHiddenObjectGetPosition(lua_State* L);
    static int LuaActiveObjectActivate(lua_State* L);
    static int LuaActiveObjectGetPosition(lua_State* L);
    static int LuaActiveObjectSetCursorType(lua_State* L);
    static int LuaSoundPlay(lua_State* L);
    static int LuaSoundStop(lua_State* L);
    static int LuaMusicPlay(lua_State* L);
    static int LuaHintShow(lua_State* L);
    static int LuaHintTimerReset(lua_State* L);
    static int LuaGameGetCurrentLocation(lua_State* L);
    static int LuaTutorialShow(lua_State* L);
    static int LuaTutorialHide(lua_State* L);
    static int LuaTrophysHallShowItem(lua_State* L);
    static int LuaIncrementPinaltie(lua_State* L);

private:
    static void FreeStrings(DelayedCall& call);

    static lua_State* s_pLua;
    static DelayedCall s_DelayedCalls[MAX_DELAYED_CALLS];
    static int s_iDelayedCount;
    static const char* (*s_pSceneName)();
    static uint32_t (*s_pSceneChange)();
    static const ScriptBinding* s_pBindings;
};
