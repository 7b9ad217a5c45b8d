/*
 * Lists the game's scenes as rows of name, loading-screen group and create function, and looks up
 * the group by name. The row order carries meaning and does not follow the numbers in the names:
 * com05 stands between loc17 and loc18, and com04 comes last. A new location needs its header
 * included here as well as its row.
 */
#include "game/locations/scenetable.h"

#include "game/locations/cvp3com01.h"
#include "game/locations/cvp3com02.h"
#include "game/locations/cvp3com03.h"
#include "game/locations/cvp3com04.h"
#include "game/locations/cvp3com05.h"
#include "game/locations/cvp3com06.h"
#include "game/locations/cvp3lock01.h"
#include "game/locations/cvp3lock03.h"
#include "game/locations/cvp3lock05.h"
#include "game/locations/cvp3lock07.h"
#include "game/locations/cvp3lock09.h"
#include "game/locations/cvp3lock11.h"
#include "game/locations/cvp3lock13.h"
#include "game/locations/cvp3lock15.h"
#include "game/locations/cvp3lock16.h"
#include "game/locations/cvp3lock17.h"
#include "game/locations/cvp3lock18.h"
#include "game/locations/cvp3lock19.h"
#include "game/locations/cvp3lock21.h"
#include "game/locations/cvp3lock23.h"
#include "game/locations/cvp3lock25.h"
#include "game/locations/cvp3lock26.h"
#include "game/locations/cvp3lock28.h"
#include "game/locations/cvp3lock30.h"

#include <cstring>

// Loading-screen windows: 0 "loading_screen.wnd", 1 to 4 "loading_screen_1.wnd" to "_4.wnd".
const SceneTableEntry g_SceneTable[] = {
    {"com01", 1, &CreateComicsPage<CVP3Com01>},
    {"loc01", 1, &CreateLock01},
    {"loc03", 1, &CreateLock03},
    {"loc05", 1, &CreateLock05},
    {"loc07", 1, &CreateLock07},
    {"com02", 2, &CreateComicsPage<CVP3Com02>},
    {"loc09", 2, &CreateLock09},
    {"loc11", 2, &CreateLock11},
    {"loc13", 2, &CreateLock13},
    {"loc15", 2, &CreateLock15},
    {"loc16", 2, &CreateLock16},
    {"loc17", 1, &CreateLock17},
    {"com05", 1, &CreateComicsPage<CVP3Com05>},
    {"loc18", 1, &CreateLock18},
    {"loc19", 3, &CreateLock19},
    {"loc21", 3, &CreateLock21},
    {"com06", 3, &CreateComicsPage<CVP3Com06>},
    {"loc23", 3, &CreateLock23},
    {"loc25", 3, &CreateLock25},
    {"com03", 3, &CreateComicsPage<CVP3Com03>},
    {"loc26", 4, &CreateLock26},
    {"loc28", 4, &CreateLock28},
    {"loc30", 4, &CreateLock30},
    {"com04", 1, &CreateComicsPage<CVP3Com04>},
};
// Computed here because the header declares the array without a length, so other sources cannot
// apply sizeof to it. Both constants are visible to them only through the header's extern
// declarations, since a const at namespace scope is otherwise private to its source.
const int g_iSceneTableSize = int(sizeof(g_SceneTable) / sizeof(g_SceneTable[0]));

uint32_t GetLoadingGroup(const char* name)
{
    // Checked first because strcmp must not be given a null pointer.
    if (!name)
        return 0;
    // The first matching row wins: "loc09" gives 2, while "Loc09" matches no row and falls through
    // to 0.
    for (int i = 0; i < g_iSceneTableSize; ++i)
        if (std::strcmp(g_SceneTable[i].pszName, name) == 0)
            return g_SceneTable[i].uLoadingGroup;
    return 0;
}
