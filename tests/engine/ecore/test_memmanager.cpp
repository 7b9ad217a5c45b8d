/*
 * Exercises the memory zone behind the global g_MemManager and judges it by its statistics, the
 * pointers it returns and the lines it logs. Fixture tests start on a fresh zone of 1 MiB, while
 * the tests without the fixture call Initialize and Deinitialize themselves, since they are about
 * having no zone or several in turn. Many tests free what they took and compare the statistics
 * with those of a fresh zone, which shows that the blocks merged back into one. The expected
 * numbers rest on a 32-byte block header and payloads in multiples of 16.
 */
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cunknown.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace
{
// Used and free count payload bytes only, so with 32 bytes of header per block they satisfy zone =
// used + free + 32 * (usedBlocks + freeBlocks). A fresh zone gives 16 + (ZONE - 80) + 64 = ZONE.
struct Stats
{
    uint32_t zone, used, free, usedBlocks, freeBlocks;
    bool operator==(const Stats&) const = default;
};

Stats GetStats()
{
    uint32_t s[CMemManager::STAT_COUNT];
    g_MemManager.GetStats(s);
    // The fields are filled by position, so their order in Stats must follow the order of the
    // manager's STAT_ indices.
    return Stats{s[0], s[1], s[2], s[3], s[4]};
}

void* Alloc(size_t size)
{
    return g_MemManager.Alloc(size, CMemManager::KIND_DIRECT, "test.cpp", 7);
}

// TearDown also runs after tests that have already called Deinitialize, so a second call in a row
// has to be harmless.
class MemManagerTest : public ::testing::Test
{
protected:
    static const uint32_t ZONE = 1u << 20;
    void SetUp() override { ASSERT_TRUE(g_MemManager.Initialize(ZONE)); }
    void TearDown() override { g_MemManager.Deinitialize(); }
};

// Bytes of the zone (header included) that an allocation of `size` takes from the top block.
uint32_t ConsumedBy(size_t size)
{
    // The difference equals header plus rounded payload only while the request is split off a
    // larger free block; a block taken whole would give up its slack too.
    Stats before = GetStats();
    void* p = Alloc(size);
    Stats after = GetStats();
    g_MemManager.Free(p, 0);
    return before.free - after.free;
}
} // namespace

// The 80 bytes missing from the free count are the sentinel's header and payload (32 + 16) and the
// free block's own header (32). The sentinel counts as a used block, so usedBlocks never reads 0
// here.
TEST_F(MemManagerTest, FreshZoneIsSentinelPlusOneFreeBlock)
{
    EXPECT_EQ(GetStats(), (Stats{ZONE, 16, ZONE - 80, 1, 1}));
}

TEST_F(MemManagerTest, RequestSizesRoundToHeaderPlusSixteenByteMultiples)
{
    struct Case
    {
        size_t size;
        // Worked through: 17 rounds up to 32 and takes 64 with its header, and 1000 rounds up to
        // 1008 and takes 1040.
        uint32_t consumed;
    } cases[] = {{1, 48}, {16, 48}, {17, 64}, {32, 64}, {33, 80}, {1000, 1040}};
    for (const Case& c : cases)
        EXPECT_EQ(ConsumedBy(c.size), c.consumed) << "size " << c.size;
}

