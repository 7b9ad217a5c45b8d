// Pak entries of every kind read through the file system, and archives that lie about themselves.
#include "engine/ecore/cpakcompressedfile.h"
#include "engine/ecore/cpakstreamedfile.h"
#include "engine/ecore/pakkeystream.h"
#include "support/datafolder.h"
#include "support/logcapture.h"

#include <cstring>

using vp3tools::PakEntry;
using vp3tools::PakWriter;

namespace
{
class PakTest : public DataFolderTest
{
protected:
    uint32_t UsedBlocks()
    {
        uint32_t stats[CMemManager::STAT_COUNT];
        g_MemManager.GetStats(stats);
        return stats[CMemManager::STAT_USED_BLOCKS];
    }
    static void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    }
    static uint32_t GetU32(const std::vector<uint8_t>& b, size_t at)
    {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
               uint32_t(b[at + 3]) << 24;
    }
    static size_t Record(int i) { return 8 + 84 * size_t(i); }
};

struct Kind
{
    const char* label;
    uint32_t flags;
    uint8_t method;
    bool compressedClass;
};
const Kind kKinds[] = {
    {"stored", PakEntry::STORED, 1, false},
    {"stored scrambled", PakEntry::SCRAMBLED, 1, false},
    {"lzo", PakEntry::COMPRESSED, 1, true},
    {"lzo scrambled", PakEntry::COMPRESSED | PakEntry::SCRAMBLED, 1, true},
    {"block method 0", PakEntry::COMPRESSED, 0, true},
    {"block method 0 scrambled", PakEntry::COMPRESSED | PakEntry::SCRAMBLED, 0, true},
};
const size_t kSizes[] = {0, 1, 5, 4096, 10000, 70000};

TEST_F(PakTest, EveryKindAndSizeReadsBackWholeAndInTwoHalves)
{
    PakWriter writer;
    for (const Kind& k : kKinds)
        for (size_t n : kSizes)
            writer.Add(std::string(k.label) + "-" + std::to_string(n) + ".bin", Pattern(n, uint32_t(n + 7)),
                       k.flags, k.method);
    WritePak("all.pak", writer);
    ASSERT_TRUE(Init());

    for (const Kind& k : kKinds)
        for (size_t n : kSizes)
        {
            std::string name = std::string(k.label) + "-" + std::to_string(n) + ".bin";
            SCOPED_TRACE(name);
            CFile* file = CFileSystem::FindFile(name.c_str());
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(dynamic_cast<CPakCompressedFile*>(file) != nullptr, k.compressedClass);
            EXPECT_EQ(file->GetSize(), int32_t(n));
            std::vector<uint8_t> whole;
            ASSERT_TRUE(ReadAll(file, &whole));
            EXPECT_EQ(whole, Pattern(n, uint32_t(n + 7)));

            // Two halves, the keystream index following the position.
            ASSERT_TRUE(file->Open());
            std::vector<uint8_t> halves(n);
            uint32_t first = uint32_t(n / 2 + 1 > n ? n : n / 2 + 1);
            EXPECT_TRUE(file->Read(halves.data(), first));
            EXPECT_EQ(file->GetPosition(), first);
            EXPECT_TRUE(file->Read(halves.data() + first, uint32_t(n) - first));
            EXPECT_EQ(halves, whole);
            // Seek back into the middle of a wrapped keystream.
            if (n > 5000)
            {
                EXPECT_TRUE(file->Seek(4500));
                uint8_t b[600];
                EXPECT_TRUE(file->Read(b, sizeof(b)));
                EXPECT_EQ(std::memcmp(b, whole.data() + 4500, sizeof(b)), 0);
            }
            EXPECT_TRUE(file->Close());
        }
}

TEST_F(PakTest, ScramblingUsesTheSharedKeystream)
{
    // The writer's bytes are the data XOR the keystream of the shared seed, wrapping at 4096.
    std::vector<uint8_t> data(5000, 0);
    PakEntry e;
    e.name = "zeros.bin";
    e.data = data;
    e.flags = PakEntry::SCRAMBLED;
    std::vector<uint8_t> stored = vp3tools::EncodePakEntry(e);
    uint8_t key[PAK_KEYSTREAM_SIZE];
    BuildPakKeystream(PAK_KEYSTREAM_SEED, key);
    ASSERT_EQ(stored.size(), data.size());
    EXPECT_EQ(std::memcmp(stored.data(), key, PAK_KEYSTREAM_SIZE), 0);
    EXPECT_EQ(std::memcmp(stored.data() + PAK_KEYSTREAM_SIZE, key, 5000 - PAK_KEYSTREAM_SIZE), 0);
    uint32_t state = PAK_KEYSTREAM_SEED * PAK_KEYSTREAM_MULTIPLIER + PAK_KEYSTREAM_INCREMENT;
    EXPECT_EQ(key[0], uint8_t(state >> 16));
}

