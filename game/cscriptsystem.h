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

private:
    static void FreeStrings(DelayedCall& call);

    static lua_State* s_pLua;
    static DelayedCall s_DelayedCalls[MAX_DELAYED_CALLS];
    static int s_iDelayedCount;
    static const char* (*s_pSceneName)();
    static uint32_t (*s_pSceneChange)();
    static const ScriptBinding* s_pBindings;
};
