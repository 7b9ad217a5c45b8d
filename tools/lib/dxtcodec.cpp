/*
 * Encodes and decodes DXT images block by block. EncodeDxt gathers 16 pixels at a time and
 * EncodeDxtBlock packs them: version 1 is a colour block alone, the others put 8 bytes of alpha
 * before it. The decoder runs the same steps backwards. Both directions build their palettes with
 * ColourPalette and AlphaPalette, so the encoder measures its error against the very values the
 * decoder will produce. A change to the palette arithmetic therefore affects both.
 */
#include "tools/lib/dxtcodec.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace vp3tools
{
namespace
{
uint16_t To565(uint32_t b, uint32_t g, uint32_t r)
{
    // Adding 127 before the division rounds to nearest: a green of 128 gives 8191 / 255 = 32, and
    // 255 gives the full 63.
    return uint16_t((((r * 31 + 127) / 255) << 11) | (((g * 63 + 127) / 255) << 5) | ((b * 31 + 127) / 255));
}
void From565(uint16_t c, uint8_t* bgr)
{
    uint32_t r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    // The top bits are repeated in the low ones so that the range stays full: 31 becomes 248 | 7 =
    // 255, and 0 stays 0.
    bgr[0] = uint8_t((b << 3) | (b >> 2));
    bgr[1] = uint8_t((g << 2) | (g >> 4));
    bgr[2] = uint8_t((r << 3) | (r >> 2));
}

// The four palette entries (B, G, R, A) of a colour block.
void ColourPalette(uint16_t c0, uint16_t c1, bool fourColours, uint8_t pal[4][4])
{
    From565(c0, pal[0]);
    From565(c1, pal[1]);
    pal[0][3] = pal[1][3] = 255;
    for (int k = 0; k < 3; k++)
    {
        if (fourColours)
        {
            pal[2][k] = uint8_t((2 * pal[0][k] + pal[1][k]) / 3);
            pal[3][k] = uint8_t((pal[0][k] + 2 * pal[1][k]) / 3);
        }
        else
        {
            pal[2][k] = uint8_t((pal[0][k] + pal[1][k]) / 2);
            // With three colours the last entry is transparent black, its alpha set to 0 below.
            pal[3][k] = 0;
        }
    }
    pal[2][3] = 255;
    pal[3][3] = fourColours ? 255 : 0;
}

// Indices of the nearest palette entries and their summed squared error.
uint32_t PickIndices(const uint8_t* px, bool transparent, bool four, const uint8_t pal[4][4],
                     uint32_t* indices)
{
    uint32_t total = 0;
    *indices = 0;
    for (int i = 0; i < 16; i++)
    {
        const uint8_t* p = px + i * 4;
        // A transparent pixel keeps index 3 and adds nothing to the error, since its colour will
        // not be seen.
        int best = 3;
        if (!(transparent && p[3] < 128))
        {
            int bestDist = 1 << 30;
            // In three-colour mode entry 3 is left out of the search; otherwise a dark opaque
            // pixel could match it and decode as transparent.
            for (int e = 0; e < (four ? 4 : 3); e++)
            {
                int d = 0;
                for (int k = 0; k < 3; k++)
                    d += (int(p[k]) - pal[e][k]) * (int(p[k]) - pal[e][k]);
                // On a tie the lower index wins, so a block whose end points are equal gets index
                // 0 for its opaque pixels.
                if (d < bestDist)
                {
                    bestDist = d;
                    best = e;
                }
            }
            total += uint32_t(bestDist);
        }
        *indices |= uint32_t(best) << (2 * i);
    }
    return total;
}

// End points at two corners of the colours' bounding box: of the four diagonals, the one that fits best.
void EncodeColour(const uint8_t* px, bool dxt1, uint8_t* out)
{
    bool transparent = false;
    // Only version 1 keeps transparency in the colour block; one pixel with alpha below 128
    // switches the whole block to three colours.
    if (dxt1)
        for (int i = 0; i < 16; i++)
            transparent |= px[i * 4 + 3] < 128;
    uint32_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int i = 0; i < 16; i++)
    {
        // Hidden colours must not widen the box, or the visible pixels would get a coarser
        // palette.
        if (transparent && px[i * 4 + 3] < 128)
            continue;
        for (int k = 0; k < 3; k++)
        {
            lo[k] = std::min<uint32_t>(lo[k], px[i * 4 + k]);
            hi[k] = std::max<uint32_t>(hi[k], px[i * 4 + k]);
        }
    }
    // When no pixel was counted, lo is still 255 and hi still 0, which cannot happen otherwise.
    if (lo[0] > hi[0]) // every pixel transparent
        lo[0] = lo[1] = lo[2] = hi[0] = hi[1] = hi[2] = 0;

    uint32_t bestError = UINT32_MAX, bestIndices = 0;
    uint16_t best0 = 0, best1 = 0;
    for (int flip = 0; flip < 4; flip++)
    {
        // Blue always runs from high to low while the two bits of flip reverse green and red,
        // which gives the box's four diagonals. With flip 1 the ends are (high B, low G, high R)
        // and (low B, high G, low R). This suits blocks where one channel falls as another rises.
        uint32_t a[3] = {hi[0], (flip & 1) ? lo[1] : hi[1], (flip & 2) ? lo[2] : hi[2]};
        uint32_t b[3] = {lo[0], (flip & 1) ? hi[1] : lo[1], (flip & 2) ? hi[2] : lo[2]};
        uint16_t c0 = To565(a[0], a[1], a[2]);
        uint16_t c1 = To565(b[0], b[1], b[2]);
        // Four colours need c0 > c1, three colours with transparency c0 <= c1.
        if ((c0 < c1) != transparent && c0 != c1)
            std::swap(c0, c1);
        // The same test as in DecodeColour. Equal end points in version 1 mean three colours even
        // for an opaque block, so the indices must be picked from that palette.
        bool four = c0 > c1 || !dxt1;
        uint8_t pal[4][4];
        ColourPalette(c0, c1, four, pal);
        uint32_t indices;
        uint32_t error = PickIndices(px, transparent, four, pal, &indices);
        if (error < bestError)
        {
            bestError = error;
            bestIndices = indices;
            best0 = c0;
            best1 = c1;
        }
    }
    out[0] = uint8_t(best0);
    out[1] = uint8_t(best0 >> 8);
    out[2] = uint8_t(best1);
    out[3] = uint8_t(best1 >> 8);
    // The first pixel sits in the lowest two bits, and the lowest byte is stored first.
    for (int k = 0; k < 4; k++)
        out[4 + k] = uint8_t(bestIndices >> (8 * k));
}

void DecodeColour(const uint8_t* in, bool dxt1, uint8_t* px)
{
    uint16_t c0 = uint16_t(in[0] | in[1] << 8), c1 = uint16_t(in[2] | in[3] << 8);
    uint8_t pal[4][4];
    ColourPalette(c0, c1, c0 > c1 || !dxt1, pal);
    uint32_t indices = uint32_t(in[4]) | uint32_t(in[5]) << 8 | uint32_t(in[6]) << 16 | uint32_t(in[7]) << 24;
    for (int i = 0; i < 16; i++)
        std::memcpy(px + i * 4, pal[(indices >> (2 * i)) & 3], 4);
}

// The order of the end points selects the ramp. With a0 above a1 there are six steps between them:
// 255 and 0 give 218 for entry 2 and 36 for entry 7. Otherwise there are four steps, and the last
// two entries are fixed at 0 and 255.
void AlphaPalette(uint8_t a0, uint8_t a1, uint8_t pal[8])
{
    pal[0] = a0;
    pal[1] = a1;
    if (a0 > a1)
        for (int i = 2; i < 8; i++)
            pal[i] = uint8_t(((8 - i) * a0 + (i - 1) * a1) / 7);
    else
    {
        for (int i = 2; i < 6; i++)
            pal[i] = uint8_t(((6 - i) * a0 + (i - 1) * a1) / 5);
        pal[6] = 0;
        pal[7] = 255;
    }
}

void EncodeAlpha5(const uint8_t* px, uint8_t* out)
{
    uint8_t a0 = 0, a1 = 255;
    for (int i = 0; i < 16; i++)
    {
        // The maximum goes first, which selects the ramp with six steps unless all alphas are
        // equal. In that case entry 0 is already an exact match.
        a0 = std::max(a0, px[i * 4 + 3]);
        a1 = std::min(a1, px[i * 4 + 3]);
    }
    uint8_t pal[8];
    AlphaPalette(a0, a1, pal);
    uint64_t bits = 0;
    for (int i = 0; i < 16; i++)
    {
        int best = 0, bestDist = 1 << 30;
        for (int e = 0; e < 8; e++)
        {
            int d = std::abs(int(px[i * 4 + 3]) - pal[e]);
            if (d < bestDist)
            {
                bestDist = d;
                best = e;
            }
        }
        // Sixteen indices of 3 bits fill 48 bits, the six bytes after the end points.
        bits |= uint64_t(best) << (3 * i);
    }
    out[0] = a0;
    out[1] = a1;
    for (int k = 0; k < 6; k++)
        out[2 + k] = uint8_t(bits >> (8 * k));
}
} // namespace

