// The TGA loader's pixel and alpha-mask halves on a whole file: header probe, then the pixels
// decoded into an exact-size image (the address sanitizer sees any write or read outside).
#include "engine/graphics/textureimage.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    TgaHeader header;
    if (!ReadTgaHeader(file.data(), uint32_t(file.size()), &header) || !IsTextureTga(header))
        return 0;
    const size_t texels = size_t(header.width) * header.height;
    if (texels > (1u << 22))
        return 0; // a 2048 x 2048 texture at most, to keep runs fast
    std::vector<uint8_t> pixels(data + TGA_HEADER_SIZE, data + size);
    std::vector<uint8_t> image(texels * 4);
    DecodeTgaPixels(header, pixels.data(), uint32_t(pixels.size()), image.data());
    if (header.bitsPerPixel == 24)
        for (size_t i = 0; i < texels; i++)
            if (image[i * 4 + 3] != 255)
                std::abort();
    std::vector<uint8_t> mask(texels);
    bool masked = DecodeTgaAlphaMask(header, pixels.data(), uint32_t(pixels.size()), mask.data());
    if (masked != (header.bitsPerPixel == 32))
        std::abort();
    if (masked)
        for (size_t i = 0; i < texels; i++)
            if (mask[i] != image[i * 4 + 3])
                std::abort();
    return 0;
}
