// The textures manager and file-based textures without a device: name resolution, sharing and
// releases, probing of each format, and alpha masks.

#include "engine/ecore/cfile.h"
#include "engine/graphics/cfilebasedtexture.h"
#include "engine/graphics/ctexturesmanager.h"
#include "support/datafolder.h"
#include "support/logcapture.h"
#include "tools/lib/ddswriter.h"
#include "tools/lib/jpgwriter.h"
#include "tools/lib/pakwriter.h"
#include "tools/lib/tgawriter.h"

#include <string>
#include <vector>

using vp3tools::DdsDesc;
using vp3tools::DdsFormat;
using vp3tools::JpgDesc;
using vp3tools::TgaDesc;

namespace
{
// The part after the file name; the full line is "File 'name' " followed by this.
const char kTgaLine[] = "must be tga with 24- or 32 bit color depth - not loaded!";

// Distinct bytes per pixel, top row first.
std::vector<uint8_t> Pixels(uint32_t w, uint32_t h, uint32_t bpp, uint32_t seed = 0)
{
    std::vector<uint8_t> px(size_t(w) * h * bpp);
    // The i / bpp / 3 term adds one every three pixels, and the sum wraps at 256. In the 5 by 3
    // alpha test (seed 11) the rows start with alpha 32, 173 and 59, so a flipped row order cannot
    // pass.
    for (size_t i = 0; i < px.size(); i++)
        px[i] = uint8_t(i * 7 + i / bpp / 3 + seed);
    return px;
}

std::vector<uint8_t> Tga(uint16_t w, uint16_t h, uint8_t bits, bool rle = false, bool topDown = false)
{
    TgaDesc d;
    d.width = w;
    d.height = h;
    d.bitsPerPixel = bits;
    d.rle = rle;
    d.topDown = topDown;
    return vp3tools::WriteTga(d, Pixels(w, h, bits / 8u));
}

std::vector<uint8_t> Dds(uint32_t w, uint32_t h, DdsFormat format, uint32_t mips = 1)
{
    DdsDesc d;
    d.width = w;
    d.height = h;
    d.format = format;
    d.mipCount = mips;
    // The source pixels are 4 bytes each whatever the target format; the writer converts them.
    return vp3tools::WriteDdsFromPixels(d, Pixels(w, h, 4));
}

std::vector<uint8_t> Jpg(uint32_t w, uint32_t h, int components)
{
    JpgDesc d;
    d.width = w;
    d.height = h;
    d.components = components;
    // Flat grey is enough, as the tests with JPG files look only at name, size and format.
    return vp3tools::WriteJpg(d, std::vector<uint8_t>(size_t(w) * h * uint32_t(components), 128));
}

// Each test writes its files, calls Init and then loads; the references it takes must be given
// back before TearDown.
class TexturesManagerTest : public DataFolderTest
{
protected:
    void TearDown() override
    {
        // Read before Shutdown, while the manager still shows what the test left behind.
        EXPECT_EQ(CTexturesManager::GetTextureCount(), 0u) << "textures left loaded";
        CTexturesManager::Shutdown();
        DataFolderTest::TearDown();
    }
};

// wall.tga with wall.dds beside it is the DDS; every later load of any spelling of the base name
// shares it, and only the last release deletes it.
TEST_F(TexturesManagerTest, DdsBeatsTgaAndLoadsShareOneTexture)
{
    vp3tools::PakWriter pak;
    // 64 by 32 in the pak against 16 by 16 in the folder, so the size checks show which file was
    // taken.
    pak.Add("wall.dds", Dds(64, 32, DdsFormat::DXT5));
    WritePak("textures.pak", pak);
    WriteFile("walls/wall.tga", Tga(16, 16, 32));
    ASSERT_TRUE(Init());

    CTexture* first = CTexturesManager::LoadTexture("wall.tga");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "wall.dds");
    EXPECT_EQ(first->GetFormat(), uint32_t(RF_DXT5));
    EXPECT_EQ(first->GetWidth(), 64u);
    EXPECT_EQ(first->GetHeight(), 32u);
    EXPECT_FALSE(first->IsCreated()) << "the caller creates the Direct3D texture";
    EXPECT_EQ(CTexturesManager::GetReferenceCount(first), 1u);

