#pragma once
// Sound synthesis for the demo data: mono 16-bit sounds built from tones, noise and envelopes,
// written as WAV or Ogg Vorbis (the Ogg stream serial is fixed by the kit).

#include "tools/mkdemo/mkdemo.h"

#include <cstdint>
#include <vector>

namespace mkdemo
{
class Sound
{
public:
    explicit Sound(float seconds, int rate = 22050);

    int Rate() const { return m_Rate; }
    size_t Length() const { return m_Samples.size(); }
    float Seconds() const { return float(m_Samples.size()) / float(m_Rate); }

    // Mixes a sine tone gliding from f0 to f1 Hz between start and start + length seconds,
    // shaped by attack and release ramps (seconds).
    void Tone(float start, float length, float f0, float f1, float amplitude, float attack = 0.005f,
              float release = 0.05f);
    // Mixes noise, low-passed by smoothing (0 white .. 0.99 dull), with the same envelope.
    void Noise(Random& random, float start, float length, float amplitude, float smoothing,
               float attack = 0.005f, float release = 0.05f);
    // Syllables of a voice-like babble: short vowel formants with pitch contours.
    void Babble(Random& random, float start, float length, float pitch);

    std::vector<uint8_t> Wav() const;
    std::vector<uint8_t> Ogg() const;

private:
    float Envelope(float t, float length, float attack, float release) const;
    int m_Rate;
    std::vector<float> m_Samples;
};
} // namespace mkdemo
