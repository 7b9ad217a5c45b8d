// Particles drawn through the Direct3D stand-in: their sheet frame, normal and additive blending,
// and the alpha their colour carries.
#include "engine/graphics/ccamera.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/crenderdevice.h"
#include "sprite_fixture.h"
#include "tools/lib/emtwriter.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr uint32_t kClear = 0x404040;

int ChannelDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int s = 0; s <= 16; s += 8)
        d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return d;
}

// Identity view and projection: world x and y in [-1, 1] cover the target, y up.
class FlatCamera : public CCamera
{
public:
    FlatCamera()
    {
        m_world.SetIdentity();
        m_view.SetIdentity();
        m_projection.SetIdentity();
    }
};

class ParticleRenderTest : public SpriteDeviceTest
{
protected:
    // "dots.tga": the left half red, the right half green; one frame of each half.
    void WriteDots()
    {
        Picture p(8, 8);
        for (uint32_t y = 0; y < 8; y++)
            for (uint32_t x = 0; x < 8; x++)
                p.Set(x, y, x < 4 ? 0xFFFF0000u : 0xFF00FF00u);
        WriteTexture("dots.tga", p);
        vp3tools::SheetDesc d;
        d.frames = {{0, 0, 4, 8, ""}, {4, 0, 4, 8, ""}};
        WriteSheetFile("dots.dat", d);
    }
    // One still particle of size 0.5 (a quarter of the target's width). Every file is written
    // before the data folder is scanned: the texture cache keeps the scanned files' names.
    void WriteDot(const char* file, uint32_t frame, uint32_t flags, uint32_t alpha)
    {
        vp3tools::EmtDesc d;
        d.framesHolder = "dots.tga";
        d.frame = frame;
        d.flags = CParticleEmitter::FLAG_BURST | flags;
        d.maxlifetime = 100.0f;
        d.maxspeed = 1.0f;
        d.startradiusfrom = d.startradiusto = 0.5f;
        d.maxparticles = 1;
        d.controllers = {vp3tools::EmtAlpha(alpha, alpha, alpha, 0.5f, 0.5f)};
        WriteFile(file, vp3tools::WriteEmtBinary(d));
    }
    CParticleEmitter* LoadDot(const char* file, float x, float y)
    {
        CParticleEmitter* e = NEW CParticleEmitter;
        EXPECT_TRUE(e->Load(file));
        e->SetPosition(CVec3(x, y, 0.5f));
        e->Start(true);
        e->Update(0.01f, &m_Camera);
        return e;
    }
    // The target pixel at world (x, y).
    uint32_t At(float x, float y) const
    {
        return Px(uint32_t((x + 1.0f) * 0.5f * float(m_Width)),
                  uint32_t((1.0f - y) * 0.5f * float(m_Height)));
    }
    FlatCamera m_Camera;
};
} // namespace

TEST_F(ParticleRenderTest, QuadsShowTheirFrameAndBlendByTheirFlagsAndAlpha)
{
    WriteDots();
    WriteDot("green.emt", 1, 0, 255);
    WriteDot("added.emt", 0, CParticleEmitter::FLAG_ADDITIVE, 255);
    WriteDot("half.emt", 1, 0, 128);
    ASSERT_TRUE(Init());
    CParticleEmitter* green = LoadDot("green.emt", -0.5f, 0.5f);
    CParticleEmitter* added = LoadDot("added.emt", 0.5f, 0.5f);
    CParticleEmitter* half = LoadDot("half.emt", -0.5f, -0.5f);
    BeginFrame(kClear);
    green->Render(false, &m_Camera);
    added->Render(false, &m_Camera);
    half->Render(false, &m_Camera);
    EndFrame();

    EXPECT_EQ(At(-0.5f, 0.5f), 0x00FF00u);
    EXPECT_EQ(At(-0.5f + 0.2f, 0.5f - 0.2f), 0x00FF00u);
    EXPECT_EQ(At(0.5f, 0.5f), 0xFF4040u); // red added onto the clear colour
    EXPECT_LE(ChannelDistance(At(-0.5f, -0.5f), 0x20A020u), 2) << std::hex << At(-0.5f, -0.5f);
    // The quads are 0.5 wide: nothing beyond 0.25 from their centres, nothing where none is.
    EXPECT_EQ(At(-0.5f + 0.3f, 0.5f), kClear);
    EXPECT_EQ(At(-0.5f, 0.5f + 0.3f), kClear);
    EXPECT_EQ(At(0.5f, -0.5f), kClear);
    EXPECT_EQ(At(0.0f, 0.0f), kClear);
    delete green;
    delete added;
    delete half;
}

TEST_F(ParticleRenderTest, AFrameBeyondTheSheetShowsTheFirstFrame)
{
    WriteDots();
    WriteDot("far.emt", 9, 0, 255);
    ASSERT_TRUE(Init());
    CParticleEmitter* e = LoadDot("far.emt", 0.0f, 0.0f);
    BeginFrame(kClear);
    e->Render(false, &m_Camera);
    EndFrame();
    EXPECT_EQ(At(0.0f, 0.0f), 0xFF0000u);
    delete e;
}

TEST_F(ParticleRenderTest, AnEmitterWithoutParticlesDrawsNothing)
{
    WriteDots();
    WriteDot("none.emt", 1, 0, 255);
    ASSERT_TRUE(Init());
    CParticleEmitter* e = LoadDot("none.emt", 0.0f, 0.0f);
    e->Start(false);
    e->Update(200.0f, &m_Camera); // the particle dies
    uint32_t n = 9;
    e->GetParticles(n);
    EXPECT_EQ(n, 0u);
    const uint32_t draws = CRenderDevice::GetDrawCallCount();
    BeginFrame(kClear);
    e->Render(true, &m_Camera);
    EndFrame();
    EXPECT_EQ(At(0.0f, 0.0f), kClear);
    EXPECT_EQ(CRenderDevice::GetDrawCallCount(), draws);
    delete e;
}
