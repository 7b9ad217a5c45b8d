/*
 * Implements the DirectSound device and its buffers on top of a software mixer. A device holds the
 * mixer's output open, and each secondary buffer registers its MixVoice, with samples, cursor and
 * gains, for the mixer to read. Methods that change a voice do so under MixerMutex, the lock
 * shared with the mixer. The primary buffer is no voice: it keeps a format and a playing flag.
 * Buffers hold a reference to their device, so the output stays open until the last of them is
 * gone. A few globals let tests force failures and observe calls.
 */
#include "platform/dsound.h"
#include "platform/dsound/dsoundmixer.h"
#include "platform/testing.h"
#include "platform/winuser.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace
{
std::atomic<bool> g_FailCreate{false};
std::atomic<HWND> g_CooperativeWindow{nullptr};
// One-shot byte limit for the next Lock that passes its checks; 0 means none.
std::atomic<DWORD> g_ShortLock{0};
std::atomic<long> g_OpenLocks{0};

constexpr GUID kIID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Accepts 8-bit or 16-bit PCM, mono or stereo, within the allowed sample rates. The block size
// must match, so that later divisions by nBlockAlign are exact and never by zero.
bool IsPlayablePcm(const WAVEFORMATEX& f)
{
    if (f.wFormatTag != WAVE_FORMAT_PCM)
        return false;
    if (f.nChannels != 1 && f.nChannels != 2)
        return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16)
        return false;
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8)
        return false;
    return f.nSamplesPerSec >= DSBFREQUENCY_MIN && f.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

class DirectSoundDevice;

// One object behind two interfaces with a single reference count. The private destructor leaves
// Release as the way to destroy it.
class DirectSoundBuffer final : public IDirectSoundBuffer, public IDirectSoundNotify
{
public:
    DirectSoundBuffer(DirectSoundDevice* device, DWORD flags, const WAVEFORMATEX* format, DWORD bytes);

    HRESULT QueryInterface(REFIID riid, LPVOID* ppvObject) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    HRESULT GetCurrentPosition(LPDWORD pdwCurrentPlayCursor, LPDWORD pdwCurrentWriteCursor) override;
    HRESULT GetFormat(LPWAVEFORMATEX pwfxFormat, DWORD dwSizeAllocated, LPDWORD pdwSizeWritten) override;
    HRESULT GetVolume(LONG* plVolume) override;
    HRESULT GetPan(LONG* plPan) override;
    HRESULT GetStatus(LPDWORD pdwStatus) override;
    HRESULT Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppvAudioPtr1, LPDWORD pdwAudioBytes1,
                 LPVOID* ppvAudioPtr2, LPDWORD pdwAudioBytes2, DWORD dwFlags) override;
    HRESULT Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags) override;
    HRESULT SetCurrentPosition(DWORD dwNewPosition) override;
    HRESULT SetFormat(LPCWAVEFORMATEX pcfxFormat) override;
    HRESULT SetVolume(LONG lVolume) override;
    HRESULT SetPan(LONG lPan) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID pvAudioPtr1, DWORD dwAudioBytes1, LPVOID pvAudioPtr2, DWORD dwAudioBytes2) override;

    HRESULT SetNotificationPositions(DWORD dwPositionNotifies,
                                     LPCDSBPOSITIONNOTIFY pcPositionNotifies) override;

private:
    ~DirectSoundBuffer() override;

    bool IsPrimary() const { return (m_voice.flags & DSBCAPS_PRIMARYBUFFER) != 0; }
    DWORD Size() const { return DWORD(m_voice.data.size()); }

    std::atomic<ULONG> m_refs{1};
    // A counted reference, taken in the constructor and dropped in the destructor.
    DirectSoundDevice* m_device;
    MixVoice m_voice; // the primary buffer keeps only its format and flags here
    // Has no effect on the mixer; it is kept so that GetStatus can report what Play and Stop set
    // on the primary buffer.
    bool m_primaryPlaying = false;
};

// The output is acquired on construction and released on destruction, so its lifetime follows the
// reference count, to which living buffers contribute.
class DirectSoundDevice final : public IDirectSound
{
public:
    DirectSoundDevice() { MixerAcquireOutput(); }