    // These differ in case, extension and folder, or have no extension; all six come down to the
    // base name wall and bring the count to 7.
    const char* names[] = {"wall.tga", "Wall.TGA", "WALL.dds", "walls\\Wall.jpg", "wall", "wall.dds"};
    uint32_t refs = 1;
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(CTexturesManager::LoadTexture(name), first);
        EXPECT_EQ(CTexturesManager::GetReferenceCount(first), ++refs);
    }
    EXPECT_EQ(CTexturesManager::GetTextureCount(), 1u);

    for (; refs > 1; --refs)
    {
        CTexturesManager::ReleaseTexture(first);
        // ASSERT, not EXPECT: had a release deleted the texture too early, the next pass would use
        // a dead pointer.
        ASSERT_EQ(CTexturesManager::GetReferenceCount(first), refs - 1);
    }
    CTexturesManager::ReleaseTexture(first);
    EXPECT_EQ(CTexturesManager::GetTextureCount(), 0u);
    CTexturesManager::ReleaseTexture(nullptr);

    // Loaded again after the last release: a new texture, one reference.
    CTexture* again = CTexturesManager::LoadTexture("WALL.TGA");
    // The pointer is not compared with first, since the allocator may hand out the same address
    // again.
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(CTexturesManager::GetReferenceCount(again), 1u);
    CTexturesManager::ReleaseTexture(again);
}

// The preference DDS, TGA, JPG by base name, whatever extension was asked for.
TEST_F(TexturesManagerTest, ResolvesTheBaseNameInOrder)
{
    WriteFile("a.tga", Tga(8, 8, 24));
    WriteFile("a.jpg", Jpg(8, 8, 3));
    WriteFile("b.jpg", Jpg(8, 8, 3));
    WriteFile("c.dds", Dds(8, 8, DdsFormat::A8R8G8B8));
    WriteFile("c.jpg", Jpg(8, 8, 3));
    ASSERT_TRUE(Init());
    // "b.tga.old" finds b.jpg, so everything from the first dot on is dropped; C.JPG gets c.dds
    // although c.jpg exists.
    struct Case
    {
        const char* name;
        const char* file;
    } cases[] = {
        {"a.dds", "a.tga"}, {"a.jpg", "a.tga"}, {"b", "b.jpg"}, {"b.tga.old", "b.jpg"}, {"C.JPG", "c.dds"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTexture* t = CTexturesManager::LoadTexture(c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->GetName(), c.file);
        // Released in each round, so "a.jpg" is resolved anew instead of sharing the texture from
        // "a.dds".
        CTexturesManager::ReleaseTexture(t);
    }
}

TEST_F(TexturesManagerTest, MissingNamesGiveNullAndTheirLine)
{
    WriteFile("other.tga", Tga(8, 8, 24));
    ASSERT_TRUE(Init());
    // Starts after Init, so lines logged at startup stay out of the comparison.
    LogCapture log;
    EXPECT_EQ(CTexturesManager::LoadTexture(""), nullptr);
    EXPECT_EQ(CTexturesManager::LoadTexture(nullptr), nullptr);
    // Empty and null names are turned away silently. A name that resolves to nothing is logged
    // without its folder and with .dds in place of the extension asked for.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(CTexturesManager::LoadTexture("gui\\Missing.png"), nullptr);
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"CTexturesManager::LoadTexture: failed to load file: 'Missing.dds'"});
}

