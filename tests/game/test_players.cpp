// The players table and the players file "vp3.sav" in the save folder under XDG_DATA_HOME.
#include "game/cgameapp.h"
#include "game/cvp3localizer.h"
#include "platform/testing.h"
#include "support/datafolder.h"
#include "support/logcapture.h"

#include <cstdlib>
#include <string>

namespace
{
// One record as the file holds it, built by hand from the documented layout.
std::vector<uint8_t> Record(uint8_t tag, const std::u16string& name, const std::string& location,
                            uint32_t mask, uint8_t finished, size_t nameUnits = 13)
{
    // The field widths are fixed, so a tag 4 record takes 1 + 26 + 8 + 4 + 1 = 40 bytes and other
    // tags 39.
    std::vector<uint8_t> r;
    r.push_back(tag);
    for (size_t i = 0; i < nameUnits; ++i)
    {
        // Short names are padded with zero units and long ones cut at nameUnits. A name of 13
        // units fills the field and leaves no terminator, which the damaged-file test relies on.
        // Units are stored low byte first.
        char16_t u = i < name.size() ? name[i] : 0;
        r.push_back(uint8_t(u));
        r.push_back(uint8_t(u >> 8));
    }
    for (size_t i = 0; i < 8; ++i)
        r.push_back(i < location.size() ? uint8_t(location[i]) : 0);
    // The mask is stored low byte first: 0x1FFFF becomes FF FF 01 00.
    for (int i = 0; i < 4; ++i)
        r.push_back(uint8_t(mask >> (8 * i)));
    // Only tag 4 carries the finished byte; for another tag the argument is ignored and the record
    // ends after the mask.
    if (tag == 4)
        r.push_back(finished);
    return r;
}

// Points XDG_DATA_HOME at a folder under the test's own base, so loading and saving work on a
// private "vp3.sav". The tests place raw bytes with WriteSav(), call the game's load or save, and
// compare the players table or the bytes from ReadSav().
class PlayersTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        const char* old = getenv("XDG_DATA_HOME");
        // The value is copied before setenv(), which may invalidate the pointer getenv() returned.
        // The flag beside it tells an unset variable from an empty one, so TearDown() can restore
        // either state.
        m_OldHome = old ? old : "";
        m_bHadHome = old != nullptr;
        setenv("XDG_DATA_HOME", (m_Base / "home").c_str(), 1);
        std::filesystem::create_directories(m_Base / "home");
        // The text of actor_name is the name the tests expect for a default player, so the table
        // has to be loaded before a test calls LoadPlayers().
        WriteFile("strings.csv", "actor_name;Player\r\n");
        ASSERT_TRUE(Init());
        ASSERT_TRUE(CVP3Localizer::Initialize("strings.csv"));
    }
    void TearDown() override
    {
        // The write limit outlives the test that set it, so it is lifted here too in case a test
        // ends before its own clear.
        TestFileWriteLimitClear();
        CVP3Localizer::Clear();
        if (m_bHadHome)
            setenv("XDG_DATA_HOME", m_OldHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        DataFolderTest::TearDown();
    }

    std::filesystem::path SavFile() const { return m_Base / "home" / "vp3" / "vp3.sav"; }
    void WriteSav(const std::vector<uint8_t>& bytes)
    {
        // An ofstream does not create folders, and SetUp() makes only "home", not the "vp3" folder
        // inside it.
        std::filesystem::create_directories(SavFile().parent_path());
        // The unnamed stream replaces the old contents and is closed at the end of this statement,
        // so the bytes are on file before a following LoadPlayers().
        std::ofstream(SavFile(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> ReadSav() const
    {
        // A missing file gives an empty vector, not an error.
        std::ifstream in(SavFile(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A whole file: version, index and six records (empty ones padded as cleared records).
    static std::vector<uint8_t> File(uint8_t version, uint8_t index,
                                     std::vector<std::vector<uint8_t>> records)
    {
        std::vector<uint8_t> f = {version, index};
        // With tag 4 records the padded file is 2 + 6 x 40 = 242 bytes. A tag 3 record would make
        // it one byte shorter.
        while (records.size() < 6)
            records.push_back(Record(4, u"", "", 0, 0));
        for (const auto& r : records)
            f.insert(f.end(), r.begin(), r.end());
        return f;
    }
    static std::u16string Name(uint32_t i) { return CGameApp::GetPlayers()[i].GetName(); }
    static std::u16string CurrentName() { return CGameApp::GetCurrentPlayer()->GetName(); }

    std::string m_OldHome;
    bool m_bHadHome = false;
};

TEST_F(PlayersTest, WithoutAUsableFileOnePlayerOfTheDefaultNameIsCurrent)
{
    struct Case
    {
        const char* what;
        // nullopt means that no file exists, while an empty vector means a file of zero bytes.
        std::optional<std::vector<uint8_t>> file;
    };
    // The version 2 file holds a complete record for "Ann", so only its version byte can be the
    // reason that she does not appear.
    const Case cases[] = {
        {"no file", std::nullopt},
        {"another version", File(2, 0, {Record(4, u"Ann", "loc09", 5, 1)})},
        {"empty file", std::vector<uint8_t>{}},
        {"version only", std::vector<uint8_t>{1}},
        {"all records empty", File(1, 0, {})},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove(SavFile());
        if (c.file)
            WriteSav(*c.file);
        // The table is not reset between cases, so each load has to replace the player left by the
        // previous one; adding to it would make the count 2.
        CGameApp::LoadPlayers();
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CGameApp::CountPlayers(), 1u);
        // Asserted, not just expected, because the checks below dereference the pointer.
        ASSERT_NE(CGameApp::GetCurrentPlayer(), nullptr);
        EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 0u);
        EXPECT_EQ(CurrentName(), u"Player");
        EXPECT_EQ(CGameApp::GetCurrentPlayer()->GetTrophyMask(), 0u);
        EXPECT_FALSE(CGameApp::GetCurrentPlayer()->IsFinished());
        EXPECT_STREQ(CGameApp::GetCurrentPlayer()->GetLastLocation(), "");
    }
}

TEST_F(PlayersTest, SaveWritesTheDocumentedBytesAndLoadReadsThemBack)
{
    // Units after the terminator survive a round trip as the record holds them.
    std::u16string annWithTail = u"Ann";
    // The zero is appended as a unit of its own: a literal with a zero inside would be cut there
    // when converted to a string.
    annWithTail += char16_t(0);
    annWithTail += u"xyz";
    // The values reach the edges of their fields: 0x10000 lies wholly in the mask's third byte,
    // the Cyrillic name needs the high byte of its units, and "Twelve chars" plus its terminator
    // fills the 13 units exactly.
    std::vector<uint8_t> file = File(1, 2,
                                     {Record(4, annWithTail, "loc09", 0x1FFFF, 1),
                                      Record(4, u"\u0411\u043e\u0440\u0438\u0441", "com01", 0x10000, 0),
                                      Record(4, u"Twelve chars", "loc30", 3, 0)});
    WriteSav(file);
    CGameApp::LoadPlayers();
    ASSERT_EQ(CGameApp::CountPlayers(), 3u);
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 2u);
    EXPECT_EQ(Name(0), u"Ann");
    EXPECT_EQ(Name(1), u"\u0411\u043e\u0440\u0438\u0441");
    EXPECT_EQ(Name(2), u"Twelve chars");
    EXPECT_STREQ(CGameApp::GetPlayers()[0].GetLastLocation(), "loc09");
    EXPECT_EQ(CGameApp::GetPlayers()[0].GetTrophyMask(), 0x1FFFFu);
    EXPECT_TRUE(CGameApp::GetPlayers()[0].IsFinished());
    EXPECT_FALSE(CGameApp::GetPlayers()[1].IsFinished());

    // With the old file gone, the comparison below can only succeed on bytes that SavePlayers()
    // wrote.
    std::filesystem::remove(SavFile());
    CGameApp::SavePlayers();
    EXPECT_EQ(ReadSav(), file); // 242 bytes, byte for byte
    EXPECT_EQ(ReadSav().size(), 242u);
    EXPECT_FALSE(std::filesystem::exists(SavFile().string() + ".tmp"));
}

TEST_F(PlayersTest, OldRecordsLoadWithoutFinishedAndAreWrittenBackInTheNewForm)
{
    // Record 0 in the old form (39 bytes), record 1 new; the rest of the table is absent.
    std::vector<uint8_t> f = {1, 1};
    // The file is 2 + 39 + 40 = 81 bytes. The loader must step 39 bytes over the tag 3 record; a
    // step of 40 would miss the tag of record 1.
    for (const auto& r : {Record(3, u"Old", "loc05", 7, 0), Record(4, u"New", "loc07", 9, 1)})
        f.insert(f.end(), r.begin(), r.end());
    WriteSav(f);
    CGameApp::LoadPlayers();
    ASSERT_EQ(CGameApp::CountPlayers(), 2u);
    EXPECT_EQ(Name(0), u"Old");
    EXPECT_EQ(CGameApp::GetPlayers()[0].GetTrophyMask(), 7u);
    EXPECT_FALSE(CGameApp::GetPlayers()[0].IsFinished());
    EXPECT_EQ(CurrentName(), u"New");
    EXPECT_TRUE(CGameApp::GetCurrentPlayer()->IsFinished());

    CGameApp::SavePlayers();
    // The old record returns with tag 4 and a finished byte of 0, and the four absent records are
    // written as cleared ones, which brings the file to its full length.
    EXPECT_EQ(ReadSav(), File(1, 1, {Record(4, u"Old", "loc05", 7, 0), Record(4, u"New", "loc07", 9, 1)}));
}

TEST_F(PlayersTest, AnUnknownTagLeavesItsRecordEmptyAndTheNextTagIsTheFollowingByte)
{
    // Record 0 is one byte of tag 9; record 1's tag follows at once.
    std::vector<uint8_t> f = {1, 1, 9};
    auto r = Record(4, u"Bea", "loc11", 1, 0);
    f.insert(f.end(), r.begin(), r.end());
    WriteSav(f);
    CGameApp::LoadPlayers();
    EXPECT_TRUE(CGameApp::GetPlayers()[0].IsEmpty());
    EXPECT_EQ(Name(1), u"Bea");
    // Index 1 names a filled record, so it is kept even though the record before it is empty.
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 1u);
}

TEST_F(PlayersTest, DamagedFilesAreReadSafely)
{
    // Thirteen name units and eight location bytes without a terminator.
    std::u16string thirteen = u"ABCDEFGHIJKLM";
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        uint32_t current;
        std::u16string name0;
        std::string location0;
    };
    // Index 9 lies past the six records and index 4 names a padded, empty one; both fall back to
    // player 0. In the unterminated texts the last unit of each field gives way to the terminator,
    // leaving 12 of 13 name units and 7 of 8 location bytes.
    const Case cases[] = {
        {"index beyond the table", File(1, 9, {Record(4, u"Cy", "loc13", 0, 0), Record(4, u"Di", "", 0, 0)}),
         0, u"Cy", "loc13"},
        {"index of an empty record", File(1, 4, {Record(4, u"Cy", "loc13", 0, 0)}), 0, u"Cy", "loc13"},
        {"unterminated texts", File(1, 0, {Record(4, thirteen, "ABCDEFGH", 0, 0)}), 0, u"ABCDEFGHIJKL",
         "ABCDEFG"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteSav(c.file);
        CGameApp::LoadPlayers();
        EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), c.current);
        EXPECT_EQ(Name(0), c.name0);
        EXPECT_EQ(std::string(CGameApp::GetPlayers()[0].GetLastLocation()), c.location0);
    }

    // A short file: what could not be read stays empty.
    std::vector<uint8_t> shortFile = File(1, 0, {Record(4, u"Ed", "loc15", 0x1234, 1)});
    // The cut leaves 32 bytes. The mask 0x1234 and the finished flag of 1 lie beyond it, so the
    // zero and false expected below show that they were not read.
    shortFile.resize(2 + 1 + 26 + 3); // the tag, the name, 3 bytes of the location
    WriteSav(shortFile);
    CGameApp::LoadPlayers();
    EXPECT_EQ(Name(0), u"Ed");
    EXPECT_EQ(CGameApp::GetPlayers()[0].GetTrophyMask(), 0u);
    EXPECT_FALSE(CGameApp::GetPlayers()[0].IsFinished());
}

