#pragma once
// One playing copy of a sound on its own DirectSound buffer: static (all the PCM at once) or
// streamed (one second in four quarters, refilled on the sound thread as it plays).

#include "engine/ecore/cunknown.h"
#include "engine/sound/soundparams.h"
#include "platform/dsound.h"
#include "platform/win32.h"

class CSound;

class CSoundInstance : public CUnknown
{
public:
    static const uint32_t EVENT_COUNT = 4;
    static const DWORD STATIC_FLAGS = DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                                      DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
    static const DWORD STREAMED_FLAGS = STATIC_FLAGS | DSBCAPS_CTRLPOSITIONNOTIFY;

    ~CSoundInstance() override;

    virtual void Apply(const SoundParams& params) = 0;
    virtual void Update();

    void SetPaused(bool paused);
    void Stop();
    void SetVolume(float volume);
    void SetMusic();
    void SetPosition(float seconds);
    void ApplyVolume();
    void ReleaseBuffer();

    // Stopped also when it never got a buffer.
    bool IsStopped() const { return m_bStopped || !m_pBuffer; }
    bool IsPaused() const { return m_bPaused && !m_bStopped; }
    bool IsMusic() const { return m_bMusic != 0; }
    bool Is3D() const { return m_b3D != 0; }
    bool HasNoBuffer() const { return m_pBuffer == nullptr; }
    CSound* GetSound() const { return m_pSound; }
    // For tests and diagnostics: the DirectSound buffer, null without one.
    IDirectSoundBuffer* GetBuffer() const { return m_pBuffer; }
    uint32_t GetStreamPosition() const { return m_uStreamPosition; }
    float GetVolume() const { return m_fVolume; }

    // The DirectSound volume or pan value of a factor 0..1 (the engine's scale of 2500).
    static LONG ToDirectSoundLevel(float factor);

protected:
    CSoundInstance(CSound* pSound, const SoundParams& params, bool is3D);
    // Takes over the buffer, events and stream state of a stopped voice of the same sound.
    explicit CSoundInstance(CSoundInstance& old);

    void Refill(uint32_t quarter);
    void Play();
    uint8_t SilenceByte() const;

    CSound* m_pSound;
    float m_fVolume;
    uint8_t m_bPaused;
    uint8_t m_bStopped;
    uint8_t m_bLoop;
    uint8_t m_bStreamed;
    uint8_t m_b3D;
    uint8_t m_bMusic;
    IDirectSoundBuffer* m_pBuffer;
    IDirectSoundNotify* m_pNotify;
    HANDLE m_hEvents[EVENT_COUNT];
    uint32_t m_uEventCount;
    uint32_t m_uBufferSize;
    uint32_t m_uStreamPosition;
};
