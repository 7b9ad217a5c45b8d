/*
 * Checks the DDS writer byte by byte and the DXT encoder by a round trip through the decoder. The
 * writer tests build a file in memory, read its header back at fixed offsets and add up the level
 * sizes by the loader's own rule, so writer and loader can't drift apart unnoticed. The codec
 * tests encode small images and compare the decoded pixels: exactly for solid colours, within a
 * tolerance for gradients. Pixels are four bytes each in the order blue, green, red, alpha.
 */
#include "bytes.h"
#include "tools/lib/ddswriter.h"
#include "tools/lib/dxtcodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using vp3tools::DdsDesc;
using vp3tools::DdsFormat;

namespace
{
// Colour along one direction per block (what DXT end points can hold), alpha along another.
std::vector<uint8_t> Gradient(uint32_t w, uint32_t h)
{
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++)
        {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            // Runs from 0 in the first corner to 255 in the opposite one: for 64 x 32 the last
            // texel gives (63 + 31) * 255 / 94 = 255. The lower limit of 1 avoids a division by
            // zero for a 1 x 1 image.
            uint32_t t = (x + y) * 255 / std::max(1u, w + h - 2);
            p[0] = uint8_t(t);
            p[1] = uint8_t(255 - t);
            p[2] = uint8_t(64 + t / 2);
            // Alpha depends on the row only, so it changes in another direction than the colour
            // and the two can't be mixed up unnoticed.
            p[3] = uint8_t(y * 255 / std::max(1u, h - 1));
        }
    return px;
}

// The engine's level size: 4 x 4 blocks counted with integer division, at least one.
uint32_t EngineLevelSize(int dxt, uint32_t w, uint32_t h)
{
    if (dxt == 0)
        return std::max(w, 1u) * 4 * std::max(h, 1u);
    // Levels smaller than a block still take a whole one: 2 x 1 in DXT1 gives 1 * 1 * 8 = 8 bytes.
    return std::max(1u, w / 4) * std::max(1u, h / 4) * (dxt == 1 ? 8 : 16);
}
} // namespace

TEST(DdsWriter, HeaderFieldsAsTheLoaderReadsThem)
{
    struct Case
    {
        DdsFormat format;
        uint32_t pfFlags;
        const char* fourCC;
        // The uncompressed formats have a bit count and colour masks and an empty code; the DXT
        // formats have the code and zeros for the rest. The two uncompressed rows differ in the
        // alpha mask and its flag.
        uint32_t bits, aMask;
    } cases[] = {
        {DdsFormat::A8R8G8B8, 0x41, "\0\0\0\0", 32, 0xFF000000},
        {DdsFormat::X8R8G8B8, 0x40, "\0\0\0\0", 32, 0},
        {DdsFormat::DXT1, 0x4, "DXT1", 0, 0},
        {DdsFormat::DXT3, 0x4, "DXT3", 0, 0},
        {DdsFormat::DXT5, 0x4, "DXT5", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.format));
        DdsDesc d;
        d.width = 64;
        d.height = 32;
        d.format = c.format;
        // Seven levels is the full chain for a width of 64: 64, 32, 16, 8, 4, 2, 1.
        d.mipCount = 7;
        std::vector<uint8_t> f = vp3tools::WriteDdsFromPixels(d, Gradient(64, 32));
        ASSERT_GE(f.size(), 128u);
        EXPECT_EQ(std::memcmp(f.data(), "DDS ", 4), 0);
        // Header offsets below are the file's: the header's own plus the 4-byte magic.
        EXPECT_EQ(U32At(f, 4), 124u);
        EXPECT_NE(U32At(f, 4 + 4) & 0x20000, 0u) << "mip count valid";
        EXPECT_EQ(U32At(f, 4 + 8), 32u) << "height";
        EXPECT_EQ(U32At(f, 4 + 12), 64u) << "width";
        EXPECT_EQ(U32At(f, 4 + 24), 7u) << "mip count";
        EXPECT_EQ(U32At(f, 4 + 72), 32u) << "pixel format size";
        EXPECT_EQ(U32At(f, 4 + 76), c.pfFlags);
        // Compares four raw bytes, because the empty code consists of zeros and a string
        // comparison would stop at the first.
        EXPECT_EQ(std::memcmp(&f[4 + 80], c.fourCC, 4), 0);
        EXPECT_EQ(U32At(f, 4 + 84), c.bits);
        EXPECT_EQ(U32At(f, 4 + 88), c.bits ? 0xFF0000u : 0u);
        EXPECT_EQ(U32At(f, 4 + 92), c.bits ? 0xFF00u : 0u);
        EXPECT_EQ(U32At(f, 4 + 96), c.bits ? 0xFFu : 0u);
        EXPECT_EQ(U32At(f, 4 + 100), c.aMask);
        // Levels 64 x 32 down to 1 x 1 follow, sized as the loader sizes them for these dimensions.
        int dxt = vp3tools::DdsDxtVersion(c.format);
        size_t total = 128;
        // Each side is halved on its own and stops at 1, so the height reaches 1 at the sixth
        // level while the width still has one step to go. For DXT1 the levels add up to 1024 + 256
        // + 64 + 16 + 8 + 8 + 8 = 1384 bytes, and the file to 1512.
        for (uint32_t w = 64, h = 32, l = 0; l < 7; l++, w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        {
            EXPECT_EQ(vp3tools::DdsLevelSize(c.format, w, h), EngineLevelSize(dxt, w, h)) << w << "x" << h;
            total += vp3tools::DdsLevelSize(c.format, w, h);
        }
        EXPECT_EQ(f.size(), total);
    }
}

