// The WAV reader on a whole file, loose and in a pak, then every byte of the PCM it reports.
#include "engine/sound/csoundfilewave.h"
#include "engine/ecore/cfile.h"
#include "fuzzdata.h"

namespace
{
FuzzDataFolder* g_Data = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    g_Data = new FuzzDataFolder("wav");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The lambda runs once per pass, and the zone's block count is compared after each, so the
    // early return must leave nothing allocated.
    g_Data->Run("fuzz.wav", data, size,
                []
                {
                    CFile* file = CFileSystem::FindFile("fuzz.wav");
                    if (!file || !file->Open())
                        return;
                    CSoundFileWave wave;
                    wave.Load(file);
                    // Volatile makes the compiler keep the loads from the PCM, although the sum is
                    // never used.
                    volatile uint32_t sum = 0;
                    // The loop trusts this size, so one larger than the memory behind the pointer
                    // turns into an out-of-range read that a memory checker can report.
                    const uint32_t n = wave.GetSize();
                    if (const uint8_t* pcm = wave.GetBytes(0, n))
                        for (uint32_t i = 0; i < n; ++i)
                            sum = sum + pcm[i];
                    // Asks for one byte starting exactly at the end.
                    wave.GetBytes(n, 1);
                    volatile float duration = wave.GetDuration();
                    (void)duration;
                    wave.Close();
                    file->Close();
                });
    return 0;
}
