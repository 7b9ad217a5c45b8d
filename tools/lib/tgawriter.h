#pragma once
// Writes TGA pictures: true colour (16, 24, 32 bits) or grey (8 bits), stored or run-length
// encoded, bottom-up or top-down.

#include <cstdint>
#include <vector>

namespace vp3tools
{
struct TgaDesc
{
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bitsPerPixel = 32; // 8 (grey, image type 3 or 11), 16, 24 or 32 (type 2 or 10)
    bool rle = false;          // run-length packets, never across a row
    bool topDown = false;      // descriptor bit 5: the first stored row is the top row
};

// pixels: width x height pixels of bitsPerPixel / 8 bytes each, top row first, in the file's byte
// order (B, G, R, A). Empty when the description is unusable or pixels is too short.
std::vector<uint8_t> WriteTga(const TgaDesc& desc, const std::vector<uint8_t>& pixels);

// The run-length packets of one run of pixels, as the writer encodes each row.
std::vector<uint8_t> EncodeTgaRle(const uint8_t* pixels, uint32_t count, uint32_t bytesPerPixel);
} // namespace vp3tools
