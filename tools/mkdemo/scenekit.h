#pragma once
// The scene kit of the demo scripts: "global.lua" defines Scene(name, record) and
// Comics(name, record), which define every event the game raises for a scene; each scene's own
// script is one such call, written from a record built here.

#include "tools/mkdemo/mkdemo.h"

#include <string>
#include <vector>

namespace mkdemo
{
// The text of "global.lua".
const char* GlobalScript();

// Lua source helpers for the scene records.
std::string LuaString(const std::string& text);
std::string LuaList(const std::vector<std::string>& names);
} // namespace mkdemo
