// File-based textures on the device: what each loader uploads, refused creations, the stage
// cache, re-upload after a lost device, and a drawn texture read back from the frame.

#include "engine/ecore/cbasecustomwnd.h"
#include "engine/ecore/cfile.h"
#include "engine/graphics/cfilebasedtexture.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/csoftwaretexture.h"
#include "engine/graphics/ctexturesmanager.h"
#include "platform/testing.h"
#include "support/datafolder.h"
#include "support/logcapture.h"
#include "tools/lib/ddswriter.h"
#include "tools/lib/jpgwriter.h"
#include "tools/lib/tgawriter.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using vp3tools::DdsDesc;
using vp3tools::DdsFormat;
using vp3tools::JpgDesc;
using vp3tools::TgaDesc;

namespace
{
// Window that carries the Direct3D device under test; it supplies only the window class settings.
class CTextureTestWnd : public CBaseCustomWnd
{
public:
    void FillWndClass(WNDCLASSEXW& wc) override
    {
        // RegisterClassExW takes a structure only when cbSize holds its size, so the field is set
        // here.
        wc.cbSize = sizeof(wc);
        wc.style = CS_VREDRAW | CS_HREDRAW;
    }
};

// Shared by the first device and by the one made in ReuploadsAfterALostDevice, so both are set up
// alike.
const RenderDeviceSettings kSettings = {1, RF_X8R8G8B8, RF_D24S8, 1};

// Distinct bytes per pixel, top row first.
std::vector<uint8_t> Pixels(uint32_t w, uint32_t h, uint32_t bpp, uint32_t seed = 0)
{
    // The size_t cast keeps the size computation out of 32-bit arithmetic.
    std::vector<uint8_t> px(size_t(w) * h * bpp);
    // The step of 7 alone repeats after 256 bytes; adding 1 for every three pixels breaks that
    // cycle. With 4 bytes per pixel and seed 0, byte 0 is 0 and byte 256 is 1792 + 21, stored as
    // 21. A shifted or swapped row therefore shows up in a comparison. The seed gives pictures of
    // equal size different content.
    for (size_t i = 0; i < px.size(); i++)
        px[i] = uint8_t(i * 7 + i / bpp / 3 + seed);
    return px;
}

// B, G, R, A texels, alpha 255 for 24-bit pixels.
std::vector<uint8_t> Widened(const std::vector<uint8_t>& px, uint32_t bpp)
{
    // The source is already in B, G, R order, so three bytes are copied as they are and just the
    // fourth is chosen: {1, 2, 3} becomes {1, 2, 3, 255}, while {1, 2, 3, 4} stays unchanged.
    std::vector<uint8_t> out;
    for (size_t i = 0; i < px.size(); i += bpp)
    {
        out.insert(out.end(), px.begin() + long(i), px.begin() + long(i) + 3);
        out.push_back(bpp == 4 ? px[i + 3] : 255);
    }
    return out;
}

// Counts the log lines that begin with the prefix; rfind with position 0 can match nowhere but at
// the start. A trailing space matters: "SetTexture 0 " takes in every call on stage 0, unbinding
// included, while "SetTexture 0 0" picks those that bind null.
size_t Count(const std::vector<std::string>& log, const std::string& prefix)
{
    return size_t(
        std::count_if(log.begin(), log.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

// Gives each test a window, a device on it and an empty stage cache, and takes them down in
// reverse order. Tests write their files, call Init(), and then go through CTexturesManager for
// the textures.
class TextureDeviceTest : public DataFolderTest
{
protected:
    CTextureTestWnd m_wnd;

    void SetUp() override
    {
        // The base fixture comes up first and goes down last, so the data folder outlasts the
        // device and the textures.
        DataFolderTest::SetUp();
        TestClockSet(10000);
        // The device is initialised on this window, so the window must exist before it; ASSERT
        // stops the set-up here if it does not.
        ASSERT_TRUE(m_wnd.CreateA(0, "vp3texturetest", 0x94CA0000u, 0, 0, 320, 240, nullptr, 0, nullptr));
        ASSERT_TRUE(CRenderDevice::Initialize(&m_wnd, kSettings));
        // Takes out what the set-up may have left, so that a test starts with no message pending.
        TestMessageBoxTake();
    }
    void TearDown() override
    {
        // Counted before Shutdown(), so a test that forgot a ReleaseTexture() is reported here.
        EXPECT_EQ(CTexturesManager::GetTextureCount(), 0u) << "textures left loaded";
        CTexturesManager::Shutdown();
        // The cache is static and outlives the device. A texture of the next test could get the
        // address of an old one, and a stale entry would then make its first binding look
        // redundant.
        CTexture::ResetStageCache();
        // The device goes after the textures that were created on it and before the window it
        // draws to.
        CRenderDevice::Shutdown();
        m_wnd.Destroy();
        TestD3DCallLogEnable(false);
        // A refusal that a test armed but did not use up would otherwise hit the next test.
        TestD3DRefuseClear();
        TestMessageBoxTake();
        TestClockClear();
        DataFolderTest::TearDown();
    }

    // Loaded, created and set up on stage 0.
    CTexture* Ready(const char* name)
    {
        // The three steps are separate: LoadTexture() gives the object, Create() makes the
        // Direct3D texture, and the first SetupToRender() fills it. Tests that need to look
        // between the steps call them one by one.
        CTexture* t = CTexturesManager::LoadTexture(name);
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // and null returned; callers assert on the result.
        EXPECT_NE(t, nullptr);
        if (!t)
            return nullptr;
        EXPECT_TRUE(t->Create());
        t->SetupToRender(0);
        return t;
    }

    // The bytes of one level of the Direct3D texture, rows packed.
    static std::vector<uint8_t> Level(CTexture* t, uint32_t level)
    {
        // Locks the texture itself, so with the call log enabled this adds a LockRect line. Tests
        // take the log before they read a level.
        IDirect3DTexture8* tex = t->GetD3DTexture();
        D3DSURFACE_DESC desc{};
        D3DLOCKED_RECT lr{};
        // Any failure gives an empty vector, which differs from every expected picture and so
        // fails the caller's comparison.
        if (!tex || FAILED(tex->GetLevelDesc(level, &desc)) ||
            FAILED(tex->LockRect(level, &lr, nullptr, D3DLOCK_READONLY)))
            return {};
        const uint8_t* p = static_cast<const uint8_t*>(lr.pBits);
        // Size is the byte count of the whole level, block-compressed formats included: a 16 x 16
        // DXT1 level gives 128 bytes. Copying it in one go relies on rows without padding.
        std::vector<uint8_t> out(p, p + desc.Size);
        tex->UnlockRect(level);
        return out;
    }
};

// Each kind of TGA arrives as B, G, R, A, top row first; 24-bit pixels get alpha 255.
TEST_F(TextureDeviceTest, TgaUploadsTopRowFirst)
{
    const uint16_t w = 7, h = 5;
    struct Case
    {
        const char* name;
        uint8_t bits;
        bool rle, topDown;
    } cases[] = {{"bgr_up.tga", 24, false, false},
                 {"bgr_down.tga", 24, false, true},
                 {"bgra_up.tga", 32, false, false},
                 {"bgra_rle_up.tga", 32, true, false},
                 {"bgr_rle_down.tga", 24, true, true}};
    for (const Case& c : cases)
    {
        TgaDesc d;
        d.width = w;
        d.height = h;
        d.bitsPerPixel = c.bits;
        d.rle = c.rle;
        d.topDown = c.topDown;
        // The depth also serves as the seed, so files of the same depth hold the same picture
        // whatever their row order or packing, and the expected texels below need no knowledge of
        // either.
        WriteFile(c.name, vp3tools::WriteTga(d, Pixels(w, h, c.bits / 8u, c.bits)));
    }
    ASSERT_TRUE(Init());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTexture* t = Ready(c.name);
        ASSERT_NE(t, nullptr);
        // The upload took place inside Ready(), in SetupToRender().
        EXPECT_FALSE(t->NeedsUpload());
        EXPECT_EQ(Level(t, 0), Widened(Pixels(w, h, c.bits / 8u, c.bits), c.bits / 8u));
        CTexturesManager::ReleaseTexture(t);
    }
}

// Literal and run packets, a run that wraps into the next row, and a last packet that promises
// more than the image holds.
TEST_F(TextureDeviceTest, TgaRunLengthPackets)
{
    // Built by hand because the test needs packets that cross a row and overrun the image. The 18
    // zeroed bytes are the TGA header; type 10 is run-length true colour.
    std::vector<uint8_t> file(18, 0);
    file[2] = 10;
    file[12] = 3; // 3 x 2, 32 bits, top row first
    file[14] = 2;
    file[16] = 32;
    file[17] = 0x20;
    const uint8_t a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8}, c[4] = {9, 10, 11, 12};
    auto put = [&](const uint8_t* px) { file.insert(file.end(), px, px + 4); };
    // The low seven bits of a packet byte hold the count less one, and the top bit marks a run. So
    // 0x01 is two literals, 0x81 a run of two and 0x85 a run of six.
    file.push_back(0x01); // two literals
    put(a);
    put(b);
    file.push_back(0x81); // a run of two, into the second row
    put(c);
    file.push_back(0x85); // a run of six where two pixels are left
    put(a);
    WriteFile("packets.tga", file);
    ASSERT_TRUE(Init());
    CTexture* t = Ready("packets.tga");
    ASSERT_NE(t, nullptr);
    std::vector<uint8_t> expected;
    // With three pixels to a row, a and b fill columns 0 and 1, the run of c covers the last pixel
    // of row 0 and the first of row 1, and two of the six promised copies of a fill the rest.
    for (const uint8_t* px : {a, b, c, c, a, a})
        expected.insert(expected.end(), px, px + 4);
    EXPECT_EQ(Level(t, 0), expected);
    CTexturesManager::ReleaseTexture(t);
}

// A TGA cut short uploads what it has; the rest of the texture stays transparent black.
TEST_F(TextureDeviceTest, TruncatedTgaUploadsWhatItHas)
{
    TgaDesc d;
    d.width = 4;
    d.height = 4;
    // With the top row first, file order equals texture order, so the missing part is simply the
    // tail of the level.
    d.topDown = true;
    std::vector<uint8_t> px = Pixels(4, 4, 4, 3);
    std::vector<uint8_t> file = vp3tools::WriteTga(d, px);
    // Keeps the header, five whole pixels of 4 bytes and three bytes of the sixth.
    file.resize(18 + 4 * 5 + 3);
    WriteFile("cut.tga", file);
    ASSERT_TRUE(Init());
    CTexture* t = Ready("cut.tga");
    ASSERT_NE(t, nullptr);
    // Five pixels make 20 bytes. The three bytes of the broken sixth pixel must not appear, so
    // everything from byte 20 on is expected to be zero.
    std::vector<uint8_t> expected(px.begin(), px.begin() + 20);
    expected.resize(px.size(), 0);
    EXPECT_EQ(Level(t, 0), expected);
    CTexturesManager::ReleaseTexture(t);
}

// A 300 x 200 picture in a 512 x 256 texture: centred, with borders of alpha 0.
TEST_F(TextureDeviceTest, JpgIsCentredInItsPowerOfTwoTexture)
{
    JpgDesc d;
    d.width = 300;
    d.height = 200;
    d.quality = 100;
    d.fullChroma = true;
    std::vector<uint8_t> rgb;
    // The JPEG writer takes R, G, B while the texture holds B, G, R, A, so 200 is looked for in
    // byte 2 and 50 in byte 0.
    for (uint32_t i = 0; i < 300u * 200u; i++)
        rgb.insert(rgb.end(), {200, 100, 50});
    WriteFile("photo.jpg", vp3tools::WriteJpg(d, rgb));
    ASSERT_TRUE(Init());
    CTexture* t = Ready("photo.jpg");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->GetWidth(), 512u);
    ASSERT_EQ(t->GetHeight(), 256u);
    std::vector<uint8_t> level = Level(t, 0);
    ASSERT_EQ(level.size(), 512u * 256u * 4u);
    // Half of what the picture leaves free: (512 - 300) / 2 = 106 and (256 - 200) / 2 = 28.
    const uint32_t left = 106, top = 28;
    // Counting the matching texels gives one check per region instead of 131072 separate ones.
    int inside = 0, border = 0;
    for (uint32_t y = 0; y < 256; y++)
        for (uint32_t x = 0; x < 512; x++)
        {
            const uint8_t* p = &level[(size_t(y) * 512 + x) * 4];
            if (x >= left && x < left + 300 && y >= top && y < top + 200)
            {
                // JPEG is lossy, so the colours may be off by 2, but alpha is set by the loader
                // and must be exactly 255.
                inside += p[3] == 255 && std::abs(p[2] - 200) <= 2 && std::abs(p[1] - 100) <= 2 &&
                          std::abs(p[0] - 50) <= 2;
            }
            else
                border += p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0;
        }
    EXPECT_EQ(inside, 300 * 200);
    EXPECT_EQ(border, 512 * 256 - 300 * 200);
    CTexturesManager::ReleaseTexture(t);
}

// A grey picture fills its A8 texture one byte per texel.
TEST_F(TextureDeviceTest, GreyJpgFillsOneBytePerTexel)
{
    JpgDesc d;
    d.width = 6;
    d.height = 2;
    d.components = 1;
    d.quality = 100;
    WriteFile("grey.jpg", vp3tools::WriteJpg(d, std::vector<uint8_t>(12, 180)));
    ASSERT_TRUE(Init());
    CTexture* t = Ready("grey.jpg");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->GetFormat(), uint32_t(RF_A8));
    std::vector<uint8_t> level = Level(t, 0);
    // The width 6 grows to 8 while the height 2 is a power of two already; one byte per texel
    // gives 16 bytes.
    ASSERT_EQ(level.size(), 8u * 2u);
    for (uint32_t y = 0; y < 2; y++)
        for (uint32_t x = 0; x < 8; x++)
        {
            int v = level[y * 8 + x];
            // The two spare columns are split evenly, so the picture takes columns 1 to 6, and
            // columns 0 and 7 stay 0.
            if (x >= 1 && x < 7)
                EXPECT_NEAR(v, 180, 2) << x << "," << y;
            else
                EXPECT_EQ(v, 0) << x << "," << y;
        }
    CTexturesManager::ReleaseTexture(t);
}

