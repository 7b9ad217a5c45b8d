/*
 * Encodes small pictures in memory, decodes them with the texture image functions and compares the
 * result with the source, with no device or data folder involved. TGA pictures go through
 * MakeTga(), which keeps the file with its parsed header, and Tga::Decode(), which runs the
 * decoder and checks the row padding. JPEG pictures are fed to a jpeg_decoder through
 * VectorStream, and the decoder must be begun before it is handed to DecodeJpegIntoTexture().
 * Output buffers are mostly prefilled with 0xCD, so that a byte the decoder skipped differs from
 * one it set to zero. The DDS tests check header probing and level arithmetic without decoding
 * pixels.
 */
#include "engine/graphics/textureimage.h"
#include "tools/lib/ddswriter.h"
#include "tools/lib/jpgwriter.h"
#include "tools/lib/tgawriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

using vp3tools::DdsDesc;
using vp3tools::DdsFormat;
using vp3tools::TgaDesc;

namespace
{
// Distinct B, G, R(, A) bytes per pixel, top row first.
std::vector<uint8_t> Pixels(uint32_t w, uint32_t h, uint32_t bpp)
{
    std::vector<uint8_t> px(size_t(w) * h * bpp);
    // The slow second term keeps the pattern from repeating after 256 bytes. With 3 bytes per
    // pixel, byte 8 is 56 and byte 9 is 63 + 1 = 64.
    for (size_t i = 0; i < px.size(); i++)
        px[i] = uint8_t(i * 7 + i / bpp / 3);
    return px;
}

// What the loader must make of them: B, G, R, A with alpha 255 for 24 bits.
std::vector<uint8_t> Widened(const std::vector<uint8_t>& px, uint32_t bpp)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < px.size(); i += bpp)
    {
        out.insert(out.end(), px.begin() + i, px.begin() + i + 3);
        out.push_back(bpp == 4 ? px[i + 3] : 255);
    }
    return out;
}

// A TGA file in memory together with its parsed header; the file bytes still include that header,
// so the decoders get a pointer behind it.
struct Tga
{
    TgaHeader header;
    std::vector<uint8_t> file;
    // The picture, packed; with pad, decoded into rows width x 4 + pad bytes apart, whose padding
    // must stay as it was.
    std::vector<uint8_t> Decode(size_t cut = 0, uint32_t pad = 0) const
    {
        // Drops the header and the last cut bytes. The cut must not exceed the data behind the
        // header, which the truncation test asserts before calling. The copy has exactly the
        // remaining size, so a read past its end leaves the allocation.
        std::vector<uint8_t> data(file.begin() + TGA_HEADER_SIZE, file.end() - cut);
        const size_t row = size_t(header.width) * 4, pitch = row + pad;
        std::vector<uint8_t> out(pitch * header.height, 0xCD);
        // Without padding the pitch is passed as 0, which the decoder takes as packed rows; so
        // both ways of giving a pitch are exercised.
        DecodeTgaPixels(header, data.data(), uint32_t(data.size()), out.data(), pad ? uint32_t(pitch) : 0);
        std::vector<uint8_t> picture;
        for (size_t y = 0; y < header.height; y++)
        {
            // Collects the texels without the padding, so that callers compare the same packed
            // picture for either pitch.
            picture.insert(picture.end(), out.begin() + y * pitch, out.begin() + y * pitch + row);
            EXPECT_EQ(std::count(out.begin() + y * pitch + row, out.begin() + (y + 1) * pitch, 0xCD),
                      long(pad))
                << "padding of row " << y;
        }
        return picture;
    }
};

Tga MakeTga(const TgaDesc& d, const std::vector<uint8_t>& px)
{
    Tga t;
    t.file = vp3tools::WriteTga(d, px);
    // The header must be readable for every depth the writer makes; whether a texture can use it
    // is a separate question for IsTextureTga().
    EXPECT_TRUE(ReadTgaHeader(t.file.data(), uint32_t(t.file.size()), &t.header));
    return t;
}
} // namespace

