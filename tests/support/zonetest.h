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
};