// The level loop stops when a side reaches 1: a 256 x 256 DDS of 9 levels uploads 256 down to 2,
// and a 64 x 1 DDS uploads nothing.
TEST_F(TextureDeviceTest, DdsUploadsLevelsUntilASideIsOne)
{
    DdsDesc d;
    d.width = 256;
    d.height = 256;
    d.format = DdsFormat::DXT5;
    d.mipCount = 9;
    // The whole file is kept, because the uploaded blocks are compared with its bytes; what DXT5
    // loses of the pixels then does not matter.
    std::vector<uint8_t> file = vp3tools::WriteDdsFromPixels(d, Pixels(256, 256, 4));
    WriteFile("levels.dds", file);
    DdsDesc flat;
    flat.width = 64;
    flat.height = 1;
    WriteFile("flat.dds", vp3tools::WriteDdsFromPixels(flat, Pixels(64, 1, 4)));
    ASSERT_TRUE(Init());

    CTexture* t = CTexturesManager::LoadTexture("levels.dds");
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Create());
    // Enabled after Create(), so that the log holds the calls of the upload and the binding alone.
    TestD3DCallLogEnable(true);
    t->SetupToRender(0);
    std::vector<std::string> log = TestD3DCallLogTake();
    // The sides run 256, 128, 64, 32, 16, 8, 4, 2, which makes eight levels; the ninth is 1 x 1
    // and ends the loop.
    EXPECT_EQ(Count(log, "Texture.GetSurfaceLevel"), 8u);
    // "Texture.GetSurfaceLevel <id> <level>", "Texture.LockRect <id> <level> <flags>"
    std::vector<std::string> levels, locks;
    for (const std::string& line : log)
    {
        if (line.rfind("Texture.GetSurfaceLevel ", 0) == 0)
            levels.push_back(line.substr(line.rfind(' ') + 1));
        // The prefix is 17 characters long, so the search starts at the id and finds the space
        // behind it; what remains is "<level> <flags>".
        if (line.rfind("Texture.LockRect ", 0) == 0)
            locks.push_back(line.substr(line.find(' ', 17) + 1));
    }
    EXPECT_EQ(levels, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(locks, (std::vector<std::string>{"0 0", "1 0", "2 0", "3 0", "4 0", "5 0", "6 0", "7 0"}))
        << "DDS levels lock without flags";
    // Level() below locks the texture too, and those calls are not wanted in a log.
    TestD3DCallLogEnable(false);
    // Level 0 follows the 4-byte magic and the 124-byte header; each further level starts where
    // the one before ends.
    size_t offset = 128;
    // DXT5 uses 16 bytes per 4 x 4 block and at least one block, so the sizes are 65536, 16384,
    // 4096, 1024, 256, 64 and then 16 for each of the last three.
    for (uint32_t level = 0, s = 256; level < 9; level++, s /= 2)
    {
        SCOPED_TRACE(level);
        const size_t bytes = vp3tools::DdsLevelSize(DdsFormat::DXT5, s, s);
        std::vector<uint8_t> got = Level(t, level);
        if (level < 8)
            EXPECT_EQ(got,
                      std::vector<uint8_t>(file.begin() + long(offset), file.begin() + long(offset + bytes)));
        else
            EXPECT_EQ(got, std::vector<uint8_t>(16, 0)) << "the 1 x 1 level is never uploaded";
        offset += bytes;
    }
    CTexturesManager::ReleaseTexture(t);

    CTexture* f = CTexturesManager::LoadTexture("flat.dds");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->Create());
    TestD3DCallLogEnable(true);
    f->SetupToRender(0);
    EXPECT_EQ(Count(TestD3DCallLogTake(), "Texture.GetSurfaceLevel"), 0u);
    // An upload that had no level to copy still counts as done, so the next SetupToRender() does
    // not try again.
    EXPECT_FALSE(f->NeedsUpload());
    CTexturesManager::ReleaseTexture(f);
}

