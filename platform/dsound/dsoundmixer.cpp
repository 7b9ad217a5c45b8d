/*
 * Resamples each playing voice to kMixRate, sums the voices in a float buffer and turns the sum
 * into 16-bit stereo. The SDL callback, the clock thread and TestSoundMix all go through MixFrames
 * under MixerMutex(), which also guards the voice list. The first MixerAcquireOutput starts either
 * SDL or the clock thread, and the last MixerReleaseOutput ends it. The list holds bare pointers,
 * so a voice has to be removed before it is destroyed.
 */
#include "platform/dsound/dsoundmixer.h"
#include "platform/testing.h"
#include "platform/winbase.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <thread>

namespace
{
struct MixerState
{
    std::vector<MixVoice*> voices;
    std::vector<float> scratch;
    bool manual = false; // tests mix on demand; the output stays silent
    DWORD signals = 0;   // position notifications fired and voices that reached their end

    int outputRefs = 0;
    bool sdlAudio = false;
    SDL_AudioDeviceID device = 0;

    std::thread clock;
    std::mutex clockMutex;
    std::condition_variable clockWake;
    bool clockStop = false;
};

MixerState& State()
{
    static MixerState s;
    return s;
}

// Serialises opening and closing the output; never taken inside MixerMutex().
std::mutex& OutputMutex()
{
    static std::mutex m;
    return m;
}

// Gives both widths the same 16-bit scale: unsigned 8-bit samples centre on 128, so 0 becomes
// -32768 and 255 becomes 32512. Mono goes to both sides.
void ReadFrame(const MixVoice* v, DWORD frame, float& left, float& right)
{
    const BYTE* p = v->data.data() + size_t(frame) * v->format.nBlockAlign;
    if (v->format.wBitsPerSample == 8)
    {
        left = float((int(p[0]) - 128) * 256);
        right = v->format.nChannels == 2 ? float((int(p[1]) - 128) * 256) : left;
    }
    else
    {
        int16_t s[2];
        std::memcpy(&s[0], p, 2);
        left = s[0];
        if (v->format.nChannels == 2)
        {
            std::memcpy(&s[1], p + 2, 2);
            right = s[1];
        }
        else
            right = left;
    }
}

// Moves the play cursor one frame on, signalling the offsets it passes.
void AdvanceFrame(MixVoice* v)
{
    const DWORD align = v->format.nBlockAlign;
    const DWORD from = v->frame * align;
    ++v->frame;
    const DWORD to = v->frame * align;
    // The range is half open, so neighbouring frames never fire the same offset twice: with 4-byte
    // frames, frame 10 covers offsets 40 to 43.
    for (const DSBPOSITIONNOTIFY& n : v->notifies)
        if (n.dwOffset != DSBPN_OFFSETSTOP && n.dwOffset >= from && n.dwOffset < to)
        {
            SetEvent(n.hEventNotify);
            ++State().signals;
        }
    if (v->frame >= v->frames)
    {
        v->frame = 0;
        if (!v->looping)
        {
            // Drops the leftover fraction, so that playing again starts exactly on frame 0.
            v->phase = 0;
            MixerStopVoice(v);
            ++State().signals;
        }
    }
}

// phase counts in units of 1 / kMixRate of a source frame. At 22050 Hz it runs 0, 22050, then
// 44100, which wraps and moves the cursor: two output frames for each source frame, the second
// halfway to the next.
void MixVoiceInto(MixVoice* v, float* acc, DWORD count)
{
    const DWORD rate = v->format.nSamplesPerSec;
    for (DWORD k = 0; k < count && v->playing; ++k)
    {
        DWORD next = v->frame + 1;
        // The last frame blends into the first when looping, and otherwise into itself, so nothing
        // is read past the end.
        if (next >= v->frames)
            next = v->looping ? 0 : v->frame;
        float l0, r0, l1, r1;
        ReadFrame(v, v->frame, l0, r0);
        ReadFrame(v, next, l1, r1);
        const float t = float(v->phase) / float(kMixRate);
        acc[2 * k] += (l0 + (l1 - l0) * t) * v->gainLeft;
        acc[2 * k + 1] += (r0 + (r1 - r0) * t) * v->gainRight;

        v->phase += rate;
        // A source faster than kMixRate passes several frames for one output frame; stepping
        // singly keeps their notifications from being skipped.
        while (v->phase >= kMixRate && v->playing)
        {
            v->phase -= kMixRate;
            AdvanceFrame(v);
        }
    }
}

// Mixes count frames into out (may be null) and advances every playing voice by exactly that.
// The caller holds MixerMutex().
void MixFrames(int16_t* out, DWORD count)
{
    MixerState& s = State();
    if (s.scratch.size() < size_t(count) * 2)
        s.scratch.resize(size_t(count) * 2);
    float* acc = s.scratch.data();
    std::fill(acc, acc + size_t(count) * 2, 0.0f);
    for (MixVoice* v : s.voices)
        if (v->playing)
            MixVoiceInto(v, acc, count);
    // The voices have already advanced and signalled by here; only the conversion is left out.
    if (!out)
        return;
    for (size_t i = 0; i < size_t(count) * 2; ++i)
    {
        // Several loud voices can exceed 16 bits: 30000 + 10000 is held at 32767 instead of
        // wrapping.
        const long x = std::lrint(acc[i]);
        out[i] = int16_t(std::clamp(x, -32768L, 32767L));
    }
}

void AudioCallback(void*, Uint8* stream, int len)
{
    // Four bytes a frame: two channels of two bytes.
    const DWORD count = DWORD(len / 4);
    std::lock_guard<std::mutex> lock(MixerMutex());
    if (State().manual)
        std::memset(stream, 0, size_t(len));
    else
        MixFrames(reinterpret_cast<int16_t*>(stream), count);
}

// Without a device the voices still play: this thread advances them with the real clock.
void ClockThread()
{
    MixerState& s = State();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    uint64_t carry = 0; // frames * 1e9 not yet mixed
    std::unique_lock<std::mutex> wait(s.clockMutex);
    while (!s.clockStop)
    {
        s.clockWake.wait_for(wait, std::chrono::milliseconds(2));
        if (s.clockStop)
            break;
        const auto now = Clock::now();
        uint64_t ns = uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count());
        last = now;
        ns = std::min<uint64_t>(ns, 200000000); // after a stall, do not rush to catch up
        // Keeps the remainder so that rounding loses no time: 2 ms gives 88.2 frames, so 88 are
        // mixed and the 0.2 carries over.
        carry += ns * kMixRate;
        const DWORD count = DWORD(carry / 1000000000u);
        carry %= 1000000000u;
        if (count == 0)
            continue;
        std::lock_guard<std::mutex> lock(MixerMutex());
        if (!s.manual)
            MixFrames(nullptr, count);
    }
}

