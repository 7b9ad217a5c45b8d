// What the DirectSound mixer plays: resampling, volume, pan, clipping, ends of buffers.
#include "dsound_fixture.h"

#include <cmath>
#include <numbers>

namespace
{
using DirectSoundMixer = DirectSoundTest;

// Mono samples rounded to the nearest integer. The amplitude must fit in 16 bits. With a whole
// number of periods, such as 440 Hz over one second, the result loops without a jump.
std::vector<int16_t> Sine(double hz, DWORD rate, DWORD frames, double amplitude)
{
    std::vector<int16_t> s(frames);
    for (DWORD i = 0; i < frames; ++i)
        s[i] = int16_t(std::lrint(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate)));
    return s;
}

// Upward zero crossings of one channel.
int Crossings(const std::vector<int16_t>& stereo, int channel)
{
    int n = 0;
    // Starts at the second frame because each sample is compared with the one two places back, the
    // same channel's previous sample.
    for (size_t i = 2 + channel; i < stereo.size(); i += 2)
        if (stereo[i - 2] < 0 && stereo[i] >= 0)
            ++n;
    return n;
}

TEST_F(DirectSoundMixer, ToneAt22050MonoComesOutAtTheSamePitchAt44100Stereo)
{
    const std::vector<int16_t> tone = Sine(440, 22050, 22050, 10000);
    IDirectSoundBuffer* b = Make16(22050, 1, tone);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    const std::vector<int16_t> out = Mix(44100);
    // The tone begins at 0 with no negative sample before it, so the first rise is not counted;
    // the tolerance of 1 allows for that.
    EXPECT_NEAR(Crossings(out, 0), 440, 1);
    EXPECT_NEAR(Crossings(out, 1), 440, 1);
    // Linear resampling: even frames are the source samples, odd ones the mean of two.
    for (DWORD k = 0; k + 2 < 44100; k += 2)
    {
        // The bound on k keeps tone[j + 1] in range: the last k is 44096, so j + 1 is 22049, the
        // final sample. The 0.51 tolerance accepts a mean ending in .5 rounded either way.
        const DWORD j = k / 2;
        ASSERT_EQ(out[2 * k], tone[j]) << k;
        ASSERT_EQ(out[2 * k + 1], tone[j]) << k;
        ASSERT_NEAR(out[2 * (k + 1)], (tone[j] + tone[j + 1]) / 2.0, 0.51) << k;
    }
    // A second exactly.
    EXPECT_EQ(PlayCursor(b), 0u);
}

TEST_F(DirectSoundMixer, PositionAdvancesByTheBufferRateExactly)
{
    // 441 output frames are a hundredth of a second. Fractions round down: at 11025 Hz that is
    // 110.25 frames, so the cursor shows 11025 + 110.
    for (DWORD rate : {8000u, 11025u, 22050u, 44100u, 48000u, 96000u})
    {
        // Longer than the 96960 frames used at the highest rate, so a buffer played once does not
        // reach its end.
        IDirectSoundBuffer* b = Make(PcmFormat(rate, 2, 16), 200000 * 4);
        ASSERT_TRUE(b);
        ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
        TestSoundMix(nullptr, 44100);
        EXPECT_EQ(PlayCursor(b), rate * 4) << rate;
        TestSoundMix(nullptr, 441);
        EXPECT_EQ(PlayCursor(b), (rate + rate / 100) * 4) << rate;
        b->Stop();
    }
}

// A volume and pan setting with the factor each output channel must get.
struct GainCase
{
    LONG volume;
    LONG pan;
    double left; // expected factor of the left channel
    double right;
};

// Pan only attenuates the far side: 1000 lowers the left by 10 dB and leaves the right alone.
// Volume multiplies on top, so {-600, 1000} gives 20000 * 0.501 * 0.316, about 3170, on the left
// and 10024 on the right.
TEST_F(DirectSoundMixer, VolumeAndPanScaleTheChannelsInHundredthsOfADecibel)
{
    // Amplitude is 10^(dB / 20), and the setting is in hundredths of a decibel, hence the divisor
    // 2000.
    const double m6 = std::pow(10.0, -600 / 2000.0);   // -6 dB
    const double m10 = std::pow(10.0, -1000 / 2000.0); // -10 dB
    const GainCase cases[] = {
        {0, 0, 1, 1},
        {-600, 0, m6, m6},
        {0, 1000, m10, 1},
        {0, -1000, 1, m10},
        {-600, 1000, m6 * m10, m6},
        {-10000, 0, 0, 0},
        {0, DSBPAN_RIGHT, 0, 1},
        {0, DSBPAN_LEFT, 1, 0},
    };
    // A constant level makes any output frame equal to the gain times 20000, whatever the
    // position.
    const std::vector<int16_t> level(1000, 20000);
    for (const GainCase& c : cases)
    {
        IDirectSoundBuffer* b = Make16(44100, 1, level);
        ASSERT_TRUE(b);
        ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(b->SetPan(c.pan), DS_OK);
        LONG v = 1, p = 1;
        EXPECT_EQ(b->GetVolume(&v), DS_OK);
        EXPECT_EQ(b->GetPan(&p), DS_OK);
        EXPECT_EQ(v, c.volume);
        EXPECT_EQ(p, c.pan);
        ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        const std::vector<int16_t> out = Mix(100);
        EXPECT_NEAR(out[100], 20000 * c.left, 1) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[101], 20000 * c.right, 1) << c.volume << " " << c.pan;
        // Silences this voice before the next case, which would otherwise be mixed with it.
        b->Stop();
    }
}

