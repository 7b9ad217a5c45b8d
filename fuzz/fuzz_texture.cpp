// Any texture file through the engine's own texture loading, loose and in a pak: named as a JPG,
// so that the DDS, the TGA and the JPG probes all read it; creation, the upload of the first use
// and the alpha mask.
#include "fuzztexture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return FuzzTextureSetUp("texture");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzTextureRun("fuzz.jpg", data, size);
}