// Probing: size, format and levels per file, and the TGA line where the TGA probe refuses.
TEST_F(TexturesManagerTest, ProbesEachFormat)
{
    std::vector<uint8_t> junk(300, 0x5A);
    WriteFile("dxt1.dds", Dds(32, 16, DdsFormat::DXT1, 6));
    WriteFile("argb.dds", Dds(8, 4, DdsFormat::A8R8G8B8));
    WriteFile("xrgb.dds", Dds(8, 4, DdsFormat::X8R8G8B8));
    WriteFile("rgb24.tga", Tga(40, 20, 24));
    WriteFile("rle32.tga", Tga(3, 5, 32, true));
    WriteFile("hicolor.tga", Tga(16, 16, 16));
    WriteFile("grey.tga", Tga(16, 16, 8));
    WriteFile("photo.jpg", Jpg(300, 200, 3));
    WriteFile("greyphoto.jpg", Jpg(5, 3, 1));
    WriteFile("junk.jpg", junk);
    ASSERT_TRUE(Init());
    // The probes run DDS, TGA, JPG, so a JPG logs the TGA refusal even when it is accepted. JPG
    // sizes are rounded up to powers of two, 300 by 200 to 512 by 256, while a TGA keeps its 3 by
    // 5. The six levels of dxt1.dds are 32, 16, 8, 4, 2 and 1 wide.
    struct Case
    {
        const char* name;
        uint32_t width, height, levels, format;
        bool tgaLine;
    } cases[] = {
        {"dxt1.dds", 32, 16, 6, RF_DXT1, false},       {"argb.dds", 8, 4, 1, RF_A8R8G8B8, false},
        {"xrgb.dds", 0, 0, 0, RF_UNKNOWN, true}, // no alpha mask: not a texture format here
        {"rgb24.tga", 40, 20, 1, RF_A8R8G8B8, false},  {"rle32.tga", 3, 5, 1, RF_A8R8G8B8, false},
        {"hicolor.tga", 0, 0, 0, RF_UNKNOWN, true},    {"grey.tga", 0, 0, 0, RF_UNKNOWN, true},
        {"photo.jpg", 512, 256, 1, RF_A8R8G8B8, true}, // the TGA probe speaks first
        {"greyphoto.jpg", 8, 4, 1, RF_A8, true},       {"junk.jpg", 0, 0, 0, RF_UNKNOWN, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        CTexture* t = CTexturesManager::LoadTexture(c.name);
        // A file the probes refuse still gives a texture, with zero size and RF_UNKNOWN, and it
        // has to be released like the others.
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->GetName(), c.name);
        EXPECT_EQ(t->GetWidth(), c.width);
        EXPECT_EQ(t->GetHeight(), c.height);
        EXPECT_EQ(t->GetMipLevels(), c.levels);
        EXPECT_EQ(t->GetFormat(), c.format);
        std::vector<std::string> expected;
        if (c.tgaLine)
            expected.push_back(std::string("File '") + c.name + "' " + kTgaLine);
        EXPECT_EQ(log.Lines(), expected);
        EXPECT_FALSE(t->IsCreated());
        CTexturesManager::ReleaseTexture(t);
    }
}

