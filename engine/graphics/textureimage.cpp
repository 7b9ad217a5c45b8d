/*
 * Reads TGA, DDS and JPEG data for textures, writing only into buffers the caller provides. A TGA
 * header is read and checked for type, then its pixels are decoded either as four-byte texels or
 * as an alpha mask; run-length data goes through one shared walker in both cases. For DDS the code
 * only checks the header and works out level sizes and counts. A JPEG is pulled from its decoder
 * and centred in a texture that may be larger. Where a pitch is taken, 0 means rows without gaps.
 */
#include "engine/graphics/textureimage.h"

#include "engine/ecore/strutils.h"

#include <algorithm>
#include <cstring>

namespace
{
// Built byte by byte, so p needs no alignment and the host's byte order does not matter.
uint32_t U16At(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t U32At(const uint8_t* p)
{
    return U16At(p) | U16At(p + 2) << 16;
}

// Walks the stored pixels of a TGA picture (expanding run-length packets) and hands each one to
// put(row from the top, column, pixel bytes); stops at the end of the data or of the image.
template <typename Put>
void WalkTgaPixels(const TgaHeader& header, const uint8_t* data, uint32_t size, Put put)
{
    const uint32_t bpp = header.bitsPerPixel / 8u;
    const uint32_t w = header.width, h = header.height;
    const uint64_t count = uint64_t(w) * h;
    if (bpp == 0 || count == 0 || !data)
        return;
    const bool topDown = (header.descriptor & 0x20) != 0;
    // The place of the next stored pixel, stepped along (no division per pixel).
    uint32_t row = 0, x = 0;
    // Pixels arrive in stored order, left to right. A bottom-up picture only mirrors the row,
    // which stays in range because the loops below never emit more than count pixels.
    auto emit = [&](const uint8_t* p)
    {
        put(topDown ? row : h - 1 - row, x, p);
        if (++x == w)
        {
            x = 0;
            ++row;
        }
    };
    uint64_t i = 0;
    uint32_t at = 0;
    if (header.imageType != 10)
    {
        // The subtraction cannot wrap, since at moves on by bpp only after that many bytes were
        // found to be left.
        for (; i < count && size - at >= bpp; i++, at += bpp)
            emit(data + at);
        return;
    }
    while (i < count && at < size)
    {
        uint8_t packet = data[at++];
        // The low seven bits hold the length less one: 0x82 repeats the next pixel 3 times, while
        // 0x02 is followed by 3 separate pixels.
        uint32_t n = (packet & 127u) + 1;
        if (packet < 128)
        {
            // A packet may run across the end of a row, because emit does the wrapping. The test
            // on count stops a packet that claims more pixels than the picture has.
            for (uint32_t k = 0; k < n && i < count; k++, i++, at += bpp)
            {
                if (size - at < bpp)
                    return;
                emit(data + at);
            }
        }
        else
        {
            if (size - at < bpp)
                return;
            for (uint32_t k = 0; k < n && i < count; k++, i++)
                emit(data + at);
            at += bpp;
        }
    }
}

// Rows of rowBytes zero bytes, pitch apart.
void ZeroRows(uint8_t* out, size_t pitch, size_t rowBytes, uint32_t first, uint32_t end)
{
    for (uint32_t y = first; y < end; y++)
        std::memset(out + y * pitch, 0, rowBytes);
}
} // namespace

bool ReadTgaHeader(const uint8_t* data, uint32_t size, TgaHeader* out)
{
    if (!data || size < TGA_HEADER_SIZE)
        return false;
    out->colorMapType = data[1];
    out->imageType = data[2];
    out->width = uint16_t(U16At(data + 12));
    out->height = uint16_t(U16At(data + 14));
    out->bitsPerPixel = data[16];
    out->descriptor = data[17];
    return true;
}

// Accepts true-colour pictures without a colour map, either uncompressed (type 2) or run-length
// packed (type 10).
bool IsTextureTga(const TgaHeader& header)
{
    return header.colorMapType == 0 && (header.imageType == 2 || header.imageType == 10) &&
           (header.bitsPerPixel == 24 || header.bitsPerPixel == 32);
}

void DecodeTgaPixels(const TgaHeader& header, const uint8_t* pixelData, uint32_t size, uint8_t* out,
                     uint32_t pitch)
{
    const uint32_t w = header.width, h = header.height;
    const size_t rowBytes = size_t(w) * 4;
    const size_t step = pitch ? pitch : rowBytes;
    // Stored rows go whole, each written once; what the data does not reach is zero.
    if (header.bitsPerPixel == 32 && header.imageType == 2 && pixelData)
    {
        const bool topDown = (header.descriptor & 0x20) != 0;
        // With w = 4 a row takes 16 bytes, so a size of 40 gives 2 whole rows, and row 2 still
        // gets the last 8 bytes, which are two texels.
        const uint32_t rows = uint32_t(std::min<uint64_t>(h, size / rowBytes));
        for (uint32_t r = 0; r < h; r++)
        {
            uint8_t* row = out + (topDown ? r : h - 1 - r) * step;
            // A last row that the data ends inside keeps the whole texels it has.
            const size_t have = r < rows    ? rowBytes
                                : r == rows ? (size - size_t(rows) * rowBytes) / 4 * 4
                                            : 0;
            if (have)
                std::memcpy(row, pixelData + size_t(r) * rowBytes, have);
            std::memset(row + have, 0, rowBytes - have);
        }
        return;
    }
    ZeroRows(out, step, rowBytes, 0, h);
    if (header.bitsPerPixel == 24)
    {
        // Alpha is set everywhere first, because the walk below copies just three bytes per texel.
        // Texels that the data does not reach therefore end up opaque black, not transparent.
        for (uint32_t y = 0; y < h; y++)
            for (uint32_t x = 0; x < w; x++)
                out[y * step + size_t(x) * 4 + 3] = 255;
        WalkTgaPixels(header, pixelData, size,
                      [&](uint32_t y, uint32_t x, const uint8_t* p)
                      { std::memcpy(out + y * step + size_t(x) * 4, p, 3); });
    }
    else if (header.bitsPerPixel == 32)
    {
        // Run-length pictures pixel by pixel.
        WalkTgaPixels(header, pixelData, size,
                      [&](uint32_t y, uint32_t x, const uint8_t* p)
                      { std::memcpy(out + y * step + size_t(x) * 4, p, 4); });
    }
}

bool DecodeTgaAlphaMask(const TgaHeader& header, const uint8_t* pixelData, uint32_t size, uint8_t* mask)
{
    if (header.bitsPerPixel != 32)
        return false;
    const uint32_t w = header.width;
    // The mask has one byte per pixel in rows without gaps, top row first. The product of two
    // 16-bit sizes still fits in 32 bits.
    MemSet(mask, 0, w * uint32_t(header.height));
    WalkTgaPixels(header, pixelData, size,
                  [&](uint32_t y, uint32_t x, const uint8_t* p) { mask[size_t(y) * w + x] = p[3]; });
    return true;
}

bool ProbeDdsHeader(const uint8_t* data, uint32_t size, DdsInfo* out)
{
    if (!data || size < DDS_HEADER_SIZE || MemCompare(data, "DDS ", 4) != 0)
        return false;
    // Offsets from here on count from behind the four magic bytes, so h + 8 is byte 12 of the
    // data.
    const uint8_t* h = data + 4;
    const uint32_t flags = U32At(h + 4);
    const uint32_t pfFlags = U32At(h + 76), code = U32At(h + 80), bits = U32At(h + 84);
    uint32_t format;
    if (pfFlags & 0x4)
    {
        if (MemCompare(h + 80, "DXT", 3) != 0 || h[83] < '1' || h[83] > '5')
            return false;
        // Counts on RF_DXT1 to RF_DXT5 being consecutive values, as does the range test in
        // GetDdsLevelSize.
        format = RF_DXT1 + uint32_t(h[83] - '1');
    }
    else if (code == 0 && bits == 32 && U32At(h + 88) == 0xFF0000 && U32At(h + 92) == 0xFF00 &&
             U32At(h + 96) == 0xFF && U32At(h + 100) == 0xFF000000)
        format = RF_A8R8G8B8;
    else
        return false;
    out->height = U32At(h + 8);
    out->width = U32At(h + 12);
    const uint32_t mips = U32At(h + 24);
    // The stored count matters only when its flag bit is set, and a stored 0 then still means one
    // level.
    out->levels = (flags & 0x20000) ? (mips ? mips : 1) : 1;
    out->format = format;
    return true;
}

uint64_t GetDdsLevelSize(uint32_t format, uint32_t width, uint32_t height)
{
    if (format >= RF_DXT1 && format <= RF_DXT5)
    {
        // A block covers 4 x 4 texels, and a side below 4 still takes one block. A 64 x 64 level
        // has 256 blocks: 2048 bytes in RF_DXT1, 4096 in the other block formats.
        uint64_t blocks = uint64_t(width / 4 ? width / 4 : 1) * (height / 4 ? height / 4 : 1);
        return blocks * (format == RF_DXT1 ? 8 : 16);
    }
    return uint64_t(width ? width : 1) * 4 * (height ? height : 1);
}

uint32_t CountDdsUploadLevels(uint32_t width, uint32_t height, uint32_t levels)
{
    uint32_t level = 0;
    // Ends at the first level with a side of 1 and does not count it: 8 x 4 and 4 x 2 count, 2 x 1
    // does not, so the result is 2.
    while (width != 1 && height != 1 && level < levels)
    {
        level++;
        width = width / 2 ? width / 2 : 1;
        height = height / 2 ? height / 2 : 1;
    }
    return level;
}

uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t p = 1;
    // 100 gives 128, and 0 gives 1. Without the second test, a value above 0x80000000 would shift
    // p to 0 and the loop would never end.
    while (p < value && p < 0x80000000u)
        p <<= 1;
    return p;
}

