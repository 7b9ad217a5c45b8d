#pragma once
// Writes JPEG pictures with libjpeg: baseline or progressive, grey or colour.

#include <cstdint>
#include <vector>

namespace vp3tools
{
struct JpgDesc
{
    uint32_t width = 0;
    uint32_t height = 0;
    int components = 3; // 1 grey, 3 colour
    int quality = 90;   // 1 to 100
    bool progressive = false;
    bool fullChroma = false; // colour without chroma subsampling (4:4:4), for tight comparisons
};

// pixels: width x height pixels of R, G, B (or one grey byte), top row first. Empty on failure.
std::vector<uint8_t> WriteJpg(const JpgDesc& desc, const std::vector<uint8_t>& pixels);
} // namespace vp3tools