// A DDS whose levels end early fails its upload instead of reading past the file.
TEST_F(TextureDeviceTest, ShortDdsFailsItsUpload)
{
    DdsDesc d;
    d.width = 16;
    d.height = 16;
    d.format = DdsFormat::DXT1;
    d.mipCount = 3;
    std::vector<uint8_t> file = vp3tools::WriteDdsFromPixels(d, Pixels(16, 16, 4));
    // The DXT1 levels take 128, 32 and 8 bytes. Cutting 12 removes the whole 4 x 4 level and the
    // last 4 bytes of the 8 x 8 level.
    file.resize(file.size() - 8 - 4); // the 4 x 4 level is cut
    WriteFile("short.dds", file);
    ASSERT_TRUE(Init());
    // Ready() expects Create() to succeed: the header is intact, and the missing data shows up
    // first during the upload.
    CTexture* t = Ready("short.dds");
    ASSERT_NE(t, nullptr);
    // Level 0 is complete in the file, so it arrives even though a later level fails.
    EXPECT_EQ(Level(t, 0), std::vector<uint8_t>(file.begin() + 128, file.begin() + 128 + 128));
    EXPECT_EQ(Level(t, 2), std::vector<uint8_t>(8, 0));
    EXPECT_FALSE(t->NeedsUpload()) << "not retried before the next recovery";
    CTexturesManager::ReleaseTexture(t);
}