TEST_F(PlayersTest, AWriteThatFailsHalfWayKeepsTheOldFile)
{
    std::vector<uint8_t> old = File(1, 0, {Record(4, u"Keep", "loc01", 1, 0)});
    WriteSav(old);
    CGameApp::LoadPlayers();
    // The extra player makes the table differ from the file; otherwise a completed save could
    // leave the same bytes and go unnoticed.
    CGameApp::AddPlayer(u"New");
    LogCapture log;
    // A full save needs 242 bytes, so the limit strikes inside the third record, which spans bytes
    // 82 to 121.
    TestFileWriteLimitSet(100); // the disk fills up after 100 bytes
    CGameApp::SavePlayers();
    TestFileWriteLimitClear();
    EXPECT_TRUE(log.Contains("CGameApp::SavePlayers: failed to write file 'vp3.sav'"));
    EXPECT_EQ(ReadSav(), old);
    EXPECT_FALSE(std::filesystem::exists(SavFile().string() + ".tmp"));

    // A file that cannot be opened: one line, the old file untouched.
    std::filesystem::create_directories(SavFile().string() + ".tmp");
    log.Clear();
    // The folder just created occupies the temporary file's name, so opening that name for writing
    // fails before a byte is written.
    CGameApp::SavePlayers();
    EXPECT_TRUE(log.Contains("CGameApp::SavePlayers: failed to open file 'vp3.sav'"));
    EXPECT_EQ(ReadSav(), old);
}