TEST(DdsWriter, MipCountFlagAndRawLevels)
{
    DdsDesc d;
    d.width = 256;
    d.height = 256;
    d.format = DdsFormat::DXT1;
    d.mipCount = 9;
    // Leaves the flag for the mip count out of the header while the count itself is still written.
    d.mipCountValid = false;
    // 256 x 256 in DXT1 is 64 * 64 blocks of 8 bytes, 32768 in all. Only two levels are passed for
    // a count of nine: the writer puts the given levels one after the other and doesn't fill in
    // the rest.
    std::vector<std::vector<uint8_t>> levels = {std::vector<uint8_t>(32768, 0x11),
                                                std::vector<uint8_t>(8, 0x22)};
    std::vector<uint8_t> f = vp3tools::WriteDds(d, levels);
    EXPECT_EQ(U32At(f, 8) & 0x20000, 0u);
    EXPECT_EQ(U32At(f, 28), 9u);
    ASSERT_EQ(f.size(), 128u + 32768 + 8);
    EXPECT_EQ(f[128], 0x11);
    EXPECT_EQ(f.back(), 0x22);
}

TEST(DdsWriter, UncompressedLevelsAreThePixelsThenTheirHalves)
{
    std::vector<uint8_t> px = {
        0, 0, 0, 0, 8,  8,  8,  8, //
        4, 4, 4, 4, 12, 12, 12, 12,
    };
    DdsDesc d;
    d.width = 2;
    d.height = 2;
    d.mipCount = 2;
    std::vector<uint8_t> f = vp3tools::WriteDdsFromPixels(d, px);
    ASSERT_EQ(f.size(), 128u + 16 + 4);
    EXPECT_TRUE(std::equal(px.begin(), px.end(), f.begin() + 128));
    // The second level starts at 128 + 16 = 144. Each of its channels is the mean of the four
    // texels: (0 + 8 + 4 + 12) / 4 = 6.
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 144, f.end()), (std::vector<uint8_t>{6, 6, 6, 6}));
}

