// CSV tables: marking and filling, quoting, limits, typed getters and bounded copies.
#include "engine/ecore/ccsvtable.h"
#include "support/logcapture.h"
#include "support/zonetest.h"

#include <string>

namespace
{
class CsvTableTest : public ZoneTest
{
protected:
    static bool Parse(CCsvTable& t, const std::string& text)
    {
        return t.Parse(text.data(), uint32_t(text.size()));
    }
    // Tells an empty cell, which reads as "", from one that GetCell refuses. A text that does not
    // fit the 256 bytes would show as "<missing>" too.
    static std::string Cell(const CCsvTable& t, uint32_t c, uint32_t r)
    {
        char buf[256];
        return t.GetCell(c, r, buf, sizeof(buf)) ? std::string(buf) : std::string("<missing>");
    }
};

TEST_F(CsvTableTest, ShapesOfTables)
{
    struct Case
    {
        const char* label;
        std::string text;
        uint32_t columns, rows;
    };
    // The expected width follows the first row that is not blank, and a separator at its end adds
    // no column: "a;b;" gives 2 even though the next row has three values. Blank lines are not
    // rows, and a line break inside quotes does not end one. An empty text parses well, as a table
    // of 0 by 0.
    const Case cases[] = {
        {"ragged", "a;b;c\n1;2", 3, 2},
        {"trailing separator", "a;b;\n1;2;3", 2, 2},
        {"crlf and blank lines", "a;b\r\n\r\n\n1;2\r\n\r\n", 2, 2},
        {"leading blank lines", "\r\n\na;b\n1;2\n", 2, 2},
        {"quoted line break", "\"x;\ny\";b\n1;2\n", 2, 2},
        {"empty", "", 0, 0},
        {"single cell", "only", 1, 1},
    };
    for (const Case& c : cases)
    {
        CCsvTable t(';', false);
        EXPECT_TRUE(Parse(t, c.text)) << c.label;
        EXPECT_EQ(t.GetColumnCount(), c.columns) << c.label;
        EXPECT_EQ(t.GetRowCount(), c.rows) << c.label;
    }
}

TEST_F(CsvTableTest, CellsAndQuoting)
{
    CCsvTable t(';', false);
    // Four rows. The second holds a quoted cell with a separator and a line end in it, then an
    // empty cell, and its closing separator leaves column 2 missing. The fourth starts with a pair
    // of quotes, which is an empty cell and not a missing one.
    ASSERT_TRUE(Parse(t, "a;b;c\r\n\"x;\r\ny\";;\r\n1;\"2\"\n\"\";q\n"));
    EXPECT_EQ(t.GetColumnCount(), 3u);
    EXPECT_EQ(Cell(t, 0, 0), "a");
    EXPECT_EQ(Cell(t, 2, 0), "c");
    EXPECT_EQ(Cell(t, 0, 1), "x;\r\ny"); // one cell, unquoted
    EXPECT_EQ(Cell(t, 1, 1), "");        // empty, not missing
    EXPECT_EQ(Cell(t, 2, 1), "<missing>");
    EXPECT_EQ(Cell(t, 1, 2), "2");
    EXPECT_EQ(Cell(t, 2, 2), "<missing>"); // ragged
    EXPECT_EQ(Cell(t, 0, 3), "");
    EXPECT_EQ(Cell(t, 3, 0), "<missing>");
    EXPECT_EQ(Cell(t, 0, 4), "<missing>");
    EXPECT_EQ(t.GetRowCount(), 4u);
    t.SetCell(2, 1, "\"");
    EXPECT_EQ(Cell(t, 2, 1), "<missing>"); // a lone quote is refused
    // A value that opens a quote without closing it is refused as well, so the cell stays missing.
    t.SetCell(2, 1, "\"open");
    EXPECT_EQ(Cell(t, 2, 1), "<missing>");
}

TEST_F(CsvTableTest, AnUnterminatedQuoteSwallowsTheRest)
{
    CCsvTable t(';', false);
    // The quote opened in the second row is never closed, so everything up to the end belongs to
    // it and no further row comes out. The parse still succeeds, with the row "a;b" alone.
    ASSERT_TRUE(Parse(t, "a;b\n\"open;x\ny;z\n"));
    EXPECT_EQ(t.GetRowCount(), 1u);
}

TEST_F(CsvTableTest, LimitsOfColumnsAndRows)
{
    // The texts sit on both sides of each limit: 31 columns pass and 32 do not, 32767 rows pass
    // and 32768 do not. The last separator is popped so that the row ends in a cell.
    std::string cols31, cols32;
    for (int i = 0; i < 31; ++i)
        cols31 += "c;";
    cols31.pop_back();
    cols32 = cols31 + ";c";
    std::string rows32767, rows32768;
    for (int i = 0; i < 32767; ++i)
        rows32767 += "r\n";
    rows32768 = rows32767 + "r\n";

    struct Case
    {
        const std::string* text;
        bool ok;
    };
    const Case cases[] = {{&cols31, true}, {&cols32, false}, {&rows32767, true}, {&rows32768, false}};
    for (const Case& c : cases)
    {
        CCsvTable t(';', false);
        LogCapture log;
        EXPECT_EQ(Parse(t, *c.text), c.ok);
        // A refusal logs one line and leaves no rows behind; a text at the limit logs nothing.
        EXPECT_EQ(log.Count("CCsvTable::Parse: too large data"), c.ok ? 0 : 1);
        if (!c.ok)
        {
            EXPECT_EQ(t.GetRowCount(), 0u);
        }
    }
}

TEST_F(CsvTableTest, NumbersAndDecimalCommas)
{
    CCsvTable t(';', false);
    ASSERT_TRUE(Parse(t, " -2.75;1e3;abc;9999999999;-9999999999;\"7\"\n"));
    // Both start at 1, so a result of 0 shows that the getter stored it.
    float f = 1.0f;
    int n = 1;
    EXPECT_TRUE(t.GetFloat(0, 0, f));
    EXPECT_FLOAT_EQ(f, -2.75f);
    EXPECT_TRUE(t.GetInt(0, 0, n));
    // The fraction is cut towards zero, so -2.75 gives -2 and not -3. The next cell, "1e3", shows
    // that an integer may be written with an exponent.
    EXPECT_EQ(n, -2);
    EXPECT_TRUE(t.GetInt(1, 0, n));
    EXPECT_EQ(n, 1000);
    // Text that is no number still succeeds, with the value 0. False is kept for a cell that
    // cannot be fetched, such as column 9 below, and there the value is set to 0 too.
    EXPECT_TRUE(t.GetFloat(2, 0, f));
    EXPECT_EQ(f, 0.0f);
    // Beyond the range of int: the nearest end, not an undefined conversion.
    EXPECT_TRUE(t.GetInt(3, 0, n));
    EXPECT_EQ(n, 2147483647);
    EXPECT_TRUE(t.GetInt(4, 0, n));
    EXPECT_EQ(n, -2147483647 - 1);
    EXPECT_TRUE(t.GetInt(5, 0, n));
    EXPECT_EQ(n, 7);
    EXPECT_FALSE(t.GetFloat(9, 0, f));
    EXPECT_EQ(f, 0.0f);

    // With the second argument true, a comma is read as the decimal point, so "1,5" gives 1.5.
    CCsvTable comma(';', true);
    ASSERT_TRUE(Parse(comma, "1,5\n"));
    EXPECT_TRUE(comma.GetFloat(0, 0, f));
    EXPECT_FLOAT_EQ(f, 1.5f);
}

TEST_F(CsvTableTest, CopiesNeverPassTheCallersCapacity)
{
    std::string longCell(10000, 'L'); // longer than any collecting buffer
    CCsvTable t(';', false);
    ASSERT_TRUE(Parse(t, "short;" + longCell + "\n"));
    // Exactly the five letters of "short" and a terminator.
    char small[6];
    EXPECT_TRUE(t.GetCell(0, 0, small, sizeof(small)));
    EXPECT_STREQ(small, "short");
    LogCapture log;
    // One byte less than needed: nothing is cut to fit; the call fails and the buffer becomes an
    // empty string.
    EXPECT_FALSE(t.GetCell(0, 0, small, 5)); // needs 6 bytes with its terminator
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(t.GetCell(1, 0, small, sizeof(small)));
    EXPECT_EQ(log.Count("CCsvTable::GetCell: cell (1, 0) does not fit 6 bytes"), 1);
    float f = 0;
    EXPECT_FALSE(t.GetFloat(1, 0, f)); // longer than the number buffer

    // The 10000 characters and their terminator fit exactly.
    std::string big(10001, 0);
    EXPECT_TRUE(t.GetCell(1, 0, big.data(), int(big.size())));
    EXPECT_EQ(std::string(big.c_str()), longCell);
}

TEST_F(CsvTableTest, ATableThatDoesNotFitTheZoneIsRefusedWhole)
{
    std::string text;
    for (int r = 0; r < 12; r++)
        text += "key" + std::to_string(r) + ";value " + std::to_string(r) + "\n";
    // Whatever room the zone has left, the parse gives every cell or fails with an empty table.
    bool refused = false, whole = false;
    // The room grows by 16 bytes a step until the whole table fits for the first time, so the
    // parse runs out of memory at many different points on the way.
    for (uint32_t room = 0; room < 8192 && !whole; room += 16)
    {
        SCOPED_TRACE(room);
        void* filler = LeaveRoom(room);
        CCsvTable t(';', false);
        LogCapture log;
        if (Parse(t, text))
        {
            ASSERT_EQ(t.GetRowCount(), 12u);
            for (uint32_t r = 0; r < 12; r++)
                ASSERT_EQ(Cell(t, 1, r), "value " + std::to_string(r));
            whole = true;
        }
        else
        {
            EXPECT_EQ(t.GetRowCount(), 0u);
            EXPECT_EQ(t.GetColumnCount(), 0u);
            EXPECT_FALSE(log.Lines().empty()) << "a refusal is logged";
            refused = true;
        }
        // The table gives its cells back before the filler is freed, so the next step starts from
        // the same zone.
        t.Clear();
        if (filler)
            ZONE_FREE(filler);
    }
    // Both outcomes must have occurred; a loop that saw just one would prove nothing about the
    // other.
    EXPECT_TRUE(refused);
    EXPECT_TRUE(whole);
}

TEST_F(CsvTableTest, SetCellReusesOrGrowsAndIgnoresOutside)
{
    CCsvTable t(';', false);
    t.SetSize(2, 2);
    t.SetCell(0, 0, "long text");
    // A shorter value must replace the longer one whole, with nothing of "long text" left behind
    // it.
    t.SetCell(0, 0, "short");
    EXPECT_EQ(Cell(t, 0, 0), "short");
    t.SetCell(0, 0, "much longer text than before");
    EXPECT_EQ(Cell(t, 0, 0), "much longer text than before");
    // In a table of 2 by 2 the index 2 is already outside, in either direction. Such a call
    // changes nothing, and a cell that was not set stays missing.
    t.SetCell(2, 0, "outside");
    t.SetCell(0, 2, "outside");
    EXPECT_EQ(Cell(t, 1, 1), "<missing>");
    t.Clear();
    EXPECT_EQ(t.GetRowCount(), 0u);
    EXPECT_EQ(Cell(t, 0, 0), "<missing>");
}
} // namespace