TEST_F(PlayersTest, ASaveFolderPathTooLongForTheBufferIsRefused)
{
    // The folder itself fits a MAX_PATH buffer; with "\vp3\" appended it would not.
    const size_t target = MAX_PATH - 3;
    std::filesystem::path deep = m_Base;
    // Each pass adds 201 characters, the separator included, and runs only if more than 100 would
    // still remain up to the target. That leaves room for a last part that makes the length exact.
    while (deep.string().size() + 201 < target - 100)
        deep /= std::string(200, 'a');
    deep /= std::string(target - deep.string().size() - 1, 'b');
    // The exact length matters: MAX_PATH - 3 characters and a terminator still fit, but the five
    // characters of the suffix bring the path to MAX_PATH + 2.
    ASSERT_EQ(deep.string().size(), target);
    // The folder really exists, so the refusal below comes from the length of the path and not
    // from a missing folder.
    std::filesystem::create_directories(deep);
    setenv("XDG_DATA_HOME", deep.c_str(), 1);
    LogCapture log;
    EXPECT_EQ(CGameApp::GetSaveFolder(), nullptr);
    CGameApp::LoadPlayers();
    EXPECT_EQ(CGameApp::CountPlayers(), 1u);
    EXPECT_EQ(CurrentName(), u"Player");
    CGameApp::SavePlayers();
    EXPECT_TRUE(log.Contains("CGameApp::SavePlayers: failed to open file 'vp3.sav'"));
}

