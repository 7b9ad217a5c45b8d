#pragma once
// Holds the process-wide sound lock for a scope (recursive; a no-op while no manager exists).

#include "engine/sound/csoundmanager.h"

class CSoundLock
{
public:
    CSoundLock() { CSoundManager::EnterLock(); }
    ~CSoundLock() { CSoundManager::LeaveLock(); }
    CSoundLock(const CSoundLock&) = delete;
    CSoundLock& operator=(const CSoundLock&) = delete;
};
