/*
 * Plays one voice of a sound on a DirectSound buffer. A static voice gets its PCM at construction
 * and is then watched until the buffer stops; a streamed voice has a ring of four quarters, with
 * an event in the middle of each that makes Update call Refill for the quarter after it. Stop
 * leaves a voice both paused and stopped; a derived class's Apply clears the stopped mark, after
 * which SetPaused(false) starts play. Without a device, file or usable format there is no buffer,
 * and the voice counts as stopped.
 */
#include "engine/sound/csoundinstance.h"
#include "engine/sound/csound.h"
#include "engine/sound/csoundfile.h"
#include "engine/sound/csoundmanager.h"

#include <cmath>
#include <cstring>

namespace
{
// Copies n bytes of PCM, or silence where the file gave none.
void CopyOrSilence(void* dst, const uint8_t* src, uint32_t n, uint8_t silence)
{
    if (src)
        std::memcpy(dst, src, n);
    else
        std::memset(dst, silence, n);
}
} // namespace

// The volume starts at -1, outside the range SetVolume stores, so its first call is never taken
// for a repeat.
CSoundInstance::CSoundInstance(CSound* pSound, const SoundParams& params, bool is3D)
    : m_pSound(pSound), m_fVolume(-1.0f), m_bPaused(0), m_bStopped(0), m_bLoop(params.bLoop ? 1 : 0),
      m_bStreamed(params.bStreamed ? 1 : 0), m_b3D(is3D ? 1 : 0), m_bMusic(0), m_pBuffer(nullptr),
      m_pNotify(nullptr), m_hEvents(), m_uEventCount(0), m_uBufferSize(0), m_uStreamPosition(0)
{
    IDirectSound* device = CSoundManager::GetDevice();
    CSoundFile* file = pSound ? pSound->GetFile() : nullptr;
    if (!device || !file)
        return;

    WAVEFORMATEX format = file->GetFormat();
    const uint32_t frameBytes = uint32_t(format.nChannels) * format.wBitsPerSample / 8;
    // A format without frames or rate makes no buffer (and no division by zero).
    if (frameBytes == 0 || format.nBlockAlign == 0 || format.nSamplesPerSec == 0)
        return;

    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.lpwfxFormat = &format;
    desc.guid3DAlgorithm = DS3DALG_DEFAULT;
    uint32_t quarter = 0;
    if (m_bStreamed)
    {
        const uint64_t second =
            uint64_t(format.nChannels) * format.wBitsPerSample * format.nSamplesPerSec / 8;
        // The quarter is cut to whole frames so that no frame straddles two quarters: 22050 Hz
        // 16-bit mono has 44100 bytes a second, its quarter of 11025 becomes 11024, and the buffer
        // 44096. The limit keeps four quarters within 32 bits.
        quarter = uint32_t(second / 4 > 0x3FFFFFFF ? 0 : second / 4);
        quarter -= quarter % frameBytes;
        desc.dwFlags = STREAMED_FLAGS;
        desc.dwBufferBytes = 4 * quarter;
    }
    else
    {
        desc.dwFlags = STATIC_FLAGS;
        desc.dwBufferBytes = file->GetSize();
    }
    if (FAILED(device->CreateSoundBuffer(&desc, &m_pBuffer, nullptr)))
    {
        m_pBuffer = nullptr;
        return;
    }
    m_uBufferSize = desc.dwBufferBytes;

    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (!m_bStreamed)
    {
        if (SUCCEEDED(m_pBuffer->Lock(0, m_uBufferSize, &p1, &n1, &p2, &n2, 0)))
        {
            CopyOrSilence(p1, file->GetBytes(0, m_uBufferSize), n1, SilenceByte());
            m_pBuffer->Unlock(p1, n1, p2, n2);
        }
        return;
    }

    DSBPOSITIONNOTIFY positions[EVENT_COUNT];
    for (uint32_t i = 0; i < EVENT_COUNT; ++i)
    {
        m_hEvents[i] = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        // Event i fires halfway through quarter i, which leaves about an eighth of a second to
        // fill the next one. A quarter of 44100 gives 22048, 66144, 110248 and 154344 after
        // rounding down to a multiple of 8.
        positions[i].dwOffset = (quarter / 2 + i * quarter) & ~7u;
        positions[i].hEventNotify = m_hEvents[i];
    }
    m_uEventCount = EVENT_COUNT;
    // DirectSound accepts positions only while the buffer is stopped, so this comes before any
    // Play.
    if (SUCCEEDED(m_pBuffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&m_pNotify))))
        m_pNotify->SetNotificationPositions(EVENT_COUNT, positions);
    else
        m_pNotify = nullptr;
    // Quarter 0 is heard as silence first: the first PCM goes into quarter 1, once event 0 fires.
    if (SUCCEEDED(m_pBuffer->Lock(0, m_uBufferSize, &p1, &n1, &p2, &n2, 0)))
    {
        std::memset(p1, SilenceByte(), n1);
        m_pBuffer->Unlock(p1, n1, p2, n2);
    }
}

