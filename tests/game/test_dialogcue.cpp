// The reader of "dialogs.csv" on texts made in each test.
#include "game/dialogcue.h"
#include "support/logcapture.h"
#include "support/zonetest.h"

#include <string>

namespace
{
class DialogCueTest : public ZoneTest
{
protected:
    // The cues are freed before the base fixture tears down, so the table never outlives what
    // ZoneTest set up.
    void TearDown() override
    {
        FreeDialogCues(m_Table);
        ZoneTest::TearDown();
    }
    // Passes the text with its explicit length and hands back the reader's result: the number of
    // cues kept, or -1 when the file is refused.
    int Read(const std::string& text)
    {
        return ReadDialogCues(text.data(), uint32_t(text.size()), "dialogs.csv", m_Table);
    }
    DialogCueTable m_Table;
    LogCapture m_Log;
};

TEST_F(DialogCueTest, RowsBecomeCuesByTheirId)
{
    // The leading byte order mark must not end up in the first id, or the lookup of "loc01_intro"
    // would fail. C3 A9 is the UTF-8 form of U+00E9, and the second row has no fourth cell.
    EXPECT_EQ(Read("\xEF\xBB\xBF"
                   "loc01_intro;varko;Hello \xC3\xA9;loc01_intro2\r\n"
                   "loc01_intro2;tobik;Woof\r\n"),
              2);
    const DialogCue* first = m_Table.Find("loc01_intro");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->speaker, "varko");
    EXPECT_EQ(std::u16string(first->text), u"Hello \u00E9");
    EXPECT_STREQ(first->next, "loc01_intro2");
    const DialogCue* second = m_Table.Find("loc01_intro2");
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->next, ""); // the chain ends here
    EXPECT_FALSE(m_Log.Contains("CVP3DialogSystem"));
}

TEST_F(DialogCueTest, SkippedRowsAndTheFirstOfAnIdWins)
{
    // Of five rows two count: the comment, the empty id and the repeated "a" are dropped without
    // failing the read.
    EXPECT_EQ(Read("a;x;first\n"
                   "#comment;x;not a cue\n"
                   ";x;no id\n"
                   "a;y;second\n"
                   "b;x;kept\n"),
              2);
    EXPECT_EQ(m_Table.Find("#comment"), nullptr);
    EXPECT_EQ(m_Table.Find(""), nullptr);
    ASSERT_NE(m_Table.Find("a"), nullptr);
    EXPECT_EQ(std::u16string(m_Table.Find("a")->text), u"first");
    EXPECT_STREQ(m_Table.Find("a")->speaker, "x");
}

TEST_F(DialogCueTest, LongCellsAreCutWithALineIdsAndTextsKeptWhole)
{
    // Speaker and next keep 31 characters of their 40 and 50, while the id of 100 and the text of
    // 5000 must survive uncut.
    const std::string id(100, 'i');
    const std::string speaker(40, 's');
    const std::string next(50, 'n');
    const std::string text(5000, 't');
    EXPECT_EQ(Read(id + ";" + speaker + ";" + text + ";" + next + "\n"), 1);
    const DialogCue* cue = m_Table.Find(id.c_str());
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(std::string(cue->speaker), speaker.substr(0, 31));
    EXPECT_EQ(std::string(cue->next), next.substr(0, 31));
    EXPECT_EQ(std::u16string(cue->text).size(), text.size());
    // The warning quotes the full name, not the cut one, and comes once per cell.
    EXPECT_EQ(
        m_Log.Count("CVP3DialogSystem::LoadFromCSV: too long speaker name: '" + speaker + "' - truncated"),
        1);
    EXPECT_EQ(
        m_Log.Count("CVP3DialogSystem::LoadFromCSV: too long next phrase name: '" + next + "' - truncated"),
        1);
}

TEST_F(DialogCueTest, UnusableFilesAreRefusedWithALine)
{
    EXPECT_EQ(Read("a;b\nc;d;e\n"), -1); // columns are counted on the first row
    EXPECT_TRUE(m_Log.Contains("CVP3DialogSystem::LoadFromCSV: bad dialog file: 'dialogs.csv'"));
    // Forty separators in one row fail in the parsing itself, so the logged line differs from the
    // one for too few columns.
    std::string tooWide;
    for (int i = 0; i < 40; ++i)
        tooWide += "c;";
    EXPECT_EQ(Read(tooWide), -1);
    EXPECT_TRUE(m_Log.Contains("CVP3DialogSystem::LoadFromCSV: failed to parse file 'dialogs.csv'"));
    // Neither refused read may leave a cue behind.
    EXPECT_EQ(m_Table.First(), nullptr);
}
} // namespace