// Unscrambling goes a word at a time: every start in the keystream, every length around a
// word and around the keystream's end, buffers at every alignment, in place and apart, give the
// bytes of the keystream taken one at a time.
TEST(PakUnscramble, WordsGiveTheBytesOfTheKeystreamAtEveryStartLengthAndAlignment)
{
    uint8_t key[PAK_KEYSTREAM_SIZE];
    BuildPakKeystream(PAK_KEYSTREAM_SEED, key);
    std::vector<uint8_t> src(3 * PAK_KEYSTREAM_SIZE + 64);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = uint8_t(i * 7 + 3);
    const uint32_t starts[] = {0, 1, 7, 8, 13, 4088, 4095, 4096, 8195};
    const uint32_t lengths[] = {0, 1, 7, 8, 9, 15, 17, 4095, 4096, 4097, 2 * PAK_KEYSTREAM_SIZE + 23};
    for (uint32_t start : starts)
        for (uint32_t n : lengths)
            for (size_t align = 0; align < 8; ++align)
                for (bool inPlace : {false, true})
                {
                    std::vector<uint8_t> expected(n), out(n + 16, 0xEE);
                    for (uint32_t i = 0; i < n; ++i)
                        expected[i] = src[align + i] ^ key[(start + i) % PAK_KEYSTREAM_SIZE];
                    uint8_t* dst = out.data() + (inPlace ? 0 : (align + 3) % 8);
                    if (inPlace)
                    {
                        out.assign(src.begin(), src.begin() + n + 16);
                        dst = out.data() + align;
                        UnscramblePakData(dst, dst, n, start);
                    }
                    else
                        UnscramblePakData(dst, src.data() + align, n, start);
                    ASSERT_EQ(std::vector<uint8_t>(dst, dst + n), expected)
                        << "start " << start << " length " << n << " alignment " << align << " in place "
                        << inPlace;
                }
}

TEST_F(PakTest, InvalidMethodByteFailsWithTheLineAndLeavesNothingAllocated)
{
    PakWriter writer;
    writer.Add("bad.bin", Bytes("payload"), PakEntry::COMPRESSED, 2);
    writer.Add("bad-scrambled.bin", Bytes("payload"), PakEntry::COMPRESSED | PakEntry::SCRAMBLED, 2);
    WritePak("m.pak", writer);
    ASSERT_TRUE(Init());
    for (const char* name : {"bad.bin", "bad-scrambled.bin"})
    {
        CFile* file = CFileSystem::FindFile(name);
        ASSERT_NE(file, nullptr);
        uint32_t before = UsedBlocks();
        LogCapture log;
        EXPECT_FALSE(file->Open());
        EXPECT_FALSE(file->IsOpen());
        EXPECT_EQ(log.Count(std::string("CPakCompressedFile::Open: failed to open file '") + name +
                            "' from pack 'm.pak'"),
                  1);
        EXPECT_EQ(UsedBlocks(), before);
    }
}

TEST_F(PakTest, ReadsPastTheEndFailForEntriesAndAreShortForLooseFiles)
{
    PakWriter writer;
    writer.Add("s.bin", Pattern(20), PakEntry::STORED);
    writer.Add("c.bin", Pattern(20), PakEntry::COMPRESSED);
    WritePak("p.pak", writer);
    WriteFile("loose.bin", Pattern(20));
    ASSERT_TRUE(Init());

    for (const char* name : {"s.bin", "c.bin"})
    {
        SCOPED_TRACE(name);
        CFile* file = CFileSystem::FindFile(name);
        ASSERT_TRUE(file && file->Open());
        ASSERT_TRUE(file->Seek(15));
        uint8_t buf[10];
        std::memset(buf, 0xAB, sizeof(buf));
        EXPECT_FALSE(file->Read(buf, 10));
        EXPECT_EQ(file->GetPosition(), 15u);
        EXPECT_EQ(buf[0], 0xAB);
        // A count that would wrap the 32-bit sum past the size is refused too.
        EXPECT_FALSE(file->Read(buf, 0xFFFFFFF8u));
        EXPECT_TRUE(file->Seek(40));
        EXPECT_FALSE(file->Read(buf, 1));
        file->Close();
    }

    CFile* loose = CFileSystem::FindFile("loose.bin");
    ASSERT_TRUE(loose && loose->Open());
    ASSERT_TRUE(loose->Seek(15));
    uint8_t buf[10];
    std::memset(buf, 0xAB, sizeof(buf));
    EXPECT_TRUE(loose->Read(buf, 10));
    EXPECT_EQ(std::memcmp(buf, Pattern(20).data() + 15, 5), 0);
    EXPECT_EQ(buf[5], 0); // the part past the end is zeroed, not stale
    EXPECT_EQ(loose->GetPosition(), 25u);
    loose->Close();
}

