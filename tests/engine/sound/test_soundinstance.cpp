// Voices: static and streamed buffers, refills, takeover, volume, pan and 3D placement.
#include "engine/sound/csoundinstance2d.h"
#include "engine/sound/csoundinstance3d.h"
#include "soundfixture.h"
#include "support/logcapture.h"

#include <cmath>
#include <limits>

namespace
{
using SoundInstance = SoundTest;

// No sample is 0, so sound can be told from silence. The values run from 100 to 10090 and repeat
// after 1000 frames.
std::vector<int16_t> Ramp(size_t frames)
{
    std::vector<int16_t> s(frames);
    for (size_t i = 0; i < frames; ++i)
        s[i] = int16_t(100 + (i % 1000) * 10);
    return s;
}

// A sound file whose reads all fail, as a broken Ogg stream's do.
class CFailingSoundFile : public CSoundFile
{
public:
    explicit CFailingSoundFile(uint32_t size) : m_uSize(size)
    {
        m_Format = {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    }
    void Load(CFile*) override {}
    void Close() override {}
    uint32_t GetSize() override { return m_uSize; }
    uint32_t GetMemorySize() override { return 0; }
    const uint8_t* GetBytes(uint32_t, uint32_t) override { return nullptr; }

private:
    uint32_t m_uSize;
};

// 16-bit mono at 22050 Hz: a quarter of a second is 5512 frames.
constexpr size_t kQuarter = 5512;

TEST_F(SoundInstance, StaticVoiceHoldsThePcmAndStopsAtItsEnd)
{
    const std::vector<int16_t> pcm = Ramp(3000);
    CSound* sound = MakeSound16(1, 22050, pcm, false);
    CSoundInstance* voice = sound->Play(1.0f, false, 0.0f, 0.0f);
    ASSERT_NE(voice, nullptr);
    DWORD status = 0;
    voice->GetBuffer()->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);