TEST_F(PlayersTest, AddingAndDeletingKeepThePlayersAtTheFrontInOrder)
{
    CGameApp::LoadPlayers(); // "Player"
    EXPECT_EQ(CGameApp::AddPlayer(u"B"), 1u);
    EXPECT_EQ(CGameApp::AddPlayer(u"C"), 2u);
    EXPECT_EQ(CGameApp::AddPlayer(u"D"), 3u);
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 0u); // adding does not make current
    // The mask marks player "C", so the check after the deletion shows that the whole record moved
    // down and not just its name.
    CGameApp::GetPlayers()[2].SetTrophyMask(0x42);

    // Deleting player 2 of 4 (index 1): 3 and 4 move down, the one now at index 1 is current.
    CGameApp::SetCurrentPlayer(1);
    CGameApp::DeleteCurrentPlayer();
    ASSERT_EQ(CGameApp::CountPlayers(), 3u);
    EXPECT_EQ(Name(0), u"Player");
    EXPECT_EQ(Name(1), u"C");
    EXPECT_EQ(Name(2), u"D");
    EXPECT_TRUE(CGameApp::GetPlayers()[3].IsEmpty());
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 1u);
    EXPECT_EQ(CGameApp::GetCurrentPlayer()->GetTrophyMask(), 0x42u);

    // Deleting the last of three: the new last one is current.
    CGameApp::SetCurrentPlayer(2);
    // Index 2 would now lie past the two remaining players, so the current index steps back to 1.
    CGameApp::DeleteCurrentPlayer();
    EXPECT_EQ(CGameApp::CountPlayers(), 2u);
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 1u);
    EXPECT_EQ(CurrentName(), u"C");
}

