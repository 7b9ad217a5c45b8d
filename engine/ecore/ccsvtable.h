#pragma once
// A delimited text table parsed into a grid of cell strings, read by column and row.

#include <cstdint>

class CCsvTable
{
public:
    static const uint32_t MAX_COLUMNS = 32; // a table is refused from this many columns on
    static const uint32_t MAX_ROWS = 32768; // and from this many rows on
    static const int FLOAT_BUFFER_SIZE = 1032;

    CCsvTable(char separator, bool decimalComma);
    virtual ~CCsvTable();
    CCsvTable(const CCsvTable&) = delete;
    CCsvTable& operator=(const CCsvTable&) = delete;

    bool Parse(const char* text, uint32_t length);
    uint32_t GetColumnCount() const { return m_uColumnCount; }
    uint32_t GetRowCount() const { return m_uRowCount; }

    // Copies the cell (without one outer pair of quotes) into out, which holds capacity bytes;
    // false, with out "", outside the table, for a missing cell, a bad quoted cell or a cell that
    // does not fit.
    bool GetCell(uint32_t column, uint32_t row, char* out, int capacity) const;
    bool GetFloat(uint32_t column, uint32_t row, float& out) const;
    bool GetInt(uint32_t column, uint32_t row, int& out) const;

    // False only when the zone could not hold the text (the cell keeps its old text).
    bool SetCell(uint32_t column, uint32_t row, const char* text);
    // False, with an empty table and a log line, when the rows could not be allocated.
    bool SetSize(uint32_t columns, uint32_t rows);
    void Clear();

private:
    char*** m_pppRows; // m_uRowCount rows of MAX_COLUMNS cell pointers
    uint32_t m_uRowCount;
    uint32_t m_uColumnCount;
    char m_cSeparator;
    bool m_bDecimalComma;
};
