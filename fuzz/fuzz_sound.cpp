// A sound file through the sound manager, loose and in a pak: looked up by name (a WAV is
// loaded whole, an Ogg Vorbis file streamed), played as a 2D and a 3D voice while the mixer and
// the manager's passes run, then stopped and released. The input is an Ogg Vorbis file when it
// starts as one, else a WAV file.
#include "engine/sound/csound.h"
#include "engine/sound/csoundmanager.h"
#include "fuzzdata.h"
#include "platform/testing.h"

#include <cstdlib>
#include <cstring>

namespace
{
FuzzDataFolder* g_Data = nullptr;
CSoundManager* g_Manager = nullptr;

void PlaySound(const char* name)
{
    CSound* sound = g_Manager->GetSound(name);
    if (!sound)
        return;
    if (g_Manager->GetSound(name) != sound)
        std::abort(); // one sound per name
    sound->Play(1.0f, true, 0.5f, -0.5f);
    SoundParams params;
    params.b3D = 1;
    params.vPosition = CVec3(3.0f, 0.0f, 4.0f);
    sound->PlaySound(params);
    for (int pass = 0; pass < 6; pass++)
    {
        TestSoundMix(nullptr, 4096);
        g_Manager->Update();
    }
    g_Manager->StopAll();
    g_Manager->Update();
    g_Manager->ReleaseAll();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    TestSoundSetManual(true); // the mixer runs only when the harness mixes
    g_Manager = new CSoundManager;
    CSoundManager::SuspendThread(true); // and the manager's passes only when it asks
    if (!CSoundManager::GetDevice())
        std::abort();
    // The last manager stops the sound thread and the device before the run's statics go.
    std::atexit(
        []
        {
            delete g_Manager;
            g_Manager = nullptr;
        });
    g_Data = new FuzzDataFolder("sound");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* name = size >= 4 && std::memcmp(data, "OggS", 4) == 0 ? "fuzz.ogg" : "fuzz.wav";
    g_Data->Run(name, data, size, [name] { PlaySound(name); });
    if (TestSoundBufferCount() != 0)
        std::abort();
    return 0;
}
