// The localizer over a strings file written in each test's data folder.
#include "engine/ecore/cfile.h"
#include "game/cvp3localizer.h"
#include "support/datafolder.h"
#include "support/logcapture.h"

#include <string>

namespace
{
// The localizer is reached through static calls, so its entries outlive a single Load and would
// reach the next test if they were not cleared.
class LocalizerTest : public DataFolderTest
{
protected:
    // The table is emptied before the base class tears down, because its entries must be gone from
    // the zone by then.
    void TearDown() override
    {
        CVP3Localizer::Clear();
        DataFolderTest::TearDown();
    }

    // Writes strings.csv, scans the folder and loads it.
    bool Load(const std::string& text, const char* name = "strings.csv")
    {
        WriteFile(name, text);
        // Drops the earlier scan so that Init finds the file just written, also on a second Load
        // within a test. The localizer's table is not cleared here: entries of an earlier Load
        // stay.
        CFileSystem::Deinitialize();
        if (!Init())
            return false;
        return CVP3Localizer::Initialize(name);
    }

    static std::u16string Text(const char* key) { return std::u16string(CVP3Localizer::Get(key)); }
    // Compares with the fallback itself, not with its characters, so an entry with empty text does
    // not count as missing.
    static bool Missing(const char* key) { return CVP3Localizer::Get(key) == CVP3Localizer::NOT_TRANSLATED; }
    // Widens char by char, which is right for ASCII only: a byte of a multi-byte sequence would
    // become a unit of its own.
    static std::u16string Wide(const std::string& ascii)
    {
        return std::u16string(ascii.begin(), ascii.end());
    }
};

TEST_F(LocalizerTest, LooksUpByExactKeyAndFallsBackForOthers)
{
    ASSERT_TRUE(Load("app_name;The Game\r\nactor_name;Player\r\nmenu_new;New game;ignored;cells\r\n"));
    // Opened after Load, so it watches the lookups alone: an unknown key must give the fallback
    // without logging.
    LogCapture log;
    EXPECT_EQ(Text("app_name"), u"The Game");
    EXPECT_EQ(Text("actor_name"), u"Player");
    EXPECT_EQ(Text("menu_new"), u"New game"); // cells after the second are ignored
    EXPECT_TRUE(Missing("App_Name"));         // case-sensitive
    EXPECT_TRUE(Missing("nothing"));
    EXPECT_TRUE(Missing(""));
    ASSERT_NE(CVP3Localizer::Get("nothing"), nullptr);
    EXPECT_EQ(Text("nothing"), u"< NOT TRANSLATED >");
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();

    CVP3Localizer::Clear();
    EXPECT_TRUE(Missing("app_name"));
}

TEST_F(LocalizerTest, RowRules)
{
    ASSERT_TRUE(Load("key;text\n"     // reads like a header: an ordinary entry
                     ";orphan text\n" // no key: skipped
                     "no_text\n"      // no text cell: empty text, not the fallback
                     "empty_text;\n"
                     "dup;first\n"
                     "dup;second\n"
                     "\"quoted\";\"a;b\"\n" // outer quotes go, the separator stays inside
                     "multi;\"line one\r\nline two\"\n"));
    EXPECT_EQ(Text("key"), u"text");
    EXPECT_TRUE(Missing("text"));
    EXPECT_EQ(Text("no_text"), u"");
    EXPECT_FALSE(Missing("no_text"));
    EXPECT_EQ(Text("empty_text"), u"");
    EXPECT_EQ(Text("dup"), u"first");
    EXPECT_EQ(Text("quoted"), u"a;b");
    EXPECT_TRUE(Missing("\"quoted\""));
    EXPECT_EQ(Text("multi"), u"line one\r\nline two");
}

TEST_F(LocalizerTest, ReloadKeepsTheFirstTextOfAKey)
{
    ASSERT_TRUE(Load("a;one\n"));
    // No Clear in between: the second file merges into the table. Its new key b is added, while a
    // keeps the text it already had.
    ASSERT_TRUE(Load("a;two\nb;three\n", "more.csv"));
    EXPECT_EQ(Text("a"), u"one");
    EXPECT_EQ(Text("b"), u"three");
}

TEST_F(LocalizerTest, ConvertsUtf8AndSkipsAnOptionalByteOrderMark)
{
    // The literal is split before the e because a hex escape takes every hex digit that follows;
    // unsplit, the e would be read as part of \x9F.
    const std::string body = "greet;Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x82\xAC 5\nplain;x\n";
    ASSERT_TRUE(Load(body));
    EXPECT_EQ(Text("greet"), u"Grüße € 5");
    EXPECT_EQ(Text("plain"), u"x");
    // Without this the entries of the first load would win over the second, and a failure to skip
    // the mark would go unseen.
    CVP3Localizer::Clear();

    ASSERT_TRUE(Load("\xEF\xBB\xBF" + body));
    EXPECT_EQ(Text("greet"), u"Grüße € 5");
    EXPECT_EQ(Text("plain"), u"x");
    EXPECT_TRUE(Missing("\xEF\xBB\xBFgreet"));
}

TEST_F(LocalizerTest, Escapes)
{
    // Backslashes are doubled in the source. The cell written "a\\\\nb" holds two of them and then
    // n: the pair becomes one backslash and the n stays a letter.
    struct Case
    {
        const char* cell;
        std::u16string text;
    } cases[] = {
        {"a\\nb", u"a\nb"},    {"a\\rb\\tc", u"a\rb\tc"}, {"a\\\\b", u"a\\b"},
        {"a\\\\nb", u"a\\nb"},                      // the result is not read again
        {"\\\\\\n", u"\\\n"},  {"a\\qb", u"a\\qb"}, // any other unit: both stay
        {"end\\", u"end\\"},                        // a trailing backslash stays
        {"\\", u"\\"},         {"\\n\\n", u"\n\n"},       {"\\\\\\\\", u"\\\\"},
    };
    std::string file;
    // Each case gets its index as key, k0, k1 and so on, so one file holds them all and the second
    // loop can look each up.
    for (size_t i = 0; i < std::size(cases); ++i)
        file += "k" + std::to_string(i) + ";" + cases[i].cell + "\n";
    ASSERT_TRUE(Load(file));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Text(("k" + std::to_string(i)).c_str()), cases[i].text) << cases[i].cell;
}