TEST_F(DirectSoundMixer, FormatsAreReadAsSignedSamples)
{
    // 8-bit samples are unsigned around 0x80; stereo keeps its channels apart.
    IDirectSoundBuffer* b8 = Make(PcmFormat(44100, 2, 8), 64);
    ASSERT_TRUE(b8);
    std::vector<BYTE> bytes(64);
    for (size_t i = 0; i < bytes.size(); i += 2)
    {
        // 0xC0 is 0x80 + 64 and 0x40 is 0x80 - 64, so the channels become 64 * 256 = 16384 and
        // -16384.
        bytes[i] = 0xC0;
        bytes[i + 1] = 0x40;
    }
    Write(b8, 0, bytes.data(), 64);
    ASSERT_EQ(b8->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::vector<int16_t> out = Mix(10);
    EXPECT_EQ(out[4], 64 * 256);
    EXPECT_EQ(out[5], -64 * 256);
    b8->Stop();

    IDirectSoundBuffer* b16 = Make16(44100, 2, {1000, -2000, 1000, -2000, 1000, -2000});
    ASSERT_TRUE(b16);
    ASSERT_EQ(b16->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    out = Mix(2);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], -2000);
}

TEST_F(DirectSoundMixer, VoicesAreSummedWithClipping)
{
    const struct
    {
        int16_t a, b, sum;
    } cases[] = {{1000, 2000, 3000}, {30000, 30000, 32767}, {-30000, -30000, -32768}, {30000, -30000, 0}};
    // 30000 + 30000 = 60000 must clamp to 32767, not wrap to a negative number. The last pair
    // cancels to 0.
    for (const auto& c : cases)
    {
        IDirectSoundBuffer* a = Make16(44100, 1, std::vector<int16_t>(100, c.a));
        IDirectSoundBuffer* b = Make16(44100, 1, std::vector<int16_t>(100, c.b));
        ASSERT_TRUE(a && b);
        a->Play(0, 0, DSBPLAY_LOOPING);
        b->Play(0, 0, DSBPLAY_LOOPING);
        const std::vector<int16_t> out = Mix(4);
        EXPECT_EQ(out[2], c.sum);
        EXPECT_EQ(out[3], c.sum);
        a->Stop();
        b->Stop();
    }
}

TEST_F(DirectSoundMixer, StatusIsPlayingFromPlayUntilTheEndOfAOnceBuffer)
{
    IDirectSoundBuffer* b = Make16(44100, 1, std::vector<int16_t>(100, 5000));
    ASSERT_TRUE(b);
    EXPECT_EQ(Status(b), 0u);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING); // before any mixing
    // Leaves exactly one of the 100 frames, so the buffer must still count as playing.
    std::vector<int16_t> out = Mix(99);
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING);
    EXPECT_EQ(PlayCursor(b), 99u * 2);
    // The first frame is the last of the buffer and the other nine are silence. Reaching the end
    // also stops the buffer and rewinds the cursor to 0.
    out = Mix(10);
    EXPECT_EQ(out[0], 5000);
    for (size_t i = 2; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0) << i;
    EXPECT_EQ(Status(b), 0u);
    EXPECT_EQ(PlayCursor(b), 0u);

    // Playing it again plays it from the start.
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Mix(1)[0], 5000);
}

TEST_F(DirectSoundMixer, LoopingBufferWrapsAndStopKeepsThePosition)
{
    std::vector<int16_t> ramp(100);
    for (int i = 0; i < 100; ++i)
        ramp[size_t(i)] = int16_t(i * 100);
    IDirectSoundBuffer* b = Make16(44100, 1, ramp);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // 130 frames are one full pass and 30 more, so output frame 100 is source frame 0 again and
    // the cursor ends at frame 30.
    std::vector<int16_t> out = Mix(130);
    EXPECT_EQ(out[2 * 99], 9900);
    EXPECT_EQ(out[2 * 100], 0);
    EXPECT_EQ(out[2 * 129], 2900);
    EXPECT_EQ(PlayCursor(b), 30u * 2);

    ASSERT_EQ(b->Stop(), DS_OK);
    EXPECT_EQ(Status(b), 0u);
    EXPECT_EQ(Mix(5)[0], 0);
    EXPECT_EQ(PlayCursor(b), 30u * 2);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Play does not rewind after Stop: frame 30 holds 30 * 100 = 3000.
    EXPECT_EQ(Mix(1)[0], 3000);

    // Playing a playing buffer changes nothing but the loop flag.
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING);
    EXPECT_EQ(PlayCursor(b), 31u * 2);

    // Byte 103 lies in the middle of frame 51 and becomes 102. The buffer is 200 bytes long, so
    // position 200 is refused below.
    ASSERT_EQ(b->SetCurrentPosition(51 * 2 + 1), DS_OK); // rounded down to the frame
    EXPECT_EQ(PlayCursor(b), 51u * 2);
    EXPECT_EQ(Mix(1)[0], 5100);
    EXPECT_EQ(b->SetCurrentPosition(200), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundMixer, StoppedAndNewBuffersAreSilent)
{
    IDirectSoundBuffer* a = Make(PcmFormat(44100, 1, 16), 1000);
    IDirectSoundBuffer* b = Make(PcmFormat(22050, 2, 8), 1000);
    ASSERT_TRUE(a && b);
    a->Play(0, 0, DSBPLAY_LOOPING);
    b->Play(0, 0, DSBPLAY_LOOPING);
    // Neither buffer was written to, so new memory must hold silence in its own format, which is
    // 0x80 rather than 0 for 8-bit samples. 600 frames also take the 500-frame buffer past its
    // wrap.
    for (int16_t s : Mix(600))
        ASSERT_EQ(s, 0);
}
} // namespace
