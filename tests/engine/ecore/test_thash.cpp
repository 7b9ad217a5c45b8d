/*
 * Tests the CRC-32 function and the string hash table that picks its buckets with it. Helper
 * functions search for keys that fall into a chosen bucket, so chains of known depth can be built
 * and then looked up, thinned out and walked. Order matters in most tests: a new node goes to the
 * head of its chain, and walks go through the buckets in rising order. Tables are walked both with
 * First and Next and with ForEach, which have to agree.
 */
#include "engine/ecore/crc32.h"
#include "engine/ecore/thash.h"
#include "support/logcapture.h"
#include "support/zonetest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef TStringHash<int, 16> Hash16;

// Keys "k0", "k1", ... that fall into the bucket of `bucket`, in order.
template <class Hash = Hash16> std::vector<std::string> KeysInBucket(int bucket, int count)
{
    std::vector<std::string> keys;
    // Tries numbers until enough keys match, so bucket must lie between 0 and the table's bucket
    // count less one, or the search finds nothing and does not end.
    for (int i = 0; int(keys.size()) < count; ++i)
    {
        std::string k = "k";
        k += std::to_string(i);
        if (Hash::Index(k.c_str()) == bucket)
            keys.push_back(k);
    }
    return keys;
}

template <class Hash> std::vector<std::string> Walk(Hash& h)
{
    std::vector<std::string> keys;
    for (typename Hash::Node* n = h.First(0); n; n = h.Next(n))
        keys.push_back(n->key);
    return keys;
}

template <class Hash> std::vector<std::string> Visit(Hash& h)
{
    std::vector<std::string> keys;
    h.ForEach([&](const typename Hash::Node* n) { keys.push_back(n->key); });
    return keys;
}

class StringHashTest : public ZoneTest
{
};
} // namespace

TEST(Crc32, MatchesTheStandardCheckValueAndContinues)
{
    EXPECT_EQ(Crc32("123456789", 9, 0), 0xCBF43926u);
    // The CRC of the first part goes in as the start value for the second, so data can be hashed
    // in pieces.
    EXPECT_EQ(Crc32("6789", 4, Crc32("12345", 5, 0)), 0xCBF43926u);
    EXPECT_EQ(Crc32("", 0, 0), 0u);
}

TEST(Crc32, BucketIsTheCrcMaskedToTheBucketCount)
{
    // The masks leave the low bits of the CRC: 0x126 = 294 here, then 0x26 = 38 and 6.
    EXPECT_EQ((TStringHash<int, 1024>::Index("123456789")), int(0xCBF43926u & 1023));
    EXPECT_EQ((TStringHash<int, 256>::Index("123456789")), int(0xCBF43926u & 255));
    EXPECT_EQ(Hash16::Index("123456789"), int(0xCBF43926u & 15));
}

TEST_F(StringHashTest, AddKeepsTheFirstValueOfAKeyAlsoBehindTheHead)
{
    std::vector<std::string> keys = KeysInBucket(3, 3);
    Hash16 h;
    for (int i = 0; i < 3; ++i)
        h.Add(keys[i].c_str(), i);
    // Adding a known key again must change nothing. The chain now runs keys[2], keys[1], keys[0],
    // so Add has to search past the head to notice the last two.
    for (int i = 0; i < 3; ++i)
        h.Add(keys[i].c_str(), 100 + i);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(h.Find(keys[i].c_str()), nullptr);
        EXPECT_EQ(*h.Find(keys[i].c_str()), i);
    }
    EXPECT_EQ(Walk(h).size(), 3u);
}

TEST_F(StringHashTest, RemovingHeadMiddleOrTailLeavesTheOthersReachable)
{
    std::vector<std::string> keys = KeysInBucket(5, 3);
    for (int removed = 0; removed < 3; ++removed)
    {
        Hash16 h;
        for (int i = 0; i < 3; ++i)
            h.Add(keys[i].c_str(), i);
        // New nodes go in front, so index 0 is the tail of the chain, 1 the middle and 2 the head.
        h.Remove(keys[removed].c_str());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(h.Find(keys[i].c_str()) != nullptr, i != removed) << removed << " " << i;
        EXPECT_EQ(Walk(h).size(), 2u);
    }
}