    HRESULT QueryInterface(REFIID riid, LPVOID* ppvObject) override
    {
        if (!ppvObject)
            return DSERR_INVALIDPARAM;
        if (riid == IID_IDirectSound || riid == kIID_IUnknown)
        {
            AddRef();
            *ppvObject = static_cast<IDirectSound*>(this);
            return DS_OK;
        }
        *ppvObject = nullptr;
        return DSERR_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The count is kept in a local because m_refs is gone once the object is deleted.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* ppDSBuffer,
                              LPUNKNOWN pUnkOuter) override;
    HRESULT SetCooperativeLevel(HWND hwnd, DWORD dwLevel) override
    {
        // The level belongs to a window (the game's, else the desktop): none is no level.
        if (!hwnd || !IsWindow(hwnd) || dwLevel < DSSCL_NORMAL || dwLevel > DSSCL_WRITEPRIMARY)
            return DSERR_INVALIDPARAM;
        g_CooperativeWindow.store(hwnd);
        m_level = dwLevel;
        return DS_OK;
    }

    DWORD Level() const { return m_level; }

private:
    ~DirectSoundDevice() override { MixerReleaseOutput(); }

    std::atomic<ULONG> m_refs{1};
    // Zero until SetCooperativeLevel succeeds, which is below every valid level, so SetFormat on
    // the primary buffer is refused until then.
    std::atomic<DWORD> m_level{0};
};

// ---- Device -------------------------------------------------------------------

HRESULT DirectSoundDevice::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* ppDSBuffer,
                                             LPUNKNOWN pUnkOuter)
{
    if (!ppDSBuffer)
        return DSERR_INVALIDPARAM;
    *ppDSBuffer = nullptr;
    if (pUnkOuter)
        return DSERR_NOAGGREGATION;
    // The older description without the 3D algorithm is accepted as well.
    if (!desc ||
        (desc->dwSize != sizeof(DSBUFFERDESC) && desc->dwSize != offsetof(DSBUFFERDESC, guid3DAlgorithm)))
        return DSERR_INVALIDPARAM;

    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER)
    {
        // A primary buffer has no memory of its own here, so a size or format in the description
        // is an error, not something to ignore.
        if (desc->dwBufferBytes != 0 || desc->lpwfxFormat)
            return DSERR_INVALIDPARAM;
        if (desc->dwFlags & (DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_CTRLFX | DSBCAPS_STATIC))
            return DSERR_INVALIDPARAM;
        *ppDSBuffer = new (std::nothrow) DirectSoundBuffer(this, desc->dwFlags, nullptr, 0);
        return *ppDSBuffer ? DS_OK : DSERR_OUTOFMEMORY;
    }

    if (!desc->lpwfxFormat)
        return DSERR_INVALIDPARAM;
    if (!IsPlayablePcm(*desc->lpwfxFormat))
        return DSERR_BADFORMAT;
    // The lower limit of 4 bytes is at least one frame of any format that passed above, so
    // m_voice.frames can't be 0 and the modulo in GetCurrentPosition is valid.
    if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;
    // The sample memory is allocated inside the constructor, so nothrow new would not cover it;
    // the exception is turned into a result before it can reach the caller.
    try
    {
        *ppDSBuffer = new DirectSoundBuffer(this, desc->dwFlags, desc->lpwfxFormat, desc->dwBufferBytes);
    }
    catch (const std::bad_alloc&)
    {
        return DSERR_OUTOFMEMORY;
    }
    return DS_OK;
}

// ---- Buffer -------------------------------------------------------------------

DirectSoundBuffer::DirectSoundBuffer(DirectSoundDevice* device, DWORD flags, const WAVEFORMATEX* format,
                                     DWORD bytes)
    : m_device(device)
{
    m_device->AddRef();
    m_voice.flags = flags;
    if (IsPrimary())
    {
        // The mixer's own output format until SetFormat says otherwise.
        m_voice.format = {WAVE_FORMAT_PCM, 2, kMixRate, kMixRate * 4, 4, 16, 0};
        return;
    }
    m_voice.format = *format;
    // The caller's cbSize may announce extra bytes that are not copied, so the stored format
    // claims none.
    m_voice.format.cbSize = 0;
    // Filled with silence: 8-bit PCM is unsigned with its midpoint at 0x80, 16-bit PCM is signed
    // around 0.
    m_voice.data.assign(bytes, format->wBitsPerSample == 8 ? 0x80 : 0);
    // Rounds down, so a partial frame at the end is never played: 10 bytes with 4-byte frames give
    // 2 frames.
    m_voice.frames = bytes / format->nBlockAlign;
    // Registered last, once the voice is fully set up, because the mixer may read it as soon as
    // the lock is released.
    std::lock_guard<std::mutex> lock(MixerMutex());
    MixerAddVoice(&m_voice);
}

