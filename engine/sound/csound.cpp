/*
 * Starts, reuses and drops the voices of one sound. m_pInstances is packed: the first
 * m_uInstanceCount slots hold voices on which the sound has a reference, the rest are null.
 * PlaySound first tries to replace a stopped voice, then to add one, and on success both paths end
 * by dropping stopped voices. A returned voice can go at a later drop once it has stopped, so a
 * caller that keeps it needs a reference of its own.
 */
#include "engine/sound/csound.h"
#include "engine/ecore/cfile.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/sound/csoundfile.h"
#include "engine/sound/csoundinstance2d.h"
#include "engine/sound/csoundinstance3d.h"
#include "engine/sound/csoundlock.h"
#include "engine/sound/csoundmanager.h"

CSound::CSound(CSoundManager* pManager, CFile* pFile, CSoundFile* pSoundFile, bool streamed)
    : m_pSoundFile(pSoundFile), m_pInstances(), m_uInstanceCount(0), m_pManager(pManager),
      m_bStreamed(streamed ? 1 : 0), m_pFile(pFile)
{
}

// The voices were built with this sound, so they are stopped and released before its file is
// deleted.
CSound::~CSound()
{
    KillInstances();
    delete m_pSoundFile;
}

const char* CSound::GetName() const
{
    return m_pFile ? m_pFile->GetName() : "";
}

CSoundInstance* CSound::GetInstance(uint32_t index) const
{
    return index < m_uInstanceCount ? m_pInstances[index] : nullptr;
}

CSoundInstance* CSound::Play(float volume, bool loop, float startSeconds, float pan)
{
    SoundParams params;
    params.fVolume = volume;
    params.bLoop = loop ? 1 : 0;
    params.fStartTime = startSeconds;
    params.fPan = pan;
    params.b3D = 0;
    params.bStreamed = m_bStreamed;
    return PlaySound(params);
}

CSoundInstance* CSound::PlaySound(const SoundParams& params)
{
    if (!m_pManager || !CSoundManager::GetDevice())
        return nullptr;
    CSoundLock lock;

    // A stopped voice of the same kind hands its buffer to the new one.
    for (uint32_t i = 0; i < m_uInstanceCount; ++i)
    {
        CSoundInstance* old = m_pInstances[i];
        // The kinds must match because the casts below are unchecked.
        if (!old->IsStopped() || old->HasNoBuffer() || old->Is3D() != (params.b3D != 0))
            continue;
        CSoundInstance* voice = nullptr;
        if (params.b3D)
            voice = NEW CSoundInstance3D(*static_cast<CSoundInstance3D*>(old));
        else
            voice = NEW CSoundInstance2D(*static_cast<CSoundInstance2D*>(old));
        if (!voice)
            return nullptr;
        // The sound's own reference is taken before the null one is given up, so the voice is not
        // left without a holder; the old voice is released only after the copy has been made from
        // it.
        voice->AddRef(__FILE__, __LINE__, this);
        voice->Release(nullptr);
        old->Release(this);
        voice->Apply(params);
        voice->SetPaused(false);
        // The slot is refilled before the drop below, which reads the held slots and may move
        // voices between them.
        m_pInstances[i] = voice;
        DropStoppedInstances();
        return voice;
    }

    // A streamed sound that holds a voice gets past the loop above only when that voice could not
    // be reused, and then a second is refused.
    if (m_bStreamed && m_uInstanceCount > 0)
    {
        CLog::Print("%s: can't play 2 streamed instances of 1 sample '%s' simultaneously",
                    "CSound::PlaySound", GetName());
        return nullptr;
    }
    if (m_uInstanceCount >= MAX_INSTANCES)
    {
        CLog::Print("%s: too many instances of '%s'", "CSound::PlaySound", GetName());
        return nullptr;
    }

    CSoundInstance* voice = nullptr;
    if (params.b3D)
        voice = NEW CSoundInstance3D(this, params);
    else
        voice = NEW CSoundInstance2D(this, params);
    if (!voice)
        return nullptr;
    voice->AddRef(__FILE__, __LINE__, this);
    voice->Release(nullptr);
    if (voice->HasNoBuffer())
    {
        // Nothing can play it: drop it here rather than hand out a voice about to be deleted.
        CLog::Print("%s: failed to create a buffer for '%s'", "CSound::PlaySound", GetName());
        voice->Release(this);
        return nullptr;
    }
    voice->Apply(params);
    voice->SetPaused(true);
    voice->SetPaused(false);
    m_pInstances[m_uInstanceCount++] = voice;
    DropStoppedInstances();
    return voice;
}

void CSound::KillInstances()
{
    CSoundLock lock;
    for (uint32_t i = 0; i < m_uInstanceCount; ++i)
    {
        CSoundInstance* voice = m_pInstances[i];
        voice->Stop();
        voice->ReleaseBuffer();
        voice->Release(this);
        m_pInstances[i] = nullptr;
    }
    m_uInstanceCount = 0;
}

uint32_t CSound::GetPlayingCount()
{
    CSoundLock lock;
    uint32_t playing = 0;
    for (uint32_t i = 0; i < m_uInstanceCount; ++i)
        if (!m_pInstances[i]->IsStopped())
            ++playing;
    return playing;
}

void CSound::DropStoppedInstances()
{
    // PlaySound calls this with its own lock held, so the lock must allow nesting in one thread.
    CSoundLock lock;
    int dropped = 0;
    for (uint32_t i = m_uInstanceCount; i-- > 0;)
    {
        CSoundInstance* voice = m_pInstances[i];
        if (!voice->IsStopped())
            continue;
        voice->ReleaseBuffer();
        voice->Release(this);
        --m_uInstanceCount;
        // The last voice fills the gap and has already been checked, as i runs downwards: of A, B,
        // C with A stopped, C moves to slot 0 and slot 2 becomes null.
        m_pInstances[i] = m_pInstances[m_uInstanceCount];
        m_pInstances[m_uInstanceCount] = nullptr;
        ++dropped;
    }
    CLog::Print("%s: %i instances killed", "CSound::DropStoppedInstances", dropped);
}