TEST(DxtCodec, SolidColoursOfTheFiveBitGridSurviveExactly)
{
    // 0xFF0000 red and a 5-6-5 representable grey.
    for (int version : {1, 3, 5})
        for (uint32_t bgra : {0xFFFF0000u, 0xFF848284u})
        {
            // The grey survives because its channels come back unchanged from 5 and 6 bits: 0x84
            // is cut to 10000 and widened to 10000100, and 0x82 is cut to 100000 and widened to
            // 10000010.
            std::vector<uint8_t> px(16 * 4);
            for (int i = 0; i < 16; i++)
                std::memcpy(&px[i * 4], &bgra, 4);
            std::vector<uint8_t> blocks = vp3tools::EncodeDxt(version, 4, 4, px.data());
            ASSERT_EQ(blocks.size(), vp3tools::DxtBlockBytes(version));
            EXPECT_EQ(vp3tools::DecodeDxt(version, 4, 4, blocks.data()), px) << version;
        }
}

TEST(DxtCodec, GradientsStayClose)
{
    std::vector<uint8_t> px = Gradient(32, 16);
    struct Case
    {
        int version;
        // DXT1 alpha is either clear or opaque, so 255 leaves it unchecked here. DXT3 stores 4
        // bits, in steps of 17, so rounding is off by 8.5 at most and 9 is enough.
        int colourTolerance, alphaTolerance;
    } cases[] = {{1, 16, 255}, {3, 16, 9}, {5, 16, 12}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> out =
            vp3tools::DecodeDxt(c.version, 32, 16, vp3tools::EncodeDxt(c.version, 32, 16, px.data()).data());
        int colour = 0, alpha = 0;
        for (size_t i = 0; i < px.size(); i++)
        {
            int d = std::abs(int(px[i]) - int(out[i]));
            // The fourth byte of each texel is alpha. For a colour byte, i / 4 * 4 + 3 finds the
            // alpha of the same texel: i = 6 gives 7.
            if (i % 4 == 3)
                alpha = std::max(alpha, d);
            else if (c.version != 1 ||
                     px[i / 4 * 4 + 3] >= 128) // DXT1 drops the colour of transparent texels
                colour = std::max(colour, d);
        }
        EXPECT_LE(colour, c.colourTolerance) << c.version;
        EXPECT_LE(alpha, c.alphaTolerance) << c.version;
    }
}

TEST(DxtCodec, Dxt1KeepsTransparentTexelsTransparent)
{
    std::vector<uint8_t> px(16 * 4, 200);
    // Texels 0, 3, 6 and so on are clear and 1, 4, 7 and so on opaque, while the rest keep 200.
    // With one bit of alpha those come back as 255, since the limit is 128.
    for (int i = 0; i < 16; i += 3)
        px[i * 4 + 3] = 0;
    for (int i = 1; i < 16; i += 3)
        px[i * 4 + 3] = 255;
    std::vector<uint8_t> out = vp3tools::DecodeDxt(1, 4, 4, vp3tools::EncodeDxt(1, 4, 4, px.data()).data());
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(out[i * 4 + 3], px[i * 4 + 3] < 128 ? 0 : 255) << i;
}

TEST(DxtCodec, PartialBlocksRepeatTheEdge)
{
    std::vector<uint8_t> px = Gradient(6, 3);
    std::vector<uint8_t> blocks = vp3tools::EncodeDxt(5, 6, 3, px.data());
    // 6 x 3 is rounded up to two blocks across and one down, 16 bytes each. The decoder returns
    // only the 6 x 3 texels, without the filling.
    EXPECT_EQ(blocks.size(), 2u * 16);
    std::vector<uint8_t> out = vp3tools::DecodeDxt(5, 6, 3, blocks.data());
    ASSERT_EQ(out.size(), px.size());
    // Eight alpha values over 0 to 255 lie about 36.4 apart, so the nearest is at most about 18.2
    // away, which fits the limit of 19.
    for (size_t i = 0; i < px.size(); i++)
        EXPECT_NEAR(out[i], px[i], i % 4 == 3 ? 19 : 28) << i; // 8 alpha steps over 0 to 255
}