DirectSoundBuffer::~DirectSoundBuffer()
{
    // Removed under the lock so the mixer can't be reading the samples while they are freed. The
    // lock ends before m_device->Release, which may destroy the device and release the output.
    if (!IsPrimary())
    {
        std::lock_guard<std::mutex> lock(MixerMutex());
        MixerRemoveVoice(&m_voice);
    }
    m_device->Release();
}

HRESULT DirectSoundBuffer::QueryInterface(REFIID riid, LPVOID* ppvObject)
{
    if (!ppvObject)
        return DSERR_INVALIDPARAM;
    if (riid == IID_IDirectSoundBuffer || riid == kIID_IUnknown)
    {
        AddRef();
        *ppvObject = static_cast<IDirectSoundBuffer*>(this);
        return DS_OK;
    }
    // The notify interface exists only for buffers created with the flag. The two bases sit at
    // different addresses in the object, so each cast must name the interface asked for.
    if (riid == IID_IDirectSoundNotify && (m_voice.flags & DSBCAPS_CTRLPOSITIONNOTIFY))
    {
        AddRef();
        *ppvObject = static_cast<IDirectSoundNotify*>(this);
        return DS_OK;
    }
    *ppvObject = nullptr;
    return DSERR_NOINTERFACE;
}

ULONG DirectSoundBuffer::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// The primary buffer reports 0 for both cursors. A stopped buffer's write cursor equals its play
// cursor.
HRESULT DirectSoundBuffer::GetCurrentPosition(LPDWORD pdwCurrentPlayCursor, LPDWORD pdwCurrentWriteCursor)
{
    std::lock_guard<std::mutex> lock(MixerMutex());
    DWORD play = 0;
    DWORD write = 0;
    if (!IsPrimary())
    {
        const DWORD align = m_voice.format.nBlockAlign;
        play = m_voice.frame * align;
        write = play;
        // Example: at 22050 Hz with 2-byte frames the lead is 220 frames. In a buffer of 1100
        // frames at frame 1000, (1000 + 220) % 1100 = 120, so the write cursor is byte 240.
        if (m_voice.playing)
        {
            // The mixer reads about 10 ms ahead of what is heard.
            const DWORD lead = std::min(m_voice.format.nSamplesPerSec / 100, m_voice.frames - 1);
            write = ((m_voice.frame + lead) % m_voice.frames) * align;
        }
    }
    if (pdwCurrentPlayCursor)
        *pdwCurrentPlayCursor = play;
    if (pdwCurrentWriteCursor)
        *pdwCurrentWriteCursor = write;
    return DS_OK;
}

