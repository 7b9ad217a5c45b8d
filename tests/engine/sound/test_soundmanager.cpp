// The sound manager: its table of sounds, plays and their limits, fades, the device and thread.
#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/sound/csound.h"
#include "engine/sound/csoundfile.h"
#include "engine/sound/csoundinstance.h"
#include "engine/sound/csoundmanager.h"
#include "platform/mmsystem.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "support/datafolder.h"
#include "support/logcapture.h"
#include "tools/lib/oggwriter.h"
#include "tools/lib/wavwriter.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

namespace
{
// Fills interleaved 16-bit samples with a 440 Hz sine and puts the same value in every channel of
// a frame. The length is counted in frames, so a stereo tone of 44100 frames holds 88200 samples.
std::vector<int16_t> Tone(int channels, long rate, size_t frames, double amplitude = 8000)
{
    std::vector<int16_t> s(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * size_t(channels) + size_t(c)] = int16_t(
                std::lrint(amplitude * std::sin(2 * std::numbers::pi * 440 * double(i) / double(rate))));
    return s;
}

// WriteWav takes its size in bytes, hence two for each 16-bit sample.
std::vector<uint8_t> Wav(uint16_t channels, uint32_t rate, const std::vector<int16_t>& pcm)
{
    return WriteWav(channels, rate, 16, pcm.data(), pcm.size() * 2);
}

// Root mean square of the samples in [from, to). The bounds count samples, not frames, so a stereo
// caller doubles its frame offsets. An empty range gives 0 rather than a division by zero.
double Rms(const std::vector<int16_t>& s, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

class SoundManager : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // 2205 samples at 22050 Hz last 0.1 s. Their constant value of 3000 lets a test read the
        // number of voices and their volume straight from one mixed sample.
        WriteFile("sfx/take.wav", Wav(1, 22050, std::vector<int16_t>(2205, 3000)));
        const std::vector<int16_t> tone = Tone(2, 44100, 44100);
        WriteFile("music/10.ogg", EncodeOggVorbis(2, 44100, tone.data(), 44100));
        WriteFile("big.wav", Wav(2, 44100, std::vector<int16_t>(0x100000, 1))); // 2 MiB
        WriteFile("edge.wav", Wav(2, 44100, std::vector<int16_t>(0x80000, 1))); // 1 MiB exactly
        // The LIST chunk goes in at offset 36, behind the 12-byte RIFF header and the 24-byte fmt
        // chunk, so it stands where the data chunk of a plain WAV begins. The tests expect a sound
        // of size 0 from it.
        std::vector<uint8_t> list = Wav(1, 22050, std::vector<int16_t>(100, 5));
        const uint8_t chunk[12] = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
        list.insert(list.begin() + 36, chunk, chunk + 12);
        WriteFile("empty.wav", list);
        // WAV bytes under an Ogg name: the name decides the type, so the sound is made as Ogg and
        // then finds no Vorbis data.
        WriteFile("broken.ogg", Wav(1, 8000, std::vector<int16_t>(800, 5)));
        WriteFile("notes.txt", std::string("not a sound"));
        ASSERT_TRUE(Init());

        // Manual mode comes before the constructor, which creates the device. With the thread
        // suspended as well, sound moves only when a test calls Mix or Passes.
        TestSoundSetManual(true);
        m_pManager = new CSoundManager;
        CSoundManager::SuspendThread(true);
    }
    void TearDown() override
    {
        // The manager goes first, so that the buffer count below shows any voice it failed to
        // release. The suspension is static and outlives the manager, so it has to be lifted here
        // for the next test.
        delete m_pManager;
        CSoundManager::SuspendThread(false);
        EXPECT_EQ(TestSoundBufferCount(), 0u);
        TestSoundSetManual(false);
        DataFolderTest::TearDown();
    }

    // Stands in for the suspended sound thread: each Update is one pass, and one pass moves a fade
    // by one step.
    void Passes(int n)
    {
        for (int i = 0; i < n; ++i)
            m_pManager->Update();
    }

    // Pulls stereo frames from the test device and thereby moves the playing buffers forward.
    // Element 0 is the left sample of the first frame.
    static std::vector<int16_t> Mix(DWORD frames)
    {
        std::vector<int16_t> out(size_t(frames) * 2);
        TestSoundMix(out.data(), frames);
        return out;
    }

