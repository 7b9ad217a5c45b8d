#pragma once
// One loaded sound file and up to eight playing voices of it.

#include "engine/sound/soundparams.h"

#include <cstdint>

class CFile;
class CSoundFile;
class CSoundInstance;
class CSoundManager;

class CSound
{
public:
    static const uint32_t MAX_INSTANCES = 8;

    // Takes ownership of the sound file; the file (owned by the file system) names the sound.
    CSound(CSoundManager* pManager, CFile* pFile, CSoundFile* pSoundFile, bool streamed);
    ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // A 2D voice; null when none can play. The pointer stays valid while the sound holds it.
    CSoundInstance* Play(float volume, bool loop, float startSeconds, float pan);
    CSoundInstance* PlaySound(const SoundParams& params);
    void KillInstances();
    uint32_t GetPlayingCount();
    void DropStoppedInstances();
    uint32_t GetInstanceCount() const { return m_uInstanceCount; }
    CSoundInstance* GetInstance(uint32_t index) const;
    const char* GetName() const;
    CSoundManager* GetManager() const { return m_pManager; }
    CSoundFile* GetFile() const { return m_pSoundFile; }
    bool IsStreamed() const { return m_bStreamed != 0; }

private:
    CSoundFile* m_pSoundFile;
    CSoundInstance* m_pInstances[MAX_INSTANCES];
    uint32_t m_uInstanceCount;
    CSoundManager* m_pManager;
    uint8_t m_bStreamed;
    CFile* m_pFile;
};
