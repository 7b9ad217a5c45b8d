// The Ogg Vorbis reader on a whole file, loose and in a pak: open, decode in steps, seek back,
// decode past the end.
#include "engine/sound/csoundfileogg.h"
#include "engine/ecore/cfile.h"
#include "fuzzdata.h"

namespace
{
FuzzDataFolder* g_Data = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    g_Data = new FuzzDataFolder("ogg");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_Data->Run("fuzz.ogg", data, size,
                []
                {
                    CFile* file = CFileSystem::FindFile("fuzz.ogg");
                    if (!file || !file->Open())
                        return;
                    CSoundFileOgg ogg;
                    ogg.Load(file);
                    const uint32_t total = ogg.GetSize();
                    volatile uint32_t sum = 0;
                    // Decode no more than a few seconds of what the stream claims, 0x4000 bytes at a time.
                    const uint32_t limit = total < (1u << 20) ? total : (1u << 20);
                    for (uint32_t at = 0; at < limit; at += 0x4000)
                    {
                        const uint8_t* pcm = ogg.GetBytes(at, 0x4000);
                        if (!pcm)
                            break;
                        sum = sum + pcm[0] + pcm[0x3FFF];
                    }
                    if (total > 0)
                    {
                        ogg.GetBytes(total / 2, 0x100);
                        ogg.GetBytes(0, 0x10001); // grows the buffer
                        ogg.GetBytes(total, 16);
                    }
                    volatile float duration = ogg.GetDuration();
                    (void)duration;
                    ogg.Close();
                    file->Close();
                });
    return 0;
}