// A refused creation (an unusable file, or the device says no) leaves the texture uncreated and
// unregistered; setting it up unbinds the stage and touches no surface.
TEST_F(TextureDeviceTest, RefusedCreationIsNeverUsed)
{
    TgaDesc d16;
    d16.width = 8;
    d16.height = 8;
    d16.bitsPerPixel = 16;
    WriteFile("hicolor.tga", vp3tools::WriteTga(d16, Pixels(8, 8, 2)));
    TgaDesc d32;
    d32.width = 8;
    d32.height = 8;
    WriteFile("good.tga", vp3tools::WriteTga(d32, Pixels(8, 8, 4)));
    WriteFile("other.tga", vp3tools::WriteTga(d32, Pixels(8, 8, 4, 1)));
    ASSERT_TRUE(Init());
    // Taken before any texture of this test is loaded, so the later counts show just what these
    // textures register.
    const uint32_t registered = CBaseRenderResource::GetRegisteredCount();

    LogCapture lines;
    CTexture* bad = CTexturesManager::LoadTexture("hicolor.tga");
    // The manager still returns an object for an unusable file; the refusal comes from its
    // Create().
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(
        lines.Contains("File 'hicolor.tga' must be tga with 24- or 32 bit color depth - not loaded!"));
    EXPECT_FALSE(bad->Create());

    CTexture* good = Ready("good.tga");
    ASSERT_NE(good, nullptr);
    CTexture* other = CTexturesManager::LoadTexture("other.tga");
    ASSERT_NE(other, nullptr);
    // Refuses one call. The good texture is created before this, so the refusal falls on the other
    // one, and a second Create() can succeed.
    TestD3DRefuse("CreateTexture", 1);
    EXPECT_FALSE(other->Create());
    EXPECT_FALSE(other->IsCreated());
    // One more than at the start: the good texture is registered, the two refused ones are not.
    EXPECT_EQ(CBaseRenderResource::GetRegisteredCount(), registered + 1);

    TestD3DCallLogEnable(true);
    for (CTexture* t : {bad, other})
    {
        // Binds a real texture first. If the stage were empty already, the cache would filter the
        // unbinding and the count of SetTexture calls below would prove nothing.
        good->SetupToRender(0);
        t->SetupToRender(0);
        EXPECT_EQ(CTexture::GetBoundTexture(0), nullptr);
    }
    std::vector<std::string> log = TestD3DCallLogTake();
    // The good texture was filled in Ready(), so a surface access here could come only from a
    // refused one.
    EXPECT_EQ(Count(log, "Texture.GetSurfaceLevel"), 0u);
    EXPECT_EQ(Count(log, "SetTexture 0 0"), 2u);
    // The failed creation leaves the upload pending, which is why the texture is filled once
    // Create() succeeds.
    EXPECT_TRUE(other->NeedsUpload());

    // Once the device agrees, the texture is created and filled.
    EXPECT_TRUE(other->Create());
    other->SetupToRender(0);
    // A 32-bit picture is in B, G, R, A order already, so it is compared without Widened().
    EXPECT_EQ(Level(other, 0), Pixels(8, 8, 4, 1));
    for (CTexture* t : {bad, good, other})
        CTexturesManager::ReleaseTexture(t);
    EXPECT_EQ(CBaseRenderResource::GetRegisteredCount(), registered);
}

