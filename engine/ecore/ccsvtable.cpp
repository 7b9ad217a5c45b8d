/*
 * Parses delimited text into a grid of separately allocated cell strings. Parse copies the text
 * and runs over it twice: the first pass marks cell and row ends and counts columns and rows, then
 * SetSize allocates the row arrays and the second pass hands each run of text to SetCell. Reading
 * goes the other way: GetInt uses GetFloat, which uses GetCell, and that strips the outer quotes
 * only at this point, so the grid holds quoted cells as they were written. Clear releases the
 * whole grid and comes first in both Parse and SetSize, so a failed call leaves no old rows
 * behind.
 */
#include "engine/ecore/ccsvtable.h"
#include "engine/ecore/ciniconfig.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"

namespace
{
// Marks of the parse, kept beside the text so that no data byte can be mistaken for one.
enum : uint8_t
{
    MARK_DATA = 0,
    MARK_CELL_END = 1,
    MARK_ROW_END = 2
};
} // namespace

CCsvTable::CCsvTable(char separator, bool decimalComma)
    : m_pppRows(nullptr), m_uRowCount(0), m_uColumnCount(0), m_cSeparator(separator),
      m_bDecimalComma(decimalComma)
{
}

CCsvTable::~CCsvTable()
{
    Clear();
}

// Copes with a half-built grid: SetSize zeroes each pointer array as soon as it has it, so a null
// row or cell here means that nothing was allocated for it. The members are reset at the end,
// which makes a second call harmless.
void CCsvTable::Clear()
{
    if (m_pppRows)
    {
        for (uint32_t r = 0; r < m_uRowCount; ++r)
        {
            if (!m_pppRows[r])
                continue;
            // Every row array has MAX_COLUMNS slots whatever the column count is, so the loop
            // covers them all.
            for (uint32_t c = 0; c < MAX_COLUMNS; ++c)
                if (m_pppRows[r][c])
                    ZONE_FREE(m_pppRows[r][c]);
            ZONE_FREE(m_pppRows[r]);
        }
        ZONE_FREE(m_pppRows);
    }
    m_pppRows = nullptr;
    m_uRowCount = 0;
    m_uColumnCount = 0;
}

// Drops the old contents even when the new size is then refused. With MAX_COLUMNS at 32 the widest
// table has 31 columns, and with MAX_ROWS at 32768 the longest has 32767 rows. Cells start as
// null, which GetCell reports as missing.
bool CCsvTable::SetSize(uint32_t columns, uint32_t rows)
{
    Clear();
    if (columns >= MAX_COLUMNS || rows >= MAX_ROWS)
        return false;
    if (rows > 0)
    {
        m_pppRows = static_cast<char***>(ZONE_ALLOC(rows * sizeof(char**)));
        if (!m_pppRows)
        {
            CLog::Print("%s: failed to allocate %u rows", "CCsvTable::SetSize", rows);
            return false;
        }
        MemSet(m_pppRows, 0, rows * sizeof(char**));
        m_uRowCount = rows; // so that Clear frees what was taken
        for (uint32_t r = 0; r < rows; ++r)
        {
            m_pppRows[r] = static_cast<char**>(ZONE_ALLOC(MAX_COLUMNS * sizeof(char*)));
            if (!m_pppRows[r])
            {
                Clear();
                CLog::Print("%s: failed to allocate %u rows", "CCsvTable::SetSize", rows);
                return false;
            }
            MemSet(m_pppRows[r], 0, MAX_COLUMNS * sizeof(char*));
        }
    }
    m_uColumnCount = columns;
    m_uRowCount = rows;
    return true;
}

// A position outside the table is ignored and still returns true. Parse relies on this: cells
// beyond the width of the first non-empty row are dropped without ending the parse. A null text is
// stored as "".
bool CCsvTable::SetCell(uint32_t column, uint32_t row, const char* text)
{
    if (column >= m_uColumnCount || row >= m_uRowCount || !m_pppRows[row])
        return true;
    if (!text)
        text = "";
    char*& cell = m_pppRows[row][column];
    int length = StrLen(text);
    // The old block is reused when its present text is at least as long as the new one. The test
    // knows the text length, not the block size: after "abcdef" is replaced by "ab", storing
    // "abcd" allocates again.
    if (!cell || StrLen(cell) < length)
    {
        char* grown = static_cast<char*>(ZONE_ALLOC(uint32_t(length) + 1));
        if (!grown)
            return false;
        // The old text is freed only once the new block exists, so a failed allocation leaves the
        // cell as it was.
        if (cell)
            ZONE_FREE(cell);
        cell = grown;
    }
    MemCopy(cell, text, uint32_t(length));
    cell[length] = 0;
    return true;
}

bool CCsvTable::GetCell(uint32_t column, uint32_t row, char* out, int capacity) const
{
    if (!out || capacity <= 0)
        return false;
    out[0] = 0;
    if (column >= m_uColumnCount || row >= m_uRowCount || !m_pppRows[row] || !m_pppRows[row][column])
        return false;
    const char* cell = m_pppRows[row][column];
    int length = StrLen(cell);
    // A cell that opens with a quote must also close with one: "\"ab\"" gives ab, two quotes alone
    // give an empty text, and a single quote is refused. Quotes further inside are copied
    // unchanged.
    if (cell[0] == '"')
    {
        if (length < 2 || cell[length - 1] != '"')
            return false;
        ++cell;
        length -= 2;
    }
    // Equality is refused too, because the terminator needs a byte of its own.
    if (length >= capacity)
    {
        CLog::Print("%s: cell (%u, %u) does not fit %i bytes", "CCsvTable::GetCell", column, row, capacity);
        return false;
    }
    MemCopy(out, cell, uint32_t(length));
    out[length] = 0;
    return true;
}

