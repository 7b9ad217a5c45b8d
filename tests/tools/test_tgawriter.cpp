/*
 * Checks the TGA writer against hand-worked bytes and against a small decoder kept here. Header,
 * row order and run-length packets each have a test with explicit values, and a round trip then
 * covers combinations of depth, compression and row order. Pixels go in with the top row first
 * whatever order the file stores, so the decoder has to undo the flip before comparing. An empty
 * result is the writer's sign of refusal.
 */
#include "bytes.h"
#include "tools/lib/tgawriter.h"

#include <gtest/gtest.h>

using vp3tools::TgaDesc;
using vp3tools::WriteTga;

namespace
{
// An independent reader of what the writer produces: pixels top row first.
std::vector<uint8_t> ReadTgaPixels(const std::vector<uint8_t>& f)
{
    // bpp is in bytes here, not bits; whole bytes per pixel are assumed.
    uint32_t w = U16At(f, 12), h = U16At(f, 14), bpp = U8At(f, 16) / 8;
    // In TGA the run-length types are the plain ones plus 8, so 10 and 11 pass this test. Bit 0x20
    // of the descriptor marks the top row as stored first.
    bool rle = U8At(f, 2) >= 8, topDown = (U8At(f, 17) & 0x20) != 0;
    std::vector<uint8_t> stored;
    size_t p = 18;
    while (stored.size() < size_t(w) * h * bpp)
    {
        if (!rle)
        {
            // p is left at 18 on purpose: the trailing-bytes check uses that to tell plain data
            // from packets.
            stored.insert(stored.end(), f.begin() + p, f.begin() + p + size_t(w) * h * bpp);
            break;
        }
        uint8_t hdr = f.at(p++);
        // The low seven bits hold the count less one: 0x82 is a run of 3 pixels, 0x01 a literal of
        // 2.
        uint32_t n = (hdr & 127) + 1;
        for (uint32_t i = 0; i < n; i++)
        {
            stored.insert(stored.end(), f.begin() + p, f.begin() + p + bpp);
            // A literal moves on with each pixel. A run copies the same pixel n times and steps
            // over it once, after the loop.
            if (hdr < 128)
                p += bpp;
        }
        if (hdr >= 128)
            p += bpp;
    }
    EXPECT_EQ(p == 18 ? 18 + stored.size() : p, f.size()) << "trailing bytes";
    if (topDown)
        return stored;
    std::vector<uint8_t> out;
    // The unsigned counter is tested before it is decremented, so y takes h - 1 down to 0 and the
    // loop ends without wrapping into the body.
    for (uint32_t y = h; y-- > 0;)
        out.insert(out.end(), stored.begin() + y * w * bpp, stored.begin() + (y + 1) * w * bpp);
    return out;
}

// The mix depends on the pixel size. With three bytes a pixel, bytes 0 to 5 are two equal pixels
// of 0, 1, 2 and form a run. With one byte a pixel, neighbours always differ in i % 3, so only
// literals result.
std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++)
        v[i] = uint8_t((i / 7) * 13 % 5 * 40 + i % 3); // runs and literals mixed
    return v;
}
} // namespace

TEST(TgaWriter, HeaderFieldsAsTheLoaderReadsThem)
{
    struct Case
    {
        uint8_t bits;
        bool rle, topDown;
        uint8_t type, descriptor;
    } cases[] = {
        {24, false, false, 2, 0x00}, {32, false, true, 2, 0x28},  {32, true, false, 10, 0x08},
        {24, true, true, 10, 0x20},  {16, false, false, 2, 0x01}, {8, false, false, 3, 0x00},
        {8, true, true, 11, 0x20},
    };
    for (const Case& c : cases)
    {
        TgaDesc d;
        // A width above 255 makes both bytes of the field count.
        d.width = 300;
        d.height = 2;
        d.bitsPerPixel = c.bits;
        d.rle = c.rle;
        d.topDown = c.topDown;
        std::vector<uint8_t> f = WriteTga(d, Pattern(300 * 2 * c.bits / 8));
        ASSERT_GE(f.size(), 18u);
        // Packs the case into one number for failure messages: 32 bits, compressed, bottom-up
        // gives 322.
        SCOPED_TRACE(int(c.bits) * 10 + c.rle * 2 + c.topDown);
        EXPECT_EQ(U8At(f, 0), 0u) << "no image ID";
        EXPECT_EQ(U8At(f, 1), 0u) << "no colour map";
        EXPECT_EQ(U8At(f, 2), c.type);
        EXPECT_EQ(U16At(f, 12), 300u);
        EXPECT_EQ(U16At(f, 14), 2u);
        EXPECT_EQ(U8At(f, 16), c.bits);
        EXPECT_EQ(U8At(f, 17), c.descriptor);
        // Only plain data has a size known in advance; the packed length depends on the pixels.
        if (!c.rle)
        {
            EXPECT_EQ(f.size(), 18u + 300 * 2 * c.bits / 8);
        }
    }
}

