// The game's fixed sounds and those the scene scripts play, synthesised.
#include "tools/mkdemo/synth.h"

#include <cmath>

namespace mkdemo
{
namespace
{
// Equal temperament: 12 semitones double the frequency, so 0 gives 440 Hz, 12 gives 880 Hz and 3
// about 523 Hz.
float Note(int semitonesFromA4)
{
    return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f);
}

// A loop of seconds: chords as arpeggios, every note ending before the loop point.
Sound Loop(DemoSet& set, const std::string& name, float seconds, const std::vector<std::vector<int>>& chords)
{
    Random random(DemoSet::Seed(name));
    Sound s(seconds);
    // The chords share the time equally: four chords in 8 seconds get 2 seconds each. Every chord
    // needs at least one note, since its first note is the bass and its size is the divisor below.
    float bar = seconds / float(chords.size());
    for (size_t c = 0; c < chords.size(); c++)
    {
        float start = bar * float(c);
        // The bass holds the chord's first note two octaves down for nearly the whole bar.
        s.Tone(start, bar * 0.95f, Note(chords[c][0] - 24), Note(chords[c][0] - 24), 0.18f, 0.02f, 0.3f);
        int steps = 8;
        for (int k = 0; k < steps; k++)
        {
            // Cycles through the chord and goes up an octave in the second half: {-9, -5, -2}
            // plays -9, -5, -2, -9, 7, 10, 3, 7.
            int n = chords[c][size_t(k) % chords[c].size()] + (k >= 4 ? 12 : 0);
            float t = start + bar * float(k) / float(steps);
            // Each note lasts 1.6 steps, so it rings on under the next one.
            s.Tone(t, bar / float(steps) * 1.6f, Note(n), Note(n), 0.12f + 0.03f * random.Uniform(), 0.005f,
                   0.15f);
        }
    }
    (void)set;
    return s;
}
} // namespace

// Each block mixes its voices into a fresh Sound and adds the encoded bytes under a file name. The
// extension goes with the encoder called, so change both together.
MKDEMO_AREA("sounds")
{
    {
        Random r(DemoSet::Seed("button.ogg"));
        Sound s(0.12f);
        s.Tone(0, 0.08f, 1400, 700, 0.5f, 0.002f, 0.05f);
        s.Noise(r, 0, 0.03f, 0.3f, 0.2f, 0.001f, 0.02f);
        set.AddFile("button.ogg", s.Ogg());
    }
    {
        Random r(DemoSet::Seed("take.wav"));
        Sound s(0.4f);
        s.Tone(0, 0.35f, 400, 1000, 0.4f, 0.01f, 0.15f);
        s.Noise(r, 0, 0.3f, 0.15f, 0.7f, 0.05f, 0.2f);
        set.AddFile("take.wav", s.Wav());
    }
    {
        Sound s(0.3f);
        s.Tone(0, 0.12f, 660, 660, 0.4f);
        s.Tone(0.1f, 0.18f, 990, 990, 0.4f);
        set.AddFile("new_inventory.wav", s.Wav());
    }
    {
        Random r(DemoSet::Seed("thunder.wav"));
        Sound s(2.0f);
        s.Noise(r, 0, 0.15f, 0.9f, 0.3f, 0.002f, 0.1f);
        // The long, dull rumble starts under the short, bright crack and ends at 1.95 seconds,
        // inside the 2 second buffer.
        s.Noise(r, 0.05f, 1.9f, 0.8f, 0.97f, 0.05f, 1.5f);
        set.AddFile("thunder.wav", s.Wav());
    }
    set.AddFile("10.ogg",
                Loop(set, "10.ogg", 8.0f, {{-9, -5, -2}, {-7, -4, 0}, {-5, -2, 2}, {-7, -3, 0}}).Ogg());
    set.AddFile(
        "music_scene.ogg",
        Loop(set, "music_scene.ogg", 8.0f, {{-12, -8, -5}, {-7, -3, 0}, {-10, -7, -3}, {-5, -1, 2}}).Ogg());
    {
        Sound s(0.35f);
        s.Tone(0, 0.12f, Note(3), Note(3), 0.35f);
        s.Tone(0.1f, 0.22f, Note(10), Note(10), 0.35f);
        set.AddFile("use.wav", s.Wav());
    }
    {
        Sound s(0.4f);
        s.Tone(0, 0.35f, 220, 150, 0.35f, 0.005f, 0.1f);
        // The second tone lies 13 Hz above the first, narrowing to 8 Hz, which makes the pair beat
        // roughly.
        s.Tone(0, 0.35f, 233, 158, 0.25f, 0.005f, 0.1f);
        set.AddFile("wrong.wav", s.Wav());
    }
    {
        Sound s(1.2f);
        int notes[4] = {3, 7, 10, 15};
        // Notes start 0.15 seconds apart and overlap slightly; the last starts at 0.45 and rings
        // until 1.15, just inside the buffer.
        for (int i = 0; i < 4; i++)
            s.Tone(0.15f * float(i), i == 3 ? 0.7f : 0.2f, Note(notes[i]), Note(notes[i]), 0.3f, 0.005f,
                   0.1f);
        set.AddFile("win.wav", s.Wav());
    }
    {
        Sound s(0.08f);
        s.Tone(0, 0.06f, 1500, 1500, 0.3f, 0.002f, 0.03f);
        set.AddFile("blip.wav", s.Wav());
    }
}
} // namespace mkdemo