TEST_F(LocalizerTest, KeysAndTextsAreCut)
{
    const std::string key40(40, 'k');
    const std::string key31(31, 'k');
    const std::string key30(30, 'k');
    const std::string text600(600, 't');
    const std::string text511(511, 'u');
    // The wide cell has 600 bytes and tells the order of the steps apart: were the escapes
    // resolved first, 300 backslashes would become 150 and the 450 units would fit uncut.
    ASSERT_TRUE(Load(key40 + ";long key\n" + key30 + ";short key\n" + "long;" + text600 + "\n" + "fits;" +
                     text511 + "\n" + "wide;" + std::string(300, 'a') + std::string(300, '\\') + "\n"));
    EXPECT_EQ(Text(key31.c_str()), u"long key");
    // Only the stored key is cut to 31, not the one asked for, so the full 40 letters find
    // nothing.
    EXPECT_TRUE(Missing(key40.c_str()));
    EXPECT_EQ(Text(key30.c_str()), u"short key");
    EXPECT_EQ(Text("long"), std::u16string(511, u't'));
    EXPECT_EQ(Text("fits"), std::u16string(511, u'u'));
    // Cut to 211 backslashes before the escapes: 105 pairs and the trailing one.
    EXPECT_EQ(Text("wide"), std::u16string(300, u'a') + std::u16string(106, u'\\'));
}

