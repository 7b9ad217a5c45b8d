// A TGA file through the engine's own texture loading, loose and in a pak: probe, creation, the
// upload of the first use and the alpha mask.
#include "fuzztexture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return FuzzTextureSetUp("tga");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzTextureRun("fuzz.tga", data, size);
}
