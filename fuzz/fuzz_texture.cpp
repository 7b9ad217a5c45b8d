// Any texture file through the engine's own texture loading, loose and in a pak: named as a JPG,
// so that the DDS, the TGA and the JPG probes all read it; creation, the upload of the first use
// and the alpha mask.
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
    g_Data = new FuzzDataFolder("texture");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_Data->Run("fuzz.jpg", data, size, [] { FuzzTextureFile("fuzz.jpg"); });
    return 0;
}