TEST_F(LocalizerTest, ACutThroughAMultiByteSequenceStaysInsideTheText)
{
    // 510 ASCII bytes then a two-byte letter: the cut keeps only its first byte.
    ASSERT_TRUE(Load("k;" + std::string(510, 'a') + "\xC3\xA9" + "\n"));
    std::u16string text = Text("k");
    // The length shows that the broken sequence still fills one unit, 510 + 1. What that last unit
    // holds is left open; only the 510 before it are compared.
    EXPECT_EQ(text.size(), 511u);
    EXPECT_EQ(text.substr(0, 510), std::u16string(510, u'a'));
}

TEST_F(LocalizerTest, AMissingFileLogsAndKeepsTheTable)
{
    ASSERT_TRUE(Load("a;one\n"));
    // Starts after the good load, since the comparison below demands exactly one line.
    LogCapture log;
    EXPECT_FALSE(CVP3Localizer::Initialize("missing.csv"));
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"CVP3Localizer::Initialize: failed to load file 'missing.csv'"});
    EXPECT_EQ(Text("a"), u"one");
}

TEST_F(LocalizerTest, NoStringsFileAtAll)
{
    WriteFile("dialogs.csv", "d;x\n");
    // Init is called directly because Load would first write the very file that has to be absent.
    ASSERT_TRUE(Init());
    LogCapture log;
    EXPECT_FALSE(CVP3Localizer::Initialize("strings.csv"));
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"CVP3Localizer::Initialize: failed to load file 'strings.csv'"});
    EXPECT_TRUE(Missing("app_name"));
}

TEST_F(LocalizerTest, RefusedFilesClearTheTable)
{
    std::string cols32;
    for (int i = 0; i < 32; ++i)
        cols32 += "c;";
    // Drops the last separator, which would otherwise open a 33rd, empty cell.
    cols32.pop_back();
    std::string rows32768;
    for (int i = 0; i < 32768; ++i)
        rows32768 += "k;v\n";
    struct Case
    {
        const char* label;
        std::string text;
        const char* line;
    } cases[] = {
        {"one cell in the first row", "lonely\nkey;text\n",
         "CVP3Localizer::Initialize: file 'bad.csv' has too few columns"},
        {"empty file", "", "CVP3Localizer::Initialize: file 'bad.csv' has too few columns"},
        {"byte order mark only", "\xEF\xBB\xBF",
         "CVP3Localizer::Initialize: file 'bad.csv' has too few columns"},
        {"32 columns", cols32 + "\n", "CVP3Localizer::Initialize: failed to parse file 'bad.csv'"},
        {"32768 rows", rows32768, "CVP3Localizer::Initialize: failed to parse file 'bad.csv'"},
    };
    for (const Case& c : cases)
    {
        // Each case needs a filled table again, as the refusal before it emptied it. Unlike a file
        // that is not found, one that is found but refused costs the old entries.
        ASSERT_TRUE(Load("a;one\n")) << c.label;
        LogCapture log;
        EXPECT_FALSE(Load(c.text, "bad.csv")) << c.label;
        EXPECT_TRUE(log.Contains(c.line)) << c.label;
        EXPECT_TRUE(Missing("a")) << c.label;
        // Matters for the first case: its second row is well formed, yet nothing of a refused file
        // may be kept.
        EXPECT_TRUE(Missing("key")) << c.label;
    }
}

TEST_F(LocalizerTest, ManyKeysShareBucketsAndAllAreFreed)
{
    std::string file;
    for (int i = 0; i < 3000; ++i)
        file += "key_" + std::to_string(i) + ";text " + std::to_string(i) + "\n";
    ASSERT_TRUE(Load(file));
    // Every seventh key is looked up. Each text carries its key's number, so an entry mixed up
    // with another in the same bucket would show.
    for (int i = 0; i < 3000; i += 7)
        EXPECT_EQ(Text(("key_" + std::to_string(i)).c_str()), Wide("text " + std::to_string(i)));
    // TearDown clears and the zone must then be empty.
}
} // namespace