TEST(TgaWriter, BottomUpStoresTheLastRowFirst)
{
    TgaDesc d;
    d.width = 2;
    d.height = 2;
    d.bitsPerPixel = 24;
    std::vector<uint8_t> px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<uint8_t> f = WriteTga(d, px);
    std::vector<uint8_t> stored(f.begin() + 18, f.end());
    // Whole rows of 6 bytes trade places; the bytes within a row keep their order.
    EXPECT_EQ(stored, (std::vector<uint8_t>{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
    d.topDown = true;
    f = WriteTga(d, px);
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 18, f.end()), px);
}

TEST(TgaWriter, RunLengthPackets)
{
    // A A A B C D D: a run of 3, a literal pair, a run of 2 (one byte per pixel for brevity).
    std::vector<uint8_t> row = {'A', 'A', 'A', 'B', 'C', 'D', 'D'};
    EXPECT_EQ(vp3tools::EncodeTgaRle(row.data(), 7, 1),
              (std::vector<uint8_t>{0x82, 'A', 0x01, 'B', 'C', 0x81, 'D'}));
    // Packets hold at most 128 pixels.
    std::vector<uint8_t> same(130 * 3, 9);
    // 130 equal pixels split into 128 and 2: headers 0x80 + 127 and 0x80 + 1, each followed by one
    // pixel.
    EXPECT_EQ(vp3tools::EncodeTgaRle(same.data(), 130, 3),
              (std::vector<uint8_t>{0xFF, 9, 9, 9, 0x81, 9, 9, 9}));
    std::vector<uint8_t> distinct(129);
    for (int i = 0; i < 129; i++)
        distinct[i] = uint8_t(i);
    std::vector<uint8_t> enc = vp3tools::EncodeTgaRle(distinct.data(), 129, 1);
    // 129 different pixels need a full literal of 128, then a second header at 129 with the one
    // pixel left, whose value is 128.
    ASSERT_EQ(enc.size(), 1u + 128 + 1 + 1);
    EXPECT_EQ(enc[0], 127);
    EXPECT_EQ(enc[129], 0);
    EXPECT_EQ(enc[130], 128);
}

TEST(TgaWriter, EveryKindReadsBackToThePixelsGiven)
{
    for (uint8_t bits : {8, 24, 32})
        for (bool rle : {false, true})
            for (bool topDown : {false, true})
            {
                TgaDesc d;
                d.width = 37;
                d.height = 5;
                d.bitsPerPixel = bits;
                d.rle = rle;
                d.topDown = topDown;
                std::vector<uint8_t> px = Pattern(37 * 5 * bits / 8);
                EXPECT_EQ(ReadTgaPixels(WriteTga(d, px)), px) << int(bits) << rle << topDown;
            }
}

TEST(TgaWriter, RefusesUnusableInput)
{
    TgaDesc d;
    d.width = 4;
    d.height = 4;
    // One byte less than 16 pixels of four bytes need.
    EXPECT_TRUE(WriteTga(d, std::vector<uint8_t>(4 * 4 * 4 - 1)).empty());
    d.bitsPerPixel = 12;
    // The buffer is larger than 16 pixels of 12 bits would take, so the depth itself is what is
    // refused.
    EXPECT_TRUE(WriteTga(d, std::vector<uint8_t>(100)).empty());
}