TEST_F(PakTest, ASecondOpenFailsAndKeepsTheFirst)
{
    PakWriter writer;
    writer.Add("s.bin", Bytes("streamed"), PakEntry::STORED);
    writer.Add("c.bin", Bytes("compressed"), PakEntry::COMPRESSED);
    WritePak("p.pak", writer);
    WriteFile("l.bin", "loose");
    ASSERT_TRUE(Init());
    for (const char* name : {"s.bin", "c.bin", "l.bin"})
    {
        SCOPED_TRACE(name);
        CFile* file = CFileSystem::FindFile(name);
        ASSERT_TRUE(file->Open());
        char c = 0;
        EXPECT_TRUE(file->Read(&c, 1));
        EXPECT_FALSE(file->Open());
        EXPECT_TRUE(file->IsOpen());
        EXPECT_TRUE(file->Read(&c, 1));
        EXPECT_EQ(file->GetPosition(), 2u);
        EXPECT_TRUE(file->Close());
    }
    // Closing a closed file: true for streamed entries only.
    EXPECT_TRUE(CFileSystem::FindFile("s.bin")->Close());
    EXPECT_FALSE(CFileSystem::FindFile("c.bin")->Close());
    EXPECT_FALSE(CFileSystem::FindFile("l.bin")->Close());
}

TEST_F(PakTest, EntriesBeyondATruncatedArchiveFailInsteadOfReadingStaleBytes)
{
    PakWriter writer;
    writer.Add("s.bin", Pattern(3000), PakEntry::STORED);
    writer.Add("c.bin", Pattern(3000), PakEntry::COMPRESSED);
    std::vector<uint8_t> pak = writer.Build();
    // Cut the archive in the middle of the second entry's block, then place the first entry's
    // bytes past the new end as well.
    size_t cBlock = GetU32(pak, Record(1) + 68);
    pak.resize(cBlock + 10);
    PutU32(pak, Record(0) + 68, uint32_t(cBlock));
    WriteFile("t.pak", pak);
    ASSERT_TRUE(Init());

    CFile* s = CFileSystem::FindFile("s.bin");
    ASSERT_TRUE(s && s->Open());
    std::vector<uint8_t> buf(3000);
    EXPECT_FALSE(s->Read(buf.data(), 3000));
    EXPECT_EQ(s->GetPosition(), 0u);
    EXPECT_TRUE(s->Read(buf.data(), 10)); // what the archive holds still reads
    s->Close();

    LogCapture log;
    CFile* c = CFileSystem::FindFile("c.bin");
    EXPECT_FALSE(c->Open());
    EXPECT_TRUE(log.Contains("CPakCompressedFile::Open: failed to open file 'c.bin' from pack 't.pak'"));
}

TEST_F(PakTest, RecordsWithUntrustedSizesAndNames)
{
    PakWriter writer;
    writer.Add("zero-packed.bin", Bytes("abc"), PakEntry::COMPRESSED);
    writer.Add("empty.bin", {}, PakEntry::COMPRESSED);
    writer.Add("short-lzo.bin", Pattern(100), PakEntry::COMPRESSED);
    writer.Add("short-stored.bin", Bytes("12345"), PakEntry::COMPRESSED, 0);
    writer.Add("huge.bin", Bytes("x"), PakEntry::COMPRESSED);
    writer.Add("name.bin", Bytes("named"), PakEntry::STORED);
    writer.Add("no-room.bin", Bytes("abc"), PakEntry::COMPRESSED, 0);
    std::vector<uint8_t> pak = writer.Build();
    PutU32(pak, Record(6) + 76, 100u << 20); // more than the whole zone holds
    PutU32(pak, Record(0) + 72, 0);          // packed size 0: no method byte
    PutU32(pak, Record(2) + 76, 160);        // decodes to less than its size
    PutU32(pak, Record(3) + 76, 9);          // likewise, for a stored block
    PutU32(pak, Record(4) + 72, 0x7FFFFFF0); // a block larger than the archive
    std::memset(&pak[Record(5)], 'N', 64);   // a name without its NUL
    WriteFile("u.pak", pak);
    ASSERT_TRUE(Init());

    LogCapture log;
    uint32_t before = UsedBlocks();
    EXPECT_FALSE(CFileSystem::FindFile("zero-packed.bin")->Open());
    EXPECT_FALSE(CFileSystem::FindFile("huge.bin")->Open());
    EXPECT_FALSE(CFileSystem::FindFile("no-room.bin")->Open());
    EXPECT_EQ(log.Count("failed to open file"), 3);
    EXPECT_EQ(UsedBlocks(), before);

    CFile* empty = CFileSystem::FindFile("empty.bin");
    ASSERT_TRUE(empty->Open());
    EXPECT_TRUE(empty->IsOpen());
    EXPECT_TRUE(empty->Read(nullptr, 0));
    EXPECT_TRUE(empty->Close());

    std::vector<uint8_t> got;
    ASSERT_TRUE(ReadAll(CFileSystem::FindFile("short-lzo.bin"), &got));
    std::vector<uint8_t> want = Pattern(100);
    want.resize(160, 0);
    EXPECT_EQ(got, want);
    ASSERT_TRUE(ReadAll(CFileSystem::FindFile("short-stored.bin"), &got));
    EXPECT_EQ(got, (std::vector<uint8_t>{'1', '2', '3', '4', '5', 0, 0, 0, 0}));

    // The name ends at byte 63; the fields after it are untouched by the lower-casing.
    CFile* named = CFileSystem::FindFile(std::string(63, 'n').c_str());
    ASSERT_NE(named, nullptr);
    ASSERT_TRUE(ReadAll(named, &got));
    EXPECT_EQ(got, Bytes("named"));
}

