/*
 * Lets sound tests step the mixer by hand and look at exactly the samples it produces. Make16
 * builds a format, creates a buffer through Make and fills it through Write; after starting it, a
 * test calls Mix and checks the output, PlayCursor or Status. Buffers from Make are kept in
 * m_buffers and released by TearDown ahead of the device, so tests must not release them too.
 */
#pragma once
// A DirectSound device whose mixer runs only when the test mixes.

#include "platform/dsound.h"
#include "platform/testing.h"
#include "platform/winuser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Pan and volume can be changed only on buffers created with their control flags. Global focus
// keeps a buffer audible although no test window has the focus.
constexpr DWORD kControls = DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS |
                            DSBCAPS_GETCURRENTPOSITION2;

inline WAVEFORMATEX PcmFormat(DWORD rate, WORD channels, WORD bits)
{
    WAVEFORMATEX f = {};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    // One frame of 16-bit stereo takes 2 * 16 / 8 = 4 bytes; at 44100 Hz that makes 176400 bytes a
    // second.
    f.nBlockAlign = WORD(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

class DirectSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Manual mode comes first, so the device never exists here with a mixer running by itself.
        TestSoundSetManual(true);
        ASSERT_EQ(DirectSoundCreate(&DSDEVID_DefaultPlayback, &m_ds, nullptr), DS_OK);
        ASSERT_EQ(m_ds->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY), DS_OK);
    }
    void TearDown() override
    {
        for (IDirectSoundBuffer* b : m_buffers)
            b->Release();
        m_buffers.clear();
        if (m_ds)
            m_ds->Release();
        // Counted after everything is released, so a buffer a test created outside Make and forgot
        // fails here.
        EXPECT_EQ(TestSoundBufferCount(), 0u);
        TestSoundSetManual(false);
    }

    // A secondary buffer released by TearDown; null when creation fails.
    IDirectSoundBuffer* Make(WAVEFORMATEX format, DWORD bytes, DWORD flags = kControls)
    {
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = flags;
        desc.dwBufferBytes = bytes;
        desc.lpwfxFormat = &format;
        IDirectSoundBuffer* b = nullptr;
        // No test failure is recorded, so a test can check that a format or flag is refused.
        if (m_ds->CreateSoundBuffer(&desc, &b, nullptr) != DS_OK)
            return nullptr;
        m_buffers.push_back(b);
        return b;
    }

    // Writes bytes from offset on through Lock and Unlock.
    static void Write(IDirectSoundBuffer* b, DWORD offset, const void* bytes, DWORD n)
    {
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        // The buffer is a ring, so a range passing its end comes back in two parts. With 100
        // bytes, offset 80 and n 40, the first part holds 20 bytes and the second the other 20 at
        // the start. Without a wrap p2 is null.
        ASSERT_EQ(b->Lock(offset, n, &p1, &n1, &p2, &n2, 0), DS_OK);
        std::memcpy(p1, bytes, n1);
        if (p2)
            std::memcpy(p2, static_cast<const BYTE*>(bytes) + n1, n2);
        ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    }

    IDirectSoundBuffer* Make16(DWORD rate, WORD channels, const std::vector<int16_t>& samples,
                               DWORD flags = kControls)
    {
        // Sizes are in bytes, two per sample; stereo samples are expected interleaved.
        IDirectSoundBuffer* b = Make(PcmFormat(rate, channels, 16), DWORD(samples.size() * 2), flags);
        if (b)
            Write(b, 0, samples.data(), DWORD(samples.size() * 2));
        return b;
    }

    // Mixes frames and returns them, left and right interleaved.
    static std::vector<int16_t> Mix(DWORD frames)
    {
        // Output is stereo whatever the source buffers are: 10 frames give 20 values.
        std::vector<int16_t> out(size_t(frames) * 2);
        TestSoundMix(out.data(), frames);
        return out;
    }

    static DWORD PlayCursor(IDirectSoundBuffer* b)
    {
        // The odd start value keeps a cursor that was never written from passing for position 0.
        DWORD play = 0xDEAD;
        EXPECT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
        return play;
    }

    static DWORD Status(IDirectSoundBuffer* b)
    {
        // Returned as DSBSTATUS_ bits, so test single flags with a mask.
        DWORD s = 0xDEAD;
        EXPECT_EQ(b->GetStatus(&s), DS_OK);
        return s;
    }

    IDirectSound* m_ds = nullptr;
    // Holds one reference for each buffer Make returned.
    std::vector<IDirectSoundBuffer*> m_buffers;
};
