#include "game/locations/scenetable.h"

#include <cstring>

// Loading-screen windows: 0 "loading_screen.wnd", 1 to 4 "loading_screen_1.wnd" to "_4.wnd".
const SceneTableEntry g_SceneTable[] = {
    {"com01", 1, nullptr}, {"loc01", 1, nullptr}, {"loc03", 1, nullptr}, {"loc05", 1, nullptr},
    {"loc07", 1, nullptr}, {"com02", 2, nullptr}, {"loc09", 2, nullptr}, {"loc11", 2, nullptr},
    {"loc13", 2, nullptr}, {"loc15", 2, nullptr}, {"loc16", 2, nullptr}, {"loc17", 1, nullptr},
    {"com05", 1, nullptr}, {"loc18", 1, nullptr}, {"loc19", 3, nullptr}, {"loc21", 3, nullptr},
    {"com06", 3, nullptr}, {"loc23", 3, nullptr}, {"loc25", 3, nullptr}, {"com03", 3, nullptr},
    {"loc26", 4, nullptr}, {"loc28", 4, nullptr}, {"loc30", 4, nullptr}, {"com04", 1, nullptr},
};
const int g_iSceneTableSize = int(sizeof(g_SceneTable) / sizeof(g_SceneTable[0]));

uint32_t GetLoadingGroup(const char* name)
{
    if (!name)
        return 0;
    for (int i = 0; i < g_iSceneTableSize; ++i)
        if (std::strcmp(g_SceneTable[i].pszName, name) == 0)
            return g_SceneTable[i].uLoadingGroup;
    return 0;
}
