#pragma once
// A small DXT1/DXT3/DXT5 block codec for fixtures: bounding-box end points and nearest-colour
// indices, and the decoder that reference images are built with. Pixels are B, G, R, A.

#include <cstdint>
#include <vector>

namespace vp3tools
{
// version 1 to 5; 2 encodes as 3 and 4 as 5 (no premultiplying). Block bytes: 8 for version 1, else 16.
uint32_t DxtBlockBytes(int version);

// One 4 x 4 block of 16 pixels, row by row.
void EncodeDxtBlock(int version, const uint8_t bgra[64], uint8_t* block);
void DecodeDxtBlock(int version, const uint8_t* block, uint8_t bgra[64]);

// A whole level of width x height pixels, top row first, in blocks of ceil(width / 4) x ceil(height / 4);
// edge pixels are repeated into partial blocks.
std::vector<uint8_t> EncodeDxt(int version, uint32_t width, uint32_t height, const uint8_t* bgra);
std::vector<uint8_t> DecodeDxt(int version, uint32_t width, uint32_t height, const uint8_t* blocks);
} // namespace vp3tools