    // 3000 frames at 22050 Hz last 6000 frames of the mix, so 6400 run past the end. Each source
    // frame becomes two stereo output frames, four values, which is why out[4 * s] is its first
    // left sample.
    const std::vector<int16_t> out = Play(voice, 6400);
    for (size_t s = 0; s < 3000; ++s)
        ASSERT_EQ(out[4 * s], pcm[s]) << s; // two output frames per source frame
    EXPECT_EQ(out[4 * 3000 + 4], 0);
    EXPECT_TRUE(voice->IsStopped());
    EXPECT_EQ(sound->GetPlayingCount(), 0u);
}

TEST_F(SoundInstance, StartTimeIsClampedToTheSoundAndFrameAligned)
{
    CSound* sound = MakeSound16(2, 22050, Ramp(2000), true); // 1000 stereo frames, 4000 bytes
    CSoundInstance* voice = sound->Play(1.0f, false, 0.0f, 0.0f);
    ASSERT_NE(voice, nullptr);
    voice->SetPosition(100.0f);
    EXPECT_EQ(voice->GetStreamPosition(), 4000u);
    // At 88200 bytes per second this falls inside a frame, and 88 is the last multiple of the
    // 4-byte frame before it. A start inside a frame would split or swap the samples of the two
    // channels.
    voice->SetPosition(0.00101f); // 89.08 bytes
    EXPECT_EQ(voice->GetStreamPosition(), 88u);
}

TEST_F(SoundInstance, StreamedVoiceStartsSilentAndWritesEachQuarterAheadOfTheCursor)
{
    const std::vector<int16_t> pcm = Ramp(7000);
    CSound* sound = MakeSound16(1, 22050, pcm, true);
    CSoundInstance* voice = sound->Play(1.0f, false, 0.0f, 0.0f);
    ASSERT_NE(voice, nullptr);

    // Three quarters of a second of the mix. After the silent buffer quarter the 7000 frames fill
    // one quarter and 1488 frames of the next, so the sound ends at source frame 12512 and the
    // rest of the run shows it stopping.
    const std::vector<int16_t> out = Play(voice, 2 * 22050 * 3 / 4);
    // One quarter of silence, the sound, then silence.
    for (size_t s = 0; s < kQuarter; ++s)
        ASSERT_EQ(out[4 * s], 0) << s;
    for (size_t s = 0; s < pcm.size(); ++s)
        ASSERT_EQ(out[4 * (kQuarter + s)], pcm[s]) << s;
    for (size_t s = kQuarter + pcm.size(); s < out.size() / 4; ++s)
        ASSERT_EQ(out[4 * s], 0) << s;

    // It ran out: stopped, and its whole buffer is silence for the next voice.
    EXPECT_TRUE(voice->IsStopped());
    void* p = nullptr;
    DWORD n = 0;
    ASSERT_EQ(voice->GetBuffer()->Lock(0, 4 * 2 * kQuarter, &p, &n, nullptr, nullptr, 0), DS_OK);
    const int16_t* s = static_cast<const int16_t*>(p);
    EXPECT_EQ(std::count(s, s + n / 2, 0), long(n / 2));
    voice->GetBuffer()->Unlock(p, n, nullptr, 0);
}

TEST_F(SoundInstance, LoopingStreamShorterThanAQuarterRepeatsItself)
{
    const std::vector<int16_t> pcm = Ramp(1000);
    CSound* sound = MakeSound16(1, 22050, pcm, true);
    CSoundInstance* voice = sound->Play(1.0f, true, 0.0f, 0.0f);
    ASSERT_NE(voice, nullptr);
    const std::vector<int16_t> out = Play(voice, 2 * 22050 * 2);
    // A quarter holds 5 repeats and 512 frames, so a refill has to join the end of the sound to
    // its start, and the next one has to go on at frame 512. Two seconds cover about eight
    // quarters, twice round the buffer.
    for (size_t s = kQuarter; s < out.size() / 4; ++s)
        ASSERT_EQ(out[4 * s], pcm[(s - kQuarter) % 1000]) << s;
    EXPECT_FALSE(voice->IsStopped());
}

TEST_F(SoundInstance, FailedReadsPlayAsSilenceAndTheStreamStillEnds)
{
    m_Files.push_back(std::make_unique<CMemFile>("broken.ogg", std::vector<uint8_t>()));
    CSound* sound = NEW CSound(m_pManager, m_Files.back().get(), new CFailingSoundFile(6000), true);
    m_Sounds.push_back(sound);
    CSoundInstance* voice = sound->Play(1.0f, false, 0.0f, 0.0f);
    ASSERT_NE(voice, nullptr);
    // 6000 bytes are 3000 frames, less than a quarter, so one second leaves time for the silent
    // first quarter, the failed reads and the stop.
    for (int16_t s : Play(voice, 2 * 22050))
        ASSERT_EQ(s, 0);
    EXPECT_TRUE(voice->IsStopped());

    // Looping, it goes round in silence instead of stopping.
    sound->KillInstances();
    CSoundInstance* loop = sound->Play(1.0f, true, 0.0f, 0.0f);
    ASSERT_NE(loop, nullptr);
    for (int16_t s : Play(loop, 2 * 22050 * 2))
        ASSERT_EQ(s, 0);
    EXPECT_FALSE(loop->IsStopped());
    // The position goes on and wraps at the size even though no read succeeds; if it stood still,
    // a voice that does not loop could not reach its end.
    EXPECT_LT(loop->GetStreamPosition(), 6000u);

    // A static voice of it is silent too.
    m_Files.push_back(std::make_unique<CMemFile>("broken.wav", std::vector<uint8_t>()));
    CSound* still = NEW CSound(m_pManager, m_Files.back().get(), new CFailingSoundFile(6000), false);
    m_Sounds.push_back(still);
    CSoundInstance* other = still->Play(1.0f, false, 0.0f, 0.0f);
    ASSERT_NE(other, nullptr);
    for (int16_t s : Play(other, 1000))
        ASSERT_EQ(s, 0);
}

struct LevelCase
{
    float soundVolume; // the manager's
    float volume;
    float pan;
    LONG dsVolume;
    LONG dsPan;
};

TEST_F(SoundInstance, VolumeAndPanReachTheBufferInTheEnginesScale)
{
    // A level v becomes 2500 x log10(v) hundredths of a decibel, truncated and held at -10000: 0.5
    // gives -752.6, so -752, and 0.75 gives -312. A pan p does the same with 1 - |p|, so 0.5 gives
    // 752 with the sign of its side, and -2 counts as full left.
    const LevelCase cases[] = {
        {1.0f, 1.0f, 0.0f, 0, 0},       {1.0f, 0.00005f, 0.0f, -10000, 0}, {0.75f, 1.0f, 0.0f, -312, 0},
        {1.0f, 1.0f, 0.5f, 0, 752},     {1.0f, 1.0f, -0.5f, 0, -752},      {1.0f, 1.0f, 1.0f, 0, 10000},
        {1.0f, 1.0f, -2.0f, 0, -10000}, {1.0f, 0.5f, 0.0f, -752, 0},
    };
    const std::vector<int16_t> level(2000, 20000);
    for (const LevelCase& c : cases)
    {
        m_pManager->SetSoundVolume(c.soundVolume);
        for (int i = 0; i < 12; ++i)
            m_pManager->Update();
        ASSERT_FLOAT_EQ(m_pManager->GetSoundVolume(), c.soundVolume);
        CSound* sound = MakeSound16(1, 44100, level, false);
        CSoundInstance* voice = sound->Play(c.volume, true, 0.0f, c.pan);
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(Volume(voice), c.dsVolume) << c.volume << " " << c.pan;
        EXPECT_EQ(Pan(voice), c.dsPan) << c.volume << " " << c.pan;

        // And what is heard: the opposite channel of the pan is attenuated.
        const std::vector<int16_t> out = Mix(10);
        // Hundredths of a decibel turn into amplitude as 10^(x / 2000): -752 gives about 0.42, so
        // 20000 is heard as about 8415. Values 10 and 11 are the left and right sample of frame 5.
        const double gain = std::pow(10.0, c.dsVolume / 2000.0);
        const double side = std::pow(10.0, -std::abs(c.dsPan) / 2000.0);
        EXPECT_NEAR(out[10], 20000 * gain * (c.dsPan > 0 ? side : 1), 1.5);
        EXPECT_NEAR(out[11], 20000 * gain * (c.dsPan < 0 ? side : 1), 1.5);
        sound->KillInstances();
    }
}

TEST_F(SoundInstance, MusicVoicesFollowTheMusicVolume)
{
    m_pManager->SetMusicVolume(0.5f);
    for (int i = 0; i < 6; ++i)
        m_pManager->Update();
    CSound* sound = MakeSound16(1, 22050, Ramp(500), false);
    CSoundInstance* voice = sound->Play(1.0f, true, 0.0f, 0.0f);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(Volume(voice), 0);
    // Until now the voice followed the sound volume, still at full. SetMusic has to apply the
    // music volume of 0.5 at once, as no Update comes between it and the check.
    voice->SetMusic();
    EXPECT_TRUE(voice->IsMusic());
    EXPECT_EQ(Volume(voice), -752);
}

struct PlacementCase
{
    CVec3 position;
    float factor;
    LONG dsVolume; // 2500 x log10(factor), truncated; -10000 for silence
    LONG dsPan;
};

TEST_F(SoundInstance, VoiceIn3DTakesVolumeAndPanFromItsPlace)
{
    // With distances from 1 to 10 the factor is ((10 - d) / 9) squared, held between 0 and 1: d =
    // 5.5 gives 0.25. The pan puts x / d through the pan scale of the level cases: (3, 0, 4) has d
    // = 5 and x / d = 0.6, and 2500 x log10(0.4) is -994.9, so 994 to the right.
    const PlacementCase cases[] = {
        {{5.5f, 0.0f, 0.0f}, 0.25f, -1505, 10000},
        {{-5.5f, 0.0f, 0.0f}, 0.25f, -1505, -10000},
        {{0.0f, 5.5f, 0.0f}, 0.25f, -1505, 0}, // straight above: the pan is left alone
        {{3.0f, 0.0f, 4.0f}, (5.0f / 9.0f) * (5.0f / 9.0f), -1276, 994},
        {{0.5f, 0.0f, 0.0f}, 1.0f, 0, 10000},
        {{0.0f, 0.0f, 12.0f}, 0.0f, -10000, 0},
    };
    CSound* sound = MakeSound16(1, 22050, Ramp(500), false);
    for (const PlacementCase& c : cases)
    {
        SoundParams params;
        params.b3D = 1;
        // Looping keeps the short sound from ending before its levels are read.
        params.bLoop = 1;
        params.vPosition = c.position;
        params.fMinDistance = 1.0f;
        params.fMaxDistance = 10.0f;
        CSoundInstance* voice = sound->PlaySound(params);
        ASSERT_NE(voice, nullptr);
        ASSERT_TRUE(voice->Is3D());
        voice->Update();
        EXPECT_NEAR(voice->GetVolume(), c.factor, 1e-5) << c.position.x << " " << c.position.z;
        EXPECT_EQ(Volume(voice), c.dsVolume) << c.position.x << " " << c.position.z;
        EXPECT_EQ(Pan(voice), c.dsPan) << c.position.x << " " << c.position.z;
        sound->KillInstances();
    }
}

// A volume, pan, start or place that is not a number counts as 0: the voice is silent,
// centred and plays from its start.
TEST_F(SoundInstance, ValuesThatAreNotNumbersCountAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CSound* sound = MakeSound16(1, 22050, Ramp(2000), false);
    CSoundInstance* voice = sound->Play(nan, true, nan, nan);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->GetVolume(), 0.0f);
    EXPECT_EQ(Volume(voice), DSBVOLUME_MIN);
    EXPECT_EQ(Pan(voice), 0);
    DWORD play = 1;
    voice->GetBuffer()->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
    // The level is raised first, so the drop to silence shows that NaN is stored as 0 and not just
    // ignored.
    voice->SetVolume(0.5f);
    voice->SetVolume(nan);
    EXPECT_EQ(voice->GetVolume(), 0.0f);
    EXPECT_EQ(Volume(voice), DSBVOLUME_MIN);
    sound->KillInstances();

