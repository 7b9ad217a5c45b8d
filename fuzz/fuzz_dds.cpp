// The DDS loader's device-free half on a whole file: the header probe, then the upload loop's
// levels taken from the bytes after the header as long as each fits.
#include "engine/graphics/textureimage.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    DdsInfo info;
    if (!ProbeDdsHeader(file.data(), uint32_t(file.size()), &info))
        return 0;
    if (info.format != RF_A8R8G8B8 && (info.format < RF_DXT1 || info.format > RF_DXT5))
        std::abort();
    const uint32_t levels = CountDdsUploadLevels(info.width, info.height, info.levels);
    if (levels > 32 || levels > info.levels)
        std::abort();
    size_t at = DDS_HEADER_SIZE;
    uint32_t w = info.width, h = info.height;
    static uint8_t level[1 << 16];
    for (uint32_t l = 0; l < levels; l++)
    {
        uint64_t bytes = GetDdsLevelSize(info.format, w, h);
        if (bytes > file.size() - at)
            break; // the loader fails the upload here
        std::memcpy(level, file.data() + at, bytes < sizeof(level) ? size_t(bytes) : sizeof(level));
        at += size_t(bytes);
        w = w / 2 ? w / 2 : 1;
        h = h / 2 ? h / 2 : 1;
    }
    return 0;
}
