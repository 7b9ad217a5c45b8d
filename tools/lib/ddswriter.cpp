/*
 * Turns pixels into a complete DDS file in memory. WriteDdsFromPixels makes the chain of levels,
 * block-encoded or raw, and passes them to WriteDds, which lays out the header and appends them.
 * The number from DdsDxtVersion steers both, with 0 choosing the uncompressed path. WriteDds takes
 * the header's values from desc alone and does not compare them with the levels.
 */
#include "tools/lib/ddswriter.h"

#include "tools/lib/bytebuilder.h"
#include "tools/lib/dxtcodec.h"

#include <algorithm>

namespace vp3tools
{
int DdsDxtVersion(DdsFormat format)
{
    switch (format)
    {
    case DdsFormat::DXT1:
        return 1;
    case DdsFormat::DXT2:
        return 2;
    case DdsFormat::DXT3:
        return 3;
    case DdsFormat::DXT4:
        return 4;
    case DdsFormat::DXT5:
        return 5;
    default:
        return 0;
    }
}

uint32_t DdsLevelSize(DdsFormat format, uint32_t width, uint32_t height)
{
    int v = DdsDxtVersion(format);
    if (v == 0)
        return std::max(width, 1u) * 4 * std::max(height, 1u);
    // A 5 x 3 DXT1 level takes 2 x 1 blocks of 8 bytes, 16 in all; a side of 0 still counts as one
    // block.
    return std::max(1u, (width + 3) / 4) * std::max(1u, (height + 3) / 4) * DxtBlockBytes(v);
}

std::vector<uint8_t> WriteDds(const DdsDesc& desc, const std::vector<std::vector<uint8_t>>& levels)
{
    int v = DdsDxtVersion(desc.format);
    std::vector<uint8_t> out;
    PutU32(out, DDS_MAGIC);
    PutU32(out, 124);
    uint32_t flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    flags |= v ? DDSD_LINEARSIZE : DDSD_PITCH;
    if (desc.mipCountValid)
        flags |= DDSD_MIPMAPCOUNT;
    PutU32(out, flags);
    PutU32(out, desc.height);
    PutU32(out, desc.width);
    // This field follows the flag chosen above: the size of the whole top level for DXT, the bytes
    // of one row otherwise.
    PutU32(out, v ? DdsLevelSize(desc.format, desc.width, desc.height) : desc.width * 4);
    PutU32(out, 0); // depth
    // The count is written even when mipCountValid is false; only its flag is then missing.
    PutU32(out, desc.mipCount);
    out.insert(out.end(), 11 * 4, 0); // reserved
    // Pixel format, at 72 of the header.
    PutU32(out, 32);
    if (v)
    {
        PutU32(out, DDPF_FOURCC);
        PutBytes(out, "DXT", 3);
        PutU8(out, uint32_t('0' + v));
        out.insert(out.end(), 5 * 4, 0); // bit count and masks
    }
    else
    {
        bool alpha = desc.format == DdsFormat::A8R8G8B8;
        PutU32(out, DDPF_RGB | (alpha ? uint32_t(DDPF_ALPHAPIXELS) : 0u));
        PutU32(out, 0);
        PutU32(out, 32);
        PutU32(out, 0x00FF0000);
        PutU32(out, 0x0000FF00);
        PutU32(out, 0x000000FF);
        PutU32(out, alpha ? 0xFF000000 : 0);
    }
    uint32_t caps = DDSCAPS_TEXTURE;
    if (desc.mipCount > 1)
        caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP;
    PutU32(out, caps);
    out.insert(out.end(), 4 * 4, 0); // caps 2 to 4, reserved
    for (const std::vector<uint8_t>& level : levels)
        out.insert(out.end(), level.begin(), level.end());
    return out;
}

std::vector<uint8_t> HalveBgra(uint32_t width, uint32_t height, const std::vector<uint8_t>& bgra)
{
    uint32_t w = std::max(1u, width / 2), h = std::max(1u, height / 2);
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++)
        {
            // The clamp matters for a side of 1, where both samples fall on the same pixel. With a
            // width of 5 the result has 2 columns, made from columns 0 to 3.
            uint32_t x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            uint32_t y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
            for (int k = 0; k < 4; k++)
            {
                uint32_t sum =
                    bgra[(size_t(y0) * width + x0) * 4 + k] + bgra[(size_t(y0) * width + x1) * 4 + k] +
                    bgra[(size_t(y1) * width + x0) * 4 + k] + bgra[(size_t(y1) * width + x1) * 4 + k];
                // Adding 2 rounds to nearest: a sum of 6 gives 2, and the largest sum, 1020, gives
                // 255.
                out[(size_t(y) * w + x) * 4 + k] = uint8_t((sum + 2) / 4);
            }
        }
    return out;
}

std::vector<uint8_t> WriteDdsFromPixels(const DdsDesc& desc, const std::vector<uint8_t>& bgra)
{
    // Rejecting zero sides here also keeps the width - 1 and height - 1 in HalveBgra from
    // wrapping.
    if (desc.width == 0 || desc.height == 0 || bgra.size() < size_t(desc.width) * desc.height * 4)
        return {};
    int v = DdsDxtVersion(desc.format);
    std::vector<std::vector<uint8_t>> levels;
    std::vector<uint8_t> pixels(bgra.begin(), bgra.begin() + size_t(desc.width) * desc.height * 4);
    uint32_t w = desc.width, h = desc.height;
    for (uint32_t level = 0; level < std::max(desc.mipCount, 1u); level++)
    {
        levels.push_back(v ? EncodeDxt(v, w, h, pixels.data()) : pixels);
        // The next level comes from the raw pixels, not the encoded ones, so block losses do not
        // add up down the chain.
        pixels = HalveBgra(w, h, pixels);
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    return WriteDds(desc, levels);
}
} // namespace vp3tools
