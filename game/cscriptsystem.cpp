/*
 * Runs scripts in one shared Lua state, which Init creates with a reduced set of libraries and the
 * game's bindings. Text and files go through AddScript, and calls by name go through Call, which
 * CallString, CallEvent and the delayed queue also use. AddDelayedCall stores a call with its own
 * copies of the strings, and Update counts the delays down and runs what is due. Functions that
 * touch the state from outside save the stack top and restore it, so results and errors do not
 * pile up.
 */
#include "game/cscriptsystem.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdio>
#include <cstring>

namespace
{
const char REFUSED_CHUNK[] = "precompiled chunks are not accepted";

// Lua's loader tells binary from text by this first byte alone, so the same test is enough here.
// Empty text counts as source.
bool IsPrecompiled(const char* text, size_t length)
{
    return length > 0 && text[0] == LUA_SIGNATURE[0];
}

// loadstring of the base library, for source text only.
int LuaLoadString(lua_State* L)
{
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    // Without a second argument the text itself names the chunk in error messages.
    const char* chunkName = luaL_optstring(L, 2, text);
    if (IsPrecompiled(text, length))
    {
        lua_pushnil(L);
        lua_pushstring(L, REFUSED_CHUNK);
        return 2;
    }
    if (luaL_loadbuffer(L, text, length, chunkName) == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2); // nil, then the message
    return 2;
}

// Carried from one ReadPiece call to the next within a single lua_load; refused tells LuaLoad why
// the reading was cut.
struct PieceReader
{
    bool first = true;
    bool refused = false;
};

// The pieces of load's function; a first piece of a precompiled chunk ends the reading.
const char* ReadPiece(lua_State* L, void* data, size_t* size)
{
    PieceReader* reader = static_cast<PieceReader*>(data);
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1))
    {
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1))
        luaL_error(L, "reader function must return a string");
    lua_replace(L, 3); // keeps the piece alive while the parser reads it
    const char* piece = lua_tolstring(L, 3, size);
    if (reader->first && IsPrecompiled(piece, *size))
    {
        reader->refused = true;
        *size = 0;
        return nullptr;
    }
    // Stays set across empty pieces, so the signature test falls on the first piece that has any
    // text.
    reader->first = reader->first && *size == 0;
    return piece;
}