TEST_F(PlayersTest, AFullTableAndTheLastPlayerAreKept)
{
    CGameApp::LoadPlayers();
    const char16_t* names[] = {u"B", u"C", u"D", u"E", u"F"};
    for (const char16_t* n : names)
        CGameApp::AddPlayer(n);
    ASSERT_EQ(CGameApp::CountPlayers(), 6u);
    LogCapture log;
    EXPECT_EQ(CGameApp::AddPlayer(u"G"), CGameApp::INVALID_PLAYER);
    EXPECT_EQ(CGameApp::CountPlayers(), 6u);
    EXPECT_EQ(Name(5), u"F");
    EXPECT_EQ(CGameApp::AddPlayer(nullptr), CGameApp::INVALID_PLAYER);
    EXPECT_TRUE(log.Contains("CGameApp::AddPlayer: the players table is full"));

    // Index 0 is current throughout, so each deletion removes the front player and moves the rest
    // down: "Player", then "B" to "E", leaving "F".
    for (int i = 0; i < 5; ++i)
        CGameApp::DeleteCurrentPlayer();
    ASSERT_EQ(CGameApp::CountPlayers(), 1u);
    CGameApp::DeleteCurrentPlayer();
    EXPECT_EQ(CGameApp::CountPlayers(), 1u);
    ASSERT_NE(CGameApp::GetCurrentPlayer(), nullptr);
    EXPECT_FALSE(CGameApp::GetCurrentPlayer()->IsEmpty());
    EXPECT_TRUE(log.Contains("CGameApp::DeleteCurrentPlayer: the last player is kept"));
}

TEST_F(PlayersTest, NamesAreComparedExactlyAndCutToTwelveUnits)
{
    CGameApp::LoadPlayers();
    CGameApp::AddPlayer(u"anna");
    EXPECT_TRUE(CGameApp::IsNameTaken(u"anna"));
    EXPECT_FALSE(CGameApp::IsNameTaken(u"Anna")); // names that differ by case are both allowed
    EXPECT_FALSE(CGameApp::IsNameTaken(u"ann"));
    EXPECT_FALSE(CGameApp::IsNameTaken(nullptr));
    EXPECT_EQ(CGameApp::AddPlayer(u"Anna"), 2u);

    CPlayerInfo p;
    // The name has 13 units, one more than fits beside the terminator, so the final "r" is
    // dropped. The location below loses its eighth character in the same way.
    p.SetName(u"Thirteen char");
    EXPECT_EQ(std::u16string(p.GetName()), u"Thirteen cha");
    p.SetLastLocation("location");
    EXPECT_STREQ(p.GetLastLocation(), "locatio");
}
} // namespace