// A stage is set only when its texture changes; releasing a bound texture unbinds it.
TEST_F(TextureDeviceTest, StageCacheFiltersBindings)
{
    TgaDesc d;
    d.width = 4;
    d.height = 4;
    WriteFile("a.tga", vp3tools::WriteTga(d, Pixels(4, 4, 4)));
    WriteFile("b.tga", vp3tools::WriteTga(d, Pixels(4, 4, 4, 9)));
    ASSERT_TRUE(Init());
    CTexture* a = Ready("a.tga");
    CTexture* b = CTexturesManager::LoadTexture("b.tga");
    ASSERT_TRUE(a && b && b->Create());
    // Ready() has put the first texture on stage 0 by now, outside the log, so setting it up again
    // must produce no call.
    TestD3DCallLogEnable(true);
    a->SetupToRender(0);
    b->SetupToRender(1);
    b->SetupToRender(1);
    a->SetupToRender(0);
    CTexture::UnbindStage(2);
    CTexture::UnbindStage(1);
    CTexture::UnbindStage(1);
    std::vector<std::string> log = TestD3DCallLogTake();
    // Of the seven requests two reach the device: the second texture going onto stage 1, and its
    // removal. The others ask for what the stage already holds, including the unbinding of stage
    // 2, which was empty.
    EXPECT_EQ(Count(log, "SetTexture "), 2u);
    EXPECT_EQ(Count(log, "SetTexture 1 0"), 1u);
    EXPECT_EQ(CTexture::GetBoundTexture(0), a->GetD3DTexture());
    CTexturesManager::ReleaseTexture(a);
    // The cache must let go of the pointer on release; kept, it could match a later texture at the
    // same address.
    EXPECT_EQ(CTexture::GetBoundTexture(0), nullptr);
    EXPECT_EQ(Count(TestD3DCallLogTake(), "SetTexture 0 0"), 1u);
    CTexturesManager::ReleaseTexture(b);
}