    SoundParams params;
    params.b3D = 1;
    params.bLoop = 1;
    params.vPosition = CVec3(nan, 0.0f, 1.0f);
    CSoundInstance* placed = sound->PlaySound(params);
    ASSERT_NE(placed, nullptr);
    placed->Update();
    EXPECT_EQ(placed->GetVolume(), 0.0f);
    EXPECT_EQ(Pan(placed), 0);
}

// A lock that hands out less than a quarter is given back unwritten.
TEST_F(SoundInstance, ARefillWhoseLockFallsShortUnlocksIt)
{
    CSound* sound = MakeSound16(1, 22050, Ramp(4 * kQuarter), true);
    CSoundInstance* voice = sound->Play(1.0f, false, 0.0f, 0.0f);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(TestSoundOpenLocks(), 0u);
    TestSoundShortenNextLock(100);
    // The middle of quarter 0 is source frame 2756, or 5512 frames of the mix, and the extra 128
    // carry the cursor past it. The refill due there meets the short lock; it has to unlock it and
    // leave the stream where it was, so that no sound is skipped.
    Play(voice, kQuarter + 128); // past the middle of quarter 0: quarter 1 is refilled
    TestSoundShortenNextLock(0);
    EXPECT_EQ(TestSoundOpenLocks(), 0u);
    EXPECT_EQ(voice->GetStreamPosition(), 0u) << "nothing was taken from the stream";
    // The cursor ends at source frame 8384, past the middle of quarter 1 at 8268 and short of that
    // of quarter 2. That allows one refill: 5512 frames, 11024 bytes.
    Play(voice, 2 * kQuarter); // past the middle of quarter 1: quarter 2 locks in full
    EXPECT_EQ(voice->GetStreamPosition(), 2u * kQuarter);
    EXPECT_EQ(TestSoundOpenLocks(), 0u);
}