// Reading and accepting are separate steps: headers of 8 and 16 bits are read correctly and then
// refused, with or without run-length packing.
TEST(TextureImage, TgaHeaderProbe)
{
    struct Case
    {
        uint8_t bits;
        bool rle;
        bool usable;
    } cases[] = {
        {24, false, true}, {32, true, true}, {16, false, false}, {8, false, false}, {8, true, false}};
    for (const Case& c : cases)
    {
        TgaDesc d;
        d.width = 3;
        d.height = 2;
        d.bitsPerPixel = c.bits;
        d.rle = c.rle;
        Tga t = MakeTga(d, Pixels(3, 2, c.bits / 8));
        EXPECT_EQ(t.header.width, 3);
        EXPECT_EQ(t.header.height, 2);
        EXPECT_EQ(IsTextureTga(t.header), c.usable) << int(c.bits);
    }
    TgaHeader h;
    // One byte less than the 18 of a TGA header.
    uint8_t shortFile[17] = {};
    EXPECT_FALSE(ReadTgaHeader(shortFile, 17, &h));
    // Uncompressed 24 bits is a usable kind, so the refusal below can come only from the colour
    // map byte.
    std::vector<uint8_t> mapped = vp3tools::WriteTga({2, 2, 24, false, false}, Pixels(2, 2, 3));
    mapped[1] = 1; // a colour map
    ASSERT_TRUE(ReadTgaHeader(mapped.data(), uint32_t(mapped.size()), &h));
    EXPECT_FALSE(IsTextureTga(h));
}

TEST(TextureImage, TgaPixelsComeOutTopRowFirstWithAlpha)
{
    // Every storage gives the same image: bottom-up rows flipped, 24 bits widened with alpha 255,
    // packed or into rows with padding between them.
    for (uint32_t bpp : {3u, 4u})
        for (bool rle : {false, true})
            for (bool topDown : {false, true})
                for (uint32_t pad : {0u, 12u})
                {
                    TgaDesc d;
                    d.width = 5;
                    d.height = 3;
                    d.bitsPerPixel = uint8_t(bpp * 8);
                    d.rle = rle;
                    d.topDown = topDown;
                    // Five pixels make a row of 20 bytes, which a pad of 12 turns into a pitch of
                    // 32. An odd height keeps the middle row in place when the picture is flipped.
                    std::vector<uint8_t> px = Pixels(5, 3, bpp);
                    EXPECT_EQ(MakeTga(d, px).Decode(0, pad), Widened(px, bpp))
                        << bpp << rle << topDown << pad;
                }
}

TEST(TextureImage, TgaRunLengthPackets)
{
    // A literal pair, a run of three, then a run longer than the image: decoding stops when full.
    const uint8_t data[] = {0x01, 1, 2, 3, 4, 5, 6, 0x82, 7, 8, 9, 0xFF, 10, 11, 12};
    // Type 10 is run-length true colour, here 3 x 2 pixels of 24 bits with the top row first. The
    // packets give 2 + 3 pixels, and the last one offers 128 where a single place is left.
    TgaHeader h = {0, 10, 3, 2, 24, 0x20};
    std::vector<uint8_t> out(3 * 2 * 4);
    DecodeTgaPixels(h, data, sizeof(data), out.data());
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255, 7,  8,  9,  255, //
                                         7, 8, 9, 255, 7, 8, 9, 255, 10, 11, 12, 255}));
}