TEST_F(MemManagerTest, ZeroSizeReturnsNullSilently)
{
    LogCapture log;
    EXPECT_EQ(Alloc(0), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(MemManagerTest, PayloadsAreSixteenByteAligned)
{
    void* a = Alloc(1);
    // The second block follows the first, so its alignment also depends on the first size having
    // been rounded up.
    void* b = Alloc(3);
    EXPECT_EQ(uintptr_t(a) % 16, 0u);
    EXPECT_EQ(uintptr_t(b) % 16, 0u);
    g_MemManager.Free(a, 0);
    g_MemManager.Free(b, 0);
}

TEST_F(MemManagerTest, SlackOfFortyEightIsTakenWholeAndSixtyFourIsSplit)
{
    // A freed block of payload P between two used ones is reused by a 1-byte request (needed 48).
    struct Case
    {
        size_t freedPayload;
        // Splitting needs 16 bytes of payload plus a new 32-byte header. A payload of 96 would
        // leave 48 and is handed out whole; 112 leaves 64 and is split.
        bool split;
    } cases[] = {{96, false}, {112, true}};
    for (const Case& c : cases)
    {
        void* a = Alloc(c.freedPayload);
        // Keeps the freed block from merging with the large free block above it, which would hide
        // its size from the next request.
        void* guard = Alloc(1);
        g_MemManager.Free(a, 0);
        Stats before = GetStats();
        void* b = Alloc(1);
        Stats after = GetStats();
        EXPECT_EQ(b, a) << "the freed block is the hint and is tried first";
        if (c.split)
        {
            EXPECT_EQ(after.used - before.used, 16u);
            EXPECT_EQ(after.freeBlocks, before.freeBlocks) << "a free remainder stays behind";
            EXPECT_EQ(before.free - after.free, 48u) << "the remainder keeps a 64-byte payload";
        }
        else
        {
            EXPECT_EQ(after.used - before.used, c.freedPayload);
            EXPECT_EQ(after.freeBlocks, before.freeBlocks - 1);
        }
        g_MemManager.Free(b, 0);
        g_MemManager.Free(guard, 0);
        EXPECT_EQ(GetStats(), (Stats{ZONE, 16, ZONE - 80, 1, 1}));
    }
}

TEST_F(MemManagerTest, FreedNeighboursCoalesceBackToTheFreshZone)
{
    void* a = Alloc(100);
    void* b = Alloc(200);
    void* c = Alloc(300);
    // Freeing B before A makes A merge with the block above it. C then has free blocks on both
    // sides, so its release must join three into one.
    g_MemManager.Free(b, 0);
    g_MemManager.Free(a, 0);
    Stats s = GetStats();
    EXPECT_EQ(s.freeBlocks, 2u) << "A and B merged into one block below C";
    EXPECT_EQ(s.usedBlocks, 2u);
    g_MemManager.Free(c, 0);
    EXPECT_EQ(GetStats(), (Stats{ZONE, 16, ZONE - 80, 1, 1}));

    LogCapture log;
    g_MemManager.Deinitialize();
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"CMemManager::Deinitialize: ok"});
}

TEST_F(MemManagerTest, RequestsThatCannotFitFailAndLeaveTheZoneUnchanged)
{
    // The last ones would wrap around in 32-bit rounding and once came back as tiny blocks.
    const size_t sizes[] = {ZONE, ZONE - 80, 0xFFFFFFD1u, 0xFFFFFFFFu, size_t(1) << 32, SIZE_MAX};
    for (size_t size : sizes)
    {
        LogCapture log;
        Stats before = GetStats();
        EXPECT_EQ(Alloc(size), nullptr) << size;
        EXPECT_EQ(GetStats(), before);
        EXPECT_EQ(log.Count("CMemManager::Alloc: failed to allocate additional"), 1) << size;
    }
}

TEST_F(MemManagerTest, ExhaustedZoneReturnsNull)
{
    std::vector<void*> blocks;
    while (void* p = Alloc(4000))
        blocks.push_back(p);
    Stats full = GetStats();
    LogCapture log;
    EXPECT_EQ(Alloc(4000), nullptr);
    EXPECT_EQ(GetStats(), full);
    // 4000 is already a multiple of 16, so the logged figure is the payload plus the 32-byte
    // header.
    EXPECT_TRUE(log.Contains("failed to allocate additional 4032 bytes"));
    for (void* p : blocks)
        g_MemManager.Free(p, 0);
    EXPECT_EQ(GetStats(), (Stats{ZONE, 16, ZONE - 80, 1, 1}));
}

TEST_F(MemManagerTest, FreeOfForeignInteriorOrFreedPointersOnlyLogs)
{
    void* a = Alloc(64);
    void* b = Alloc(64);
    void* heap = std::malloc(64);
    // Aligned like a real payload, so alignment alone cannot give this pointer away.
    alignas(16) char stack[64];
    g_MemManager.Free(b, 0);
    Stats before = GetStats();

    // In order: two addresses outside the zone, an aligned and an unaligned one inside a live
    // payload, and a block that was already freed.
    void* bad[] = {heap, stack, static_cast<char*>(a) + 16, static_cast<char*>(a) + 1, b};
    for (void* p : bad)
    {
        LogCapture log;
        g_MemManager.Free(p, 0);
        EXPECT_EQ(log.Count("CMemManager::Free: freeing invalid pointer"), 1);
        EXPECT_EQ(GetStats(), before);
    }
    std::free(heap);
    g_MemManager.Free(a, 0);
    EXPECT_EQ(GetStats(), (Stats{ZONE, 16, ZONE - 80, 1, 1}));
}

TEST_F(MemManagerTest, FreeAfterDeinitializeOnlyLogs)
{
    void* p = Alloc(16);
    LogCapture log;
    g_MemManager.Deinitialize();
    // Deinitialize has just reported p as a leak; clearing leaves only what Free logs.
    log.Clear();
    g_MemManager.Free(p, 0);
    EXPECT_EQ(log.Count("after zone was deinitialized?"), 1);
}