uint32_t DxtBlockBytes(int version)
{
    return version == 1 ? 8 : 16;
}

void EncodeDxtBlock(int version, const uint8_t bgra[64], uint8_t* block)
{
    if (version == 1)
    {
        EncodeColour(bgra, true, block);
        return;
    }
    if (version <= 3)
    {
        uint64_t bits = 0;
        // Four bits per pixel, rounded to nearest: an alpha of 128 is stored as 8 and decodes to 8
        // * 17 = 136.
        for (int i = 0; i < 16; i++)
            bits |= uint64_t((bgra[i * 4 + 3] * 15u + 127u) / 255u) << (4 * i);
        for (int k = 0; k < 8; k++)
            block[k] = uint8_t(bits >> (8 * k));
    }
    else
        EncodeAlpha5(bgra, block);
    EncodeColour(bgra, false, block + 8);
}

void DecodeDxtBlock(int version, const uint8_t* block, uint8_t bgra[64])
{
    if (version == 1)
    {
        DecodeColour(block, true, bgra);
        return;
    }
    // Colour has to be decoded first, because it writes all four bytes of each pixel; the alpha
    // steps below then replace the 255 it leaves.
    DecodeColour(block + 8, false, bgra);
    if (version <= 3)
    {
        // Even pixels use the low half of a byte and odd ones the high half; the factor 17 spreads
        // 0 to 15 over 0 to 255.
        for (int i = 0; i < 16; i++)
            bgra[i * 4 + 3] = uint8_t(((block[i / 2] >> (4 * (i & 1))) & 15) * 17);
    }
    else
    {
        uint8_t pal[8];
        AlphaPalette(block[0], block[1], pal);
        uint64_t bits = 0;
        for (int k = 0; k < 6; k++)
            bits |= uint64_t(block[2 + k]) << (8 * k);
        for (int i = 0; i < 16; i++)
            bgra[i * 4 + 3] = pal[(bits >> (3 * i)) & 7];
    }
}

