/*
 * Checks the path from a font's symbol text to its glyph table. The text is parsed into a table
 * whose space-separated groups are numbered from 0; a group takes the sheet frame whose name
 * carries its number, which gives pairs of character and frame. From the pairs come the
 * code-to-frame table, the height and the average width. Table and Resolve write their input as
 * file bytes first, so the parsers are exercised along the way.
 */
#include "engine/graphics/sheetfile.h"
#include "engine/graphics/symboltable.h"
#include "support/logcapture.h"
#include "support/zonetest.h"
#include "tools/lib/sheetwriter.h"
#include "tools/lib/symwriter.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using vp3tools::FontFrameName;

namespace
{
SymbolTable Table(const std::u16string& text)
{
    std::vector<uint8_t> bytes = vp3tools::WriteSymbolTable(text);
    SymbolTable t;
    ParseSymbolTable(bytes.data(), uint32_t(bytes.size()), &t);
    return t;
}

class FontGlyphsTest : public ZoneTest
{
protected:
    // Parses a sheet of the given frame names (frame i is 10 + i texels wide, 20 + i high) and resolves the
    // table.
    bool Resolve(const std::u16string& text, const std::vector<std::string>& names)
    {
        vp3tools::SheetDesc d;
        for (size_t i = 0; i < names.size(); i++)
            d.frames.push_back({uint16_t(i * 16), 0, uint16_t(10 + i), uint16_t(20 + i), names[i]});
        std::vector<uint8_t> bytes = vp3tools::WriteSheet(d);
        // Resolve may run several times in a test, so the sheet of the last call is freed before
        // the new one is parsed.
        FreeSheetFile(&m_Sheet);
        if (!ParseSheetFile(bytes.data(), uint32_t(bytes.size()), SHEET_READ_NAMES, "CFont::Create", "f.dat",
                            &m_Sheet))
            return false;
        SymbolTable t = Table(text);
        return ResolveFontGlyphs(t, m_Sheet.frameNames, m_Sheet.frameCount, m_Pairs, &m_PairCount);
    }
    void TearDown() override
    {
        FreeSheetFile(&m_Sheet);
        ZoneTest::TearDown();
    }

    SheetFile m_Sheet = {};
    // A character that occurs twice takes two pairs, so the array is sized by the table's units,
    // not by distinct codes.
    FontGlyphPair m_Pairs[SYMBOL_TABLE_UNITS];
    uint32_t m_PairCount = 0;
    // Starts as zeros, and 0 is a valid frame, so an unmapped code reads FONT_NO_GLYPH only if the
    // fill writes it.
    std::vector<uint16_t> m_Glyphs = std::vector<uint16_t>(FONT_GLYPH_TABLE_SIZE);
};
} // namespace

TEST(SymbolTable, ReadsAtMost511UnitsAndAnOddByte)
{
    LogCapture log;
    std::vector<uint8_t> big = vp3tools::WriteSymbolTable(std::u16string(600, u'x'));
    SymbolTable t;
    ParseSymbolTable(big.data(), uint32_t(big.size()), &t);
    EXPECT_EQ(t.length, 511u);
    // Unit 511 stays 0 and ends the text, which is why 600 units are cut to 511.
    EXPECT_EQ(t.units[511], 0);
    std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         std::string("CFont_LoadSymbolTable: too many symbols in symbol table")),
              1);

    log.Clear();
    // Three bytes make two units: 'A' in full, then the lone 'B' as a low byte with a zero high
    // byte.
    const uint8_t odd[] = {'A', 0, 'B'};
    ParseSymbolTable(odd, 3, &t);
    EXPECT_EQ(t.length, 2u);
    EXPECT_EQ(t.units[1], u'B');
    EXPECT_TRUE(log.Lines().empty());
}

TEST(SymbolTable, GroupsAreRunsBetweenSpaces)
{
    struct Case
    {
        std::u16string text;
        uint32_t groups, characters;
    } cases[] = {
        {u"A B C", 3, 3}, {u"  AB   C D  ", 3, 4}, {u"", 0, 0},
        {u"   ", 0, 0},   {u"\uFEFFA B", 2, 3},    {u"xyz", 1, 3},
    };
    for (const Case& c : cases)
    {
        // No case expects 99, so a count left unwritten shows up, also for the empty text.
        uint32_t characters = 99;
        EXPECT_EQ(CountSymbolGroups(Table(c.text), &characters), c.groups);
        EXPECT_EQ(characters, c.characters);
    }
}

