#pragma once
// Holds the process-wide sound lock for a scope (recursive; a no-op while no manager exists).

#include "engine/sound/csoundmanager.h"

class CSoundLock
{
public:
    CSoundLock() : m_bEntered(CSoundManager::EnterLock()) {}
    ~CSoundLock()
    {
        if (m_bEntered)
            CSoundManager::LeaveLock();
    }
    CSoundLock(const CSoundLock&) = delete;
    CSoundLock& operator=(const CSoundLock&) = delete;

private:
    const bool m_bEntered;
};
