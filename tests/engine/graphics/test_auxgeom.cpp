// The debug overlay: the capacity and order of the line batches, boxes, and the statistics text
// that the overlay switches choose.

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/crandom.h"
#include "engine/graphics/cauxgeom.h"
#include "engine/graphics/cfontsmanager.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/ctextrenderer.h"
#include "engine/graphics/cvertexbuffer.h"
#include "sprite_fixture.h"
#include "tools/lib/emtwriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace
{
// Puts the overlay on top of a live device and a data folder that holds its font and one emitter.
// Tests fill the line batches or set the switches, run a frame through Frame, and then read the
// batches, the text or the log of D3D calls. CAuxGeom is used through static calls, so its state
// belongs to the process and not to the test object.
class AuxGeomTest : public SpriteDeviceTest
{
protected:
    void SetUp() override
    {
        SpriteDeviceTest::SetUp();
        // The font and the emitter must be on disk before Init, and Init must come before
        // CAuxGeom::Initialize, since without its font the overlay has no text renderer. The
        // characters share a single 6 x 10 frame, which is enough because the tests compare the
        // text string and not its pixels.
        WriteFont("font_courier10", {{u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789=|:", 6, 10}});
        vp3tools::EmtDesc fx;
        fx.width = fx.height = fx.depth = 2.0f;
        fx.maxlifetime = 2.0f;
        fx.maxspeed = 10.0f;
        fx.startspeedfrom = fx.startspeedto = 1.0f;
        fx.startradiusfrom = fx.startradiusto = 0.5f;
        fx.maxparticles = 8;
        WriteFile("bounds.emt", vp3tools::WriteEmtBinary(fx));
        ASSERT_TRUE(Init());
        ASSERT_TRUE(CAuxGeom::Initialize());
        // Some tests end with a switch still on, so each test starts by turning them off;
        // otherwise its expected text could depend on which test ran before.
        for (uint32_t i = 0; i < CAuxGeom::SWITCH_COUNT; i++)
            CAuxGeom::SetSwitch(i, false);
    }
    void TearDown() override
    {
        // The overlay goes first because its text renderer uses a font, then the fonts, and the
        // device last in the base TearDown.
        CAuxGeom::Shutdown();
        CFontsManager::Shutdown();
        SpriteDeviceTest::TearDown();
    }

    // One frame of the overlay: lines added by fill between BeginFrame and Update; the text as
    // Update left it.
    template <typename F> std::u16string Frame(F fill)
    {
        CAuxGeom::BeginFrame();
        fill();
        CAuxGeom::Update();
        CTextRenderer* text = CAuxGeom::GetTextRenderer();
        // A missing renderer gives a marker that matches no expected text, so the comparison fails
        // with a readable message instead of a null pointer being followed.
        return text ? std::u16string(text->GetText()) : std::u16string(u"<no renderer>");
    }
    // Widens byte by byte, which is right for ASCII only; the statistics lines it is used for hold
    // nothing else.
    static std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
};

// Providers as a careful one is written: append within the size given, never past it.
void Append(char* text, uint32_t size, const char* more)
{
    // The text must arrive terminated, as its length is where the new part starts. The room passed
    // on includes the terminator: with size - 1 characters already there it is 1, and snprintf
    // writes just the terminator.
    const size_t used = strlen(text);
    snprintf(text + used, size - used, "%s", more);
}
// What the two providers append. With 8 bytes each they hold up to 7 characters; the test copies
// in 4.
char g_first[8], g_second[8];
void FirstProvider(char* text, uint32_t size)
{
    Append(text, size, g_first);
}
void SecondProvider(char* text, uint32_t size)
{
    Append(text, size, g_second);
}
void FillingProvider(char* text, uint32_t size)
{
    const size_t used = strlen(text);
    // Leaves the last byte for the terminator. With 4 characters already present it writes size -
    // 5 of them, so the text ends up exactly size - 1 long.
    memset(text + used, 'x', size - 1 - used);
    text[size - 1] = 0;
}
} // namespace

TEST_F(AuxGeomTest, AWorldLineBatchTakes16383LinesAFrame)
{
    // The second round also relies on Render having emptied the first round's batch, because that
    // batch is now the other one and must count 0.
    for (bool second : {false, true})
    {
        SCOPED_TRACE(second);
        const uint32_t b = second ? CAuxGeom::BATCH_WORLD_LINES_2 : CAuxGeom::BATCH_WORLD_LINES_1;
        const uint32_t other = second ? CAuxGeom::BATCH_WORLD_LINES_1 : CAuxGeom::BATCH_WORLD_LINES_2;
        CAuxGeom::BeginFrame();
        // Two vertices a line make 16383 x 2 = 32766. Line i stands at x = i from y 0 to y 1, so
        // the last vertex, 32765, must be at x 16382 and y 1.
        for (uint32_t i = 0; i < 16383; i++)
            CAuxGeom::AddLine(CColor(0xFF123456u), CVec3(float(i), 0, 0), CVec3(float(i), 1, 0), second);
        EXPECT_EQ(CAuxGeom::GetVertexCount(b), 32766u);
        // Differs from the lines before it in colour and position, so the checks of vertex 32765
        // below would also notice if it had overwritten the last line instead of being dropped.
        CAuxGeom::AddLine(CColor(0xFFFFFFFFu), CVec3(9, 9, 9), CVec3(8, 8, 8), second);
        EXPECT_EQ(CAuxGeom::GetVertexCount(b), 32766u) << "the 16384th line is dropped";
        EXPECT_EQ(CAuxGeom::GetVertexCount(other), 0u);
        const CVertexBuffer* vb = CAuxGeom::GetBatch(b);
        EXPECT_EQ(vb->GetDiffuseValue(32765), 0xFF123456u);
        EXPECT_EQ(vb->GetPosition(32765)->x, 16382.0f);
        EXPECT_EQ(vb->GetPosition(32765)->y, 1.0f);
        CAuxGeom::Update();
        CRenderDevice::BeginScene();
        TestD3DCallLogEnable(true);
        CAuxGeom::Render(nullptr);
        std::vector<std::string> log = TestD3DCallLogTake();
        TestD3DCallLogEnable(false);
        CRenderDevice::EndScene();
        // Primitive type 2 is D3DPT_LINELIST, then come the start vertex 0 and the number of
        // lines, not of vertices.
        EXPECT_NE(std::find(log.begin(), log.end(), "DrawPrimitive 2 0 16383"), log.end());
        EXPECT_EQ(CAuxGeom::GetVertexCount(b), 0u) << "Render empties the batch";
    }
}

TEST_F(AuxGeomTest, LinesOutsideTheFrameWindowAreDropped)
{
    // SetUp does not call BeginFrame, so this line comes before the first frame. The box below
    // comes after the Update inside Frame, which closes the window again. Together they cover both
    // sides of it, and both batches.
    CAuxGeom::AddLine(CColor(0xFFFFFFFFu), CVec3(0, 0, 0), CVec3(1, 1, 1), false);
    EXPECT_EQ(CAuxGeom::GetVertexCount(CAuxGeom::BATCH_WORLD_LINES_1), 0u);
    Frame([] {});
    CAuxGeom::AddBox(CColor(0xFFFFFFFFu), CVec3(0, 0, 0), CVec3(1, 1, 1), true);
    EXPECT_EQ(CAuxGeom::GetVertexCount(CAuxGeom::BATCH_WORLD_LINES_2), 0u);
}

TEST_F(AuxGeomTest, ABoxIsItsTwelveEdges)
{
    // The six coordinates all differ and so do the three side lengths, 5, 3 and 4, so a swapped
    // axis or a mixed up corner cannot pass by chance.
    const CVec3 mn(-1, 2, 3), mx(4, 5, 7);
    Frame([&] { CAuxGeom::AddBox(CColor(0xFFFF00FFu), mn, mx, true); });
    ASSERT_EQ(CAuxGeom::GetVertexCount(CAuxGeom::BATCH_WORLD_LINES_2), 24u);
    EXPECT_EQ(CAuxGeom::GetVertexCount(CAuxGeom::BATCH_WORLD_LINES_1), 0u);
    const CVertexBuffer* vb = CAuxGeom::GetBatch(CAuxGeom::BATCH_WORLD_LINES_2);
    std::set<std::string> edges;
    // Names a corner by three digits, 1 where the coordinate is the upper one: (4, 2, 7) is "101".
    auto corner = [&](const CVec3& p)
    {
        EXPECT_TRUE(p.x == mn.x || p.x == mx.x);
        EXPECT_TRUE(p.y == mn.y || p.y == mx.y);
        EXPECT_TRUE(p.z == mn.z || p.z == mx.z);
        return std::to_string(p.x == mx.x) + std::to_string(p.y == mx.y) + std::to_string(p.z == mx.z);
    };
    for (uint32_t i = 0; i < 24; i += 2)
    {
        const CVec3 a = *vb->GetPosition(i), b = *vb->GetPosition(i + 1);
        EXPECT_EQ((a.x != b.x) + (a.y != b.y) + (a.z != b.z), 1) << "an edge runs along one axis";
        EXPECT_EQ(vb->GetDiffuseValue(i), 0xFFFF00FFu);
        std::string ca = corner(a), cb = corner(b);
        // The two ends are put in order first, so an edge drawn in either direction has the same
        // key. Twelve lines giving twelve different keys means that no edge is missing or drawn
        // twice.
        edges.insert(ca < cb ? ca + cb : cb + ca);
    }
    EXPECT_EQ(edges.size(), 12u);
}

TEST_F(AuxGeomTest, SecondBatchDrawsFirstAndRenderEmptiesEveryBatch)
{
    Frame(
        []
        {
            // One line against three lets the log tell the batches apart by their primitive
            // counts. The first batch is filled first, so drawing in the order of adding would
            // give the wrong sequence.
            CAuxGeom::AddLine(CColor(0xFFFFFFFFu), CVec3(0, 0, 0), CVec3(1, 0, 0), false);
            for (int i = 0; i < 3; i++)
                CAuxGeom::AddLine(CColor(0xFFFFFFFFu), CVec3(0, 0, 0), CVec3(0, 1, 0), true);
        });
    CRenderDevice::BeginScene();
    TestD3DCallLogEnable(true);
    CAuxGeom::Render(nullptr);
    std::vector<std::string> log = TestD3DCallLogTake();
    // Nothing is added between the two calls, so a draw in the second log could only come from
    // lines that the first Render left behind.
    CAuxGeom::Render(nullptr);
    std::vector<std::string> again = TestD3DCallLogTake();
    TestD3DCallLogEnable(false);
    CRenderDevice::EndScene();
    std::vector<std::string> draws;
    for (const std::string& l : log)
        if (l.rfind("DrawPrimitive ", 0) == 0)
            draws.push_back(l);
    EXPECT_EQ(draws, (std::vector<std::string>{"DrawPrimitive 2 0 3", "DrawPrimitive 2 0 1"}));
    for (const std::string& l : again)
        EXPECT_NE(l.rfind("DrawPrimitive ", 0), 0u) << l;
    for (uint32_t b = 0; b < CAuxGeom::BATCH_COUNT; b++)
        EXPECT_EQ(CAuxGeom::GetVertexCount(b), 0u);
    // The world transform must be back at identity on x after Render, or whatever is drawn next
    // would be scaled or moved; _11 is the scale and _41 the translation.
    D3DMATRIX world{};
    CRenderDevice::GetDevice()->GetTransform(D3DTS_WORLD, &world);
    EXPECT_EQ(world._11, 1.0f);
    EXPECT_EQ(world._41, 0.0f);
}

TEST_F(AuxGeomTest, SwitchesChooseTheStatisticsLines)
{
    ASSERT_NE(CAuxGeom::GetTextRenderer(), nullptr);
    EXPECT_EQ(Frame([] {}), u"") << "every switch off";
    // These three switches add no text. Each is turned off again before the next, so a failure
    // points at one of them.
    for (uint32_t s : {3u, 4u, 5u})
    {
        CAuxGeom::SetSwitch(s, true);
        EXPECT_EQ(Frame([] {}), u"") << s;
        CAuxGeom::SetSwitch(s, false);
    }

    CAuxGeom::SetSwitch(CAuxGeom::SWITCH_DIPS, true);
    CAuxGeom::SetSwitch(CAuxGeom::SWITCH_TRIANGLES, true);
    // The counters are read before the frame and compared with what Update prints during it. That
    // works because Frame draws nothing in between.
    const std::string counts = "DIPS COUNT = " + std::to_string(CRenderDevice::GetDrawCallCount()) +
                               "\nTRIANGLES COUNT = " + std::to_string(CRenderDevice::GetTriangleCount()) +
                               "\n";
    EXPECT_EQ(Frame([] {}), Wide(counts));

    CAuxGeom::SetSwitch(CAuxGeom::SWITCH_FPS, true);
    char fps[256];
    // %4u pads with spaces on the left, so a rate of 60 is printed as two spaces and 60; the
    // overlay's text must have the same padding.
    snprintf(fps, sizeof(fps), "FPS = %4u | MAX FPS = %4u | AVERAGE FPS = %4u\n",
             CRenderDevice::GetCurrentFps(), CRenderDevice::GetMaxFps(), CRenderDevice::GetAverageFps());
    EXPECT_EQ(Frame([] {}), Wide(std::string(fps) + counts)) << "the frame rates come first";
    CAuxGeom::SetSwitch(CAuxGeom::SWITCH_FPS, false);
    CAuxGeom::SetSwitch(CAuxGeom::SWITCH_DIPS, false);
    CAuxGeom::SetSwitch(CAuxGeom::SWITCH_TRIANGLES, false);

    CAuxGeom::SetSwitch(CAuxGeom::SWITCH_MEM_STAT, true);
    uint32_t st[CMemManager::STAT_COUNT];
    // Taken ahead of the frame, so the zone has to be in the same state when Update prints it.
    // Anything allocated from the zone and kept between the two would make the texts differ.
    g_MemManager.GetStats(st);
    char mem[256];
    snprintf(mem, sizeof(mem),
             "MEM STAT:\nZONE SIZE = %uB USED SIZE = %uB FREE SIZE = %uB USED BLOCKS = %u FREE BLOCKS = %u\n",
             st[0], st[1], st[2], st[3], st[4]);
    EXPECT_EQ(Frame([] {}), Wide(mem));
    CAuxGeom::SetSwitch(CAuxGeom::SWITCH_MEM_STAT, false);

    EXPECT_EQ(Frame([] {}), u"") << "Update empties the text";
}

TEST_F(AuxGeomTest, ProvidersAppendInSlotOrderToOneBoundedText)
{
    strcpy(g_first, "one\n");
    strcpy(g_second, "two\n");
    CAuxGeom::GetProviders().Add(&FirstProvider);
    CAuxGeom::GetProviders().Add(&SecondProvider);
    EXPECT_EQ(Frame([] {}), u"") << "providers are asked only with switch 8";
    CAuxGeom::SetSwitch(CAuxGeom::SWITCH_PROVIDERS, true);
    EXPECT_EQ(Frame([] {}), u"one\ntwo\n");
    EXPECT_EQ(Frame([] {}), u"one\ntwo\n") << "the shared text starts empty each frame";

    // The size given is the room of the shared text: a provider that fills it leaves none to the
    // next (the sanitizer sees any write past the text).
    CAuxGeom::GetProviders().Clear();
    CAuxGeom::GetProviders().Add(&FirstProvider);
    CAuxGeom::GetProviders().Add(&FillingProvider);
    CAuxGeom::GetProviders().Add(&SecondProvider);
    // The expected length is the whole buffer less the terminator and the 4 characters of "one\n".
    // SecondProvider still runs, but finds one byte of room and adds nothing.
    EXPECT_EQ(Frame([] {}), u"one\n" + std::u16string(CAuxGeom::PROVIDER_TEXT_SIZE - 1 - 4, u'x'));
}

TEST_F(AuxGeomTest, TheUtf8TextShowsOnlyWhenTheStatisticsAreEmpty)
{
    // C3 A9 is the UTF-8 form of U+00E9, so two bytes must come out as one UTF-16 unit.
    CAuxGeom::SetUtf8Text("caf\xC3\xA9 ok");
    EXPECT_EQ(Frame([] {}), u"caf\u00e9 ok");
    EXPECT_EQ(Frame([] {}), u"") << "emptied by Update";
    CAuxGeom::SetUtf8Text("hidden");
    CAuxGeom::SetSwitch(CAuxGeom::SWITCH_DIPS, true);
    const std::u16string text = Frame([] {});
    EXPECT_EQ(text.rfind(u"DIPS COUNT = ", 0), 0u);
    EXPECT_EQ(text.find(u"hidden"), std::u16string::npos);
}

TEST_F(AuxGeomTest, TheMemoryMapColoursUsedSharesRedAndFreeSharesGreen)
{
    // 1024 shares of the 16 MB zone, 16 KB each. A share wholly in use is full red, a wholly
    // free one green, a partly used one a darker red; all at alpha 0x8F.
    CAuxGeom::SetSwitch(CAuxGeom::SWITCH_MEM_MAP, true);
    auto count = [](uint32_t colour)
    {
        const uint32_t* px = CAuxGeom::GetMemoryMapPixels();
        return std::count(px, px + CAuxGeom::MEMORY_MAP_SIZE, colour);
    };
    EXPECT_EQ(Frame([] {}), u"") << "the map adds no text";
    const long red = count(0x8FFF0000u), green = count(0x8F00FF00u);
    EXPECT_GT(green, 512) << "the fixture uses less than half of the zone";
    EXPECT_EQ(CAuxGeom::GetMemoryMapPixels()[CAuxGeom::MEMORY_MAP_SIZE - 1], 0x8F00FF00u) << "the free top";
    for (uint32_t i = 0; i < CAuxGeom::MEMORY_MAP_SIZE; i++)
    {
        const uint32_t p = CAuxGeom::GetMemoryMapPixels()[i];
        // A used share may have any red but zero, with alpha 0x8F and no green or blue: 0x8F400000
        // passes, 0x8F000000 does not.
        EXPECT_TRUE(p == 0x8F00FF00u || ((p & 0xFF00FFFFu) == 0x8F000000u && (p & 0x00FF0000u) != 0))
            << std::hex << p;
    }

    // A block of 1 MB that starts inside a share covers 63 shares wholly and two in part, so up to
    // 65 stop being green while fewer turn full red. Hence the two different limits.
    void* block = ZONE_ALLOC(1u << 20); // 64 shares' worth, at least 62 of them whole
    ASSERT_NE(block, nullptr);
    Frame([] {});
    EXPECT_GE(count(0x8FFF0000u) - red, 62);
    EXPECT_GE(green - count(0x8F00FF00u), 62);
    EXPECT_LE(green - count(0x8F00FF00u), 65);
    ZONE_FREE(block);
    Frame([] {});
    // Exact equality holds only if Update works the map out afresh from the zone each frame; a
    // pixel left from the frame before would show here.
    EXPECT_EQ(count(0x8FFF0000u), red);
    EXPECT_EQ(count(0x8F00FF00u), green);
}

TEST_F(AuxGeomTest, AnEmittersBoundsGoToTheFirstBatchAsItsBox)
{
    CParticleEmitter emitter;
    Frame([&] { emitter.DrawBounds(); });
    EXPECT_EQ(CAuxGeom::GetVertexCount(CAuxGeom::BATCH_WORLD_LINES_1), 0u) << "an empty box draws nothing";

    ASSERT_TRUE(emitter.Load("bounds.emt"));
    // A fixed seed makes the particles repeatable. The six steps add up to 1.5 seconds, less than
    // the 2 seconds of maxlifetime written by SetUp.
    CRandom::SetSeed(7);
    emitter.Start(true);
    for (int i = 0; i < 6; i++)
        emitter.Update(0.25f, nullptr);
    uint32_t live = 0;
    CParticle* const* particles = emitter.GetParticles(live);
    ASSERT_GT(live, 1u);
    const CBBox box = emitter.GetBBox();
    for (uint32_t i = 0; i < live; i++)
    {
        const CVec3& p = particles[i]->GetPosition();
        EXPECT_TRUE(p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y &&
                    p.z >= box.min.z && p.z <= box.max.z)
            << "the box holds every particle";
    }
    // The corner digits below need a box with some width: if min and max were equal, both ends
    // would read as 1 and fewer than eight corners would be found.
    ASSERT_LT(box.min.x, box.max.x);

    Frame([&] { emitter.DrawBounds(); });
    ASSERT_EQ(CAuxGeom::GetVertexCount(CAuxGeom::BATCH_WORLD_LINES_1), 24u);
    EXPECT_EQ(CAuxGeom::GetVertexCount(CAuxGeom::BATCH_WORLD_LINES_2), 0u);
    const CVertexBuffer* vb = CAuxGeom::GetBatch(CAuxGeom::BATCH_WORLD_LINES_1);
    std::set<std::string> corners;
    for (uint32_t i = 0; i < 24; i++)
    {
        const CVec3 v = *vb->GetPosition(i);
        EXPECT_TRUE((v.x == box.min.x || v.x == box.max.x) && (v.y == box.min.y || v.y == box.max.y) &&
                    (v.z == box.min.z || v.z == box.max.z));
        EXPECT_EQ(vb->GetDiffuseValue(i), 0xFFFF00FFu) << "magenta";
        corners.insert(std::to_string(v.x == box.max.x) + std::to_string(v.y == box.max.y) +
                       std::to_string(v.z == box.max.z));
    }
    EXPECT_EQ(corners.size(), 8u) << "every corner of the box";
}

TEST(AuxGeomNoFontTest, WithoutTheFontThereIsNoTextButLinesStillWork)
{
    // There is no fixture here, so the test starts the memory manager itself and must also stop it
    // at the end.
    ASSERT_TRUE(g_MemManager.Initialize(16u << 20));
    {
        LogCapture log;
        CAuxGeom::Initialize(); // no device: the batches exist but are not created
        EXPECT_EQ(CAuxGeom::GetTextRenderer(), nullptr);
        CAuxGeom::SetSwitch(CAuxGeom::SWITCH_DIPS, true);
        CAuxGeom::BeginFrame();
        CAuxGeom::AddLine(CColor(0xFFFFFFFFu), CVec3(0, 0, 0), CVec3(1, 0, 0), false);
        CAuxGeom::Update();
        // One line is two vertices; they are counted even though no device exists to draw them.
        EXPECT_EQ(CAuxGeom::GetVertexCount(CAuxGeom::BATCH_WORLD_LINES_1), 2u);
        CAuxGeom::Render(nullptr);
        CAuxGeom::SetSwitch(CAuxGeom::SWITCH_DIPS, false);
        CAuxGeom::Shutdown();
    }
    uint32_t st[CMemManager::STAT_COUNT];
    g_MemManager.GetStats(st);
    // The test takes one used block, not zero, as the state of a zone in which nothing of the
    // overlay is left.
    EXPECT_EQ(st[CMemManager::STAT_USED_BLOCKS], 1u) << "Shutdown frees every batch";
    g_MemManager.Deinitialize();
}
