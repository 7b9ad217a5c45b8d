#pragma once
// The table of loaded sounds by file name, the master, sound and music volume fades, and the
// process-wide device, sound lock and sound thread shared by every manager.

#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/thash.h"
#include "platform/dsound.h"

#include <atomic>

class CSound;

class CSoundManager
{
public:
    static const int MAX_MANAGERS = 4;
    static const uint32_t STREAM_SIZE = 0x100000; // larger WAV sounds are streamed

    CSoundManager();
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    CSound* GetSound(const char* fileName);
    void StopAll();
    void ReleaseAll();

    void SetMasterVolume(float volume);
    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    // The effective volumes that voices are scaled by.
    float GetSoundVolume() const { return m_fSoundEffective.load(std::memory_order_relaxed); }
    float GetMusicVolume() const { return m_fMusicEffective.load(std::memory_order_relaxed); }
    float GetMasterVolume() const { return m_fMasterCurrent.load(std::memory_order_relaxed); }

    // One pass of fades and voice updates (the sound thread's work).
    void Update();

    CVec3 ToListenerSpace(const CVec3& position) const { return m_mListener.TransformPoint(position); }

    // Null when no device could be made; the game then runs silent.
    static IDirectSound* GetDevice() { return s_pDevice; }
    // Enters the sound lock; false (and nothing entered) while no manager exists. Leave only
    // what was entered.
    static bool EnterLock();
    static void LeaveLock();
    static bool IsThreadRunning() { return s_bAlive.load(); }
    // For tests: while suspended the sound thread runs no passes; returns once a running pass is over.
    static void SuspendThread(bool suspend);
    // Returns once n passes of the sound thread that began after the call have ended (at once
    // without the thread): whatever was changed before the call has been seen by a whole pass.
    static void WaitForPasses(uint32_t n);

private:
    static bool StartSound();
    static void StopSound();
    static DWORD SoundThreadProc(LPVOID);
    static void PauseForThread();

    TStringHash<CSound*, 256> m_Sounds;
    std::atomic<float> m_fMasterTarget;
    std::atomic<float> m_fMasterCurrent;
    std::atomic<float> m_fSoundSetting;
    std::atomic<float> m_fSoundEffective;
    std::atomic<float> m_fMusicSetting;
    std::atomic<float> m_fMusicEffective;
    CMatrix4 m_mListener;
    bool m_bRegistered;

    static IDirectSound* s_pDevice;
    static IDirectSoundBuffer* s_pPrimary;
    static CRITICAL_SECTION s_Lock;
    static std::atomic<int> s_iManagers; // alive, registered or not
    static std::atomic<CSoundManager*> s_pRegistry[MAX_MANAGERS];
    static std::atomic<uint8_t> s_uRegistered;
    static HANDLE s_hThread;
    static std::atomic<bool> s_bAlive;
    static std::atomic<bool> s_bRun;
    static std::atomic<bool> s_bSuspended;
    static std::atomic<bool> s_bInPass;
    static std::atomic<uint32_t> s_uPassesBegun;
    static std::atomic<uint32_t> s_uPasses; // ended
};