// A software texture uploads what was written between Lock and Unlock on its next use, and never
// a picture that is still being written.
TEST_F(TextureDeviceTest, SoftwareTextureUploadsWhatWasWrittenAfterUnlock)
{
    // Needs no Init(): the picture comes from memory and not from the data folder.
    CSoftwareTexture t("memory map", 4, 2, RF_A8R8G8B8);
    EXPECT_STREQ(t.GetName(), "memory map");
    ASSERT_TRUE(t.Create());
    uint8_t* pixels = static_cast<uint8_t*>(t.Lock());
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(t.IsLocked());
    // 4 x 2 texels of 4 bytes make 32.
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 32), std::vector<uint8_t>(32, 0)) << "starts zeroed";
    const std::vector<uint8_t> first = Pixels(4, 2, 4, 3), second = Pixels(4, 2, 4, 7);
    std::copy(first.begin(), first.end(), pixels);
    t.Unlock();
    EXPECT_FALSE(t.IsLocked());
    t.SetupToRender(0);
    EXPECT_EQ(Level(&t, 0), first);
    EXPECT_EQ(CTexture::GetBoundTexture(0), t.GetD3DTexture());

    pixels = static_cast<uint8_t*>(t.Lock());
    std::copy(second.begin(), second.end(), pixels);
    // Setting up a locked texture keeps the previous picture on the device and leaves the new one
    // pending, so the call after Unlock() uploads it.
    t.SetupToRender(0);
    EXPECT_EQ(Level(&t, 0), first) << "not while it is locked";
    t.Unlock();
    t.SetupToRender(0);
    EXPECT_EQ(Level(&t, 0), second);
    t.Release();

    CSoftwareTexture alpha("a8", 3, 3, RF_A8);
    // Lock() works without Create(), since the pixels are kept in system memory.
    ASSERT_NE(alpha.Lock(), nullptr);
    alpha.Unlock();
    CSoftwareTexture compressed("dxt", 4, 4, RF_DXT1);
    // DXT1 stores 4 x 4 blocks, so a buffer sized by bytes per pixel cannot be made and Lock()
    // returns null.
    EXPECT_EQ(compressed.Lock(), nullptr) << "no pixel size";
}

