/*
 * Builds a TGA file in memory: WriteTga checks the description, writes the 18-byte header and then
 * the rows in the order the descriptor bit announces. With rle set, each row goes through
 * EncodeTgaRle on its own.
 */
#include "tools/lib/tgawriter.h"

#include "tools/lib/bytebuilder.h"

namespace vp3tools
{
std::vector<uint8_t> EncodeTgaRle(const uint8_t* pixels, uint32_t count, uint32_t bpp)
{
    std::vector<uint8_t> out;
    auto same = [&](uint32_t a, uint32_t b)
    { return std::memcmp(pixels + a * bpp, pixels + b * bpp, bpp) == 0; };
    uint32_t i = 0;
    while (i < count)
    {
        uint32_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run))
            run++;
        if (run >= 2)
        {
            // The high bit marks a run and the low seven bits hold its length minus one, which is
            // why run stops at 128: five equal pixels give 0x84 and one pixel value.
            PutU8(out, 0x80 | (run - 1));
            PutBytes(out, pixels + i * bpp, bpp);
            i += run;
            continue;
        }
        // Literal pixels up to the start of the next run.
        uint32_t lit = 1;
        // Stops before a pixel that equals its successor: for A B C C it takes 2 pixels, and the
        // next pass encodes C C as a run.
        while (i + lit < count && lit < 128 && !(i + lit + 1 < count && same(i + lit, i + lit + 1)))
            lit++;
        PutU8(out, lit - 1);
        PutBytes(out, pixels + i * bpp, size_t(lit) * bpp);
        i += lit;
    }
    return out;
}

std::vector<uint8_t> WriteTga(const TgaDesc& desc, const std::vector<uint8_t>& pixels)
{
    uint32_t bpp = desc.bitsPerPixel / 8u;
    if (desc.bitsPerPixel % 8 != 0 || bpp < 1 || bpp > 4)
        return {};
    size_t rowBytes = size_t(desc.width) * bpp;
    if (pixels.size() < rowBytes * desc.height)
        return {};

    bool grey = desc.bitsPerPixel == 8;
    uint8_t type = grey ? 3 : 2;
    // Types 2 and 3 become their run-length forms 10 and 11.
    if (desc.rle)
        type += 8;
    uint8_t alphaBits = desc.bitsPerPixel == 32 ? 8 : desc.bitsPerPixel == 16 ? 1 : 0;

    std::vector<uint8_t> out;
    PutU8(out, 0); // no image ID
    PutU8(out, 0); // no colour map
    PutU8(out, type);
    out.insert(out.end(), 5, 0); // colour-map specification
    PutU16(out, 0);              // x origin
    PutU16(out, 0);              // y origin
    PutU16(out, desc.width);
    PutU16(out, desc.height);
    PutU8(out, desc.bitsPerPixel);
    PutU8(out, alphaBits | (desc.topDown ? 0x20 : 0));

    for (uint32_t r = 0; r < desc.height; r++)
    {
        // The source is top row first, so a bottom-up file reads it from the last row back.
        uint32_t y = desc.topDown ? r : desc.height - 1 - r;
        const uint8_t* row = pixels.data() + y * rowBytes;
        if (desc.rle)
        {
            std::vector<uint8_t> packets = EncodeTgaRle(row, desc.width, bpp);
            out.insert(out.end(), packets.begin(), packets.end());
        }
        else
            PutBytes(out, row, rowBytes);
    }
    return out;
}
} // namespace vp3tools