// The mask is byte 3 of each pixel, top row first, whatever the file's row order and packing.
TEST_F(TexturesManagerTest, AlphaMaskIsTopRowFirst)
{
    const uint16_t w = 5, h = 3;
    const std::vector<uint8_t> px = Pixels(w, h, 4, 11);
    // Alpha is byte 3, 7, 11 and so on, 15 values for 5 by 3 pixels. All four files are written
    // from the same pixels, so they share one expected mask.
    std::vector<uint8_t> expected;
    for (size_t i = 3; i < px.size(); i += 4)
        expected.push_back(px[i]);
    struct Case
    {
        const char* name;
        bool rle, topDown;
    } cases[] = {{"up.tga", false, false},
                 {"down.tga", false, true},
                 {"rleup.tga", true, false},
                 {"rledown.tga", true, true}};
    for (const Case& c : cases)
    {
        TgaDesc d;
        d.width = w;
        d.height = h;
        d.bitsPerPixel = 32;
        d.rle = c.rle;
        d.topDown = c.topDown;
        WriteFile(c.name, vp3tools::WriteTga(d, px));
    }
    WriteFile("rgb.tga", Tga(4, 4, 24));
    WriteFile("argb.dds", Dds(4, 4, DdsFormat::A8R8G8B8));
    ASSERT_TRUE(Init());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTexture* t = CTexturesManager::LoadTexture(c.name);
        CFileBasedTexture* ft = dynamic_cast<CFileBasedTexture*>(t);
        ASSERT_NE(ft, nullptr);
        const uint8_t* mask = ft->GetAlphaMask();
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(mask, mask + expected.size()), expected);
        EXPECT_EQ(ft->GetAlphaMask(), mask) << "read once and kept";
        // The file is closed again once the mask has been read.
        EXPECT_FALSE(ft->GetFile()->IsOpen());
        CTexturesManager::ReleaseTexture(t);
    }
    // A 24-bit TGA has no alpha to give, and the DDS gives null even though its format has alpha.
    for (const char* name : {"rgb.tga", "argb.dds"})
    {
        SCOPED_TRACE(name);
        CTexture* t = CTexturesManager::LoadTexture(name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(static_cast<CFileBasedTexture*>(t)->GetAlphaMask(), nullptr);
        CTexturesManager::ReleaseTexture(t);
    }
}

// A file cut short inside its pixels gives a mask of what the file has and zeros after it.
TEST_F(TexturesManagerTest, TruncatedTgaMaskNeverReadsPastTheFile)
{
    const uint16_t w = 4, h = 4;
    TgaDesc d;
    d.width = w;
    d.height = h;
    // Stored top row first, so file order is mask order and the cut falls on the end of the mask.
    d.topDown = true;
    std::vector<uint8_t> px(size_t(w) * h * 4, 0xC8);
    std::vector<uint8_t> file = vp3tools::WriteTga(d, px);
    // 18 header bytes, 24 for six pixels and 2 more make 44. The seventh pixel loses its last two
    // bytes, alpha among them, so mask[6] is 0.
    file.resize(18 + 4 * 6 + 2); // six whole pixels and half of the seventh
    WriteFile("cut.tga", file);
    ASSERT_TRUE(Init());
    CFileBasedTexture* t = static_cast<CFileBasedTexture*>(CTexturesManager::LoadTexture("cut.tga"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetWidth(), w);
    const uint8_t* mask = t->GetAlphaMask();
    ASSERT_NE(mask, nullptr);
    for (uint32_t i = 0; i < uint32_t(w) * h; i++)
        EXPECT_EQ(mask[i], i < 6 ? 0xC8 : 0) << i;
    CTexturesManager::ReleaseTexture(t);
}

// The file-change listener probes the file again and marks the texture for upload.
TEST_F(TexturesManagerTest, FileChangeProbesAgain)
{
    WriteFile("pic.tga", Tga(8, 4, 32));
    ASSERT_TRUE(Init());
    CTexture* t = CTexturesManager::LoadTexture("pic.tga");
    ASSERT_NE(t, nullptr);
    WriteFile("pic.tga", Tga(16, 2, 24));
    // The listeners are called by hand, so the test does not wait for a change to be noticed. The
    // texture object stays the same; its probed size goes from 8 by 4 to 16 by 2.
    CFileSystem::GetListeners().Call("pic.tga");
    EXPECT_EQ(t->GetWidth(), 16u);
    EXPECT_EQ(t->GetHeight(), 2u);
    EXPECT_TRUE(t->NeedsUpload());
    // Shutdown comes while a reference is still held, and the release after it must still work.
    // TearDown then expects a count of 0 and calls Shutdown a second time.
    CTexturesManager::Shutdown();
    CTexturesManager::ReleaseTexture(t);
}
} // namespace