// Makes one Direct3D call of the upload fail, then sets the texture up twice. The first attempt
// logs its line and clears the upload flag, so the second finds nothing to do and just keeps the
// texture bound.
TEST_F(TextureDeviceTest, SoftwareTextureUploadFailuresAreLoggedAndNotRetried)
{
    struct Case
    {
        const char* refused;
        const char* line;
    };
    const Case cases[] = {
        {"GetSurfaceLevel", "CSoftwareTexture::SetupToRender(): failed to obtain surface"},
        {"LockRect", "CSoftwareTexture::SetupToRender(): failed to lock rect"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.refused);
        CSoftwareTexture t("memory map", 4, 4, RF_A8R8G8B8);
        ASSERT_TRUE(t.Create());
        const std::vector<uint8_t> picture = Pixels(4, 4, 4, 5);
        uint8_t* pixels = static_cast<uint8_t*>(t.Lock());
        std::copy(picture.begin(), picture.end(), pixels);
        t.Unlock();
        // Started after the creation, so that it holds only the lines of the two SetupToRender()
        // calls.
        LogCapture log;
        // The single refusal is used up by the first SetupToRender(); the LockRect in Level()
        // below goes through again.
        TestD3DRefuse(c.refused, 1);
        t.SetupToRender(0);
        t.SetupToRender(0);
        // Comparing the whole log, not searching it, also shows that the second call logs nothing.
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line});
        EXPECT_EQ(Level(&t, 0), std::vector<uint8_t>(64, 0)) << "the flag was cleared: no retry";
        EXPECT_EQ(CTexture::GetBoundTexture(0), t.GetD3DTexture()) << "bound all the same";
        t.Release();
    }
}

// After a lost device the texture is created again, uploaded again on its next use and bound
// again, although its Direct3D texture may sit where the old one was; the same after a new device.
TEST_F(TextureDeviceTest, ReuploadsAfterALostDevice)
{
    TgaDesc d;
    d.width = 8;
    d.height = 4;
    std::vector<uint8_t> px = Pixels(8, 4, 4, 5);
    WriteFile("keep.tga", vp3tools::WriteTga(d, px));
    ASSERT_TRUE(Init());
    CTexture* t = Ready("keep.tga");
    ASSERT_NE(t, nullptr);
    ASSERT_FALSE(t->NeedsUpload());

    // From here the device reports itself lost; Present() is where the program learns of it.
    TestD3DMakeLost(2);
    EXPECT_EQ(CRenderDevice::Present(nullptr), D3DERR_DEVICELOST);
    ASSERT_TRUE(CRenderDevice::RestoreLostDevice());
    ASSERT_TRUE(t->IsCreated());
    EXPECT_TRUE(t->NeedsUpload());
    // The contents are gone with the old texture, so the zeros show that restoring creates but
    // does not upload.
    EXPECT_EQ(Level(t, 0), std::vector<uint8_t>(px.size(), 0)) << "a new texture, not yet filled";

    TestD3DCallLogEnable(true);
    t->SetupToRender(0);
    std::vector<std::string> log = TestD3DCallLogTake();
    EXPECT_EQ(Count(log, "Texture.GetSurfaceLevel"), 1u);
    // Exactly one call, and not one that binds null: the cache must have forgotten the old
    // pointer, or a new texture at the same address would be taken for bound and skipped.
    EXPECT_EQ(Count(log, "SetTexture 0 "), 1u);
    EXPECT_EQ(Count(log, "SetTexture 0 0"), 0u);
    EXPECT_FALSE(t->NeedsUpload());
    EXPECT_EQ(Level(t, 0), px);

    // The windowed/full-screen switch: every resource released, a new device, all created again.
    CBaseRenderResource::ReleaseAll();
    // The resources are released before the device they were created on, and recreated once the
    // new one exists.
    CRenderDevice::Shutdown();
    ASSERT_TRUE(CRenderDevice::Initialize(&m_wnd, kSettings));
    CBaseRenderResource::RecreateAll();
    ASSERT_TRUE(t->IsCreated());
    // Empties the log of what the switch and the creation did, so the counts below cover
    // SetupToRender() alone.
    TestD3DCallLogTake();
    t->SetupToRender(0);
    log = TestD3DCallLogTake();
    EXPECT_EQ(Count(log, "Texture.GetSurfaceLevel"), 1u);
    EXPECT_EQ(Count(log, "SetTexture 0 "), 1u);
    EXPECT_EQ(Count(log, "SetTexture 0 0"), 0u);
    EXPECT_EQ(Level(t, 0), px);
    CTexturesManager::ReleaseTexture(t);
}