    static LONG Volume(CSoundInstance* v)
    {
        // DirectSound levels run from -10000 to 0, so a 1 that survives the call cannot be
        // mistaken for a real level.
        LONG l = 1;
        v->GetBuffer()->GetVolume(&l);
        return l;
    }

    // Owned by the fixture. Tests may delete it and put a new manager in its place, or null, since
    // TearDown deletes whatever it finds here.
    CSoundManager* m_pManager = nullptr;
};

TEST_F(SoundManager, SoundsAreCachedByTheirLowerCaseName)
{
    CSound* take = m_pManager->GetSound("take.wav");
    ASSERT_NE(take, nullptr);
    EXPECT_STREQ(take->GetName(), "take.wav");
    EXPECT_EQ(m_pManager->GetSound("TAKE.wav"), take);
    EXPECT_EQ(m_pManager->GetSound("Take.Wav"), take); // found before its type is asked
    EXPECT_EQ(take->GetManager(), m_pManager);
    EXPECT_FALSE(take->IsStreamed());
}

TEST_F(SoundManager, UnknownTypesAndMissingFilesAreReported)
{
    LogCapture log;
    EXPECT_EQ(m_pManager->GetSound("notes.txt"), nullptr);
    EXPECT_EQ(log.Count("CSoundManager::GetSound: 'notes.txt' doesn't match any known type"), 1);
    // A file refused for its type must not be left open.
    EXPECT_FALSE(CFileSystem::FindFile("notes.txt")->IsOpen());
    // This spelling is not in the table yet, so the lookup misses and the type test is reached,
    // unlike "Take.Wav" above, which was already loaded.
    EXPECT_EQ(m_pManager->GetSound("Edge.WAV"), nullptr); // the type test is case-sensitive
    EXPECT_EQ(log.Count("CSoundManager::GetSound: 'Edge.WAV' doesn't match any known type"), 1);
    EXPECT_EQ(m_pManager->GetSound("missing.wav"), nullptr);
    EXPECT_EQ(log.Count("CSoundManager::GetSound: 'missing.wav' not found"), 1);
    const std::string longName(70, 'a');
    EXPECT_EQ(m_pManager->GetSound((longName + ".wav").c_str()), nullptr);
    // Counts both the missing.wav line and the one for the 74-character name.
    EXPECT_EQ(log.Count("not found"), 2);
}

TEST_F(SoundManager, OggAndWavOverOneMebibyteAreStreamed)
{
    const struct
    {
        const char* name;
        bool streamed;
    } cases[] = {{"10.ogg", true}, {"big.wav", true}, {"edge.wav", false}, {"take.wav", false}};
    for (const auto& c : cases)
    {
        CSound* sound = m_pManager->GetSound(c.name);
        ASSERT_NE(sound, nullptr) << c.name;
        EXPECT_EQ(sound->IsStreamed(), c.streamed) << c.name;
    }
    // Exactly 1 MiB is still held in memory; the limit has to be exceeded before a WAV is
    // streamed.
    EXPECT_EQ(m_pManager->GetSound("edge.wav")->GetFile()->GetSize(), 0x100000u);
    CSoundInstance* voice = m_pManager->GetSound("big.wav")->Play(1.0f, false, 0.0f, 0.0f);
    ASSERT_NE(voice, nullptr);
    // The size is that of the decoded sound: 44100 frames of 4 bytes, 176400 in all. That is well
    // under 1 MiB, so Ogg is streamed whatever its size.
    EXPECT_TRUE(m_pManager->GetSound("10.ogg")->GetFile()->GetSize() == 44100u * 4);
}