// load of the base library, for source text only.
int LuaLoad(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    // Fixes the layout ReadPiece relies on: the function at 1, the name or nil at 2, and a slot at
    // 3 for the current piece.
    lua_settop(L, 3);
    PieceReader reader;
    const int status = lua_load(L, &ReadPiece, &reader, chunkName);
    // Tested before status, because a reading cut at its start can still compile as an empty chunk
    // and give status 0.
    if (reader.refused)
    {
        lua_pop(L, 1); // the empty chunk, or the error, that the cut reading left
        lua_pushnil(L);
        lua_pushstring(L, REFUSED_CHUNK);
        return 2;
    }
    if (status == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// Scripts act on the game through the bindings only: they get the base library without its file
// loaders, string, table, math and the time functions of os; no io, package, debug or the rest
// of os, so a data folder can neither run programs nor open files, and no precompiled chunk
// (which the virtual machine does not check) is ever loaded.
void OpenLibraries(lua_State* L)
{
    const luaL_Reg libraries[] = {
        {"", luaopen_base},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
        {LUA_OSLIBNAME, luaopen_os},
    };
    for (const luaL_Reg& library : libraries)
    {
        // Each opener runs as a Lua call with its library name as the argument, the way Lua's own
        // luaL_openlibs does it.
        lua_pushcfunction(L, library.func);
        lua_pushstring(L, library.name);
        lua_call(L, 1, 0);
    }

    lua_getglobal(L, LUA_OSLIBNAME);
    lua_newtable(L);
    for (const char* name : {"clock", "date", "difftime", "time"})
    {
        // The first -2 is the full os table, under the new one. With the value pushed on top, the
        // second -2 is the new table, and setfield pops the value again.
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    lua_setglobal(L, LUA_OSLIBNAME);
    lua_pop(L, 1);

    // These globals come from the base library, so removing and replacing them has to follow the
    // loop that opens it.
    for (const char* name : {"dofile", "loadfile"})
    {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    lua_pushcfunction(L, &LuaLoadString);
    lua_setglobal(L, "loadstring");
    lua_pushcfunction(L, &LuaLoad);
    lua_setglobal(L, "load");
}
} // namespace

lua_State* CScriptSystem::s_pLua = nullptr;
// The first s_iDelayedCount slots are in use, without gaps. Their order is not the order of
// queueing, since Update fills a hole with the last entry.
DelayedCall CScriptSystem::s_DelayedCalls[CScriptSystem::MAX_DELAYED_CALLS];
int CScriptSystem::s_iDelayedCount = 0;
const char* (*CScriptSystem::s_pSceneName)() = nullptr;
uint32_t (*CScriptSystem::s_pSceneChange)() = nullptr;
const ScriptBinding* CScriptSystem::s_pBindings = nullptr;

// A second call does nothing while the state exists. The bindings are read only here, so a table
// set later has no effect on a running state.
void CScriptSystem::Init()
{
    if (s_pLua)
        return;
    // Lua keeps to the C heap; the zone is not involved.
    s_pLua = luaL_newstate();
    if (!s_pLua)
        return;
    OpenLibraries(s_pLua);
    if (!s_pBindings)
        return;
    // Only an entry with both fields null ends the table; one with a single null field is skipped.
    for (const ScriptBinding* b = s_pBindings; b->pszName || b->pFunction; ++b)
    {
        if (!b->pszName || !b->pFunction)
            continue;
        lua_pushcclosure(s_pLua, b->pFunction, 0);
        lua_setfield(s_pLua, LUA_GLOBALSINDEX, b->pszName);
    }
}

void CScriptSystem::Shutdown()
{
    if (s_pLua)
    {
        lua_close(s_pLua);
        s_pLua = nullptr;
    }
    // Pending calls can never run now; their text copies would show up as leaks.
    for (int i = 0; i < s_iDelayedCount; ++i)
        FreeStrings(s_DelayedCalls[i]);
    s_iDelayedCount = 0;
}

bool CScriptSystem::AddScript(const char* text)
{
    if (!s_pLua || !text)
        return false;
    int top = lua_gettop(s_pLua);
    // A refused chunk is reported as a syntax error without pushing anything; restoring the saved
    // top works in both cases.
    int result = IsPrecompiled(text, std::strlen(text)) ? LUA_ERRSYNTAX : luaL_loadstring(s_pLua, text);
    if (result != 0)
    {
        if (result == LUA_ERRSYNTAX)
            CLog::Print("%s: lua script compiling error", "CScriptSystem::AddScript");
        else if (result == LUA_ERRMEM)
            CLog::Print("%s: lua memory allocation error", "CScriptSystem::AddScript");
        lua_settop(s_pLua, top);
        return false;
    }
    result = lua_pcall(s_pLua, 0, LUA_MULTRET, 0);
    // Whatever the chunk returned (or its error) is dropped.
    lua_settop(s_pLua, top);
    if (result != 0)
    {
        CLog::Print("%s: error during execution of script", "CScriptSystem::AddScript");
        return false;
    }
    return true;
}

bool CScriptSystem::AddScriptFile(const char* name)
{
    if (!s_pLua || !name)
        return false;
    CFile* file = CFileSystem::FindFile(name);
    if (!file || file->GetSize() <= 0)
        return false;
    if (!file->Open())
        return false;
    uint32_t size = uint32_t(file->GetSize());
    // One byte more for the terminator, as AddScript takes no length: a file of 10 bytes needs 11.
    // A zero byte inside the file ends the script there.
    char* text = static_cast<char*>(ZONE_ALLOC(size_t(size) + 1));
    if (!text)
    {
        file->Close();
        return false;
    }
    if (!file->Read(text, size))
    {
        ZONE_FREE(text);
        file->Close();
        return false;
    }
    text[size] = 0;
    bool ok = AddScript(text);
    ZONE_FREE(text);
    file->Close();
    if (ok)
        CLog::Print("%s: file '%s' loaded ok", "CScriptSystem::AddScriptFile", name);
    return ok;
}

bool CScriptSystem::Call(const char* name, const ScriptValue* values, uint32_t count)
{
    if (!s_pLua || !name)
        return false;
    int top = lua_gettop(s_pLua);
    if (count > 0 && !values)
        count = 0;
    // Room for the function and its arguments: three values need four slots.
    if (!lua_checkstack(s_pLua, int(count) + 1))
    {
        CLog::Print("%s: error during execution of '%s' function", "CScriptSystem::Call", name);
        return false;
    }
    lua_getfield(s_pLua, LUA_GLOBALSINDEX, name);
    for (uint32_t i = 0; i < count; ++i)
    {
        const ScriptValue& v = values[i];
        switch (v.GetType())
        {
        case ScriptValue::TYPE_BOOLEAN:
            lua_pushboolean(s_pLua, v.GetBoolByte() > 0);
            break;
        case ScriptValue::TYPE_NUMBER:
            lua_pushnumber(s_pLua, v.GetNumber());
            break;
        case ScriptValue::TYPE_STRING:
            if (v.GetString())
                lua_pushstring(s_pLua, v.GetString());
            else
                lua_pushnil(s_pLua);
            break;
        default:
            lua_pushnil(s_pLua);
            break;
        }
    }
    // A name that is not defined pushed nil above, so calling it fails here and is reported like
    // an error inside the function.
    int result = lua_pcall(s_pLua, int(count), 0, 0);
    lua_settop(s_pLua, top);
    if (result != 0)
    {
        CLog::Print("%s: error during execution of '%s' function", "CScriptSystem::Call", name);
        return false;
    }
    return true;
}

bool CScriptSystem::CallString(const char* name, const char* text)
{
    ScriptValue value(text);
    return Call(name, &value, 1);
}

// Writes out only on success, and logs nothing on failure. Lua's number test also accepts a string
// that converts, such as "12".
bool CScriptSystem::CallNumber(const char* name, float& out)
{
    if (!s_pLua || !name)
        return false;
    int top = lua_gettop(s_pLua);
    lua_getfield(s_pLua, LUA_GLOBALSINDEX, name);
    if (lua_pcall(s_pLua, 0, 1, 0) != 0)
    {
        lua_settop(s_pLua, top);
        return false;
    }
    bool ok = lua_isnumber(s_pLua, -1) != 0;
    if (ok)
        out = float(lua_tonumber(s_pLua, -1));
    lua_settop(s_pLua, top);
    return ok;
}

void CScriptSystem::Update(float dt)
{
    if (!s_pLua)
        return;
    // The due calls are moved out before any of them runs, because a script may queue new calls
    // while it runs. Those wait at least until the next Update.
    DelayedCall due[MAX_DELAYED_CALLS];
    int dueCount = 0;
    // Going from the back makes the swap below correct: the last entry has already been counted
    // down. With slots A, B, C and only B due, C moves to slot 1 and the count drops to 2.
    for (int i = s_iDelayedCount - 1; i >= 0; --i)
    {
        DelayedCall& call = s_DelayedCalls[i];
        call.fDelay -= dt;
        if (call.fDelay <= 0.0f)
        {
            // The copy takes over the string arguments; the slot is overwritten or dropped from
            // the count without freeing them.
            due[dueCount++] = call;
            if (i != s_iDelayedCount - 1)
                s_DelayedCalls[i] = s_DelayedCalls[s_iDelayedCount - 1];
            --s_iDelayedCount;
        }
    }
    // The scan collected from the back, so this runs them in slot order: slots 0 and 2 were stored
    // as 2, 0 and run as 0, 2.
    for (int k = dueCount - 1; k >= 0; --k)
    {
        uint32_t change = s_pSceneChange ? s_pSceneChange() : 0;
        Call(due[k].szFunction, due[k].Args, due[k].uArgCount);
        FreeStrings(due[k]);
        // The called function may also have shut the system down, so the state is checked again.
        if ((s_pSceneChange ? s_pSceneChange() : 0) != change || !s_pLua)
        {
            // The scene changed under us: the rest run in the next frame, under the new scene.
            for (int r = k - 1; r >= 0; --r)
            {
                // Their delay is already 0 or less, so the next Update with a dt of 0 or more
                // finds them due. When the queue is full or the state is gone, the call is dropped
                // and its strings are freed.
                if (s_pLua && s_iDelayedCount < MAX_DELAYED_CALLS)
                    s_DelayedCalls[s_iDelayedCount++] = due[r];
                else
                    FreeStrings(due[r]);
            }
            return;
        }
    }
}

bool CScriptSystem::AddDelayedCall(float delay, const char* name, const ScriptValue* values, uint32_t count)
{
    if (!name || s_iDelayedCount >= MAX_DELAYED_CALLS)
        return false;
    size_t length = strlen(name);
    // A cut name would call some other function.
    if (length >= size_t(DelayedCall::NAME_SIZE) || count > uint32_t(DelayedCall::MAX_ARGS) ||
        (count > 0 && !values))
        return false;
    // The slot is filled before it is counted, so a failure below leaves the queue as it was.
    DelayedCall& call = s_DelayedCalls[s_iDelayedCount];
    memcpy(call.szFunction, name, length + 1);
    call.fDelay = delay;
    call.uArgCount = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ScriptValue& v = values[i];
        // A string is copied because the caller's text may be gone when the call runs. FreeStrings
        // later frees such values, so a stored string must be a zone copy.
        if (v.GetType() == ScriptValue::TYPE_STRING && v.GetString())
        {
            size_t n = strlen(v.GetString()) + 1;
            char* copy = static_cast<char*>(ZONE_ALLOC(n));
            if (!copy)
            {
                FreeStrings(call);
                return false;
            }
            memcpy(copy, v.GetString(), n);
            call.Args[i] = ScriptValue(static_cast<const char*>(copy));
        }
        else if (v.GetType() == ScriptValue::TYPE_STRING)
            call.Args[i] = ScriptValue();
        else
            call.Args[i] = v;
        // Raised value by value so that FreeStrings sees just the filled ones: if the copy for the
        // third value fails, the count is 2 and the first two are released.
        call.uArgCount = i + 1;
    }
    ++s_iDelayedCount;
    return true;
}

// Clears the values and the count as well, so a second call on the same record frees nothing
// twice.
void CScriptSystem::FreeStrings(DelayedCall& call)
{
    for (uint32_t i = 0; i < call.uArgCount && i < uint32_t(DelayedCall::MAX_ARGS); ++i)
    {
        if (call.Args[i].GetType() == ScriptValue::TYPE_STRING && call.Args[i].GetString())
            ZONE_FREE(const_cast<char*>(call.Args[i].GetString()));
        call.Args[i] = ScriptValue();
    }
    call.uArgCount = 0;
}

void CScriptSystem::SetSceneNameSource(const char* (*source)())
{
    s_pSceneName = source;
}

void CScriptSystem::SetSceneChangeSource(uint32_t (*source)())
{
    s_pSceneChange = source;
}

void CScriptSystem::SetBindings(const ScriptBinding* table)
{
    s_pBindings = table;
}

bool CScriptSystem::MakeEventName(char* out, size_t size, const char* format)
{
    if (!out || size == 0 || !format)
        return false;
    const char* scene = s_pSceneName ? s_pSceneName() : nullptr;
    // snprintf returns the full length without the terminator: "Hall" with "%s_Start" gives 10 and
    // needs a size of 11. On false, out may hold a cut name.
    int n = snprintf(out, size, format, scene ? scene : "");
    return n >= 0 && size_t(n) < size;
}

bool CScriptSystem::CallEvent(const char* format, const ScriptValue* values, uint32_t count)
{
    char name[EVENT_NAME_SIZE];
    // An event name that was cut could match another function, so nothing is called.
    if (!MakeEventName(name, sizeof(name), format))
        return false;
    return Call(name, values, count);
}
