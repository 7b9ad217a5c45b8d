// The WAV reader on any bytes, then every byte of the PCM it reports.
#include "engine/sound/csoundfilewave.h"
#include "fuzzsupport.h"
#include "tests/engine/sound/memfile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        CMemFile file("fuzz.wav", std::vector<uint8_t>(data, data + size));
        file.Open();
        CSoundFileWave wave;
        wave.Load(&file);
        volatile uint32_t sum = 0;
        const uint32_t n = wave.GetSize();
        if (const uint8_t* pcm = wave.GetBytes(0, n))
            for (uint32_t i = 0; i < n; ++i)
                sum = sum + pcm[i];
        wave.GetBytes(n, 1);
        volatile float duration = wave.GetDuration();
        (void)duration;
    }
    FuzzCheckZoneEmpty();
    return 0;
}
