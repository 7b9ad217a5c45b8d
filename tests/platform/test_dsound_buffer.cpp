// DirectSound objects: creation rules, Lock's two regions, controls, notifications.
#include "dsound_fixture.h"
#include "platform/win32.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using DirectSoundBuffer = DirectSoundTest;

// One Lock call and what it must give back. The last four fields count only when result is DS_OK,
// because the loop skips to the next case after a refusal.
struct LockCase
{
    DWORD offset;
    DWORD bytes;
    DWORD flags;
    HRESULT result;
    DWORD first; // offset of region 1
    DWORD n1;
    bool second; // region 2 starts at the buffer's start
    DWORD n2;
};

// The buffer is 1000 bytes, so a range that runs past byte 999 must continue at byte 0 in a second
// region. For {900, 200} region 1 gets 1000 - 900 = 100 bytes and region 2 the other 100. With
// DSBLOCK_ENTIREBUFFER the byte count is ignored: {500, 0} still yields 500 + 500.
TEST_F(DirectSoundBuffer, LockReturnsTwoRegionsWhenTheRangeWraps)
{
    IDirectSoundBuffer* b = Make(PcmFormat(44100, 1, 16), 1000);
    ASSERT_TRUE(b);
    const LockCase cases[] = {
        {0, 1000, 0, DS_OK, 0, 1000, false, 0},
        {100, 200, 0, DS_OK, 100, 200, false, 0},
        {900, 200, 0, DS_OK, 900, 100, true, 100},
        {999, 1000, 0, DS_OK, 999, 1, true, 999},
        {500, 0, DSBLOCK_ENTIREBUFFER, DS_OK, 500, 500, true, 500},
        {1000, 10, 0, DSERR_INVALIDPARAM, 0, 0, false, 0},
        {0, 1001, 0, DSERR_INVALIDPARAM, 0, 0, false, 0},
        {0, 0, 0, DSERR_INVALIDPARAM, 0, 0, false, 0},
    };
    for (const LockCase& c : cases)
    {
        void* p1 = nullptr;
        // A pointer of 1 and counts of 7 are values Lock would not return here, so the later
        // checks for null and 0 prove that it wrote them.
        void* p2 = reinterpret_cast<void*>(1);
        DWORD n1 = 7, n2 = 7;
        ASSERT_EQ(b->Lock(c.offset, c.bytes, &p1, &n1, &p2, &n2, c.flags), c.result)
            << c.offset << "+" << c.bytes;
        if (c.result != DS_OK)
            continue;
        void* base = nullptr;
        DWORD all = 0;
        // The start of the buffer is not known otherwise, so a second Lock of all 1000 bytes
        // fetches it while the first is still held. Locks must therefore nest, and both are undone
        // below.
        ASSERT_EQ(b->Lock(0, 1000, &base, &all, nullptr, nullptr, 0), DS_OK);
        EXPECT_EQ(p1, static_cast<BYTE*>(base) + c.first);
        EXPECT_EQ(n1, c.n1);
        EXPECT_EQ(p2, c.second ? base : nullptr);
        EXPECT_EQ(n2, c.n2);
        EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
        EXPECT_EQ(b->Unlock(base, all, nullptr, 0), DS_OK);
    }

    // Without a second pointer only the first region is handed out.
    void* p1 = nullptr;
    DWORD n1 = 0;
    // The range wraps as in the {900, 200} case, yet the call succeeds and reports 100 bytes
    // instead of 200, so a caller that passes no second pointer must check the count.
    ASSERT_EQ(b->Lock(900, 200, &p1, &n1, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);

    int16_t foreign[4] = {};
    // Unlock checks its pointer: an address outside the buffer is refused. In the next call p1 is
    // byte 900, so 101 bytes would end at 1001, one past the end.
    EXPECT_EQ(b->Unlock(foreign, 8, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Unlock(p1, 101, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundBuffer, DataWrittenAcrossTheWrapIsPlayedInOrder)
{
    // 20 bytes are ten 16-bit mono frames, small enough that six frames written at byte 14 (frame
    // 7) must wrap after frame 9.
    IDirectSoundBuffer* b = Make(PcmFormat(44100, 1, 16), 20);
    ASSERT_TRUE(b);
    const int16_t data[6] = {1, 2, 3, 4, 5, 6};
    Write(b, 14, data, 12); // frames 7, 8, 9 then 0, 1, 2
    // Playback starts where the data starts, so it crosses the wrap too. Looping is needed, since
    // a buffer played once would end after frame 9.
    ASSERT_EQ(b->SetCurrentPosition(14), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const std::vector<int16_t> out = Mix(6);
    // Mix returns interleaved stereo, so index 2 * i is the left sample of frame i. At 44100 Hz
    // one output frame takes one source frame, which leaves the values unchanged.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[size_t(2 * i)], i + 1);
}

// The varying parts of a WAVEFORMATEX and a buffer size, with the result that creation must give.
struct FormatCase
{
    WORD tag, channels, bits, align;
    DWORD rate;
    DWORD bytes;
    HRESULT result;
};

// A bad format and a bad size have different error codes. The size must be a whole number of
// frames and not zero: 3 bytes fail with 4-byte frames. The alignment must be channels * bits / 8,
// so 2 is refused for 16-bit stereo, which needs 2 * 16 / 8 = 4.
TEST_F(DirectSoundBuffer, SecondaryBuffersNeedAPlayablePcmFormatAndASize)
{
    const FormatCase cases[] = {
        {1, 1, 8, 1, 8000, 4, DS_OK},
        {1, 2, 16, 4, 44100, 1000, DS_OK},
        {1, 2, 16, 4, 44100, 3, DSERR_INVALIDPARAM},
        {1, 2, 16, 4, 44100, 0, DSERR_INVALIDPARAM},
        {2, 2, 16, 4, 44100, 1000, DSERR_BADFORMAT},
        {1, 0, 16, 0, 44100, 1000, DSERR_BADFORMAT},
        {1, 3, 16, 6, 44100, 1000, DSERR_BADFORMAT},
        {1, 2, 24, 6, 44100, 1000, DSERR_BADFORMAT},
        {1, 2, 0, 0, 44100, 1000, DSERR_BADFORMAT},
        {1, 2, 16, 2, 44100, 1000, DSERR_BADFORMAT},
        {1, 2, 16, 4, 0, 1000, DSERR_BADFORMAT},
    };
    for (const FormatCase& c : cases)
    {
        // The byte rate is derived from rate and align, so it agrees with them in each case and
        // cannot be the reason for a refusal.
        WAVEFORMATEX f = {c.tag, c.channels, c.rate, c.rate * c.align, c.align, c.bits, 0};
        DSBUFFERDESC desc = {sizeof(desc), kControls, c.bytes, 0, &f, DS3DALG_DEFAULT};
        // Starts as a non-null value so that the check below shows a failed creation resets the
        // pointer to null.
        IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
        EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &b, nullptr), c.result)
            << c.tag << " " << c.channels << " " << c.bits << " " << c.rate << " " << c.bytes;
        if (c.result == DS_OK)
            m_buffers.push_back(b);
        else
            EXPECT_EQ(b, nullptr);
    }

    WAVEFORMATEX f = PcmFormat(44100, 2, 16);
    // Each call here breaks one thing only: first a dwSize four bytes too large, then, with the
    // size put right, a missing format, and last a missing description.
    DSBUFFERDESC desc = {sizeof(desc) + 4, kControls, 1000, 0, &f, DS3DALG_DEFAULT};
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDPARAM);
    desc.dwSize = sizeof(desc);
    desc.lpwfxFormat = nullptr;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(m_ds->CreateSoundBuffer(nullptr, &b, nullptr), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundBuffer, PrimaryBufferTakesTheOutputFormatAtPriorityLevel)
{
    // A primary buffer is asked for with zero bytes and a null format; its format is set later
    // through SetFormat.
    DSBUFFERDESC desc = {sizeof(desc), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr, DS3DALG_DEFAULT};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(m_ds->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    m_buffers.push_back(primary);

    WAVEFORMATEX f = PcmFormat(44100, 2, 16);
    ASSERT_EQ(m_ds->SetCooperativeLevel(GetDesktopWindow(), DSSCL_NORMAL), DS_OK);
    // The format is valid, so the refusal comes from the cooperative level alone. The same call
    // succeeds below once the level is DSSCL_PRIORITY.
    EXPECT_EQ(primary->SetFormat(&f), DSERR_PRIOLEVELNEEDED);
    // A level needs a window: none, or one that is gone, is refused and changes nothing.
    int notAWindow = 0;
    // The address of a local int serves as a handle that belongs to no window.
    for (HWND none : {HWND(nullptr), reinterpret_cast<HWND>(&notAWindow)})
    {
        EXPECT_EQ(m_ds->SetCooperativeLevel(none, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
        // Still the error of the normal level, which shows that the refused call did not raise it.
        EXPECT_EQ(primary->SetFormat(&f), DSERR_PRIOLEVELNEEDED);
    }
    ASSERT_EQ(m_ds->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY), DS_OK);
    EXPECT_EQ(primary->SetFormat(&f), DS_OK);
    WAVEFORMATEX got = {};
    EXPECT_EQ(primary->GetFormat(&got, sizeof(got), nullptr), DS_OK);
    EXPECT_EQ(got.nSamplesPerSec, 44100u);
    EXPECT_EQ(got.nBlockAlign, 4);
    WAVEFORMATEX bad = f;
    // 16-bit stereo needs an alignment of 4, so 3 makes the format inconsistent.
    bad.nBlockAlign = 3;
    EXPECT_EQ(primary->SetFormat(&bad), DSERR_BADFORMAT);
    EXPECT_EQ(m_ds->SetCooperativeLevel(GetDesktopWindow(), 9), DSERR_INVALIDPARAM);

    // A primary buffer has no size, no format of the caller and no data to lock.
    desc.dwBufferBytes = 100;
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDPARAM);
    void* p = nullptr;
    DWORD n = 0;
    EXPECT_NE(primary->Lock(0, 4, &p, &n, nullptr, nullptr, 0), DS_OK);
    // The primary buffer exists here but is not counted; only the secondary one made next brings
    // the count to 1.
    EXPECT_EQ(TestSoundBufferCount(), 0u);

    IDirectSoundBuffer* secondary = Make(f, 100);
    ASSERT_TRUE(secondary);
    EXPECT_EQ(secondary->SetFormat(&f), DSERR_INVALIDCALL);
    EXPECT_EQ(TestSoundBufferCount(), 1u);
}

TEST_F(DirectSoundBuffer, ControlsNeedTheirCapabilityAndStayInRange)
{
    // Created without the volume, pan and notification flags, so each of those controls must be
    // refused although the values are in range.
    IDirectSoundBuffer* plain = Make(PcmFormat(44100, 1, 16), 100, DSBCAPS_LOCSOFTWARE);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetPan(100), DSERR_CONTROLUNAVAIL);
    void* notify = reinterpret_cast<void*>(1);
    EXPECT_EQ(plain->QueryInterface(IID_IDirectSoundNotify, &notify), DSERR_NOINTERFACE);
    EXPECT_EQ(notify, nullptr);

    IDirectSoundBuffer* b = Make(PcmFormat(44100, 1, 16), 100);
    ASSERT_TRUE(b);
    // The limits themselves are accepted and one step beyond is not: volume runs from -10000 to 0,
    // pan from -10000 to 10000.
    EXPECT_EQ(b->SetVolume(DSBVOLUME_MIN), DS_OK);
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetPan(DSBPAN_RIGHT), DS_OK);
    EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
    // The first argument of Play is reserved and must be 0.
    EXPECT_EQ(b->Play(1, 0, 0), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundBuffer, DeviceIsTheDefaultPlaybackOnly)
{
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    IDirectSound* ds = reinterpret_cast<IDirectSound*>(1);
    EXPECT_EQ(DirectSoundCreate(&other, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    // A buffer keeps its device alive after the device's last release.
    WAVEFORMATEX f = PcmFormat(22050, 1, 8);
    DSBUFFERDESC desc = {sizeof(desc), kControls, 100, 0, &f, DS3DALG_DEFAULT};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    // The test gives up its own reference while the buffer lives on. Play must still work, and the
    // buffer's Release then returns 0 because the test held its only reference.
    ds->Release();
    EXPECT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(b->Release(), 0u);
}

// ---- Notifications ----------------------------------------------------------------

class DirectSoundNotify : public DirectSoundTest
{
protected:
    // The base SetUp runs first and the base TearDown last, so the events and the notify interface
    // live inside the fixture's own lifetime.
    void SetUp() override
    {
        DirectSoundTest::SetUp();
        for (HANDLE& e : m_events)
        {
            // The second argument makes the event auto-reset: a successful wait clears it, and
            // Signalled relies on that.
            e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
            ASSERT_NE(e, nullptr);
        }
    }
    void TearDown() override
    {
        // Null when a test never got as far as MakeNotified.
        if (m_notify)
            m_notify->Release();
        for (HANDLE e : m_events)
            CloseHandle(e);
        DirectSoundTest::TearDown();
    }

    // A looping 16-bit mono buffer of 1000 frames with an event at four offsets.
    IDirectSoundBuffer* MakeNotified(const DWORD (&offsets)[4])
    {
        // 2000 bytes are 1000 frames of two bytes, so a byte offset is twice the frame number.
        IDirectSoundBuffer* b = Make(PcmFormat(44100, 1, 16), 2000, kControls | DSBCAPS_CTRLPOSITIONNOTIFY);
        if (!b)
            return nullptr;
        // The interface is a reference of its own, kept in m_notify and released in TearDown. Call
        // this helper once per test, or the earlier pointer is lost.
        EXPECT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&m_notify)), DS_OK);
        DSBPOSITIONNOTIFY n[4];
        for (int i = 0; i < 4; ++i)
            n[i] = {offsets[i], m_events[i]};
        EXPECT_EQ(m_notify->SetNotificationPositions(4, n), DS_OK);
        return b;
    }

    // Polls without waiting. A true result also resets the event, so a second call is false until
    // the notification fires again.
    bool Signalled(int i) { return WaitForSingleObject(m_events[i], 0) == WAIT_OBJECT_0; }

    HANDLE m_events[4] = {};
    IDirectSoundNotify* m_notify = nullptr;
};

// 300 chunks of 10 frames are 3000 frames, three passes of 1000. A chunk covers 20 bytes while the
// offsets lie 500 apart, so polling after each chunk cannot miss an event that was set twice.
TEST_F(DirectSoundNotify, EachOffsetFiresOncePerPass)
{
    IDirectSoundBuffer* b = MakeNotified({0, 500, 1000, 1500});
    ASSERT_TRUE(b);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    int count[4] = {};
    for (int chunk = 0; chunk < 300; ++chunk) // three passes, 10 frames at a time
    {
        TestSoundMix(nullptr, 10);
        for (int i = 0; i < 4; ++i)
            count[i] += Signalled(i);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(count[i], 3) << i;
}

TEST_F(DirectSoundNotify, EventFiresWhenTheCursorPassesItsOffset)
{
    // Byte 1998 is frame 999, the last one, which tests an offset right before the wrap.
    IDirectSoundBuffer* b = MakeNotified({100, 500, 1000, 1998});
    ASSERT_TRUE(b);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Each mix tells how many notifications it fired.
    EXPECT_EQ(TestSoundMix(nullptr, 250), 1u); // cursor at frame 250 = byte 500
    EXPECT_TRUE(Signalled(0));
    EXPECT_FALSE(Signalled(1));
    // The cursor already stood on byte 500 without firing. An offset fires when the frame at it is
    // played, so one more frame is needed.
    EXPECT_EQ(TestSoundMix(nullptr, 1), 1u);
    EXPECT_TRUE(Signalled(1));
    // 251 + 748 = 999 frames, so the cursor stops on byte 1998: offset 1000 has been passed, the
    // last one has not.
    EXPECT_EQ(TestSoundMix(nullptr, 748), 1u);
    EXPECT_TRUE(Signalled(2));
    EXPECT_FALSE(Signalled(3));
    EXPECT_EQ(TestSoundMix(nullptr, 1), 1u); // the last frame, and the wrap to 0
    EXPECT_TRUE(Signalled(3));
    EXPECT_EQ(PlayCursor(b), 0u);
    // 50 frames bring the cursor to byte 100, onto the first offset but not past it.
    EXPECT_EQ(TestSoundMix(nullptr, 50), 0u);

    // A stopped buffer fires nothing.
    b->Stop();
    EXPECT_EQ(TestSoundMix(nullptr, 2000), 0u);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Signalled(i));
}

TEST_F(DirectSoundNotify, PositionsAreSetOnlyOnAStoppedBufferInsideIt)
{
    IDirectSoundBuffer* b = MakeNotified({0, 500, 1000, 1500});
    ASSERT_TRUE(b);
    // The buffer has bytes 0 to 1999, so 2000 is the first offset outside it.
    DSBPOSITIONNOTIFY n = {2000, m_events[0]};
    EXPECT_EQ(m_notify->SetNotificationPositions(1, &n), DSERR_INVALIDPARAM);
    EXPECT_EQ(m_notify->SetNotificationPositions(1, nullptr), DSERR_INVALIDPARAM);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Now the offset is valid, so the different error code comes from the playing state.
    n.dwOffset = 10;
    EXPECT_EQ(m_notify->SetNotificationPositions(1, &n), DSERR_INVALIDCALL);
}

TEST_F(DirectSoundNotify, StopOffsetFiresOnStopAndAtTheEnd)
{
    IDirectSoundBuffer* b = MakeNotified({0, 500, 1000, 1500});
    ASSERT_TRUE(b);
    DSBPOSITIONNOTIFY n = {DSBPN_OFFSETSTOP, m_events[0]};
    // The new list replaces the four offsets from MakeNotified; otherwise the mix to the end below
    // would fire more than one notification.
    ASSERT_EQ(m_notify->SetNotificationPositions(1, &n), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    TestSoundMix(nullptr, 10);
    EXPECT_FALSE(Signalled(0));
    b->Stop();
    EXPECT_TRUE(Signalled(0));
    // Stopping a buffer that is already stopped does not signal again.
    b->Stop();
    EXPECT_FALSE(Signalled(0));
    // Play resumes at frame 10, so 990 frames remain and a mix of 1000 runs past the end.
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(TestSoundMix(nullptr, 1000), 1u); // the end counts too
    EXPECT_TRUE(Signalled(0));
    EXPECT_EQ(Status(b), 0u);
}

// ---- Without a device the mixer still runs -------------------------------------------

TEST_F(DirectSoundBuffer, PositionsAdvanceWithTimeWithoutAnOutputDevice)
{
    // Turns off manual mixing. Nothing here calls TestSoundMix, so the cursors can move only if
    // time itself drives the mixer.
    TestSoundSetManual(false);
    IDirectSoundBuffer* loop = Make(PcmFormat(44100, 2, 16), 44100 * 4);
    IDirectSoundBuffer* once = Make(PcmFormat(22050, 1, 8), 2205); // 0.1 s
    ASSERT_TRUE(loop && once);
    ASSERT_EQ(loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(once->Play(0, 0, 0), DS_OK);
    // The deadline keeps a stuck mixer from hanging the test; the status check after the loop then
    // fails.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((Status(once) & DSBSTATUS_PLAYING) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Status(once), 0u);
    EXPECT_GT(PlayCursor(loop), 0u);
    EXPECT_EQ(Status(loop), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}
} // namespace

namespace
{
// Main thread, sound thread and mixer on one buffer at once: no deadlock, no torn state.
TEST_F(DirectSoundNotify, BufferMethodsRunFromSeveralThreadsAtOnce)
{
    IDirectSoundBuffer* b = MakeNotified({0, 500, 1000, 1500});
    ASSERT_TRUE(b);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Both threads use this flag and the buffer by reference, so they must be joined before the
    // test's locals go away.
    std::atomic<bool> stop{false};
    std::thread mixer(
        [&]
        {
            while (!stop)
                TestSoundMix(nullptr, 64);
        });
    std::thread sound(
        [&]
        {
            while (!stop)
            {
                void* p = nullptr;
                DWORD n = 0;
                // Locks the second quarter of the buffer while the mixer reads through it, and
                // holds it only briefly.
                if (b->Lock(500, 500, &p, &n, nullptr, nullptr, 0) == DS_OK)
                    b->Unlock(p, n, nullptr, 0);
                DWORD status = 0;
                b->GetStatus(&status);
                // Waits at most 1 ms, so the thread sees the stop flag soon even when no event
                // arrives.
                WaitForMultipleObjects(4, m_events, FALSE, 1);
            }
        });
    for (int i = 0; i < 2000; ++i)
    {
        // Volume runs from 0 down to -990 and pan from -100 to 99, all in range, so a failure here
        // points to the threading.
        ASSERT_EQ(b->SetVolume(-(i % 100) * 10), DS_OK);
        ASSERT_EQ(b->SetPan((i % 200) - 100), DS_OK);
        DWORD status = 0;
        ASSERT_EQ(b->GetStatus(&status), DS_OK);
        ASSERT_TRUE(status & DSBSTATUS_PLAYING);
    }
    stop = true;
    mixer.join();
    sound.join();
    // The cursor must lie inside the 2000 bytes after all the concurrent mixing.
    EXPECT_LT(PlayCursor(b), 2000u);
}
} // namespace