TEST_F(SoundManager, TwoPlaysSoundTogetherAndAnEndedVoiceIsReused)
{
    CSound* take = m_pManager->GetSound("take.wav");
    ASSERT_NE(take, nullptr);
    LogCapture log;
    CSoundInstance* a = take->Play(1.0f, false, 0.0f, 0.0f);
    CSoundInstance* b = take->Play(1.0f, false, 0.0f, 0.0f);
    ASSERT_TRUE(a && b && a != b);
    // Each Play first clears out stopped voices; neither call finds one here.
    EXPECT_EQ(log.Count("CSound::DropStoppedInstances: 0 instances killed"), 2);
    EXPECT_EQ(take->GetInstanceCount(), 2u);
    // Two voices of constant 3000 add up to 6000.
    EXPECT_EQ(Mix(2)[0], 6000);
    EXPECT_EQ(take->GetPlayingCount(), 2u);

    // The sound covers 4410 output frames at 44100 Hz, so 4500 more run past its end for both
    // voices.
    Mix(4500); // past the end of 0.1 s
    Passes(1);
    EXPECT_EQ(take->GetPlayingCount(), 0u);
    // Read before the next Play, because that call may kill the stopped voices and a must not be
    // used afterwards.
    IDirectSoundBuffer* buffer = a->GetBuffer();
    log.Clear();
    CSoundInstance* c = take->Play(1.0f, false, 0.0f, 0.0f);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetBuffer(), buffer);
    EXPECT_EQ(take->GetInstanceCount(), 1u);
    // Two voices had ended but only one is killed: the other is kept for the new play, which is
    // why one instance and one buffer remain.
    EXPECT_EQ(log.Count("CSound::DropStoppedInstances: 1 instances killed"), 1);
    EXPECT_EQ(TestSoundBufferCount(), 1u);
}

