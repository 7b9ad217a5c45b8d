#pragma once
// Shared set-up of the harnesses: one zone for the whole run, a silent log, no screen or sound
// device, and a check that an input left no zone block behind (LeakSanitizer cannot see inside
// the zone).

#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"

#include <cstdio>
#include <cstdlib>

inline void FuzzDropLine(const char*)
{
}

inline void FuzzSetUp()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!g_MemManager.Initialize(64u << 20))
        std::abort();
    CLog::GetListeners().Add(&FuzzDropLine);
}

inline uint32_t FuzzZoneBlocks()
{
    uint32_t stats[CMemManager::STAT_COUNT];
    g_MemManager.GetStats(stats);
    return stats[CMemManager::STAT_USED_BLOCKS];
}

inline void FuzzCheckZoneEmpty()
{
    uint32_t stats[CMemManager::STAT_COUNT];
    g_MemManager.GetStats(stats);
    if (stats[CMemManager::STAT_USED_BLOCKS] != 1)
    {
        std::fprintf(stderr, "zone blocks left after the input: %u\n",
                     stats[CMemManager::STAT_USED_BLOCKS] - 1);
        std::abort();
    }
}
