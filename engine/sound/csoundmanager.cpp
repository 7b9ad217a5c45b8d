/*
 * Finds and keeps sounds by file name and runs the thread that updates them. Managers share one
 * DirectSound device, one lock and one thread, which the first manager sets up and the last one
 * takes down. On a pass the thread walks the registry and calls Update, which fades the volumes
 * and then, under the lock, updates the voices. The volume setters only store values for the
 * thread to read. A caller that waits for the thread must not hold the lock, since the pass it
 * waits for may need it.
 */
#include "engine/sound/csoundmanager.h"
#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/sound/csound.h"
#include "engine/sound/csoundfileogg.h"
#include "engine/sound/csoundfilewave.h"
#include "engine/sound/csoundinstance.h"
#include "engine/sound/csoundlock.h"
#include "platform/win32.h"

#include <cmath>
#include <cstring>

// Stays null when sound could not start; voices then get no buffer.
IDirectSound* CSoundManager::s_pDevice = nullptr;
IDirectSoundBuffer* CSoundManager::s_pPrimary = nullptr;
CRITICAL_SECTION CSoundManager::s_Lock;
// A count above 0 also tells EnterLock that the lock may be entered.
std::atomic<int> CSoundManager::s_iManagers{0};
// The thread reads the slots and their count without the lock, so both are atomic.
std::atomic<CSoundManager*> CSoundManager::s_pRegistry[MAX_MANAGERS];
std::atomic<uint8_t> CSoundManager::s_uRegistered{0};
HANDLE CSoundManager::s_hThread = nullptr;
std::atomic<bool> CSoundManager::s_bAlive{false};
std::atomic<bool> CSoundManager::s_bRun{false};
std::atomic<bool> CSoundManager::s_bSuspended{false};
std::atomic<bool> CSoundManager::s_bInPass{false};
// Begun minus ended is 1 during a pass and 0 between passes, which WaitForPasses relies on.
std::atomic<uint32_t> CSoundManager::s_uPassesBegun{0};
std::atomic<uint32_t> CSoundManager::s_uPasses{0};

namespace
{
// A volume that is not a number counts as 0.
float Clamp01(float v)
{
    return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Moves value toward target by 0.1, snapping once within 0.1; true when it was 0.01 or more away.
bool FadeStep(std::atomic<float>& value, float target)
{
    // From 1 toward 0.35 the value takes six steps to about 0.4 and then snaps to 0.35.
    const float current = value.load(std::memory_order_relaxed);
    const float d = current - target;
    if (std::fabs(d) < 0.01f)
        return false;
    if (std::fabs(d) >= 0.1f)
        value.store(current - 0.1f * (d >= 0.0f ? 1.0f : -1.0f), std::memory_order_relaxed);
    else
        value.store(target, std::memory_order_relaxed);
    return true;
}

// The window the device's cooperative level belongs to.
HWND FocusWindow()
{
    HWND window = GetForegroundWindow();
    return window ? window : GetDesktopWindow();
}
} // namespace

CSoundManager::CSoundManager()
    : m_fMasterTarget(1.0f), m_fMasterCurrent(1.0f), m_fSoundSetting(1.0f), m_fSoundEffective(1.0f),
      m_fMusicSetting(1.0f), m_fMusicEffective(1.0f), m_bRegistered(false)
{
    m_mListener.SetIdentity();
    if (s_iManagers++ == 0)
    {
        // The thread already runs before the lock is initialised, but it takes the lock only in a
        // registered manager's Update, and registration comes later.
        StartSound();
        InitializeCriticalSection(&s_Lock);
    }
    const uint8_t n = s_uRegistered.load();
    if (n >= MAX_MANAGERS)
    {
        CLog::Print("%s: too many sound managers, this one is not updated", "CSoundManager::CSoundManager");
        return;
    }
    // The slot is filled before the count grows, so the thread does not count a slot that is not
    // yet written.
    s_pRegistry[n].store(this);
    s_uRegistered.store(uint8_t(n + 1));
    m_bRegistered = true;
}

CSoundManager::~CSoundManager()
{
    // The thread may still visit this manager; with its table emptied under the lock it finds no
    // voices.
    StopAll();
    ReleaseAll();
    if (m_bRegistered)
    {
        const uint8_t n = s_uRegistered.load();
        for (uint8_t i = 0; i < n; ++i)
            if (s_pRegistry[i].load() == this)
            {
                s_pRegistry[i].store(s_pRegistry[n - 1].load());
                s_pRegistry[n - 1].store(nullptr);
                s_uRegistered.store(uint8_t(n - 1));
                break;
            }
        // The thread may be inside this manager's update: let it finish a pass without it.
        if (s_iManagers > 1)
            WaitForPasses(1);
    }
    if (s_iManagers == 1)
    {
        // The thread ends after its pass, which leaves the lock while it still exists.
        StopSound();
        s_iManagers = 0;
        DeleteCriticalSection(&s_Lock);
    }
    else
        --s_iManagers;
}

bool CSoundManager::StartSound()
{
    // Device and buffer stay in locals until the thread exists, so a failure at any step releases
    // them and leaves the statics null.
    IDirectSound* device = nullptr;
    if (FAILED(DirectSoundCreate(&DSDEVID_DefaultPlayback, &device, nullptr)))
        return false;
    if (FAILED(device->SetCooperativeLevel(FocusWindow(), DSSCL_PRIORITY)))
    {
        device->Release();
        return false;
    }
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    desc.guid3DAlgorithm = DS3DALG_DEFAULT;
    IDirectSoundBuffer* primary = nullptr;
    if (FAILED(device->CreateSoundBuffer(&desc, &primary, nullptr)))
    {
        device->Release();
        return false;
    }
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 2, 44100, 4 * 44100, 4, 16, 0};
    if (FAILED(primary->SetFormat(&format)))
    {
        primary->Release();
        device->Release();
        return false;
    }

