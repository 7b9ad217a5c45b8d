#pragma once
// A sound manager on a device whose mixer runs only when the test mixes, with the sound thread
// held still so that the test runs every pass itself.

#include "engine/sound/csound.h"
#include "engine/sound/csoundfilewave.h"
#include "engine/sound/csoundinstance.h"
#include "engine/sound/csoundmanager.h"
#include "memfile.h"
#include "platform/testing.h"
#include "support/zonetest.h"
#include "tools/lib/wavwriter.h"

#include <memory>
#include <vector>

class SoundTest : public ZoneTest
{
protected:
    void SetUp() override
    {
        ZoneTest::SetUp();
        TestSoundSetManual(true);
        m_pManager = new CSoundManager;
        CSoundManager::SuspendThread(true);
        ASSERT_NE(CSoundManager::GetDevice(), nullptr);
    }
    void TearDown() override
    {
        for (CSound* s : m_Sounds)
            delete s;
        m_Sounds.clear();
        delete m_pManager;
        CSoundManager::SuspendThread(false);
        EXPECT_EQ(TestSoundBufferCount(), 0u);
        TestSoundSetManual(false);
        m_Files.clear();
        ZoneTest::TearDown();
    }

    // A sound over a WAV file in memory, not entered into the manager's table.
    CSound* MakeSound(const std::vector<uint8_t>& wav, bool streamed, const char* name = "test.wav")
    {
        m_Files.push_back(std::make_unique<CMemFile>(name, wav));
        CMemFile* file = m_Files.back().get();
        EXPECT_TRUE(file->Open());
        CSoundFileWave* wave = NEW CSoundFileWave;
        wave->Load(file);
        CSound* sound = NEW CSound(m_pManager, file, wave, streamed);
        m_Sounds.push_back(sound);
        return sound;
    }
    CSound* MakeSound16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& pcm, bool streamed)
    {
        return MakeSound(WriteWav(channels, rate, 16, pcm.data(), pcm.size() * 2), streamed);
    }

    static std::vector<int16_t> Mix(DWORD frames)
    {
        std::vector<int16_t> out(size_t(frames) * 2);
        TestSoundMix(out.data(), frames);
        return out;
    }

    // Mixes in small steps and lets the voice update after each, as the sound thread would.
    static std::vector<int16_t> Play(CSoundInstance* voice, DWORD frames, DWORD step = 64)
    {
        std::vector<int16_t> out;
        for (DWORD done = 0; done < frames; done += step)
        {
            const std::vector<int16_t> part = Mix(step);
            out.insert(out.end(), part.begin(), part.end());
            voice->Update();
        }
        return out;
    }

    static LONG Volume(CSoundInstance* v)
    {
        LONG l = 1;
        EXPECT_EQ(v->GetBuffer()->GetVolume(&l), DS_OK);
        return l;
    }
    static LONG Pan(CSoundInstance* v)
    {
        LONG l = 1;
        EXPECT_EQ(v->GetBuffer()->GetPan(&l), DS_OK);
        return l;
    }

    CSoundManager* m_pManager = nullptr;
    std::vector<CSound*> m_Sounds;
    std::vector<std::unique_ptr<CMemFile>> m_Files;
};