TEST_F(SoundInstance, EndedVoiceHandsItsBufferToTheNextPlay)
{
    CSound* sound = MakeSound16(1, 44100, Ramp(200), false);
    CSoundInstance* first = sound->Play(1.0f, false, 0.0f, 0.0f);
    CSoundInstance* second = sound->Play(1.0f, false, 0.0f, 0.0f);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(sound->GetInstanceCount(), 2u);
    // Marked as music so that the check on the third voice shows the flag is not passed on with
    // the buffer.
    first->SetMusic();
    IDirectSoundBuffer* buffer = first->GetBuffer();
    Play(first, 256);
    ASSERT_TRUE(first->IsStopped());
    // The mix above ran both buffers out, but a voice learns of its end in its own Update, and
    // Play updated just the first.
    second->Update();
    ASSERT_TRUE(second->IsStopped());

    first->SetPaused(false); // a stopped voice is never resumed
    EXPECT_TRUE(first->IsStopped());

    LogCapture log;
    CSoundInstance* third = sound->Play(0.5f, false, 0.0f, 0.0f);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetBuffer(), buffer);
    EXPECT_FALSE(third->IsMusic());
    EXPECT_FALSE(third->IsStopped());
    EXPECT_EQ(Volume(third), -752);
    EXPECT_EQ(sound->GetInstanceCount(), 1u); // the other ended voice was dropped
    EXPECT_EQ(log.Count("CSound::DropStoppedInstances: 1 instances killed"), 1);
    EXPECT_EQ(TestSoundBufferCount(), 1u);
    // The ramp's first sample, 100, at a gain of about 0.42 is 42, so the buffer was set back to
    // its start as well as to the new volume.
    const std::vector<int16_t> out = Mix(4);
    EXPECT_NEAR(out[0], 100 * std::pow(10.0, -752 / 2000.0), 1);
}

TEST_F(SoundInstance, PausedVoiceKeepsItsPlace)
{
    const std::vector<int16_t> pcm = Ramp(2000);
    CSound* sound = MakeSound16(1, 44100, pcm, false);
    CSoundInstance* voice = sound->Play(1.0f, false, 0.0f, 0.0f);
    ASSERT_NE(voice, nullptr);
    // At 44100 Hz one source frame is one mixed frame, so frames 0 to 99 are heard here, and after
    // the pause the next must be pcm[100].
    Mix(100);
    voice->SetPaused(true);
    EXPECT_TRUE(voice->IsPaused());
    EXPECT_EQ(Mix(10)[0], 0);
    voice->Update(); // a paused voice has not ended
    EXPECT_FALSE(voice->IsStopped());
    voice->SetPaused(false);
    EXPECT_EQ(Mix(1)[0], pcm[100]);
    voice->Stop();
    EXPECT_TRUE(voice->IsStopped());
    EXPECT_FALSE(voice->IsPaused());
}
} // namespace