TEST(TextureImage, TruncatedTgaFillsWhatTheFileHas)
{
    // 4 x 3 pixels of 32 bits, bottom-up, no two neighbours equal (run-length rows are one literal
    // packet of 1 + 16 bytes each).
    struct Case
    {
        const char* what;
        bool rle;
        size_t cut;     // bytes cut off the file's end
        size_t decoded; // whole pixels left, in file order
    } cases[] = {{"stored, a row and a half missing", false, 24, 6},
                 {"stored, half a pixel missing", false, 2, 11},
                 {"run-length, cut inside a packet", true, 3, 11},
                 {"run-length, nothing but the header", true, 51, 0}};
    for (const Case& c : cases)
        for (uint32_t pad : {0u, 8u})
        {
            TgaDesc d;
            d.width = 4;
            d.height = 3;
            d.rle = c.rle;
            std::vector<uint8_t> px = Pixels(4, 3, 4);
            Tga t = MakeTga(d, px);
            // Decode() would form a range that ends before it begins if the cut were larger than
            // the data.
            ASSERT_GE(t.file.size(), TGA_HEADER_SIZE + c.cut);
            std::vector<uint8_t> out = t.Decode(c.cut, pad);
            // File order is the bottom row first; what the file lacks stays zero.
            size_t decoded = 0;
            for (uint32_t i = 0; i < 12; i++)
            {
                // Turns a file position into a byte offset in the picture, whose top row comes
                // first. Pixel 0 is in row 2 and gives offset 32; pixel 11 is in row 0 and gives
                // 12.
                size_t texel = (size_t(2 - i / 4) * 4 + i % 4) * 4;
                bool same = std::memcmp(&out[texel], &px[texel], 4) == 0;
                bool zero =
                    out[texel] == 0 && out[texel + 1] == 0 && out[texel + 2] == 0 && out[texel + 3] == 0;
                // Counts just the unbroken run from the start of the file. A pixel that is right
                // but follows a gap falls to the other branch and must be zero.
                if (same && decoded == i)
                    decoded++;
                else
                    EXPECT_TRUE(zero) << c.what << ", file pixel " << i;
            }
            EXPECT_EQ(decoded, c.decoded) << c.what;
        }
}

TEST(TextureImage, AlphaMaskIsTopRowFirstAndOnlyFor32Bits)
{
    TgaDesc d;
    d.width = 3;
    d.height = 2;
    d.rle = true;
    std::vector<uint8_t> px = Pixels(3, 2, 4);
    // Alphas rise in steps of 10 from the top left, so both a flipped and a mirrored mask would
    // show.
    for (int i = 0; i < 6; i++)
        px[i * 4 + 3] = uint8_t(10 * i);
    Tga t = MakeTga(d, px);
    std::vector<uint8_t> mask(6, 0xCD);
    // The mask has one byte per pixel, and the file is stored bottom row first, so the decoder has
    // to flip it as it does the colours.
    ASSERT_TRUE(DecodeTgaAlphaMask(t.header, t.file.data() + 18, uint32_t(t.file.size() - 18), mask.data()));
    EXPECT_EQ(mask, (std::vector<uint8_t>{0, 10, 20, 30, 40, 50}));

    d.bitsPerPixel = 24;
    Tga t24 = MakeTga(d, Pixels(3, 2, 3));
    // A 24-bit file has no alpha to extract, which the function reports by returning false.
    EXPECT_FALSE(
        DecodeTgaAlphaMask(t24.header, t24.file.data() + 18, uint32_t(t24.file.size() - 18), mask.data()));
}