TEST_F(SoundManager, StreamedSoundPlaysOneVoiceAtATime)
{
    CSound* music = m_pManager->GetSound("10.ogg");
    ASSERT_NE(music, nullptr);
    CSoundInstance* voice = music->Play(0.5f, true, 0.0f, 0.0f);
    ASSERT_NE(voice, nullptr);
    voice->SetMusic();
    LogCapture log;
    // A second play is refused while the first voice exists; it does not replace or restart it.
    EXPECT_EQ(music->Play(0.5f, true, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(
        log.Count("CSound::PlaySound: can't play 2 streamed instances of 1 sample '10.ogg' simultaneously"),
        1);
    music->KillInstances();
    EXPECT_EQ(music->GetInstanceCount(), 0u);
    EXPECT_NE(music->Play(0.5f, true, 0.0f, 0.0f), nullptr);
}

TEST_F(SoundManager, NinthVoiceOfASoundIsNotMade)
{
    CSound* take = m_pManager->GetSound("take.wav");
    ASSERT_NE(take, nullptr);
    // Nothing is mixed between the plays, so none of the eight voices can reach its end and make
    // room for another.
    for (int i = 0; i < 8; ++i)
        ASSERT_NE(take->Play(1.0f, true, 0.0f, 0.0f), nullptr) << i;
    LogCapture log;
    EXPECT_EQ(take->Play(1.0f, true, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(log.Count("CSound::PlaySound: too many instances of 'take.wav'"), 1);
    EXPECT_EQ(take->GetInstanceCount(), 8u);
}

TEST_F(SoundManager, VoiceThatGetsNoBufferIsDroppedAndNotReturned)
{
    for (const char* name : {"empty.wav", "broken.ogg"})
    {
        CSound* sound = m_pManager->GetSound(name);
        ASSERT_NE(sound, nullptr) << name;
        // The sound object exists although its data could not be read. The failure shows only in
        // its size of 0 and in Play.
        EXPECT_EQ(sound->GetFile()->GetSize(), 0u) << name;
        LogCapture log;
        EXPECT_EQ(sound->Play(1.0f, false, 0.0f, 0.0f), nullptr) << name;
        EXPECT_EQ(log.Count("CSound::PlaySound: failed to create a buffer for"), 1) << name;
        // The instance made for the failed play must be taken out again, or it would count towards
        // the limit of eight.
        EXPECT_EQ(sound->GetInstanceCount(), 0u) << name;
    }
    EXPECT_EQ(TestSoundBufferCount(), 0u);
}

TEST_F(SoundManager, OggThatFailsToOpenCanLoadAgain)
{
    LogCapture log;
    ASSERT_NE(m_pManager->GetSound("broken.ogg"), nullptr);
    EXPECT_FALSE(CFileSystem::FindFile("broken.ogg")->IsOpen());
    // Empties the table, so the next GetSound loads from the file again instead of returning the
    // cached sound. The message counted twice below proves that second load.
    m_pManager->ReleaseAll();
    ASSERT_NE(m_pManager->GetSound("broken.ogg"), nullptr);
    EXPECT_EQ(log.Count("CSoundFileOgg::Load: file 'broken.ogg' has no vorbis data"), 2);
}

TEST_F(SoundManager, StopAllAndReleaseAllEndEveryVoice)
{
    CSoundInstance* a = m_pManager->GetSound("take.wav")->Play(1.0f, true, 0.0f, 0.0f);
    CSoundInstance* b = m_pManager->GetSound("10.ogg")->Play(1.0f, true, 0.0f, 0.0f);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(TestSoundBufferCount(), 2u);
    // StopAll ends the voices but keeps the sounds in the table, so take.wav can be played again
    // without a new load.
    m_pManager->StopAll();
    EXPECT_EQ(TestSoundBufferCount(), 0u);
    EXPECT_EQ(m_pManager->GetSound("take.wav")->GetInstanceCount(), 0u);
    CSound* before = m_pManager->GetSound("take.wav");
    ASSERT_NE(before->Play(1.0f, true, 0.0f, 0.0f), nullptr);
    m_pManager->ReleaseAll();
    EXPECT_EQ(TestSoundBufferCount(), 0u);
    EXPECT_FALSE(CFileSystem::FindFile("10.ogg")->IsOpen());
    // Asked for by name again, because pointers such as before must not be used after ReleaseAll.
    EXPECT_NE(m_pManager->GetSound("take.wav"), nullptr);
}

TEST_F(SoundManager, FadesMoveInStepsOfOneTenth)
{
    m_pManager->SetMasterVolume(0.0f);
    // A master of 0 pulls both effective volumes along: 0.9 after the first pass, 0.1 after the
    // ninth. The tolerance covers the rounding that repeated float steps add up.
    for (int pass = 1; pass <= 9; ++pass)
    {
        m_pManager->Update();
        EXPECT_NEAR(m_pManager->GetMasterVolume(), 1.0f - 0.1f * pass, 1e-5) << pass;
        EXPECT_NEAR(m_pManager->GetSoundVolume(), 1.0f - 0.1f * pass, 1e-5) << pass;
        EXPECT_NEAR(m_pManager->GetMusicVolume(), 1.0f - 0.1f * pass, 1e-5) << pass;
    }
    m_pManager->Update();
    EXPECT_NEAR(m_pManager->GetSoundVolume(), 0.0f, 1e-5);
    // Further passes must not carry the volume below its target.
    Passes(5);
    EXPECT_NEAR(m_pManager->GetSoundVolume(), 0.0f, 1e-5);

    // Within 0.1 the target is taken at once; within 0.01 nothing moves.
    m_pManager->SetMasterVolume(1.0f);
    // A full fade takes ten passes; two more make sure that the last step has landed on the target
    // itself, so the exact comparison holds.
    Passes(12);
    ASSERT_FLOAT_EQ(m_pManager->GetMasterVolume(), 1.0f);
    m_pManager->SetMasterVolume(0.95f);
    m_pManager->Update();
    EXPECT_FLOAT_EQ(m_pManager->GetMasterVolume(), 0.95f);
    EXPECT_FLOAT_EQ(m_pManager->GetSoundVolume(), 0.95f);
    // 0.945 is only 0.005 away from the current 0.95, below the 0.01 threshold, so the old value
    // stays.
    m_pManager->SetMasterVolume(0.945f);
    Passes(3);
    EXPECT_FLOAT_EQ(m_pManager->GetMasterVolume(), 0.95f);

    // The settings are clamped and scale with the master.
    m_pManager->SetMasterVolume(1.0f);
    m_pManager->SetMusicVolume(0.45f);
    // 7 is clamped to 1, and with the master at 1 the effective volume is 1 as well.
    m_pManager->SetSoundVolume(7.0f);
    Passes(12);
    EXPECT_FLOAT_EQ(m_pManager->GetMusicVolume(), 0.45f);
    EXPECT_FLOAT_EQ(m_pManager->GetSoundVolume(), 1.0f);
}

// A volume that is not a number counts as 0: the effective volumes fade to silence.
TEST_F(SoundManager, VolumesThatAreNotNumbersCountAsZero)
{
    struct Case
    {
        void (*set)(CSoundManager*, float);
        float sound, music;
    };
    // A bad master silences both kinds of sound; a bad sound or music setting silences only its
    // own.
    const Case cases[] = {{[](CSoundManager* m, float v) { m->SetMasterVolume(v); }, 0.0f, 0.0f},
                          {[](CSoundManager* m, float v) { m->SetSoundVolume(v); }, 0.0f, 1.0f},
                          {[](CSoundManager* m, float v) { m->SetMusicVolume(v); }, 1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        // Each round starts from full volume again; twelve passes cover the whole way up from the
        // silence of the round before.
        m_pManager->SetMasterVolume(1.0f);
        m_pManager->SetSoundVolume(1.0f);
        m_pManager->SetMusicVolume(1.0f);
        Passes(12);
        c.set(m_pManager, std::numeric_limits<float>::quiet_NaN());
        Passes(12);
        // The comparison is exact and a NaN equals nothing, so a NaN that leaked into the volume
        // would fail here.
        EXPECT_EQ(m_pManager->GetSoundVolume(), c.sound);
        EXPECT_EQ(m_pManager->GetMusicVolume(), c.music);
    }
}

TEST_F(SoundManager, PlayingVoicesFollowTheMasterVolume)
{
    CSoundInstance* voice = m_pManager->GetSound("take.wav")->Play(1.0f, true, 0.0f, 0.0f);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(Mix(2)[0], 3000);
    m_pManager->SetMasterVolume(0.0f); // the window lost the focus
    Passes(10);
    EXPECT_EQ(Volume(voice), DSBVOLUME_MIN);
    EXPECT_EQ(Mix(2)[0], 0);
    m_pManager->SetMasterVolume(1.0f);
    // Five of ten steps up from 0 give 0.5, and the buffer must hold the DirectSound level of that
    // factor.
    Passes(5);
    EXPECT_EQ(Volume(voice), CSoundInstance::ToDirectSoundLevel(0.5f));
    Passes(5);
    // Level 0 is DirectSound's full volume, without attenuation.
    EXPECT_EQ(Volume(voice), 0);
    EXPECT_EQ(Mix(2)[0], 3000);
}

TEST_F(SoundManager, WithoutADeviceEveryPlayFailsAndFilesStillLoad)
{
    // The device is shared by all managers, so the existing one has to go before a constructor
    // will try to create it again. The failure is switched on for that constructor alone.
    delete m_pManager;
    TestSoundFailCreate(true);
    m_pManager = new CSoundManager;
    TestSoundFailCreate(false);
    EXPECT_EQ(CSoundManager::GetDevice(), nullptr);
    EXPECT_FALSE(CSoundManager::IsThreadRunning());
    CSound* take = m_pManager->GetSound("take.wav");
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->GetFile()->GetSize(), 4410u);
    EXPECT_EQ(take->Play(1.0f, false, 0.0f, 0.0f), nullptr);
    // Without a device the passes have nothing to drive, but they must still return.
    Passes(3);
}

TEST_F(SoundManager, WithoutItsThreadTheManagerRunsSilent)
{
    delete m_pManager;
    TestThreadFailCreate(true);
    m_pManager = new CSoundManager;
    TestThreadFailCreate(false);
    // A thread that fails to start takes the device with it, so plays fail just as they do without
    // a device.
    EXPECT_EQ(CSoundManager::GetDevice(), nullptr);
    EXPECT_FALSE(CSoundManager::IsThreadRunning());
    EXPECT_EQ(TestSoundBufferCount(), 0u);
    CSound* take = m_pManager->GetSound("take.wav");
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->Play(1.0f, false, 0.0f, 0.0f), nullptr);
}

LRESULT CALLBACK PlainWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

// The device's cooperative level belongs to the foreground window, else to the desktop (the
// device refuses a level without a window).
TEST_F(SoundManager, TheDeviceTakesTheForegroundWindowElseTheDesktop)
{
    EXPECT_NE(CSoundManager::GetDevice(), nullptr);
    EXPECT_EQ(TestSoundCooperativeWindow(), GetDesktopWindow());
    delete m_pManager;
    // Should an assertion below end the test early, TearDown then deletes null and not a freed
    // manager.
    m_pManager = nullptr;

    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = u"SoundFocusWnd";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    HWND window = CreateWindowExW(0, u"SoundFocusWnd", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    // The test means something only if the new window really is in the foreground, so this is
    // checked first.
    ASSERT_EQ(GetForegroundWindow(), window);
    m_pManager = new CSoundManager;
    CSoundManager::SuspendThread(true);
    EXPECT_NE(CSoundManager::GetDevice(), nullptr);
    EXPECT_EQ(TestSoundCooperativeWindow(), window);
    // The manager goes before the window that its device was tied to.
    delete m_pManager;
    m_pManager = nullptr;
    DestroyWindow(window);
    UnregisterClassW(u"SoundFocusWnd", wc.hInstance);

    m_pManager = new CSoundManager;
    CSoundManager::SuspendThread(true);
    EXPECT_EQ(TestSoundCooperativeWindow(), GetDesktopWindow());
}

// The last manager goes while the sound thread waits for the lock inside its pass: the pass
// must leave the lock before the thread ends and the lock is deleted.
TEST_F(SoundManager, TheLastManagerLetsThePassLeaveTheLockBeforeItGoes)
{
    using namespace std::chrono_literals;
    TestDebugOutputCapture(true);
    // The order of the waiting threads rests on sleeps, so the race is tried several times.
    for (int round = 0; round < 5; ++round)
    {
        // This thread holds the lock; the deleting thread queues for it first, the pass second.
        ASSERT_TRUE(CSoundManager::EnterLock());
        // Deletes through the member, so the thread must be joined before a new manager is stored
        // there.
        std::thread deleter([this] { delete m_pManager; });
        std::this_thread::sleep_for(20ms);
        // Lets the sound thread start a pass, which then queues for the lock behind the deleter.
        CSoundManager::SuspendThread(false);
        std::this_thread::sleep_for(20ms);
        CSoundManager::LeaveLock();
        deleter.join();
        EXPECT_FALSE(CSoundManager::IsThreadRunning());
        m_pManager = new CSoundManager;
        CSoundManager::SuspendThread(true);
    }
    EXPECT_EQ(TestDebugOutputTake().find("DeleteCriticalSection"), std::string::npos);
    TestDebugOutputCapture(false);
}

TEST_F(SoundManager, FifthManagerIsNotRegistered)
{
    LogCapture log;
    std::vector<CSoundManager*> more;
    // With the one from SetUp, four more make five, and only the last is over the limit. Deleting
    // it must leave the device of the first manager alone.
    for (int i = 0; i < 4; ++i)
        more.push_back(new CSoundManager);
    EXPECT_EQ(log.Count("CSoundManager::CSoundManager: too many sound managers"), 1);
    for (CSoundManager* m : more)
        delete m;
    EXPECT_NE(CSoundManager::GetDevice(), nullptr);
}

TEST_F(SoundManager, SoundThreadRefillsAStreamAsItPlays)
{
    ASSERT_TRUE(CSoundManager::IsThreadRunning());
    CSoundInstance* voice = m_pManager->GetSound("10.ogg")->Play(1.0f, false, 0.0f, 0.0f);
    ASSERT_NE(voice, nullptr);
    CSoundManager::SuspendThread(false);
    std::vector<int16_t> out;
    for (int chunk = 0; chunk < 200; ++chunk) // 2 s in steps of 10 ms
    {
        const std::vector<int16_t> part = Mix(441);
        out.insert(out.end(), part.begin(), part.end());
        // However slow the machine, the thread has its turn before the next chunk, as a real
        // device's 10 ms would give it.
        CSoundManager::WaitForPasses(1);
    }
    CSoundManager::SuspendThread(true);
    // A quarter of a second in samples: 11025 stereo frames. The stream starts with that much
    // silence before its first decoded data.
    const size_t quarter = 2 * 11025;
    EXPECT_EQ(Rms(out, 0, quarter), 0.0);
    // The tone lasts 44100 frames, or 88200 samples. 2000 samples are cut off at either end to
    // keep clear of the edges. A sine of amplitude 8000 has an RMS near 5657, so 4000 leaves room
    // for losses from the encoding.
    EXPECT_GT(Rms(out, quarter + 2000, quarter + 44100 * 2 - 2000), 4000.0); // the tone
    EXPECT_EQ(Rms(out, quarter + 44100 * 2 + 4000, out.size()), 0.0);        // then silence
    EXPECT_TRUE(voice->IsStopped());
}

TEST_F(SoundManager, WaitsForTheSoundThreadLeaveTheTestClockAlone)
{
    // Its waits are real time: on the thread that drives the test clock a sleep would move it.
    TestClockSet(5000);
    CSoundManager::SuspendThread(true);
    delete m_pManager;              // the last one: the thread stops
    m_pManager = new CSoundManager; // and starts again
    delete new CSoundManager;       // a second one waits for the thread's passes
    // Still the value set above: starting, stopping and waiting for the thread must not have moved
    // the clock.
    EXPECT_EQ(timeGetTime(), 5000u);
    TestClockClear();
}
} // namespace