// A texture drawn one texel per pixel through the device matches its file texel for texel.
TEST_F(TextureDeviceTest, DrawnTextureMatchesItsFile)
{
    const uint32_t w = 32, h = 16;
    // The two pictures use different seeds, 17 and 41, so drawing the first texture again in the
    // second round would not pass.
    std::vector<uint8_t> bgr = Pixels(w, h, 3, 17);
    TgaDesc tga;
    tga.width = uint16_t(w);
    tga.height = uint16_t(h);
    tga.bitsPerPixel = 24;
    tga.rle = true;
    WriteFile("pic.tga", vp3tools::WriteTga(tga, bgr));
    // The DDS is written from four bytes per pixel, so these texels serve as its input and as the
    // expected result.
    std::vector<uint8_t> bgra = Widened(Pixels(w, h, 3, 41), 3);
    DdsDesc dds;
    dds.width = w;
    dds.height = h;
    WriteFile("pic2.dds", vp3tools::WriteDdsFromPixels(dds, bgra));
    ASSERT_TRUE(Init());

    struct Case
    {
        const char* name;
        const std::vector<uint8_t>* texels; // B, G, R, A
    };
    const std::vector<uint8_t> tgaTexels = Widened(bgr, 3);
    for (const Case& c : {Case{"pic.tga", &tgaTexels}, Case{"pic2.dds", &bgra}})
    {
        SCOPED_TRACE(c.name);
        CTexture* t = CTexturesManager::LoadTexture(c.name);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->Create());
        CRenderDevice::SetRenderState(D3DRS_LIGHTING, FALSE);
        // Point filtering takes one texel per pixel; blending neighbours would spoil the exact
        // comparison.
        CRenderDevice::SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
        CRenderDevice::SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        // Clears the target to opaque blue together with the depth buffer. Blue is the background
        // that the checks outside the quad look for.
        CRenderDevice::Clear(3, 0xFF0000FFu, 1.0f, 0);
        CRenderDevice::BeginScene();
        t->SetupToRender(0);
        // The members follow the order that the vertex format below demands: transformed position,
        // diffuse colour, one pair of texture coordinates.
        struct V
        {
            float x, y, z, rhw;
            uint32_t color;
            float u, v;
        };
        // Direct3D 8 has pixel centres at whole coordinates, so the quad starts half a pixel
        // earlier. Pixel 10 then lies 0.5 from the left edge at 9.5 and samples u = 0.5 / 32, the
        // centre of texel 0; without the shift the samples would fall on texel borders.
        const float x0 = 10 - 0.5f, y0 = 6 - 0.5f, x1 = x0 + float(w), y1 = y0 + float(h);
        // White vertices leave the texel colour unchanged when the two are multiplied. The order
        // top left, top right, bottom left, bottom right makes a strip of two triangles.
        const V quad[4] = {{x0, y0, 0, 1, 0xFFFFFFFFu, 0, 0},
                           {x1, y0, 0, 1, 0xFFFFFFFFu, 1, 0},
                           {x0, y1, 0, 1, 0xFFFFFFFFu, 0, 1},
                           {x1, y1, 0, 1, 0xFFFFFFFFu, 1, 1}};
        IDirect3DDevice8* dev = CRenderDevice::GetDevice();
        dev->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V)), D3D_OK);
        CRenderDevice::EndScene();
        ASSERT_EQ(CRenderDevice::Present(nullptr), D3D_OK);
        std::vector<DWORD> frame;
        UINT fw = 0, fh = 0;
        ASSERT_TRUE(TestD3DReadFrame(frame, fw, fh));
        int mismatches = 0;
        for (uint32_t y = 0; y < h; y++)
            for (uint32_t x = 0; x < w; x++)
            {
                const uint8_t* p = &(*c.texels)[(size_t(y) * w + x) * 4];
                // Packs the expected texel as the frame has it, red in bits 16 to 23 and blue
                // lowest. Alpha is left out, because the frame's top byte is masked off too.
                const DWORD want = DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
                const DWORD got = frame[size_t(y + 6) * fw + x + 10] & 0xFFFFFFu;
                // The counter rises on each mismatch, but just the first five are printed, so a
                // wrong picture does not flood the output with 512 failures.
                if (got != want && mismatches++ < 5)
                    ADD_FAILURE() << "texel " << x << "," << y << ": " << std::hex << got << " not " << want;
            }
        EXPECT_EQ(mismatches, 0);
        // The pixel straight above the quad's first column; the next line looks at column 42,
        // straight right of its top row. Both must still be blue, which shows that the half-pixel
        // shift spills over no edge.
        EXPECT_EQ(frame[size_t(5) * fw + 10] & 0xFFFFFFu, 0x0000FFu) << "nothing drawn outside";
        EXPECT_EQ(frame[size_t(6) * fw + 10 + w] & 0xFFFFFFu, 0x0000FFu) << "nothing drawn outside";
        CTexturesManager::ReleaseTexture(t);
    }
}
} // namespace