TEST(TextureImage, DdsProbe)
{
    struct Case
    {
        DdsFormat format;
        bool ok;
        uint32_t renderFormat;
    } cases[] = {{DdsFormat::A8R8G8B8, true, 2}, {DdsFormat::X8R8G8B8, false, 0}, {DdsFormat::DXT1, true, 27},
                 {DdsFormat::DXT2, true, 28},    {DdsFormat::DXT3, true, 29},     {DdsFormat::DXT4, true, 30},
                 {DdsFormat::DXT5, true, 31}};
    for (const Case& c : cases)
    {
        DdsDesc d;
        d.width = 64;
        d.height = 32;
        d.format = c.format;
        d.mipCount = 6;
        // No pixel data is passed: the probe needs the header alone.
        std::vector<uint8_t> f = vp3tools::WriteDds(d, {});
        DdsInfo info = {};
        ASSERT_EQ(ProbeDdsHeader(f.data(), uint32_t(f.size()), &info), c.ok) << int(c.format);
        if (!c.ok)
            continue;
        EXPECT_EQ(info.width, 64u);
        EXPECT_EQ(info.height, 32u);
        EXPECT_EQ(info.levels, 6u);
        EXPECT_EQ(info.format, c.renderFormat);
    }

    DdsDesc d;
    d.width = d.height = 16;
    d.format = DdsFormat::DXT5;
    d.mipCount = 5;
    DdsInfo info;
    // The header still carries a count of 5, but without the flag that marks it valid the probe
    // reports a single level.
    d.mipCountValid = false;
    std::vector<uint8_t> f = vp3tools::WriteDds(d, {});
    ASSERT_TRUE(ProbeDdsHeader(f.data(), 128, &info));
    EXPECT_EQ(info.levels, 1u) << "count not marked valid";
    d.mipCountValid = true;
    d.mipCount = 0;
    f = vp3tools::WriteDds(d, {});
    ASSERT_TRUE(ProbeDdsHeader(f.data(), 128, &info));
    EXPECT_EQ(info.levels, 1u) << "0 counts as 1";
    EXPECT_FALSE(ProbeDdsHeader(f.data(), 127, &info)) << "short header";
    // The four-character code starts at byte 84, so this changes its last character and turns DXT5
    // into an unknown code.
    f[84 + 3] = '6';
    EXPECT_FALSE(ProbeDdsHeader(f.data(), 128, &info)) << "DXT6";
    f[0] = 'X';
    EXPECT_FALSE(ProbeDdsHeader(f.data(), 128, &info)) << "magic";
}

