#pragma once
// One row of a location's inventory item table ("<scene>_inv_items.csv"), and the reader of
// that table. The row's index is the item's index in the item sprite sheet.

#include "platform/wintypes.h"

#include <cstdint>

struct InventoryItemRecord
{
    static const int NAME_SIZE = 32;
    static const int TITLE_SIZE = 32;

    char name[NAME_SIZE];
    WCHAR title[TITLE_SIZE];
    int32_t pieceCount;
};

// The records of the table text, one per row in file order, in one zone block (null for none);
// the count is 0 when the text holds no rows or cannot be parsed.
InventoryItemRecord* ReadInventoryItemTable(const char* text, uint32_t size, uint32_t& count);