TEST_F(MemManagerTest, LeakReportListsUsedBlocksInAddressOrder)
{
    void* a = g_MemManager.Alloc(10, CMemManager::KIND_OBJECT, "first.cpp", 11);
    void* b = g_MemManager.Alloc(40, CMemManager::KIND_ARRAY, "second.cpp", 22);
    // A freed block must not appear in the report, and neither may the sentinel: the four lines
    // are a heading, two leaks and the total of 16 + 48.
    void* gap = Alloc(8);
    g_MemManager.Free(gap, 0);
    ASSERT_LT(a, b);

    LogCapture log;
    g_MemManager.Deinitialize();
    std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "CMemManager::Deinitialize: some memory blocks remained unfreed");
    EXPECT_NE(lines[1].find("\tLeak: Block 0x"), std::string::npos);
    EXPECT_NE(lines[1].find(", Type: 0x01, Size: 16 bytes, Allocated @ first.cpp ( 11 )"), std::string::npos);
    EXPECT_NE(lines[2].find(", Type: 0x03, Size: 48 bytes, Allocated @ second.cpp ( 22 )"),
              std::string::npos);
    EXPECT_EQ(lines[3], "CMemManager::ReportLeaks: total leak: 64 bytes");
}

TEST_F(MemManagerTest, OneUsedBlockTakingTheWholeZoneIsALeak)
{
    // With its header this request needs exactly ZONE - 80, the whole free payload, so no free
    // block remains. The leak check must therefore not depend on finding one.
    void* all = Alloc(ZONE - 80 - 32);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(GetStats().freeBlocks, 0u);
    uint8_t map[4] = {9, 9, 9, 9};
    g_MemManager.GetFragmentationMap(map, 4);
    EXPECT_EQ(map[0], 255);

    LogCapture log;
    g_MemManager.Deinitialize();
    EXPECT_TRUE(log.Contains("some memory blocks remained unfreed"));
    EXPECT_TRUE(log.Contains("total leak:"));
    EXPECT_FALSE(log.Contains(": ok"));
}

namespace
{
class Counted : public CUnknown
{
public:
    char payload[24];
};
} // namespace

TEST_F(MemManagerTest, LeakedReferenceCountedObjectsListTheirOwners)
{
    Counted* c = new (__FILE__, __LINE__) Counted;
    int holder;
    // The count of 2 expected below is the reference the object starts with plus this one, which
    // carries the owner's file, line and address.
    c->AddRef("holder.cpp", 5, &holder);

    // A plain block whose ninth byte happens to be the object marker is no such object.
    uint8_t* plain = static_cast<uint8_t*>(Alloc(32));
    std::memset(plain, 0xBB, 32);

    LogCapture log;
    g_MemManager.Deinitialize();
    EXPECT_EQ(log.Count("\t\tComObject: 0x"), 1);
    EXPECT_EQ(log.Count("RefCounter: 0x02, ComState: 1"), 1);
    EXPECT_EQ(log.Count("\t\t\tOwner 1: holder.cpp ( 5 )"), 1);
    EXPECT_EQ(log.Count("\tLeak: Block"), 2);
}

TEST_F(MemManagerTest, FragmentationMapOfAKnownLayout)
{
    // Zone of 4096 in 4 cells of 1024: one used payload of 2000, then a free one of 1984.
    g_MemManager.Deinitialize();
    ASSERT_TRUE(g_MemManager.Initialize(4096));
    void* a = Alloc(2000);
    // Sentinel 48, header 32, payload 2000 and another header 32 make 2112, which leaves 1984 of
    // 4096.
    ASSERT_EQ(GetStats().free, 1984u);
    uint8_t map[6] = {7, 7, 7, 7, 7, 0x5A};
    g_MemManager.GetFragmentationMap(map, 4);
    EXPECT_EQ(map[0], 255);
    // The map lays payloads end to end without headers or sentinel: 1024 of the 2000 bytes fill
    // cell 0 and the other 976 fall into cell 1.
    EXPECT_EQ(map[1], 243); // 255 * 976 / 1024, truncated
    EXPECT_EQ(map[2], 0);
    EXPECT_EQ(map[3], 0);
    EXPECT_EQ(map[4], 7) << "nothing written past the cells";

    uint8_t one[2] = {7, 0x5A};
    g_MemManager.GetFragmentationMap(one, 1);
    EXPECT_EQ(one[1], 0x5A);
    g_MemManager.Free(a, 0);

    uint8_t untouched[2] = {7, 7};
    g_MemManager.GetFragmentationMap(untouched, 2);
    EXPECT_EQ(untouched[0], 7) << "an empty zone writes nothing";
}

