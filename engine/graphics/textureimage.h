#pragma once
// The device-free halves of the texture loaders: TGA and DDS headers, TGA pixels and alpha masks,
// DDS level sizes, and JPEG pictures centred in their power-of-two texture.

#include "engine/graphics/crenderdevice.h"
#include "platform/jpgd.h"

#include <cstdint>

constexpr uint32_t TGA_HEADER_SIZE = 18;
constexpr uint32_t DDS_HEADER_SIZE = 128; // "DDS " and the 124-byte header

struct TgaHeader
{
    uint8_t colorMapType;
    uint8_t imageType; // 2 true colour, 10 run-length true colour
    uint16_t width;
    uint16_t height;
    uint8_t bitsPerPixel;
    uint8_t descriptor; // bit 5: the first row is the top row
};

struct DdsInfo
{
    uint32_t width;
    uint32_t height;
    uint32_t levels;
    uint32_t format; // RenderFormat: RF_A8R8G8B8 or RF_DXT1 to RF_DXT5
};

// False when fewer than 18 bytes are given.
bool ReadTgaHeader(const uint8_t* data, uint32_t size, TgaHeader* out);
// No colour map, image type 2 or 10, 24 or 32 bits.
bool IsTextureTga(const TgaHeader& header);

// The pixel data that follows the header, as width x height pixels of B, G, R, A, top row first;
// 24-bit pixels get alpha 255. Data that ends early leaves the rest of the image zero (opaque
// black for 24 bits); run-length decoding stops at the end of the data or of the image. Rows are
// pitch bytes apart in out (0: packed, width x 4).
void DecodeTgaPixels(const TgaHeader& header, const uint8_t* pixelData, uint32_t size, uint8_t* out,
                     uint32_t pitch = 0);
// The alpha byte of each pixel, top row first (width x height bytes). False, and nothing written,
// unless the picture has 32 bits.
bool DecodeTgaAlphaMask(const TgaHeader& header, const uint8_t* pixelData, uint32_t size, uint8_t* mask);

// The size and format of a DDS file's first DDS_HEADER_SIZE bytes: DXT1 to DXT5, or A8R8G8B8 with
// the masks 0xFF0000, 0xFF00, 0xFF, 0xFF000000; anything else is refused. Levels: the mip-map count
// when the header says it is valid (0 counts as 1), else 1.
bool ProbeDdsHeader(const uint8_t* data, uint32_t size, DdsInfo* out);
// Bytes of one level: 8 (DXT1) or 16 bytes per 4 x 4 block, max(1, width / 4) x max(1, height / 4)
// blocks; 4 bytes per texel for A8R8G8B8. 64-bit, so that no size from a file wraps.
uint64_t GetDdsLevelSize(uint32_t format, uint32_t width, uint32_t height);
// The levels the upload loop copies: from the header's size, halving, while neither side is 1 and
// the level is below levels.
uint32_t CountDdsUploadLevels(uint32_t width, uint32_t height, uint32_t levels);

// The smallest power of two not below value (1 for 0).
uint32_t NextPowerOfTwo(uint32_t value);

// Decodes every line of a begun decoder into a texture of texWidth x texHeight texels, the picture
// centred and the rest zero: B, G, R, 255 per texel for colour, the grey value (one byte per texel)
// for grey. False, and the texture all zero, when a line fails or the picture does not fit the
// texture. Rows are pitch bytes apart in out (0: packed). A decoder set to the B, G, R order
// before it began decodes straight into the rows; one in R, G, B order is swapped here.
bool DecodeJpegIntoTexture(jpeg_decoder* decoder, uint32_t texWidth, uint32_t texHeight, uint8_t* out,
                           uint32_t pitch = 0);