TEST_F(PakTest, DirectoriesThatDoNotFitTheArchive)
{
    PakWriter writer;
    writer.Add("one.bin", Bytes("1"));
    writer.Add("two.bin", Bytes("2"));
    writer.Add("three.bin", Bytes("3"));

    std::vector<uint8_t> huge = writer.Build();
    PutU32(huge, 4, 0xFFFFFFFFu); // more records than the archive can hold
    WriteFile("huge.pak", huge);

    std::vector<uint8_t> cut = writer.Build();
    cut.resize(Record(1) + 40); // the second record is short
    WriteFile("cut.pak", cut);

    WriteFile("tiny.pak", std::vector<uint8_t>{2, 0, 0, 0, 1}); // a header of 5 bytes

    PakWriter other;
    other.Add("wrong.bin", Bytes("v3"));
    std::vector<uint8_t> wrong = other.Build();
    PutU32(wrong, 0, 3);
    WriteFile("wrong.pak", wrong);

    LogCapture log;
    ASSERT_TRUE(Init());
    EXPECT_EQ(CFileSystem::GetPakCount(), 4);
    // huge.pak registers its three records (no more fit it); cut.pak adds no new name. The
    // archives themselves are loose files of the root as well.
    EXPECT_EQ(CFileSystem::GetFileCount(), 3 + 4);
    std::vector<uint8_t> got;
    ASSERT_TRUE(ReadAll(CFileSystem::FindFile("three.bin"), &got));
    EXPECT_EQ(got, Bytes("3"));
    EXPECT_EQ(CFileSystem::FindFile("wrong.bin"), nullptr);
    EXPECT_EQ(log.Count("CFileSystem"), 1); // only the scan's timing line
}

TEST_F(PakTest, AShortRecordEndsTheDirectory)
{
    PakWriter writer;
    writer.Add("one.bin", Bytes("1"));
    writer.Add("two.bin", Bytes("2"));
    std::vector<uint8_t> cut = writer.Build();
    // The count still says 2 and the archive is long enough for one record and a part of the next.
    cut.resize(Record(1) + 40);
    WriteFile("cut.pak", cut);
    Init();
    EXPECT_NE(CFileSystem::FindFile("one.bin"), nullptr);
    EXPECT_EQ(CFileSystem::FindFile("two.bin"), nullptr);
    EXPECT_EQ(CFileSystem::GetFileCount(), 1 + 1); // and cut.pak as a loose file
}

TEST(PakBlockTest, DecodeRefusesBlocksThatDoNotFit)
{
    uint8_t out[4];
    const uint8_t stored[] = {0, 1, 2, 3, 4, 5};
    uint32_t length = sizeof(out);
    EXPECT_FALSE(DecodePakBlock(out, &length, stored, sizeof(stored)));
    length = 5;
    uint8_t big[5];
    EXPECT_TRUE(DecodePakBlock(big, &length, stored, sizeof(stored)));
    EXPECT_EQ(length, 5u);
    length = sizeof(out);
    EXPECT_FALSE(DecodePakBlock(out, &length, stored, 0));

    std::vector<uint8_t> packed = vp3tools::CompressLzo(std::vector<uint8_t>(100, 7));
    packed.insert(packed.begin(), 1);
    uint8_t small[50];
    length = sizeof(small);
    EXPECT_FALSE(DecodePakBlock(small, &length, packed.data(), uint32_t(packed.size())));
}
} // namespace