TEST(SymbolTable, FrameNamesCarryTheirGroupNumber)
{
    // Leading spaces and a sign are read, digits stop at the first other character, no digits give
    // 0, and values out of range clamp to the int limits. Both refused names are only four
    // characters long.
    struct Case
    {
        std::string name;
        bool ok;
        int32_t group;
    } cases[] = {
        {"0007.tga", true, 7},
        {"  -3.tga", true, -3},
        {"+5.dds", true, 5},
        {"12ab.tga", true, 12},
        {"x.tga", true, 0},
        {"abcd", false, 0},
        {"7.tg", false, 0},
        {"99999999999.tga", true, INT_MAX},
        {"-99999999999.tga", true, INT_MIN},
    };
    for (const Case& c : cases)
    {
        char field[SHEET_FRAME_NAME_SIZE] = {};
        c.name.copy(field, sizeof(field));
        int32_t group = 1234;
        EXPECT_EQ(ParseFontFrameGroup(field, sizeof(field), &group), c.ok) << c.name;
        if (c.ok)
        {
            EXPECT_EQ(group, c.group) << c.name;
        }
    }
    // A full field without a terminator is read within the field.
    char full[SHEET_FRAME_NAME_SIZE];
    // copy adds no terminator, so nothing inside the field stops the digits.
    std::string(64, '1').copy(full, 64);
    int32_t group;
    ASSERT_TRUE(ParseFontFrameGroup(full, sizeof(full), &group));
    EXPECT_EQ(group, INT_MAX);
}

TEST_F(FontGlyphsTest, EachGroupDrawsTheLowestFrameOfItsNumber)
{
    // Frames named 1 then 0: A draws frame 1, B frame 0, whatever their order in the file.
    ASSERT_TRUE(Resolve(u"A B", {FontFrameName(1), FontFrameName(0)}));
    ASSERT_EQ(m_PairCount, 2u);
    EXPECT_EQ(m_Pairs[0].code, u'A');
    EXPECT_EQ(m_Pairs[0].frame, 1);
    EXPECT_EQ(m_Pairs[1].frame, 0);
    // Two frames of group 0: the lower one.
    ASSERT_TRUE(Resolve(u"Qq", {FontFrameName(1), FontFrameName(0), FontFrameName(0)}));
    // Both characters are in group 0, and frames 1 and 2 are both named for it; the lower index
    // wins.
    EXPECT_EQ(m_Pairs[0].frame, 1);
    EXPECT_EQ(m_Pairs[1].frame, 1);
}

TEST_F(FontGlyphsTest, UnusableTablesAndSheets)
{
    // A name's number must be below the frame count even if no group uses it: "A" needs only group
    // 0, yet a frame named for 2 in a sheet of two fails the whole call.
    struct Case
    {
        const char* what;
        std::u16string text;
        std::vector<std::string> names;
    } cases[] = {
        {"three groups, two frames", u"A B C", {FontFrameName(0), FontFrameName(1)}},
        {"a group number not below the frame count", u"A", {FontFrameName(0), FontFrameName(2)}},
        {"a short frame name", u"A", {FontFrameName(0), "1.tg"}},
        {"a group without a frame", u"A B", {FontFrameName(0), FontFrameName(0)}},
        {"no characters", u"   ", {FontFrameName(0)}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Resolve(c.text, c.names)) << c.what;
    // A negative number is valid and never matches a group.
    EXPECT_TRUE(Resolve(u"A", {FontFrameName(0), "-1.tga"}));
}

TEST_F(FontGlyphsTest, GlyphTableHeightAndAverageWidth)
{
    // Groups: "ba" -> frame 2, "c" -> frame 0, "a" again -> frame 1 (the later pair wins).
    ASSERT_TRUE(Resolve(u"ba c a", {FontFrameName(1), FontFrameName(2), FontFrameName(0)}));
    uint32_t height = 0, average = 0;
    FillFontGlyphTable(m_Pairs, m_PairCount, m_Sheet.frames, m_Glyphs.data(), &height, &average);
    EXPECT_EQ(m_Glyphs[u'b'], 2);
    EXPECT_EQ(m_Glyphs[u'c'], 0);
    EXPECT_EQ(m_Glyphs[u'a'], 1);
    EXPECT_EQ(m_Glyphs[u'd'], FONT_NO_GLYPH);
    // Frame 1 is 20 + 1 high. Had the first pair for 'a' stayed, it would be frame 2 and 22.
    EXPECT_EQ(height, 21u) << "the frame of the lowest code, 'a'";
    // 45 / 4 in whole numbers is 11; both pairs of 'a' count, 12 for frame 2 and 11 for frame 1.
    EXPECT_EQ(average, (12u + 12 + 10 + 11) / 4) << "per character: b, a, c, a";
}
