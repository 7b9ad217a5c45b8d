#pragma once
// Internal to the platform layer: the software mixer behind the DirectSound stand-in. It mixes
// every playing secondary buffer into 44100 Hz 16-bit stereo, either in the SDL audio callback,
// on a clock thread when there is no real device, or on demand for tests.

#include "platform/dsound.h"

#include <atomic>
#include <mutex>
#include <vector>

constexpr DWORD kMixRate = 44100;

// The state of one secondary buffer. Guarded by MixerMutex().
struct MixVoice
{
    WAVEFORMATEX format = {};
    DWORD flags = 0;
    std::vector<BYTE> data; // dwBufferBytes; Lock hands out pointers into it
    DWORD frames = 0;       // whole frames in data
    // Written under MixerMutex(); GetStatus reads them without it, as the sound thread asks
    // every voice at every pass and must not queue behind a mix.
    std::atomic<bool> playing{false};
    std::atomic<bool> looping{false};
    DWORD frame = 0; // play cursor, in frames
    DWORD phase = 0; // fraction of the next frame, in units of 1 / kMixRate
    LONG volume = 0; // hundredths of a decibel
    LONG pan = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    std::vector<DSBPOSITIONNOTIFY> notifies;
};

// The one lock of the mixer: every buffer method and every mix pass hold it. It is never held
// while engine code runs.
std::mutex& MixerMutex();

// Adds or removes a voice from the mix (the caller holds MixerMutex()).
void MixerAddVoice(MixVoice* voice);
void MixerRemoveVoice(MixVoice* voice);

// Recomputes the two channel gains after volume or pan changed.
void MixerUpdateGains(MixVoice* voice);

// Stops a voice and fires its stop notifications (the caller holds MixerMutex()).
void MixerStopVoice(MixVoice* voice);

// Opens the output when the first device is created and closes it with the last.
// Without a usable audio device the mixer runs on a clock thread at the same rate.
void MixerAcquireOutput();
void MixerReleaseOutput();
