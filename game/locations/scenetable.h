#pragma once
// The 24 scenes of the game's sequence in table order (the order of creation, of the search by
// name and of deletion), each with the function that makes its object. An entry without one
// would have no scene object: entering it goes to the main menu.

#include <cstdint>

class CVP3Location;

struct SceneTableEntry
{
    const char* pszName;                        // the scene's name: the prefix of its script events
    uint32_t uLoadingGroup;                     // index of its loading-screen window
    CVP3Location* (*pCreate)(const char* name); // null: no scene object
};

extern const SceneTableEntry g_SceneTable[];
extern const int g_iSceneTableSize;

// The loading-screen window of a scene name (exact, case-sensitive); the default one (index 0)
// for any name not in the table.
uint32_t GetLoadingGroup(const char* name);