bool OpenSdlOutput(MixerState& s)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    // The dummy driver plays nothing, so it counts as no device and the clock thread takes over.
    if (!driver || std::strcmp(driver, "dummy") == 0)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_AudioSpec want = {};
    want.freq = int(kMixRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = AudioCallback;
    SDL_AudioSpec have = {};
    // Allowing no changes makes SDL convert to the device's format, so the callback can rely on
    // the one in want.
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s.device == 0)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.sdlAudio = true;
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}
} // namespace

std::mutex& MixerMutex()
{
    static std::mutex m;
    return m;
}

void MixerAddVoice(MixVoice* voice)
{
    State().voices.push_back(voice);
}

void MixerRemoveVoice(MixVoice* voice)
{
    std::vector<MixVoice*>& v = State().voices;
    v.erase(std::remove(v.begin(), v.end(), voice), v.end());
}

// Positive pan quietens the left side, negative the right; neither boosts the other. A volume of
// -2000 (-20 dB) gives a gain of 0.1.
void MixerUpdateGains(MixVoice* voice)
{
    const float gain = float(std::pow(10.0, voice->volume / 2000.0));
    const float side = float(std::pow(10.0, -std::abs(voice->pan) / 2000.0));
    voice->gainLeft = voice->pan > 0 ? gain * side : gain;
    voice->gainRight = voice->pan < 0 ? gain * side : gain;
}

void MixerStopVoice(MixVoice* voice)
{
    // An already stopped voice does not fire its stop events again.
    if (!voice->playing)
        return;
    voice->playing = false;
    for (const DSBPOSITIONNOTIFY& n : voice->notifies)
        if (n.dwOffset == DSBPN_OFFSETSTOP)
            SetEvent(n.hEventNotify);
}

void MixerAcquireOutput()
{
    std::lock_guard<std::mutex> lock(OutputMutex());
    MixerState& s = State();
    if (s.outputRefs++ > 0)
        return;
    if (OpenSdlOutput(s))
        return;
    s.clockStop = false;
    s.clock = std::thread(ClockThread);
}

void MixerReleaseOutput()
{
    std::lock_guard<std::mutex> lock(OutputMutex());
    MixerState& s = State();
    if (s.outputRefs == 0 || --s.outputRefs > 0)
        return;
    if (s.sdlAudio)
    {
        // Closing waits for a running callback, which needs MixerMutex(); holding that mutex here
        // would deadlock.
        SDL_CloseAudioDevice(s.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.device = 0;
        s.sdlAudio = false;
    }
    if (s.clock.joinable())
    {
        {
            // The inner scope frees clockMutex before the join, as the thread must retake it to
            // leave its wait.
            std::lock_guard<std::mutex> wake(s.clockMutex);
            s.clockStop = true;
        }
        s.clockWake.notify_all();
        s.clock.join();
    }
}

void TestSoundSetManual(bool manual)
{
    std::lock_guard<std::mutex> lock(MixerMutex());
    State().manual = manual;
}

DWORD TestSoundMix(SHORT* out, DWORD frames)
{
    std::lock_guard<std::mutex> lock(MixerMutex());
    // Restarts the count, so the result covers this call alone.
    State().signals = 0;
    MixFrames(out, frames);
    return State().signals;
}

DWORD TestSoundBufferCount()
{
    std::lock_guard<std::mutex> lock(MixerMutex());
    return DWORD(State().voices.size());
}
