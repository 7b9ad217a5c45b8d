// A TGA file through the engine's own texture loading, loose and in a pak: probe, creation, the
// upload of the first use and the alpha mask.
#include "fuzzdata.h"
#include "fuzzdevice.h"
#include "fuzztexture.h"

namespace
{
FuzzDataFolder* g_Data = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    FuzzOpenDevice();
    g_Data = new FuzzDataFolder("tga");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_Data->Run("fuzz.tga", data, size, [] { FuzzTextureFile("fuzz.tga"); });
    return 0;
}