std::vector<uint8_t> EncodeDxt(int version, uint32_t width, uint32_t height, const uint8_t* bgra)
{
    uint32_t bw = (width + 3) / 4, bh = (height + 3) / 4;
    std::vector<uint8_t> out(size_t(bw) * bh * DxtBlockBytes(version));
    uint8_t px[64];
    for (uint32_t by = 0; by < bh; by++)
        for (uint32_t bx = 0; bx < bw; bx++)
        {
            for (uint32_t i = 0; i < 16; i++)
            {
                // At a width of 5 the second block reads column 4 four times. A zero side yields
                // no blocks, so width - 1 is never evaluated for it.
                uint32_t x = std::min(bx * 4 + i % 4, width - 1), y = std::min(by * 4 + i / 4, height - 1);
                std::memcpy(px + i * 4, bgra + (size_t(y) * width + x) * 4, 4);
            }
            EncodeDxtBlock(version, px, out.data() + (size_t(by) * bw + bx) * DxtBlockBytes(version));
        }
    return out;
}

std::vector<uint8_t> DecodeDxt(int version, uint32_t width, uint32_t height, const uint8_t* blocks)
{
    uint32_t bw = (width + 3) / 4, bh = (height + 3) / 4;
    std::vector<uint8_t> out(size_t(width) * height * 4);
    uint8_t px[64];
    for (uint32_t by = 0; by < bh; by++)
        for (uint32_t bx = 0; bx < bw; bx++)
        {
            DecodeDxtBlock(version, blocks + (size_t(by) * bw + bx) * DxtBlockBytes(version), px);
            for (uint32_t i = 0; i < 16; i++)
            {
                // Pixels that only pad a partial block lie outside the image and are dropped.
                uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                if (x < width && y < height)
                    std::memcpy(out.data() + (size_t(y) * width + x) * 4, px + i * 4, 4);
            }
        }
    return out;
}
} // namespace vp3tools