// Single-component pictures fill one byte per texel, all others four. The picture is not scaled,
// and one larger than the texture is refused. Whichever step gives up, a false result leaves all
// texHeight rows zero.
bool DecodeJpegIntoTexture(jpeg_decoder* decoder, uint32_t texWidth, uint32_t texHeight, uint8_t* out,
                           uint32_t pitch)
{
    const uint32_t w = uint32_t(decoder->get_width()), h = uint32_t(decoder->get_height());
    const uint32_t texelBytes = decoder->get_num_components() == 1 ? 1 : 4;
    const uint32_t bpp = uint32_t(decoder->get_bytes_per_pixel());
    const size_t rowBytes = size_t(texWidth) * texelBytes;
    const size_t step = pitch ? pitch : rowBytes;
    if (w > texWidth || h > texHeight || bpp < texelBytes)
    {
        ZeroRows(out, step, rowBytes, 0, texHeight);
        return false;
    }
    // Only the borders around the picture are cleared; its own texels are written once.
    const uint32_t top = (texHeight - h) / 2, left = (texWidth - w) / 2;
    // A 100 x 50 picture in a 128 x 64 texture starts at column 14, row 7. An odd difference
    // leaves the wider border at the right or bottom.
    const size_t before = size_t(left) * texelBytes, picture = size_t(w) * texelBytes;
    ZeroRows(out, step, rowBytes, 0, top);
    ZeroRows(out, step, rowBytes, top + h, texHeight);
    for (uint32_t line = 0; line < h; line++)
    {
        uint8_t* row = out + (top + line) * step;
        std::memset(row, 0, before);
        std::memset(row + before + picture, 0, rowBytes - before - picture);
    }
    // Lines already in the texel order go straight into their rows, all in one call.
    if (bpp == texelBytes && (texelBytes == 1 || decoder->is_bgra_order()))
    {
        if (decoder->decode_all_to(out + top * step + before, uint32_t(step)) == JPGD_DONE)
            return true;
        // Nothing of a picture that breaks off is kept.
        ZeroRows(out, step, rowBytes, top, top + h);
        return false;
    }
    for (uint32_t line = 0; line < h; line++)
    {
        uint8_t* dst = out + (top + line) * step + before;
        const void* p = nullptr;
        uint32_t len = 0;
        // A line that is too short counts as a failure too, since the copying below relies on its
        // full length.
        if (decoder->decode(&p, &len) != JPGD_OKAY || len < w * bpp)
        {
            // Nothing of a picture that breaks off is kept.
            ZeroRows(out, step, rowBytes, top, top + h);
            return false;
        }
        const uint8_t* src = static_cast<const uint8_t*>(p);
        if (texelBytes == 1)
            std::memcpy(dst, src, w);
        else if (bpp == 4)
            for (uint32_t x = 0; x < w; x++, src += 4, dst += 4)
            {
                // R, G, B, x to B, G, R, 255, a whole texel at a time.
                uint32_t v;
                std::memcpy(&v, src, 4);
                // On a little-endian host R is the low byte: 0x00332211 becomes 0xFF112233. G
                // keeps its place while R and B trade theirs.
                v = (v & 0x0000FF00u) | (v & 0xFFu) << 16 | (v >> 16 & 0xFFu) | 0xFF000000u;
                std::memcpy(dst, &v, 4);
            }
        else
            for (uint32_t x = 0; x < w; x++, src += bpp, dst += 4)
            {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                dst[3] = 255;
            }
    }
    return true;
}
