#pragma once
// A stand-in of the game application for the menu tests: the players table, the message box,
// the in-game menu, the main menu and a sound manager, with the calls the menus make recorded.

#include <string>
#include <vector>

namespace fakeapp
{
// "SetWindowed 0", "SetGameCursor 1", "GoToMainMenu", "EnterTrophyHall", "QuitRequest" ...
std::vector<std::string>& Calls();
int Count(const std::string& call);
} // namespace fakeapp
