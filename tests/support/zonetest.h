#pragma once
// Test fixture: a fresh memory zone for each test, and a check that the test left no block.

#include "engine/ecore/cmemmanager.h"

#include <gtest/gtest.h>

class ZoneTest : public ::testing::Test
{
protected:
    static constexpr uint32_t ZONE_BYTES = 16u << 20;

    void SetUp() override { ASSERT_TRUE(g_MemManager.Initialize(ZONE_BYTES)); }
    void TearDown() override
    {
        uint32_t stats[CMemManager::STAT_COUNT];
        g_MemManager.GetStats(stats);
        EXPECT_EQ(stats[CMemManager::STAT_USED_BLOCKS], 1u) << "blocks left in the zone";
        g_MemManager.Deinitialize();
    }

    // Takes all of the fresh zone but `room` free bytes (at most 48 are taken too), so that the
    // next allocations run out at a chosen point. Free the result with ZONE_FREE.
    static void* LeaveRoom(uint32_t room)
    {
        uint32_t stats[CMemManager::STAT_COUNT];
        g_MemManager.GetStats(stats);
        const uint32_t top = stats[CMemManager::STAT_FREE_SIZE];
        room &= ~15u;
        return room + CMemManager::HEADER_SIZE < top ? ZONE_ALLOC(top - room - CMemManager::HEADER_SIZE)
                                                     : nullptr;
    }
};