// With a null format pointer it just reports the size needed. Otherwise it copies as much as fits
// in dwSizeAllocated and reports that count.
HRESULT DirectSoundBuffer::GetFormat(LPWAVEFORMATEX pwfxFormat, DWORD dwSizeAllocated, LPDWORD pdwSizeWritten)
{
    if (!pwfxFormat && !pdwSizeWritten)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(MixerMutex());
    DWORD n = sizeof(WAVEFORMATEX);
    if (pwfxFormat)
    {
        n = std::min<DWORD>(n, dwSizeAllocated);
        std::memcpy(pwfxFormat, &m_voice.format, n);
    }
    if (pdwSizeWritten)
        *pdwSizeWritten = n;
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetVolume(LONG* plVolume)
{
    if (!plVolume)
        return DSERR_INVALIDPARAM;
    if (!(m_voice.flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    std::lock_guard<std::mutex> lock(MixerMutex());
    *plVolume = m_voice.volume;
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetPan(LONG* plPan)
{
    if (!plPan)
        return DSERR_INVALIDPARAM;
    if (!(m_voice.flags & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    std::lock_guard<std::mutex> lock(MixerMutex());
    *plPan = m_voice.pan;
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetStatus(LPDWORD pdwStatus)
{
    if (!pdwStatus)
        return DSERR_INVALIDPARAM;
    if (!IsPrimary())
    {
        *pdwStatus = m_voice.playing ? DSBSTATUS_PLAYING | (m_voice.looping ? DSBSTATUS_LOOPING : 0) : 0;
        return DS_OK;
    }
    std::lock_guard<std::mutex> lock(MixerMutex());
    *pdwStatus = m_primaryPlaying ? (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING) : 0;
    return DS_OK;
}

// Hands out pointers straight into the voice's samples. The mutex is held just for the call, so
// the mixer keeps reading while the caller writes; callers must keep clear of the part being
// played.
HRESULT DirectSoundBuffer::Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppvAudioPtr1, LPDWORD pdwAudioBytes1,
                                LPVOID* ppvAudioPtr2, LPDWORD pdwAudioBytes2, DWORD dwFlags)
{
    if (IsPrimary())
        return DSERR_PRIOLEVELNEEDED; // writing the primary buffer is not offered
    if (!ppvAudioPtr1 || !pdwAudioBytes1)
        return DSERR_INVALIDPARAM;
    const DWORD size = Size();
    // Done before the lock below because GetCurrentPosition takes the same mutex, and a std::mutex
    // locked twice by one thread deadlocks.
    if (dwFlags & DSBLOCK_FROMWRITECURSOR)
        GetCurrentPosition(nullptr, &dwOffset);
    // Taking the mixer's lock orders the caller's writes after what the mixer read before.
    std::lock_guard<std::mutex> lock(MixerMutex());
    if (dwFlags & DSBLOCK_ENTIREBUFFER)
        dwBytes = size;
    // Checked after the flags have replaced the offset and size, so both kinds of caller meet the
    // same limits.
    if (dwOffset >= size || dwBytes == 0 || dwBytes > size)
        return DSERR_INVALIDPARAM;

    // Tests: a lock that hands out less than it was asked for.
    if (const DWORD shortened = g_ShortLock.exchange(0); shortened != 0 && shortened < dwBytes)
        dwBytes = shortened;

    // A range past the end goes on from the start of the buffer, as a second region.
    BYTE* base = m_voice.data.data();
    // Example: 200 bytes at offset 900 of a 1000-byte buffer give 100 bytes at 900 and 100 at the
    // start.
    const DWORD first = std::min(dwBytes, size - dwOffset);
    *ppvAudioPtr1 = base + dwOffset;
    *pdwAudioBytes1 = first;
    // A caller that passes no second pointer gets just the part up to the end, and a second size
    // of 0.
    if (ppvAudioPtr2)
        *ppvAudioPtr2 = dwBytes > first ? base : nullptr;
    if (pdwAudioBytes2)
        *pdwAudioBytes2 = ppvAudioPtr2 ? dwBytes - first : 0;
    ++g_OpenLocks;
    return DS_OK;
}

// The samples were written in place, so there is nothing to copy back; the call checks the regions
// and takes the lock for its ordering.
HRESULT DirectSoundBuffer::Unlock(LPVOID pvAudioPtr1, DWORD dwAudioBytes1, LPVOID pvAudioPtr2,
                                  DWORD dwAudioBytes2)
{
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    const BYTE* base = m_voice.data.data();
    const DWORD size = Size();
    const BYTE* p1 = static_cast<const BYTE*>(pvAudioPtr1);
    // The first region must lie wholly inside the buffer. The end test is made before the
    // subtraction, which therefore can't go negative.
    if (!p1 || p1 < base || p1 >= base + size || dwAudioBytes1 > DWORD(base + size - p1))
        return DSERR_INVALIDPARAM;
    // A second region can only be the wrapped part, so it starts at the base and may not run into
    // the first. With the first at 900 it has at most 900 bytes.
    if (pvAudioPtr2 && (pvAudioPtr2 != base || dwAudioBytes2 > DWORD(p1 - base)))
        return DSERR_INVALIDPARAM;
    // ... and the mixer's next reads after the caller's writes.
    std::lock_guard<std::mutex> lock(MixerMutex());
    --g_OpenLocks;
    return DS_OK;
}

HRESULT DirectSoundBuffer::Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags)
{
    // A priority is accepted only for buffers created with DSBCAPS_LOCDEFER.
    if (dwReserved1 != 0 || (dwPriority != 0 && !(m_voice.flags & DSBCAPS_LOCDEFER)))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(MixerMutex());
    if (IsPrimary())
    {
        // The primary buffer has no end to stop at, so it can only be played looping.
        if (!(dwFlags & DSBPLAY_LOOPING))
            return DSERR_INVALIDPARAM;
        m_primaryPlaying = true;
        return DS_OK;
    }
    // Playing from the moment this returns, so GetStatus never misses a fresh start.
    m_voice.playing = true;
    // The cursor is not touched: Play resumes where the buffer stopped, and on one already playing
    // it just changes the looping mode.
    m_voice.looping = (dwFlags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetCurrentPosition(DWORD dwNewPosition)
{
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    if (dwNewPosition >= Size())
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(MixerMutex());
    // Rounds down to a frame: byte 7 with 4-byte frames is frame 1.
    m_voice.frame = dwNewPosition / m_voice.format.nBlockAlign;
    // A position in a partial last frame passes the size check but names no whole frame. Byte 9 of
    // 10 with 4-byte frames gives frame 2 of 2, which goes to the start.
    if (m_voice.frame >= m_voice.frames)
        m_voice.frame = 0;
    m_voice.phase = 0;
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetFormat(LPCWAVEFORMATEX pcfxFormat)
{
    if (!IsPrimary())
        return DSERR_INVALIDCALL;
    if (!pcfxFormat)
        return DSERR_INVALIDPARAM;
    // The level is read from the device at each call, so SetCooperativeLevel may come after the
    // primary buffer was created.
    if (m_device->Level() < DSSCL_PRIORITY)
        return DSERR_PRIOLEVELNEEDED;
    if (!IsPlayablePcm(*pcfxFormat))
        return DSERR_BADFORMAT;
    // The mixer always produces 44100 Hz 16-bit stereo; the format is kept for GetFormat.
    std::lock_guard<std::mutex> lock(MixerMutex());
    m_voice.format = *pcfxFormat;
    m_voice.format.cbSize = 0;
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetVolume(LONG lVolume)
{
    if (!(m_voice.flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    if (lVolume < DSBVOLUME_MIN || lVolume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(MixerMutex());
    m_voice.volume = lVolume;
    // Gains are recomputed under the same lock that changed the volume, so the mixer doesn't see
    // the new volume with old gains. SetPan does likewise.
    MixerUpdateGains(&m_voice);
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetPan(LONG lPan)
{
    if (!(m_voice.flags & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    if (lPan < DSBPAN_LEFT || lPan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(MixerMutex());
    m_voice.pan = lPan;
    MixerUpdateGains(&m_voice);
    return DS_OK;
}

HRESULT DirectSoundBuffer::Stop()
{
    std::lock_guard<std::mutex> lock(MixerMutex());
    if (IsPrimary())
        m_primaryPlaying = false;
    else
        MixerStopVoice(&m_voice); // the cursor stays where it is
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetNotificationPositions(DWORD dwPositionNotifies,
                                                    LPCDSBPOSITIONNOTIFY pcPositionNotifies)
{
    if (dwPositionNotifies > 0 && !pcPositionNotifies)
        return DSERR_INVALIDPARAM;
    const DWORD size = Size();
    // All offsets are checked before anything is stored, so a bad entry leaves the earlier list in
    // place.
    for (DWORD i = 0; i < dwPositionNotifies; ++i)
        if (pcPositionNotifies[i].dwOffset != DSBPN_OFFSETSTOP && pcPositionNotifies[i].dwOffset >= size)
            return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(MixerMutex());
    if (m_voice.playing)
        return DSERR_INVALIDCALL;
    // Replaces the whole list with a copy, so the caller's array may go away afterwards. A count
    // of 0 clears it, even with a null pointer.
    m_voice.notifies.assign(pcPositionNotifies, pcPositionNotifies + dwPositionNotifies);
    return DS_OK;
}
} // namespace

// Each call makes a new device with one reference owned by the caller. The result pointer is
// cleared first, so it is null on every later failure.
HRESULT DirectSoundCreate(LPCGUID pcGuidDevice, LPDIRECTSOUND* ppDS, LPUNKNOWN pUnkOuter)
{
    if (!ppDS)
        return DSERR_INVALIDPARAM;
    *ppDS = nullptr;
    if (pUnkOuter)
        return DSERR_NOAGGREGATION;
    if (g_FailCreate.load() || (pcGuidDevice && !(*pcGuidDevice == DSDEVID_DefaultPlayback)))
        return DSERR_NODRIVER;
    *ppDS = new (std::nothrow) DirectSoundDevice();
    return *ppDS ? DS_OK : DSERR_OUTOFMEMORY;
}

// Stays in force until called with false, making each DirectSoundCreate that gets that far report
// a missing driver.
void TestSoundFailCreate(bool fail)
{
    g_FailCreate.store(fail);
}

HWND TestSoundCooperativeWindow()
{
    return g_CooperativeWindow.load();
}

// Used up by the next Lock that passes its checks, even if that one asks for no more than this
// many bytes.
void TestSoundShortenNextLock(DWORD bytes)
{
    g_ShortLock.store(bytes);
}

// Successful Locks minus successful Unlocks over all buffers, so 0 when every one has been paired.
DWORD TestSoundOpenLocks()
{
    return DWORD(g_OpenLocks.load());
}