TEST(TextureImage, DdsLevelSizesAndUploadedLevels)
{
    // Compressed sizes go by 4 x 4 blocks: 64 x 64 blocks of 8 bytes make 32768, and of 16 bytes
    // 65536. A 2 x 1 level still takes one whole block.
    EXPECT_EQ(GetDdsLevelSize(27, 256, 256), 32768u);
    EXPECT_EQ(GetDdsLevelSize(31, 256, 256), 65536u);
    EXPECT_EQ(GetDdsLevelSize(27, 2, 1), 8u);
    // A side of 0 counts as 1, as happens when halving goes below one texel: 1 x 3 texels of 4
    // bytes make 12.
    EXPECT_EQ(GetDdsLevelSize(2, 0, 3), 12u);
    // The true product is about 2^66, so both sides are compared modulo 2^64; arithmetic in 32
    // bits would give 4.
    EXPECT_EQ(GetDdsLevelSize(2, 0xFFFFFFFFu, 0xFFFFFFFFu), uint64_t(0xFFFFFFFFu) * 4 * 0xFFFFFFFFu);
    struct Case
    {
        uint32_t w, h, levels, uploaded;
    } cases[] = {{256, 256, 9, 8}, {64, 1, 7, 0}, {256, 256, 3, 3}, {8, 2, 4, 1}, {1, 1, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CountDdsUploadLevels(c.w, c.h, c.levels), c.uploaded) << c.w << "x" << c.h;
}

TEST(TextureImage, NextPowerOfTwo)
{
    // A power of two stays as it is, and 0 gives 1, so the result is always a valid texture side.
    const uint32_t cases[][2] = {{0, 1},     {1, 1},     {2, 2},     {3, 4},
                                 {200, 256}, {256, 256}, {300, 512}, {1025, 2048}};
    for (const auto& c : cases)
        EXPECT_EQ(NextPowerOfTwo(c[0]), c[1]) << c[0];
}

namespace
{
// Feeds a file in memory to the JPEG decoder piece by piece. The decoder keeps a pointer to the
// stream, so the tests declare the stream first and it outlives the decoder.
class VectorStream : public jpeg_decoder_stream
{
public:
    explicit VectorStream(std::vector<uint8_t> d) : m_Data(std::move(d)) {}
    int read(uint8_t* buf, int max, bool* eof) override
    {
        // Limited to what is left, so at the end of the data the read returns 0 bytes and leaves
        // the position in place.
        size_t n = std::min(size_t(max), m_Data.size() - m_Pos);
        if (n)
            std::memcpy(buf, m_Data.data() + m_Pos, n);
        m_Pos += n;
        // The end is reported when a read comes up short. If the data ends exactly at max bytes,
        // the next read returns 0 and reports it.
        if (int(n) < max)
            *eof = true;
        return int(n);
    }

private:
    std::vector<uint8_t> m_Data;
    size_t m_Pos = 0;
};
} // namespace

TEST(TextureImage, JpegIsCentredInItsTextureWithTransparentBorders)
{
    // A 300 x 200 picture of one colour: a 512 x 256 texture, the picture at (106, 28).
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 300 * 200; i++)
        rgb.insert(rgb.end(), {200, 100, 50});
    vp3tools::JpgDesc d;
    d.width = 300;
    d.height = 200;
    d.quality = 100;
    const std::vector<uint8_t> jpg = vp3tools::WriteJpg(d, rgb);
    // Lines in R, G, B order are swapped on the way; in B, G, R order they go straight in.
    for (bool direct : {false, true})
    {
        SCOPED_TRACE(direct ? "decoded in B, G, R order" : "decoded in R, G, B order");
        VectorStream stream(jpg);
        jpeg_decoder dec(&stream);
        // The constructor already reads the start of the file, so an unreadable picture shows
        // here.
        ASSERT_EQ(dec.get_error_code(), 0);
        if (direct)
        {
            // The order has to be chosen before begin(), which prepares the decoding of lines.
            ASSERT_TRUE(dec.set_bgra_order());
        }
        ASSERT_EQ(dec.begin(), JPGD_OKAY);
        uint32_t tw = NextPowerOfTwo(300), th = NextPowerOfTwo(200);
        ASSERT_EQ(tw, 512u);
        ASSERT_EQ(th, 256u);
        std::vector<uint8_t> tex(tw * th * 4, 0xCD);
        ASSERT_TRUE(DecodeJpegIntoTexture(&dec, tw, th, tex.data()));
        auto at = [&](uint32_t x, uint32_t y) { return &tex[(y * tw + x) * 4]; };
        // The picture covers columns 106 to 405 and rows 28 to 227. Four of these points lie one
        // texel outside each edge and two are texture corners, so a shift by one texel is noticed.
        for (auto [x, y] :
             {std::pair{0u, 0u}, {105u, 100u}, {406u, 100u}, {200u, 27u}, {200u, 228u}, {511u, 255u}})
            for (int k = 0; k < 4; k++)
                EXPECT_EQ(at(x, y)[k], 0) << x << "," << y;
        // First and last texel of the picture and one in its middle.
        for (auto [x, y] : {std::pair{106u, 28u}, {405u, 227u}, {256u, 128u}})
        {
            EXPECT_NEAR(at(x, y)[0], 50, 2) << "blue first";
            EXPECT_NEAR(at(x, y)[1], 100, 2);
            EXPECT_NEAR(at(x, y)[2], 200, 2);
            EXPECT_EQ(at(x, y)[3], 255);
        }
    }
}