CSoundInstance::CSoundInstance(CSoundInstance& old)
    : m_pSound(old.m_pSound), m_fVolume(-1.0f), m_bPaused(1), m_bStopped(old.m_bStopped),
      m_bLoop(old.m_bLoop), m_bStreamed(old.m_bStreamed), m_b3D(old.m_b3D), m_bMusic(0),
      m_pBuffer(old.m_pBuffer), m_pNotify(old.m_pNotify), m_hEvents(), m_uEventCount(old.m_uEventCount),
      m_uBufferSize(old.m_uBufferSize), m_uStreamPosition(old.m_uStreamPosition)
{
    // Handles and pointers move over and are nulled in the old voice, so its destructor does not
    // release what this one now uses.
    for (uint32_t i = 0; i < EVENT_COUNT; ++i)
    {
        m_hEvents[i] = old.m_hEvents[i];
        old.m_hEvents[i] = nullptr;
    }
    m_bPaused = old.m_bPaused;
    old.m_pBuffer = nullptr;
    old.m_pNotify = nullptr;
    old.m_uEventCount = 0;
}

CSoundInstance::~CSoundInstance()
{
    ReleaseBuffer();
}

uint8_t CSoundInstance::SilenceByte() const
{
    const CSoundFile* file = m_pSound ? m_pSound->GetFile() : nullptr;
    return file && file->GetFormat().wBitsPerSample == 8 ? 0x80 : 0;
}

// Works in hundredths of a decibel: 1 gives 0, 0.5 gives -752 and 0.1 gives -2500.
LONG CSoundInstance::ToDirectSoundLevel(float factor)
{
    if (!(factor > 0.0001f)) // not a number is silence too
        return DSBVOLUME_MIN;
    const LONG level = LONG(2500.0 * std::log10(double(factor)));
    return level < DSBVOLUME_MIN ? DSBVOLUME_MIN : (level > 0 ? 0 : level);
}

// A streamed buffer loops whatever m_bLoop says, because it is a ring; Refill decides when the
// sound is over.
void CSoundInstance::Play()
{
    if (m_pBuffer)
        m_pBuffer->Play(0, 0, (m_bLoop || m_bStreamed) ? DSBPLAY_LOOPING : 0);
}

void CSoundInstance::SetPaused(bool paused)
{
    if (m_bStopped || (m_bPaused != 0) == paused)
        return;
    m_bPaused = paused ? 1 : 0;
    if (!m_pBuffer)
        return;
    if (paused)
        m_pBuffer->Stop();
    else
        Play();
}

void CSoundInstance::Stop()
{
    m_bPaused = 1;
    m_bStopped = 1;
    if (m_pBuffer)
        m_pBuffer->Stop();
    SetPosition(0.0f);
}

void CSoundInstance::SetVolume(float volume)
{
    if (!(volume > 0.0f)) // not a number counts as 0
        volume = 0.0f;
    if (volume > 1.0f)
        volume = 1.0f;
    if (volume == m_fVolume)
        return;
    m_fVolume = volume;
    ApplyVolume();
}

void CSoundInstance::SetMusic()
{
    m_bMusic = 1;
    ApplyVolume();
}

// For a stream this moves only the place the next Refill reads from; quarters already written play
// on. The offset is cut to a whole frame: 0.25 s at 44100 bytes a second with a block of 4 is
// 11025, cut to 11024.
void CSoundInstance::SetPosition(float seconds)
{
    CSoundFile* file = m_pSound ? m_pSound->GetFile() : nullptr;
    if (!file)
        return;
    float t = seconds;
    const float duration = file->GetDuration();
    if (t > duration)
        t = duration;
    if (!(t > 0.0f)) // not a number is the start
        t = 0.0f;
    const WAVEFORMATEX& format = file->GetFormat();
    uint32_t offset = uint32_t(double(t) * double(format.nAvgBytesPerSec));
    if (format.nBlockAlign != 0)
        offset -= offset % format.nBlockAlign;
    if (m_bStreamed)
        m_uStreamPosition = offset;
    else if (m_pBuffer)
        m_pBuffer->SetCurrentPosition(offset);
}