    // Set before the thread is created, or its loop could end at once.
    s_bRun.store(true);
    s_hThread = CreateThread(nullptr, 0, SoundThreadProc, nullptr, 0, nullptr);
    if (!s_hThread)
    {
        // Without its thread nothing would ever be refilled or faded: run silent instead.
        s_bRun.store(false);
        primary->Release();
        device->Release();
        return false;
    }
    s_pDevice = device;
    s_pPrimary = primary;
    // WaitForPasses and SuspendThread take a false s_bAlive for a thread that has ended, so it
    // must be true before either is called.
    while (!s_bAlive.load())
        PauseForThread();
    return true;
}

void CSoundManager::StopSound()
{
    if (!s_hThread)
        return;
    s_bRun.store(false);
    // The thread must be out of its last pass before the primary buffer and device are released.
    WaitForSingleObject(s_hThread, INFINITE);
    CloseHandle(s_hThread);
    s_hThread = nullptr;
    if (s_pPrimary)
        s_pPrimary->Release();
    s_pPrimary = nullptr;
    if (s_pDevice)
        s_pDevice->Release();
    s_pDevice = nullptr;
}

DWORD CSoundManager::SoundThreadProc(LPVOID)
{
    s_bAlive.store(true);
    while (s_bRun.load())
    {
        // Set before s_bSuspended is read. SuspendThread goes the other way round, writing
        // s_bSuspended and then reading this, so either the pass sees the suspension or
        // SuspendThread sees the pass.
        s_bInPass.store(true);
        s_uPassesBegun.fetch_add(1);
        if (!s_bSuspended.load())
        {
            const uint8_t n = s_uRegistered.load();
            for (uint8_t i = 0; i < n; ++i)
                if (CSoundManager* manager = s_pRegistry[i].load())
                    manager->Update();
        }
        s_bInPass.store(false);
        s_uPasses.fetch_add(1);
        Sleep(1);
    }
    s_bAlive.store(false);
    return 0;
}

// A millisecond's pause of a thread that waits for the sound thread: a wait on the thread's handle,
// in real time, where a Sleep on the thread that drives the test clock would move the game's time.
void CSoundManager::PauseForThread()
{
    WaitForSingleObject(s_hThread, 1);
}

void CSoundManager::WaitForPasses(uint32_t n)
{
    if (!s_bAlive.load())
        return;
    // Passes are ended in the order they began: pass number begun + n is the n-th to begin later.
    const uint32_t begun = s_uPassesBegun.load();
    // With 7 begun and 6 ended, n = 1 waits until 8 have ended, so a whole pass that began after
    // the call is over. The signed difference stays right when the counters wrap.
    while (s_bAlive.load() && int32_t(s_uPasses.load() - begun) < int32_t(n))
        PauseForThread();
}

void CSoundManager::SuspendThread(bool suspend)
{
    s_bSuspended.store(suspend);
    if (suspend)
        while (s_bInPass.load() && s_bAlive.load())
            PauseForThread();
}

bool CSoundManager::EnterLock()
{
    if (s_iManagers <= 0)
        return false;
    EnterCriticalSection(&s_Lock);
    return true;
}

