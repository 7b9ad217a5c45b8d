// The archive kit: what the writer lays down, and what the reader refuses.
#include "tools/lib/pakreader.h"
#include "tools/lib/pakwriter.h"

#include <gtest/gtest.h>

using namespace vp3tools;

namespace
{
// Assembles a little-endian word. Each byte is widened to unsigned before the shift, so a top byte
// of 0x80 or more does not run into an int's sign bit. There is no bounds check, so the caller
// must keep at + 3 inside the vector.
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(PakFormatTest, WriterLaysOutHeaderRecordsAndBlocks)
{
    PakWriter w;
    w.Add("Stored.txt", {'a', 'b', 'c'});
    // A thousand equal bytes compress well, which the check that the packed size is below 1000
    // relies on.
    w.Add("packed.bin", std::vector<uint8_t>(1000, 'z'), PakEntry::COMPRESSED);
    std::vector<uint8_t> pak = w.Build();
    EXPECT_EQ(U32(pak, 0), 2u);
    EXPECT_EQ(U32(pak, 4), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&pak[8])), "Stored.txt");
    // Directory records are 84 bytes and start after the 8-byte header: a 64-byte name, then flags
    // at 64, the block's offset at 68 and its stored size at 72.
    EXPECT_EQ(U32(pak, 8 + 64), 0u);
    // Blocks follow the whole directory in the order added. The first starts at 8 + 168 = 176 and
    // the second three bytes later, at 179.
    EXPECT_EQ(U32(pak, 8 + 68), 8u + 2 * 84);
    EXPECT_EQ(U32(pak, 8 + 76), 3u);
    size_t second = 8 + 84;
    EXPECT_EQ(U32(pak, second + 64), 1u);
    EXPECT_EQ(U32(pak, second + 68), 8u + 2 * 84 + 3);
    uint32_t packed = U32(pak, second + 72);
    EXPECT_LT(packed, 1000u);
    EXPECT_EQ(pak[U32(pak, second + 68)], 1); // the LZO method byte
    EXPECT_EQ(pak.size(), 8u + 2 * 84 + 3 + packed);
}

TEST(PakFormatTest, ReaderRoundTripsEveryKind)
{
    PakWriter w;
    std::vector<uint8_t> data(6000);
    // The values climb unevenly and repeat after 1280 bytes, so 6000 bytes hold both varied data
    // and long matches for the compressor.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7 / 5);
    // Covers each combination of the two low flag bits, from plain storage to both together.
    for (uint32_t flags : {0u, 1u, 2u, 3u})
        w.Add("e" + std::to_string(flags), data, flags);
    w.Add("m0", data, PakEntry::COMPRESSED | PakEntry::SCRAMBLED, 0);
    std::vector<uint8_t> pak = w.Build();
    std::vector<PakListing> entries;
    std::string error;
    ASSERT_TRUE(ReadPakDirectory(pak, &entries, &error)) << error;
    ASSERT_EQ(entries.size(), 5u);
    for (const PakListing& e : entries)
    {
        std::vector<uint8_t> got;
        ASSERT_TRUE(ExtractPakEntry(pak, e, &got, &error)) << e.name << ": " << error;
        EXPECT_EQ(got, data) << e.name;
    }
}

TEST(PakFormatTest, ReaderRefusesArchivesThatLie)
{
    PakWriter w;
    w.Add("a", {'1'});
    std::vector<uint8_t> pak = w.Build();
    std::vector<PakListing> entries;
    std::string error;

    std::vector<uint8_t> huge = pak;
    // Bytes 4 to 7 hold the entry count. With all bits set it asks for far more records than the
    // archive has bytes.
    huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;
    EXPECT_FALSE(ReadPakDirectory(huge, &entries, &error));
    // Five bytes cut the header off in the middle of the count.
    EXPECT_FALSE(ReadPakDirectory(std::vector<uint8_t>(pak.begin(), pak.begin() + 5), &entries, &error));

    ASSERT_TRUE(ReadPakDirectory(pak, &entries, &error));
    // Start from a listing the reader accepted and change only the offset, so nothing else can
    // cause the refusal. The first value points just past the last byte, the second close to the
    // 32-bit limit.
    PakListing outside = entries[0];
    outside.offset = uint32_t(pak.size());
    std::vector<uint8_t> got;
    EXPECT_FALSE(ExtractPakEntry(pak, outside, &got, &error));
    outside.offset = 0xFFFFFFF0u;
    EXPECT_FALSE(ExtractPakEntry(pak, outside, &got, &error));
}

TEST(PakFormatTest, LongNamesAreCutTo63Characters)
{
    PakWriter w;
    w.Add(std::string(80, 'n'), {'x'});
    std::vector<uint8_t> pak = w.Build();
    // The last byte of the 64-byte name field stays zero as the terminator, which leaves 63
    // characters of the 80 given.
    EXPECT_EQ(pak[8 + 63], 0);
    std::vector<PakListing> entries;
    std::string error;
    ASSERT_TRUE(ReadPakDirectory(pak, &entries, &error));
    EXPECT_EQ(entries[0].name, std::string(63, 'n'));
}
} // namespace
