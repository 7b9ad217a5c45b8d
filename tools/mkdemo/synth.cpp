/*
 * Synthesises sound by adding voices into a buffer of float samples and converts that to 16-bit
 * PCM only when a file is encoded. Tones, noise and babble add to what is already there, so voices
 * may overlap and come in any order, and all take their fades from one envelope. The buffer's
 * length is fixed at construction, and whatever reaches past its end is cut off. Encoding leaves
 * the buffer unchanged, so one sound can be written in both formats.
 */
#include "tools/mkdemo/synth.h"

#include "tools/lib/oggwriter.h"
#include "tools/lib/wavwriter.h"

#include <algorithm>
#include <cmath>

namespace mkdemo
{
namespace
{
const float TWO_PI = 6.28318530718f;
}

Sound::Sound(float seconds, int rate)
    : m_Rate(rate), m_Samples(size_t(std::lround(seconds * float(rate))), 0.0f)
{
}

// Returns the gain at t seconds into a voice, 0 outside it. With length 0.1, attack 0.005 and
// release 0.05 it is 0.5 at both 0.0025 and 0.075. A ramp of zero length is skipped, which also
// avoids dividing by it.
float Sound::Envelope(float t, float length, float attack, float release) const
{
    if (t < 0 || t > length)
        return 0;
    float e = 1;
    if (attack > 0 && t < attack)
        e = t / attack;
    // The smaller ramp wins where attack and release overlap in a short voice.
    if (release > 0 && length - t < release)
        e = std::min(e, (length - t) / release);
    return e;
}

void Sound::Tone(float start, float length, float f0, float f1, float amplitude, float attack, float release)
{
    // A negative start is moved to 0, so the voice is shifted rather than cropped.
    size_t first = size_t(std::max(0L, std::lround(start * float(m_Rate))));
    size_t count = size_t(std::lround(length * float(m_Rate)));
    double phase = 0;
    for (size_t i = 0; i < count && first + i < m_Samples.size(); i++)
    {
        float t = float(i) / float(m_Rate);
        float f = f0 + (f1 - f0) * (t / length);
        // Phase is summed in cycles, sample by sample, because the frequency changes; the sine of
        // frequency times time would glide too far.
        phase += double(f) / m_Rate;
        m_Samples[first + i] +=
            amplitude * Envelope(t, length, attack, release) * float(std::sin(TWO_PI * phase));
    }
}

void Sound::Noise(Random& random, float start, float length, float amplitude, float smoothing, float attack,
                  float release)
{
    size_t first = size_t(std::max(0L, std::lround(start * float(m_Rate))));
    size_t count = size_t(std::lround(length * float(m_Rate)));
    float state = 0;
    for (size_t i = 0; i < count && first + i < m_Samples.size(); i++)
    {
        float t = float(i) / float(m_Rate);
        float white = random.Uniform() * 2 - 1;
        // One-pole low-pass: smoothing 0.7 keeps 70% of the old state and takes 30% of the new
        // value.
        state = state * smoothing + white * (1 - smoothing);
        // Makes up for the level lost in the filter: 0.7 gives about 3.3, while 0.97 would give 20
        // and is held to 6 below.
        float gain = 1.0f / std::max(0.05f, 1 - smoothing);
        m_Samples[first + i] +=
            amplitude * Envelope(t, length, attack, release) * state * std::min(gain, 6.0f);
    }
}

void Sound::Babble(Random& random, float start, float length, float pitch)
{
    static const float formants[5][2] = {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {440, 1020}};
    float t = start;
    // No syllable starts in the last 0.08 seconds, so the 0.06 seconds of fades always fit, and a
    // shorter babble adds nothing.
    while (t < start + length - 0.08f)
    {
        float syllable = random.Range(0.09f, 0.2f);
        syllable = std::min(syllable, start + length - t);
        const float* f = formants[random.Below(5)];
        float p0 = pitch * random.Range(0.9f, 1.15f), p1 = pitch * random.Range(0.85f, 1.1f);
        size_t first = size_t(std::lround(t * float(m_Rate)));
        size_t count = size_t(std::lround(syllable * float(m_Rate)));
        double phase = 0;
        for (size_t i = 0; i < count && first + i < m_Samples.size(); i++)
        {
            float u = float(i) / float(m_Rate);
            float p = p0 + (p1 - p0) * (u / syllable);
            phase += double(p) / m_Rate;
            // A buzz of harmonics, weighted by their closeness to the two formants.
            float s = 0;
            for (int h = 1; h <= 12; h++)
            {
                float fh = p * float(h);
                // At a pitch of 120 Hz, harmonic 6 (720 Hz) is strong beside a formant at 730, and
                // harmonic 9 (1080 Hz) gets about half that beside 1090.
                float w = std::exp(-std::pow((fh - f[0]) / 180.0f, 2.0f)) +
                          0.5f * std::exp(-std::pow((fh - f[1]) / 250.0f, 2.0f));
                s += w * float(std::sin(TWO_PI * phase * h));
            }
            m_Samples[first + i] += 0.25f * Envelope(u, syllable, 0.02f, 0.04f) * s;
        }
        t += syllable + random.Range(0.02f, 0.07f);
    }
}

namespace
{
std::vector<int16_t> ToPcm(const std::vector<float>& samples)
{
    std::vector<int16_t> pcm(samples.size());
    // Summed voices can pass 1. Without the clamp a sum of 1.3 would become 41600, beyond the
    // 16-bit range.
    for (size_t i = 0; i < samples.size(); i++)
        pcm[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32000.0f));
    return pcm;
}
} // namespace

std::vector<uint8_t> Sound::Wav() const
{
    std::vector<int16_t> pcm = ToPcm(m_Samples);
    // The size here is in bytes, two per sample, whereas Ogg passes the number of samples.
    return WriteWav(1, uint32_t(m_Rate), 16, pcm.data(), pcm.size() * 2);
}

std::vector<uint8_t> Sound::Ogg() const
{
    std::vector<int16_t> pcm = ToPcm(m_Samples);
    return EncodeOggVorbis(1, m_Rate, pcm.data(), pcm.size(), 0.3f);
}
} // namespace mkdemo
