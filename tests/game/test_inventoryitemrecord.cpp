// The reader of a location's inventory item table on texts made in each test.
#include "engine/ecore/cmemmanager.h"
#include "game/inventoryitemrecord.h"
#include "support/logcapture.h"
#include "support/zonetest.h"

#include <string>
#include <vector>

namespace
{
// An owned copy of one record, so a test can still compare the fields after Read has freed the
// array.
struct Row
{
    std::string name;
    int32_t pieces;
    std::u16string title;
};

class ItemTableTest : public ZoneTest
{
protected:
    // Parses the text, copies the records out and frees the array with ZONE_FREE, since the reader
    // hands ownership to its caller. Null has to go together with a count of zero.
    std::vector<Row> Read(const std::string& text)
    {
        // A junk start value: the reader must set the count even when it returns null, or the loop
        // would index 99 absent records.
        uint32_t count = 99;
        InventoryItemRecord* records = ReadInventoryItemTable(text.data(), uint32_t(text.size()), count);
        std::vector<Row> rows;
        for (uint32_t i = 0; i < count; ++i)
            rows.push_back({records[i].name, records[i].pieceCount, records[i].title});
        if (records)
            ZONE_FREE(records);
        EXPECT_EQ(records == nullptr, count == 0);
        return rows;
    }
};

TEST_F(ItemTableTest, EveryRowIsAnItemInFileOrder)
{
    // The first two rows end in CR LF and the last in a bare LF, so both line ends are covered.
    const std::vector<Row> rows = Read("ballon;1;Air balloon\r\n"
                                       "domkrat;8;Jack\r\n"
                                       "kluch;1;Cl\xC3\xA9 \xE2\x82\xAC\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "ballon");
    EXPECT_EQ(rows[0].pieces, 1);
    EXPECT_EQ(rows[0].title, u"Air balloon");
    EXPECT_EQ(rows[1].name, "domkrat");
    EXPECT_EQ(rows[1].pieces, 8);
    EXPECT_EQ(rows[2].title, u"Cl\u00E9 \u20AC"); // UTF-8 becomes UTF-16
}

TEST_F(ItemTableTest, CellRules)
{
    struct Case
    {
        const char* text;
        Row row;
    };
    // None of these texts ends with a line break, so the last row must count without one.
    const Case cases[] = {
        {"\xEF\xBB\xBF"
         "a;2;b",
         {"a", 2, u"b"}},            // the byte order mark is skipped
        {"a;2.9;b", {"a", 2, u"b"}}, // truncated toward zero
        {"a;-1.5;b", {"a", -1, u"b"}},
        {"a;many;b", {"a", 0, u"b"}}, // not a number
        {"a", {"a", 0, u""}},         // missing cells
        {"a;;", {"a", 0, u""}},
        {";3;nameless", {"", 3, u"nameless"}},
        {"\"q;x\";1;\"t\"", {"q;x", 1, u"t"}}, // quoted cells
    };
    for (const Case& c : cases)
    {
        const std::vector<Row> rows = Read(c.text);
        ASSERT_EQ(rows.size(), 1u) << c.text;
        EXPECT_EQ(rows[0].name, c.row.name) << c.text;
        EXPECT_EQ(rows[0].pieces, c.row.pieces) << c.text;
        EXPECT_EQ(rows[0].title, c.row.title) << c.text;
    }
}

TEST_F(ItemTableTest, LongCellsAreCutNotDropped)
{
    const std::string name(40, 'n');
    // 30 + 3 * 2 = 36 bytes but 33 UTF-16 units. The limit of 31 counts units after conversion,
    // which leaves room for one whole accented letter.
    const std::string title = std::string(30, 't') + "\xC3\xA9\xC3\xA9\xC3\xA9"; // 33 units
    const std::vector<Row> rows = Read(name + ";1;" + title + "\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, std::string(31, 'n'));
    EXPECT_EQ(rows[0].title, std::u16string(30, u't') + u"\u00E9");
}

TEST_F(ItemTableTest, NothingToReadGivesNoRecords)
{
    // 40 separators make one row of 41 cells, which is refused whole instead of giving a record
    // from its first three.
    std::string tooWide;
    for (int i = 0; i < 40; ++i)
        tooWide += "c;";
    for (const std::string& text : {std::string(), std::string("\r\n\r\n"), tooWide})
        EXPECT_TRUE(Read(text).empty()) << text;
}
} // namespace
