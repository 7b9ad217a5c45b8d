/*
 * Parses a semicolon-separated item table into one zone block of fixed-size records. The block
 * passes to the caller, who frees it as a whole.
 */
#include "game/inventoryitemrecord.h"

#include "engine/ecore/ccsvtable.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "game/csvtext.h"

InventoryItemRecord* ReadInventoryItemTable(const char* text, uint32_t size, uint32_t& count)
{
    // Zeroed first and set only once every record is filled, so each early return leaves a count
    // that matches its null result.
    count = 0;
    CCsvTable table(';', false);
    ParseCsvText(table, text, size); // an unparsable text gives no rows
    const uint32_t rows = table.GetRowCount();
    if (rows == 0)
        return nullptr;
    auto* records =
        static_cast<InventoryItemRecord*>(ZONE_ALLOC(rows * uint32_t(sizeof(InventoryItemRecord))));
    // No cell is longer than the text: read whole, then cut to the fields.
    char* cell = static_cast<char*>(ZONE_ALLOC(size + 1));
    // Either allocation can fail alone, so the one that succeeded is given back.
    if (!records || !cell)
    {
        if (records)
            ZONE_FREE(records);
        if (cell)
            ZONE_FREE(cell);
        return nullptr;
    }
    for (uint32_t row = 0; row < rows; ++row)
    {
        InventoryItemRecord& r = records[row];
        table.GetCell(0, row, cell, int(size + 1));
        StrCopyN(r.name, cell, InventoryItemRecord::NAME_SIZE);
        // Starts at 0 in each row, so no count carries over from the row before.
        int pieces = 0;
        table.GetInt(1, row, pieces);
        r.pieceCount = pieces;
        table.GetCell(2, row, cell, int(size + 1));
        Utf8ToUtf16(r.title, InventoryItemRecord::TITLE_SIZE, cell);
    }
    ZONE_FREE(cell);
    count = rows;
    return records;
}
