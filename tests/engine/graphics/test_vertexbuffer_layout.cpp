// Vertex layouts, Direct3D vertex formats and dirty ranges: what needs no device.

#include "engine/graphics/cindexbuffer.h"
#include "engine/graphics/cvertexbuffer.h"
#include "support/zonetest.h"

namespace
{

// Checks the parts of vertex and index buffers that are plain arithmetic or system memory. The
// flag word of a buffer decides its element offsets, stride and Direct3D format code, and the
// first two tests pin those down from tables. Locks then hand out pointers computed from that
// layout and merge their ranges into one dirty range, which the last two tests follow.
TEST(VertexLayout, StrideAndOffsets)
{
    struct Case
    {
        uint32_t flags;
        // Offsets are in bytes, and an absent element gets the offset at which it would have
        // started. For 0x13 (position, normal, one texture set) the normal is at 12, and diffuse,
        // blend and tex all read 24, so the stride is 24 + 8 = 32.
        uint32_t stride, position, normal, diffuse, blend, tex;
    } cases[] = {
        {0x25, 32, 0, 12, 12, 16, 16}, // position, colour, two texture sets
        {0x81, 16, 0, 16, 16, 16, 16},
        {0x85 | 0x10, 28, 0, 16, 16, 20, 20},
        {0x13, 32, 0, 12, 24, 24, 24},
        {0x0F | 0x10, 52, 0, 12, 24, 28, 44},
        {0x00, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        CVertexBuffer::Layout l;
        CVertexBuffer::ComputeLayout(l, c.flags, 5);
        EXPECT_EQ(l.stride, c.stride) << std::hex << c.flags;
        EXPECT_EQ(l.position, c.position) << std::hex << c.flags;
        EXPECT_EQ(l.normal, c.normal) << std::hex << c.flags;
        EXPECT_EQ(l.diffuse, c.diffuse) << std::hex << c.flags;
        EXPECT_EQ(l.blend, c.blend) << std::hex << c.flags;
        EXPECT_EQ(l.texCoord, c.tex) << std::hex << c.flags;
        EXPECT_EQ(l.vertexCount, 5u);
    }
}

TEST(VertexLayout, DirectFormat)
{
    struct Case
    {
        uint32_t flags;
        // The expected codes are sums of D3DFVF bits: 0x25 gives XYZ 0x002 + DIFFUSE 0x040 + TEX2
        // 0x200 = 0x242. Flag 0x80 turns XYZ into XYZRHW (0x004) but yields nothing without the
        // position bit.
        DWORD fvf;
    } cases[] = {
        {0x81, 0x004},  {0x85, 0x044},  {0x15, 0x142},  {0x95, 0x144},  {0x13, 0x112},  {0x80, 0x000},
        {0x09, 0x100E}, {0x0B, 0x101E}, {0x0D, 0x104E}, {0x0F, 0x105E}, {0x1F, 0x115E}, {0x25, 0x242},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVertexBuffer::GetFVF(c.flags), c.fvf) << std::hex << c.flags;
}

TEST(DirtyRange, MergeIsTheHull)
{
    DirtyRange r{0, 0};
    // An empty range must not pull the hull down to its own start: merging 10..20 into {0, 0}
    // gives 10..20, not 0..20.
    r.Merge(10, 10);
    EXPECT_EQ(r.first, 10u);
    EXPECT_EQ(r.count, 10u);
    r.Merge(30, 10);
    EXPECT_EQ(r.first, 10u);
    EXPECT_EQ(r.count, 30u);
    // The hull now runs from 5 to the old end at 40, so the count is 35 although 7..10 was never
    // merged.
    r.Merge(5, 2);
    EXPECT_EQ(r.first, 5u);
    EXPECT_EQ(r.count, 35u);
    r.Merge(12, 0);
    EXPECT_EQ(r.count, 35u);
    r.Clear();
    EXPECT_TRUE(r.IsEmpty());
}

class BufferTest : public ZoneTest
{
};

// Locks mark ranges dirty in the system copy; a count of 0 runs to the end; ranges past the end
// are refused. Without a device a buffer stays uncreated and waits on the lost list.
TEST_F(BufferTest, LocksAndElementsWithoutDevice)
{
    {
        CVertexBuffer vb(0x25, 50, false);
        EXPECT_EQ(vb.GetStride(), 32u);
        uint8_t* p = static_cast<uint8_t*>(vb.Lock(10, 10));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(vb.GetLockedSize(), 320u);
        EXPECT_EQ(p, vb.GetVertex(10));
        vb.Unlock();
        EXPECT_EQ(vb.GetLockedData(), nullptr);
        vb.Lock(30, 10);
        vb.Unlock();
        EXPECT_EQ(vb.GetDirtyRange().first, 10u);
        EXPECT_EQ(vb.GetDirtyRange().count, 30u);
        // Count 0 from vertex 45 of 50 leaves 5 vertices, while asking for 6 would end at 51 and
        // is refused.
        EXPECT_NE(vb.Lock(45, 0), nullptr);
        EXPECT_EQ(vb.GetLockedSize(), 5u * 32u);
        EXPECT_EQ(vb.Lock(45, 6), nullptr);
        EXPECT_EQ(vb.Lock(51, 0), nullptr);
        EXPECT_EQ(reinterpret_cast<uint8_t*>(vb.GetDiffuse(3)), vb.GetVertex(3) + 12);
        EXPECT_EQ(reinterpret_cast<uint8_t*>(vb.GetTexCoord(3, 1)), vb.GetVertex(3) + 24);
        EXPECT_EQ(vb.GetTexCoord(3, 2), nullptr);
        EXPECT_EQ(vb.GetNormal(3), nullptr);
        EXPECT_EQ(vb.GetVertex(50), nullptr);

        EXPECT_FALSE(vb.Create());
        EXPECT_FALSE(vb.IsCreated());
        EXPECT_TRUE(CBaseRenderResource::HasLostResources());
        EXPECT_EQ(CBaseRenderResource::GetRegisteredCount(), 0u);
        vb.SetStream(); // nothing to bind to

        CIndexBuffer ib(2, 30, true);
        EXPECT_EQ(ib.GetTriangleCount(), 10u);
        EXPECT_NE(ib.Lock(3, 0), nullptr);
        // The indices are 2 bytes wide, so 27 of the 30 remain from index 3 on, which is 54 bytes.
        // The dirty range is already set here, before any Unlock.
        EXPECT_EQ(ib.GetLockedSize(), 54u);
        EXPECT_EQ(ib.GetDirtyRange().count, 27u);
    }
    // Destroyed resources leave the lost list.
    EXPECT_FALSE(CBaseRenderResource::HasLostResources());
}

} // namespace
