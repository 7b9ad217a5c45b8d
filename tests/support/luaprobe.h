#pragma once
// Test helpers: values read back from a Lua state's globals (the game's script host or a test's
// own state), each leaving the stack as it found it.

extern "C"
{
#include <lua.h>
}

#include <string>
#include <vector>

namespace luaprobe
{
// The global's text ("" when it is neither a string nor a number).
inline std::string String(lua_State* L, const char* name)
{
    lua_getglobal(L, name);
    const char* s = lua_tostring(L, -1);
    std::string out = s ? s : "";
    lua_pop(L, 1);
    return out;
}

// The global's number, or fallback when it is not one.
inline double Number(lua_State* L, const char* name, double fallback = 0.0)
{
    lua_getglobal(L, name);
    const double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : fallback;
    lua_pop(L, 1);
    return v;
}

// The global array's entries from 1 up to the first that is no string (none when it is no table).
inline std::vector<std::string> Strings(lua_State* L, const char* name)
{
    std::vector<std::string> out;
    lua_getglobal(L, name);
    for (int i = 1; lua_istable(L, -1); ++i)
    {
        lua_rawgeti(L, -1, i);
        const bool end = !lua_isstring(L, -1);
        if (!end)
            out.emplace_back(lua_tostring(L, -1));
        lua_pop(L, 1);
        if (end)
            break;
    }
    lua_pop(L, 1);
    return out;
}
} // namespace luaprobe