void CSoundInstance::ApplyVolume()
{
    if (!m_pBuffer || !m_pSound || !m_pSound->GetManager())
        return;
    // The manager's effective volume already includes the master: a voice at 0.5 under an
    // effective 0.5 plays at 0.25, or -1505.
    const CSoundManager* manager = m_pSound->GetManager();
    const float effective = m_bMusic ? manager->GetMusicVolume() : manager->GetSoundVolume();
    m_pBuffer->SetVolume(ToDirectSoundLevel(m_fVolume * effective));
}

void CSoundInstance::Update()
{
    if (!m_pBuffer || m_bPaused || m_bStopped)
        return;
    if (m_bStreamed)
    {
        // Waits at most 1 ms. A window message, a timeout or a failure gives an unsigned
        // difference of m_uEventCount or more, so only one of the voice's own events leads to
        // Refill.
        const DWORD result = MsgWaitForMultipleObjects(m_uEventCount, m_hEvents, FALSE, 1, QS_ALLEVENTS);
        if (result - WAIT_OBJECT_0 < m_uEventCount)
            Refill(result - WAIT_OBJECT_0);
        return;
    }
    DWORD status = 0;
    if (FAILED(m_pBuffer->GetStatus(&status)) || !(status & DSBSTATUS_PLAYING))
    {
        m_bPaused = 1;
        m_bStopped = 1;
    }
}

void CSoundInstance::Refill(uint32_t quarter)
{
    CSoundFile* file = m_pSound->GetFile();
    const uint32_t size = file->GetSize();
    const uint32_t q = m_uBufferSize / EVENT_COUNT;
    const uint8_t silence = SilenceByte();

    auto available = [&] {
        return m_uStreamPosition >= size ? 0u : (size - m_uStreamPosition < q ? size - m_uStreamPosition : q);
    };
    uint32_t n = available();
    // An empty sound still gives 0 after the rewind and so ends even when looped, which also keeps
    // the repeat loop below from running with a size of 0.
    if (n == 0 && m_bLoop)
    {
        SetPosition(0.0f);
        n = available();
    }

    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (n == 0)
    {
        // Over: stop, and leave the buffer silent for a voice that takes it over.
        Stop();
        if (SUCCEEDED(m_pBuffer->Lock(0, m_uBufferSize, &p1, &n1, &p2, &n2, 0)))
        {
            std::memset(p1, silence, n1);
            m_pBuffer->Unlock(p1, n1, p2, n2);
        }
        return;
    }

    // Event 3 leads to quarter 0. On a failed lock the stream position stays, so the next event
    // reads the same PCM.
    if (FAILED(m_pBuffer->Lock(((quarter + 1) % EVENT_COUNT) * q, q, &p1, &n1, &p2, &n2, 0)))
        return;
    if (n1 < q)
    {
        // Too little to hold the quarter: give it back as it is.
        m_pBuffer->Unlock(p1, n1, p2, n2);
        return;
    }
    uint8_t* dst = static_cast<uint8_t*>(p1);
    CopyOrSilence(dst, file->GetBytes(m_uStreamPosition, n), n, silence);
    m_uStreamPosition += n;
    uint32_t done = n;
    if (done < q && !m_bLoop)
        std::memset(dst + done, silence, q - done);
    // With a quarter of 44100 and a sound of 10000 bytes read from its start, the sound is copied
    // four times and then 4100 bytes more, which leaves the stream position at 4100.
    while (done < q && m_bLoop)
    {
        // A sound shorter than the quarter repeats from its start.
        m_uStreamPosition = 0;
        const uint32_t take = q - done < size ? q - done : size;
        CopyOrSilence(dst + done, file->GetBytes(0, take), take, silence);
        m_uStreamPosition += take;
        done += take;
    }
    m_pBuffer->Unlock(p1, n1, p2, n2);
}

// May run more than once, since what is released is also nulled.
void CSoundInstance::ReleaseBuffer()
{
    for (uint32_t i = 0; i < EVENT_COUNT; ++i)
    {
        if (m_hEvents[i])
            CloseHandle(m_hEvents[i]);
        m_hEvents[i] = nullptr;
    }
    m_uEventCount = 0;
    if (m_pNotify)
    {
        m_pNotify->Release();
        m_pNotify = nullptr;
    }
    if (m_pBuffer)
    {
        m_pBuffer->Stop();
        m_pBuffer->Release();
        m_pBuffer = nullptr;
    }
}