TEST_F(StringHashTest, IterationGoesByBucketAndNewestFirstWithinOne)
{
    std::vector<std::string> low = KeysInBucket(1, 2);
    std::vector<std::string> high = KeysInBucket(9, 1);
    Hash16 h;
    // Bucket 9 is filled first but walked last; within bucket 1 the later key comes first.
    h.Add(high[0].c_str(), 0);
    h.Add(low[0].c_str(), 1);
    h.Add(low[1].c_str(), 2);
    EXPECT_EQ(Walk(h), (std::vector<std::string>{low[1], low[0], high[0]}));
    EXPECT_EQ(Visit(h), Walk(h));
}

// Walks skip empty buckets by a map of the occupied ones: buckets on both sides of its word
// boundaries, a bucket emptied by a removal, and one emptied and filled again.
TEST_F(StringHashTest, IterationSkipsEmptiedBucketsAcrossTheWholeTable)
{
    typedef TStringHash<int, 256> Hash256;
    const int buckets[] = {255, 0, 64, 63, 130, 127, 128};
    std::vector<std::string> keys;
    for (int b : buckets)
        keys.push_back(KeysInBucket<Hash256>(b, 1)[0]);
    // The search is repeatable, so second[0] is the same key as keys[4], and second[1] keeps
    // bucket 130 occupied after that one is removed.
    std::vector<std::string> second = KeysInBucket<Hash256>(130, 2);
    Hash256 h;
    for (const std::string& k : keys)
        h.Add(k.c_str(), 0);
    h.Add(second[1].c_str(), 0);
    h.Remove(keys[2].c_str()); // bucket 64, its only key
    h.Remove(keys[4].c_str()); // bucket 130, the head of two
    h.Remove(keys[6].c_str()); // bucket 128 ...
    h.Add(keys[6].c_str(), 1); // ... filled again
    // Buckets 0, 63, 127, 128, 130 and 255, in that order; 64 is gone.
    const std::vector<std::string> expected = {keys[1], keys[3], keys[5], keys[6], second[1], keys[0]};
    EXPECT_EQ(Walk(h), expected);
    EXPECT_EQ(Visit(h), expected);
    h.Clear();
    EXPECT_EQ(h.First(0), nullptr);
    EXPECT_TRUE(Visit(h).empty());
}

TEST_F(StringHashTest, DeepChainsWarnOnlyWhenANewDepthIsReached)
{
    std::vector<std::string> a = KeysInBucket(2, 5);
    std::vector<std::string> b = KeysInBucket(7, 3);
    Hash16 h;
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        h.Add(a[i].c_str(), i);
    EXPECT_TRUE(log.Lines().empty());
    // The first three keys of a bucket are added silently. The fourth logs miss level 2 and the
    // fifth level 3; the idx in the message is the bucket.
    h.Add(a[3].c_str(), 3);
    char expected[200];
    snprintf(expected, sizeof(expected),
             "TStringHash::Add(): performance warning - miss level 2 in hash of size: 16 on key: '%s' ( idx: "
             "0x0002 )",
             a[3].c_str());
    EXPECT_EQ(log.Lines(), std::vector<std::string>{expected});
    h.Add(a[4].c_str(), 4);
    EXPECT_EQ(log.Count("miss level 3"), 1);
    log.Clear();
    for (int i = 0; i < 3; ++i)
        h.Add(b[i].c_str(), i);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StringHashTest, EmptyTableFindsNothingAndClearsQuietly)
{
    Hash16 h;
    EXPECT_EQ(h.Find("x"), nullptr);
    EXPECT_EQ(h.First(0), nullptr);
    h.Clear();
    h.Remove("x");
}

TEST_F(StringHashTest, ClearFreesEveryNode)
{
    std::vector<std::string> keys = KeysInBucket(4, 4);
    Hash16 h;
    for (const std::string& k : keys)
        h.Add(k.c_str(), 1);
    // Four nodes share one chain, so Clear has to follow a chain to its end and not just drop its
    // head.
    h.Add("other", 2);
    h.Clear();
    EXPECT_EQ(h.First(0), nullptr);
    EXPECT_EQ(h.Find("other"), nullptr);
}

TEST(StringHashNoZone, AnInsertWhoseNodeCannotBeAllocatedIsSkipped)
{
    // This zone can be set up but is too small for a node, so Add has to log the failure and leave
    // the table without the key. The inner block destroys the table before the memory manager is
    // shut down.
    ASSERT_TRUE(g_MemManager.Initialize(96));
    {
        Hash16 h;
        LogCapture log;
        h.Add("a", 1);
        EXPECT_EQ(h.Find("a"), nullptr);
        EXPECT_TRUE(log.Contains("TStringHash::Add: failed to add key 'a'"));
    }
    g_MemManager.Deinitialize();
}