// Call only after EnterLock returned true, and once for each such call.
void CSoundManager::LeaveLock()
{
    LeaveCriticalSection(&s_Lock);
}

CSound* CSoundManager::GetSound(const char* fileName)
{
    if (!fileName)
        return nullptr;
    // No registered name is this long, and the copy below must fit.
    if (StrLen(fileName) >= CFile::NAME_SIZE)
    {
        CLog::Print("%s: '%s' not found", "CSoundManager::GetSound", fileName);
        return nullptr;
    }
    char name[CFile::NAME_SIZE];
    StrToLower(name, fileName);
    {
        // Held only for the lookup, so loading the file below does not hold up the thread's
        // updates.
        CSoundLock lock;
        if (CSound** found = m_Sounds.Find(name))
            return *found;
    }

    CFile* file = CFileSystem::FindFile(name);
    if (!file || !file->Open())
    {
        CLog::Print("%s: '%s' not found", "CSoundManager::GetSound", fileName);
        return nullptr;
    }

    // The extension follows the last dot or slash: a.b/c.ogg gives ogg, and a name with neither is
    // taken whole.
    const char* ext = fileName;
    for (const char* p = fileName; *p; ++p)
        if (*p == '.' || *p == '/' || *p == '\\')
            ext = p + 1;
    CSoundFile* soundFile = nullptr;
    bool streamed = false;
    if (std::strcmp(ext, "wav") == 0)
        soundFile = NEW CSoundFileWave;
    else if (std::strcmp(ext, "ogg") == 0)
    {
        soundFile = NEW CSoundFileOgg;
        streamed = true;
    }
    else
    {
        CLog::Print("%s: '%s' doesn't match any known type", "CSoundManager::GetSound", fileName);
        file->Close();
        return nullptr;
    }
    if (!soundFile)
    {
        file->Close();
        return nullptr;
    }

    // A file that cannot be used still makes a registered sound, one of 0 bytes. PCM above
    // STREAM_SIZE is streamed whatever its type.
    soundFile->Load(file);
    if (soundFile->GetSize() > STREAM_SIZE)
        streamed = true;
    CSound* sound = NEW CSound(this, file, soundFile, streamed);
    if (!sound)
    {
        delete soundFile;
        return nullptr;
    }
    CSoundLock lock;
    m_Sounds.Add(sound->GetName(), sound);
    return sound;
}

void CSoundManager::StopAll()
{
    CSoundLock lock;
    for (auto* node = m_Sounds.First(); node; node = m_Sounds.Next(node))
        node->value->KillInstances();
}

void CSoundManager::ReleaseAll()
{
    // Between the deletes and Clear the table holds dead pointers, which the lock keeps the thread
    // from seeing. Pointers handed out by GetSound end here too.
    CSoundLock lock;
    for (auto* node = m_Sounds.First(); node; node = m_Sounds.Next(node))
        delete node->value;
    m_Sounds.Clear();
}

void CSoundManager::SetMasterVolume(float volume)
{
    m_fMasterTarget.store(Clamp01(volume), std::memory_order_relaxed);
}

void CSoundManager::SetSoundVolume(float volume)
{
    m_fSoundSetting.store(Clamp01(volume), std::memory_order_relaxed);
}

void CSoundManager::SetMusicVolume(float volume)
{
    m_fMusicSetting.store(Clamp01(volume), std::memory_order_relaxed);
}

void CSoundManager::Update()
{
    // The master fades first, and the sound and music volumes then follow its current value, so a
    // master change reaches the voices through both fades.
    FadeStep(m_fMasterCurrent, m_fMasterTarget.load(std::memory_order_relaxed));
    const float master = m_fMasterCurrent.load(std::memory_order_relaxed);
    const bool soundChanged =
        FadeStep(m_fSoundEffective, master * m_fSoundSetting.load(std::memory_order_relaxed));
    const bool musicChanged =
        FadeStep(m_fMusicEffective, master * m_fMusicSetting.load(std::memory_order_relaxed));

    CSoundLock lock;
    m_Sounds.ForEach(
        [&](const auto* node)
        {
            CSound* sound = node->value;
            for (uint32_t i = 0; i < sound->GetInstanceCount(); ++i)
            {
                CSoundInstance* voice = sound->GetInstance(i);
                if (!voice || voice->IsStopped())
                    continue;
                // A changed effective volume goes only to voices of its own kind. Paused voices
                // are visited too, stopped ones are not.
                if (voice->IsMusic() ? musicChanged : soundChanged)
                    voice->ApplyVolume();
                voice->Update();
            }
        });
}
