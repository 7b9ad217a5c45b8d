#pragma once
// Writes DDS textures: "DDS ", the 124-byte header, then the levels largest first. Uncompressed
// A8R8G8B8 and X8R8G8B8 (bytes B, G, R, A) or DXT1 to DXT5 blocks.

#include <cstdint>
#include <vector>

namespace vp3tools
{
enum class DdsFormat
{
    A8R8G8B8,
    X8R8G8B8,
    DXT1,
    DXT2,
    DXT3,
    DXT4,
    DXT5
};

struct DdsDesc
{
    uint32_t width = 0;
    uint32_t height = 0;
    DdsFormat format = DdsFormat::A8R8G8B8;
    uint32_t mipCount = 1;     // the header's mip-map count
    bool mipCountValid = true; // header flag 0x20000
};

// Header constants the writer uses, for tests that check a file field by field.
enum : uint32_t
{
    DDS_MAGIC = 0x20534444, // "DDS "
    DDSD_CAPS = 0x1,
    DDSD_HEIGHT = 0x2,
    DDSD_WIDTH = 0x4,
    DDSD_PITCH = 0x8,
    DDSD_PIXELFORMAT = 0x1000,
    DDSD_MIPMAPCOUNT = 0x20000,
    DDSD_LINEARSIZE = 0x80000,
    DDPF_ALPHAPIXELS = 0x1,
    DDPF_FOURCC = 0x4,
    DDPF_RGB = 0x40,
    DDSCAPS_COMPLEX = 0x8,
    DDSCAPS_TEXTURE = 0x1000,
    DDSCAPS_MIPMAP = 0x400000
};

// 1 to 5 for DXT1 to DXT5, 0 for the uncompressed formats.
int DdsDxtVersion(DdsFormat format);
// Bytes of a level as stored: 4 x 4 blocks (partial blocks count whole) or 4 bytes per pixel.
uint32_t DdsLevelSize(DdsFormat format, uint32_t width, uint32_t height);

// The header and the given level bytes appended as they are (fixtures may give short or missing levels).
std::vector<uint8_t> WriteDds(const DdsDesc& desc, const std::vector<std::vector<uint8_t>>& levels);

// desc.mipCount levels (at least 1) made from width x height pixels (B, G, R, A, top row first):
// each level halves the one before (at least 1 x 1) with a box filter, encoded in desc.format.
std::vector<uint8_t> WriteDdsFromPixels(const DdsDesc& desc, const std::vector<uint8_t>& bgra);

// The level below: half the size (at least 1 x 1), each pixel the mean of up to 2 x 2 pixels.
std::vector<uint8_t> HalveBgra(uint32_t width, uint32_t height, const std::vector<uint8_t>& bgra);
} // namespace vp3tools
