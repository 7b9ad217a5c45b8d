// The process entry: the program has no command line.
#include "game/game.h"

int main()
{
    char empty[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, empty, SW_SHOWNORMAL);
}