// Into rows with padding between them (a locked level's pitch) the texels are the same, and the
// padding is left alone; a picture that breaks off leaves the whole texture zero.
TEST(TextureImage, JpegDecodesIntoRowsAPitchApartAndABrokenPictureLeavesZeros)
{
    std::vector<uint8_t> rgb;
    // The colours change along each row, so a row that lands in the wrong place differs from its
    // packed counterpart.
    for (int i = 0; i < 30 * 20; i++)
        rgb.insert(rgb.end(), {uint8_t(i), uint8_t(2 * i), 90});
    vp3tools::JpgDesc d;
    d.width = 30;
    d.height = 20;
    d.quality = 100;
    const std::vector<uint8_t> jpg = vp3tools::WriteJpg(d, rgb);
    // A row takes 128 bytes and the pitch 148, which leaves 20 bytes of padding.
    const uint32_t tw = 32, th = 32, row = tw * 4, pitch = row + 20;
    for (bool direct : {false, true})
    {
        SCOPED_TRACE(direct ? "decoded in B, G, R order" : "decoded in R, G, B order");
        auto decode = [&](const std::vector<uint8_t>& file, uint32_t step, std::vector<uint8_t>& tex)
        {
            VectorStream stream(file);
            jpeg_decoder dec(&stream);
            if (direct)
            {
                EXPECT_TRUE(dec.set_bgra_order());
            }
            EXPECT_EQ(dec.begin(), JPGD_OKAY);
            // A step of 0 stands for packed rows, in the buffer size here as in the decoder's
            // pitch argument.
            tex.assign(size_t(step ? step : row) * th, 0xCD);
            return DecodeJpegIntoTexture(&dec, tw, th, tex.data(), step);
        };
        std::vector<uint8_t> packed, padded;
        ASSERT_TRUE(decode(jpg, 0, packed));
        ASSERT_TRUE(decode(jpg, pitch, padded));
        for (uint32_t y = 0; y < th; y++)
        {
            EXPECT_EQ(std::memcmp(&padded[y * pitch], &packed[y * row], row), 0) << "row " << y;
            EXPECT_EQ(std::count(padded.begin() + y * pitch + row, padded.begin() + (y + 1) * pitch, 0xCD),
                      20)
                << "padding of row " << y;
        }
        EXPECT_EQ(packed[(6 * tw + 1) * 4 + 3], 255) << "the picture starts at (1, 6)";

        // Two thirds of the file keep the headers, so begin() still succeeds and the break comes
        // while lines are decoded.
        std::vector<uint8_t> broken(jpg.begin(), jpg.begin() + jpg.size() * 2 / 3);
        std::vector<uint8_t> tex;
        EXPECT_FALSE(decode(broken, 0, tex));
        // Lines decoded before the break must be cleared as well, so the caller does not get half
        // a picture.
        EXPECT_EQ(std::count(tex.begin(), tex.end(), 0), long(tex.size()));
    }
}

TEST(TextureImage, GreyJpegFillsOneBytePerTexel)
{
    vp3tools::JpgDesc d;
    d.width = 6;
    d.height = 2;
    d.components = 1;
    d.quality = 100;
    VectorStream stream(vp3tools::WriteJpg(d, std::vector<uint8_t>(12, 90)));
    jpeg_decoder dec(&stream);
    ASSERT_EQ(dec.begin(), JPGD_OKAY);
    // An exact 8 x 4 buffer: a write of 4 bytes per texel would trip the address sanitizer.
    std::vector<uint8_t> tex(8 * 4);
    ASSERT_TRUE(DecodeJpegIntoTexture(&dec, 8, 4, tex.data()));
    // A 6 x 2 picture in 8 x 4 starts at (1, 1) and ends at (6, 2). The checks take its first and
    // last texel, and border texels to the left, right and below.
    EXPECT_EQ(tex[0 * 8 + 0], 0);
    EXPECT_NEAR(tex[1 * 8 + 1], 90, 2);
    EXPECT_NEAR(tex[2 * 8 + 6], 90, 2);
    EXPECT_EQ(tex[1 * 8 + 7], 0);
    EXPECT_EQ(tex[3 * 8 + 3], 0);
}