TEST_F(MemManagerTest, CategoryScopesRecordAndRestore)
{
    EXPECT_EQ(g_MemManager.GetCategory(), 0);
    void* p;
    {
        CMemCategoryScope scope(16);
        p = Alloc(20);
        {
            CMemCategoryScope inner(3);
            EXPECT_EQ(g_MemManager.GetCategory(), 3);
        }
        EXPECT_EQ(g_MemManager.GetCategory(), 16);
    }
    EXPECT_EQ(g_MemManager.GetCategory(), 0);
    // The rounded payload is charged, 32 bytes for a request of 20, without the header. Free must
    // credit the category recorded in the block, as the current one is 0 by then.
    EXPECT_EQ(g_MemManager.GetCategoryBytes(16), 32u);
    g_MemManager.Free(p, 0);
    EXPECT_EQ(g_MemManager.GetCategoryBytes(16), 0u);
}

TEST_F(MemManagerTest, TwoThreadsAllocatingAtOnceKeepTheRingConsistent)
{
    auto work = [](unsigned seed)
    {
        std::mt19937 rng(seed);
        std::vector<void*> live;
        for (int i = 0; i < 20000; ++i)
        {
            // With at most 64 live blocks of up to 512 + 32 bytes, a thread holds no more than
            // 34816 bytes, far below the zone's size. The fixed seeds repeat each thread's
            // choices, though not how the two interleave.
            if (live.size() < 64 && (rng() & 1))
            {
                void* p = Alloc(1 + rng() % 500);
                if (p)
                {
                    std::memset(p, 0x5C, 1);
                    live.push_back(p);
                }
            }
            else if (!live.empty())
            {
                size_t k = rng() % live.size();
                g_MemManager.Free(live[k], 0);
                live[k] = live.back();
                live.pop_back();
            }
        }
        for (void* p : live)
            g_MemManager.Free(p, 0);
    };
    std::thread t1(work, 1), t2(work, 2);
    t1.join();
    t2.join();
    EXPECT_EQ(GetStats(), (Stats{ZONE, 16, ZONE - 80, 1, 1}));
}

// A plain delete receives only the pointer, so the zone or heap decision has to come from the
// address, for single objects and arrays alike.
TEST_F(MemManagerTest, DeleteSendsZoneAndHeapPointersHome)
{
    int* z = new (__FILE__, __LINE__) int(5);
    int* h = new int(6);
    EXPECT_TRUE(g_MemManager.IsZonePointer(z));
    EXPECT_FALSE(g_MemManager.IsZonePointer(h));
    delete z;
    delete h;
    char* arr = new (__FILE__, __LINE__) char[100];
    delete[] arr;
    EXPECT_EQ(GetStats(), (Stats{ZONE, 16, ZONE - 80, 1, 1}));
}

TEST(MemManagerFormerZones, DeletingAnObjectOfAnyFormerZoneOnlyLogs)
{
    // Each Initialize replaces the zone; objects of the earlier ones may still be deleted later.
    std::vector<int*> objects;
    // The first and last zones have equal size. Were a new zone placed at a former one's address,
    // an old object could pass for a live block of the current zone.
    for (uint32_t size : {1u << 20, 4096u, 1u << 20})
    {
        ASSERT_TRUE(g_MemManager.Initialize(size));
        objects.push_back(new (__FILE__, __LINE__) int(1));
    }
    const Stats current = GetStats();
    for (size_t i = 0; i + 1 < objects.size(); ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_TRUE(g_MemManager.IsZonePointer(objects[i])) << "else delete would hand it to free()";
        LogCapture log;
        delete objects[i];
        EXPECT_EQ(log.Count("CMemManager::Free: freeing zone pointer 0x"), 1);
        EXPECT_EQ(log.Count("after zone was deinitialized?"), 1);
        EXPECT_EQ(GetStats(), current) << "the current zone is untouched";
    }
    delete objects.back();
    g_MemManager.Deinitialize();
    LogCapture log;
    delete objects.front();
    EXPECT_EQ(log.Count("after zone was deinitialized?"), 1);
}

TEST(MemManagerNoZone, AllocationsFailAndInitializeOfAnImpossibleSizeLogs)
{
    LogCapture log;
    // Even an empty zone needs 80 bytes for its sentinel and headers, so 32 cannot work.
    EXPECT_FALSE(g_MemManager.Initialize(32));
    EXPECT_TRUE(log.Contains("CMemManager::Initialize: failed to allocate 0 Mb memory zone block"));
    EXPECT_EQ(g_MemManager.Alloc(16, 0, "x", 1), nullptr);
    uint32_t s[CMemManager::STAT_COUNT];
    g_MemManager.GetStats(s);
    EXPECT_EQ(s[0], 0u);
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(MemManagerTest, OverrunOutOfAZoneBlockIsCaught)
{
    char* p = static_cast<char*>(Alloc(16));
    // 16 bytes fill the payload without rounding, so p[16] is the first byte beyond it. The write
    // happens in the death test's child process, which leaves this process's zone intact for the
    // Free below.
    EXPECT_DEATH({ p[16] = 1; }, "use-after-poison");
    g_MemManager.Free(p, 0);
}
#endif