// True means that the cell could be read, not that it held a number: ParseFloat gives 0 for text
// such as "abc". With the decimal comma set, "1,5" becomes "1.5" before parsing.
bool CCsvTable::GetFloat(uint32_t column, uint32_t row, float& out) const
{
    out = 0.0f;
    char text[FLOAT_BUFFER_SIZE];
    if (!GetCell(column, row, text, FLOAT_BUFFER_SIZE))
        return false;
    if (m_bDecimalComma)
        for (char* p = text; *p; ++p)
            if (*p == ',')
                *p = '.';
    out = CIniConfig::ParseFloat(text);
    return true;
}

// Goes through float, so whole numbers are exact only up to 16777216 in size. Fractions are cut:
// -2.7 gives -2. When the cell cannot be read, out is 0 and the result false.
bool CCsvTable::GetInt(uint32_t column, uint32_t row, int& out) const
{
    float f = 0.0f;
    bool ok = GetFloat(column, row, f);
    // Truncated towards zero; beyond the range of int the nearest end.
    if (!(f == f))
        out = 0;
    else if (f >= 2147483648.0f)
        out = 2147483647;
    else if (f <= -2147483648.0f)
        out = -2147483647 - 1;
    else
        out = int(f);
    return ok;
}

// With ';' as separator, "a;b\r\nc" gives 2 columns and 2 rows: a and b, then c and a missing
// cell. An empty text succeeds with an empty table. On failure the table is empty.
bool CCsvTable::Parse(const char* text, uint32_t length)
{
    Clear();
    if (!text && length)
        return false;
    // Keeps length + 1 from wrapping and every cell length within the int that SetCell works with.
    if (length >= 0x7FFFFFFFu)
    {
        CLog::Print("%s: too large data", "CCsvTable::Parse");
        return false;
    }
    char* copy = static_cast<char*>(ZONE_ALLOC(length + 1));
    uint8_t* marks = static_cast<uint8_t*>(ZONE_ALLOC(length + 1));
    if (!copy || !marks)
    {
        if (copy)
            ZONE_FREE(copy);
        if (marks)
            ZONE_FREE(marks);
        CLog::Print("%s: failed to allocate %u bytes", "CCsvTable::Parse", length + 1);
        return false;
    }
    MemCopy(copy, text, length);
    // The added line end closes a last row that has none of its own, which is why both passes run
    // up to and including index length.
    copy[length] = '\n';

    // Marking pass: cell and row ends; the column count comes from the first non-empty row.
    bool inQuotes = false, rowEmpty = true, lastWasSeparator = false;
    uint32_t rows = 0, columns = 0;
    for (uint32_t i = 0; i <= length; ++i)
    {
        char c = copy[i];
        marks[i] = MARK_DATA;
        // Within quotes, separators and line ends are plain data. A doubled quote closes and
        // reopens at once, so the state after it is still quoted.
        if (inQuotes)
        {
            if (c == '"')
                inQuotes = false;
            rowEmpty = false;
            lastWasSeparator = false;
        }
        else if (c == '\r' || c == '\n')
        {
            marks[i] = MARK_ROW_END;
            // The last cell of the first non-empty row has no separator after it and is counted
            // here. A trailing separator adds no column: "a;b" and "a;b;" both give 2.
            if (rows == 0 && !rowEmpty && !lastWasSeparator)
                ++columns;
            // Empty lines make no row. This also covers "\r\n", where '\n' ends an empty line
            // right after '\r'.
            if (!rowEmpty)
                ++rows;
            rowEmpty = true;
            lastWasSeparator = false;
        }
        else if (c == m_cSeparator)
        {
            marks[i] = MARK_CELL_END;
            if (rows == 0)
                ++columns;
            rowEmpty = false;
            lastWasSeparator = true;
        }
        else
        {
            if (c == '"')
                inQuotes = true;
            rowEmpty = false;
            lastWasSeparator = false;
        }
    }

    if (columns >= MAX_COLUMNS || rows >= MAX_ROWS)
    {
        CLog::Print("%s: too large data", "CCsvTable::Parse");
        ZONE_FREE(copy);
        ZONE_FREE(marks);
        return false;
    }
    bool filled = SetSize(columns, rows);

    // Filling pass: a cell's text is the run of data bytes before its end mark, terminated in
    // place (the mark's byte is not data), so no collecting buffer can overflow.
    uint32_t column = 0, row = 0, start = 0;
    bool previousWasRowEnd = true; // the text starts as if after a line end
    for (uint32_t i = 0; i <= length && filled; ++i)
    {
        if (marks[i] == MARK_CELL_END)
        {
            copy[i] = 0;
            filled = SetCell(column, row, copy + start);
            ++column;
            start = i + 1;
            previousWasRowEnd = false;
        }
        else if (marks[i] == MARK_ROW_END)
        {
            // An empty cell at the end of a row is left null and reads as missing, while an empty
            // cell before a separator is stored as "" and reads successfully.
            if (i > start)
            {
                copy[i] = 0;
                filled = SetCell(column, row, copy + start);
            }
            // Steps under the same condition by which the marking pass counted a row, so both
            // passes agree on row numbers.
            if (!previousWasRowEnd)
            {
                ++row;
                column = 0;
            }
            start = i + 1;
            previousWasRowEnd = true;
        }
        else
            previousWasRowEnd = false;
    }

    ZONE_FREE(copy);
    ZONE_FREE(marks);
    if (!filled)
    {
        // Half a table would read as cells that are missing: none at all.
        Clear();
        CLog::Print("%s: not enough memory for the table", "CCsvTable::Parse");
        return false;
    }
    return true;
}
