// Settings: parsing, typed values, limits, saving and the safety of a failed save.
#include "engine/ecore/ciniconfig.h"
#include "platform/testing.h"
#include "support/logcapture.h"
#include "support/zonetest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace
{
// Gives each test a fresh folder with a random name and a path for its settings file. The settings
// are static and outlive a test, so they are cleared after each one.
class IniConfigTest : public ZoneTest
{
protected:
    void SetUp() override
    {
        ZoneTest::SetUp();
        std::random_device rd;
        m_Dir = std::filesystem::temp_directory_path() /
                ("vp3-ini-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_Dir);
        m_Path = (m_Dir / "game.ini").string();
    }
    void TearDown() override
    {
        // The write limit goes first, so a test that stopped half-way does not leave it to the
        // next one. The settings are cleared while the base fixture is still set up, and its own
        // TearDown comes last.
        TestFileWriteLimitClear();
        CIniConfig::Clear();
        std::filesystem::remove_all(m_Dir);
        ZoneTest::TearDown();
    }
    // Taken by value, so LoadFromData works on a writable copy. The length is passed along and
    // marks the end of the text.
    static void Parse(std::string text) { CIniConfig::LoadFromData(text.data(), uint32_t(text.size())); }
    // A null result reads as "<absent>", which keeps a setting that is missing apart from one that
    // is empty.
    static std::string Get(const char* name)
    {
        const char* v = CIniConfig::GetString(name);
        return v ? v : "<absent>";
    }
    std::string FileText()
    {
        std::ifstream in(m_Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteText(const std::string& text) { std::ofstream(m_Path, std::ios::binary) << text; }

    std::filesystem::path m_Dir;
    std::string m_Path;
};

TEST_F(IniConfigTest, TokensCommentsAndQuotes)
{
    LogCapture log;
    // A semicolon starts a comment up to the line end, except inside quotes. Names and values are
    // simply taken in turn: "a = b c = d" gives two pairs, and after "e =" the value is f from the
    // next line. That leaves 1 as a name without a value, which is the one line logged.
    Parse("snd_volume = 0.5 ; the volume = 9\r\n"
          "data_path = \"C:\\My Games; = here\"\n"
          "a = b c = d\n"
          "e =\n"
          "f = 1\n");
    EXPECT_EQ(Get("snd_volume"), "0.5");
    EXPECT_EQ(Get("data_path"), "C:\\My Games; = here");
    EXPECT_EQ(Get("a"), "b");
    EXPECT_EQ(Get("c"), "d");
    EXPECT_EQ(Get("e"), "f"); // line ends have no meaning: e takes the next token
    EXPECT_EQ(Get("the"), "<absent>");
    EXPECT_EQ(log.Count("CIniConfig::LoadFromData: failed to get pair for parameter '1'"), 1);
}

TEST_F(IniConfigTest, TypedValues)
{
    // Only the word true, in any case, counts as true; 1 and yes do not. A number may have blanks
    // before it and ends at the first character that does not belong to it, so "  -1.5e2x" gives
    // -150, while "abc" gives 0.
    Parse("t1 = TRUE t2 = tRuE f1 = 1 f2 = yes num = \"  -1.5e2x\" bad = abc dot = .25");
    EXPECT_TRUE(CIniConfig::GetBool("t1"));
    EXPECT_TRUE(CIniConfig::GetBool("t2"));
    EXPECT_FALSE(CIniConfig::GetBool("f1"));
    EXPECT_FALSE(CIniConfig::GetBool("f2"));
    EXPECT_FALSE(CIniConfig::GetBool("absent"));
    EXPECT_FLOAT_EQ(CIniConfig::GetFloat("num"), -150.0f);
    EXPECT_FLOAT_EQ(CIniConfig::GetFloat("bad"), 0.0f);
    EXPECT_FLOAT_EQ(CIniConfig::GetFloat("dot"), 0.25f);
    EXPECT_FLOAT_EQ(CIniConfig::GetFloat("absent"), 0.0f);

    CIniConfig::SetValue("mus_volume", 0.45f);
    // A float is stored as text with six decimals.
    EXPECT_EQ(Get("mus_volume"), "0.450000");
    CIniConfig::SetValue("scr_windowed", false);
    EXPECT_EQ(Get("scr_windowed"), "false");
    CIniConfig::SetValue("scr_windowed", true); // overwrites
    EXPECT_EQ(Get("scr_windowed"), "true");
}

TEST_F(IniConfigTest, NameAndValueLimits)
{
    LogCapture log;
    // The longest name has 31 characters and the longest value 255; one more in either is refused
    // whole, not cut.
    std::string name31(31, 'n'), name32(32, 'n'), value255(255, 'v'), value256(256, 'v');
    CIniConfig::SetValue(name31.c_str(), value255.c_str());
    EXPECT_EQ(Get(name31.c_str()), value255);
    CIniConfig::SetValue(name32.c_str(), "x");
    CIniConfig::SetValue("short", value256.c_str());
    CIniConfig::SetValue(name32.c_str(), 1.0f);
    CIniConfig::SetValue(name32.c_str(), true);
    EXPECT_EQ(Get(name32.c_str()), "<absent>");
    EXPECT_EQ(Get("short"), "<absent>");
    // Each refused call logs one line. The text overload checks name and value and has its own
    // wording; the float and bool overloads have only the name to check.
    EXPECT_EQ(log.Count("CIniConfig::SetValue: too long name or value - ignored"), 2);
    EXPECT_EQ(log.Count("CIniConfig::SetValue: too long name - ignored"), 2);
}

TEST_F(IniConfigTest, OverLongTokensAreRefusedWithoutBeingCopied)
{
    // Longer than any parse buffer: refused by measure, with the limit's line.
    LogCapture log;
    std::string hugeName(5000, 'k'), hugeValue(5000, 'w');
    // Three of the four pairs break a limit, one by its name and two by their values, with and
    // without quotes. Each is skipped as a pair, so "last = 2" after them is still read in step.
    Parse(hugeName + " = 1\nok = " + hugeValue + "\nquoted = \"" + hugeValue + "\"\nlast = 2\n");
    EXPECT_EQ(log.Count("CIniConfig::SetValue: too long name or value - ignored"), 3);
    EXPECT_EQ(Get("last"), "2");
    EXPECT_EQ(Get("ok"), "<absent>");
    // An odd trailing name that long is logged cut, not copied whole.
    log.Clear();
    Parse(hugeName);
    EXPECT_EQ(log.Count("CIniConfig::LoadFromData: failed to get pair for parameter 'kkk"), 1);
}

TEST_F(IniConfigTest, SaveAndLoadRoundTrip)
{
    CIniConfig::SetValue("game_cursor", true);
    CIniConfig::SetValue("snd_volume", 0.75f);
    CIniConfig::SetValue("data_path", "/srv/game data");
    CIniConfig::SetValue("empty", "");
    ASSERT_TRUE(CIniConfig::Save(m_Path.c_str()));
    std::string text = FileText();
    // A line is the name, a tab, "= ", the value and CR LF. Quotes are added where the value is
    // empty or holds a blank, since without them it would not come back as one token.
    EXPECT_NE(text.find("empty\t= \"\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("data_path\t= \"/srv/game data\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("snd_volume\t= 0.750000\r\n"), std::string::npos);
    // The temporary file beside the target must be gone after a successful save.
    EXPECT_FALSE(std::filesystem::exists(m_Path + ".tmp"));

    CIniConfig::Clear();
    LogCapture log;
    ASSERT_TRUE(CIniConfig::Load(m_Path.c_str()));
    EXPECT_EQ(log.Count("CIniConfig::Load: file '" + m_Path + "' loaded ok"), 1);
    EXPECT_TRUE(CIniConfig::GetBool("game_cursor"));
    EXPECT_FLOAT_EQ(CIniConfig::GetFloat("snd_volume"), 0.75f);
    EXPECT_EQ(Get("data_path"), "/srv/game data");
    // The empty value is present again, not "<absent>".
    EXPECT_EQ(Get("empty"), "");

    // A value with a quote is written as it is and does not read back unchanged.
    CIniConfig::Clear();
    // The value has no blank, so it gets no quotes around it, and the quote inside it is not
    // escaped.
    CIniConfig::SetValue("quote", "say\"hi");
    ASSERT_TRUE(CIniConfig::Save(m_Path.c_str()));
    EXPECT_EQ(FileText(), "quote\t= say\"hi\r\n");
    CIniConfig::Clear();
    ASSERT_TRUE(CIniConfig::Load(m_Path.c_str()));
    EXPECT_NE(Get("quote"), "say\"hi");
}

TEST_F(IniConfigTest, SaveAndLoadWorkAtPathsLongerThanWindowsAllows)
{
    // The two folder names alone pass the 260 characters of the classic Windows limit, and the
    // temporary file beside the target has a still longer path.
    const std::filesystem::path dir = m_Dir / std::string(240, 's') / std::string(240, 't');
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "game.ini").string();
    CIniConfig::SetValue("mus_volume", 0.5f);
    LogCapture log;
    ASSERT_TRUE(CIniConfig::Save(path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    CIniConfig::Clear();
    ASSERT_TRUE(CIniConfig::Load(path.c_str()));
    EXPECT_FLOAT_EQ(CIniConfig::GetFloat("mus_volume"), 0.5f);
    EXPECT_EQ(log.Count("CIniConfig::Load: file '" + path + "' loaded ok"), 1);
}

// The standard CRC-32 (reflected, polynomial 0xEDB88320), bit by bit.
uint32_t Crc32(const std::string& s)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : s)
    {
        // Each byte enters at the low end and is shifted out bit by bit. Where the lowest bit is
        // 1, 0u - 1u is a mask of all ones and the polynomial is applied; where it is 0, the mask
        // is 0 and only the shift remains.
        crc ^= c;
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

TEST_F(IniConfigTest, SaveWritesInTableOrder)
{
    // The table's order: its 16 buckets (the CRC-32 of the name, low four bits) ascending, and
    // within a bucket the newest setting first. Enough names that some share a bucket.
    std::vector<std::string> names = {"game_cursor", "snd_volume", "scr_windowed", "mus_volume", "data_path"};
    // The 25 names go into 16 buckets, so some buckets must hold more than one, and the order
    // within a bucket is tested as well.
    for (int i = 0; i < 20; i++)
        names.push_back("key" + std::to_string(i));
    for (const std::string& n : names)
        CIniConfig::SetValue(n.c_str(), "1");
    ASSERT_TRUE(CIniConfig::Save(m_Path.c_str()));

    std::vector<size_t> order(names.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b)
              {
                  // The values sorted are positions in names, which is also the order of setting.
                  // Within one bucket the greater position is the newer setting and comes first.
                  const uint32_t ba = Crc32(names[a]) & 15u, bb = Crc32(names[b]) & 15u;
                  return ba != bb ? ba < bb : a > b;
              });
    std::string expected;
    for (size_t i : order)
        expected += names[i] + "\t= 1\r\n";
    EXPECT_EQ(FileText(), expected);
    // Checks the helper itself, so that a mistake in it is not taken for a wrong order in the
    // file.
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u) << "the standard check value";
}

TEST_F(IniConfigTest, MissingFileKeepsValuesAndLogsOnce)
{
    CIniConfig::SetValue("snd_volume", 0.75f);
    LogCapture log;
    EXPECT_FALSE(CIniConfig::Load(m_Path.c_str()));
    // Comparing the whole log shows that the failure gives this one line and no other. The value
    // set before the load must survive it.
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"CIniConfig::Load: failed to open file '" + m_Path + "'"});
    EXPECT_FLOAT_EQ(CIniConfig::GetFloat("snd_volume"), 0.75f);
}

TEST_F(IniConfigTest, FilesLargerThanTheLocalBufferReadWhole)
{
    std::string text;
    // The text reaches at least 20000 bytes, so both its first key and its unterminated last line
    // must come through.
    for (int i = 0; text.size() < 20000; ++i)
        text += "key" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
    text += "final = yes"; // no line end: the length, not a terminator, ends the text
    WriteText(text);
    ASSERT_TRUE(CIniConfig::Load(m_Path.c_str()));
    EXPECT_EQ(Get("key0"), "0");
    EXPECT_EQ(Get("final"), "yes");
}

TEST_F(IniConfigTest, AFailedSaveReportsFalseAndKeepsTheOldFile)
{
    WriteText("snd_volume\t= 0.1\r\n");
    // Each line, such as key0, a tab, "= ", the value in quotes and the line end, takes 21 bytes.
    // The ten need 210, so the limit of 40 stops the save within the second line.
    for (int i = 0; i < 10; ++i)
        CIniConfig::SetValue(("key" + std::to_string(i)).c_str(), "some value");
    TestFileWriteLimitSet(40); // the disk fills up after 40 bytes
    LogCapture log;
    EXPECT_FALSE(CIniConfig::Save(m_Path.c_str()));
    TestFileWriteLimitClear();
    EXPECT_EQ(log.Count("CIniConfig::Save: failed to write file '" + m_Path + "'"), 1);
    // The old content is untouched because the new text goes to the temporary file first, and that
    // file is removed after the failure.
    EXPECT_EQ(FileText(), "snd_volume\t= 0.1\r\n");
    EXPECT_FALSE(std::filesystem::exists(m_Path + ".tmp"));

    log.Clear();
    // A folder that does not exist fails earlier, when the file is created, and has a log line of
    // its own.
    EXPECT_FALSE(CIniConfig::Save((m_Dir / "no" / "such" / "game.ini").c_str()));
    EXPECT_EQ(log.Count("CIniConfig::Save: failed to create file '"), 1);
}
} // namespace
