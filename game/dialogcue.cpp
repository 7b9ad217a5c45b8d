/*
 * Turns the text of a semicolon-separated dialog file into cues keyed by id, and frees them again.
 * ReadDialogCues copies each usable row into a cue in the caller's table: the id and the line go
 * to zone blocks, the speaker and the next id into fixed fields. The cues then hold the pointers
 * to those blocks, so FreeDialogCues has to run before the table is emptied or dropped.
 */
#include "game/dialogcue.h"

#include "engine/ecore/ccsvtable.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "game/csvtext.h"

namespace
{
const char* const FUNC = "CVP3DialogSystem::LoadFromCSV";
const uint32_t MIN_COLUMNS = 3;

void CopyName(char* out, const char* cell, const char* what)
{
    if (!StrCopyN(out, cell, DialogCue::NAME_SIZE))
        CLog::Print("%s: too long %s name: '%s' - truncated", FUNC, what, cell);
}

char* CopyId(const char* cell)
{
    const uint32_t length = uint32_t(StrLen(cell));
    char* id = static_cast<char*>(ZONE_ALLOC(length + 1));
    if (id)
        MemCopy(id, cell, length + 1);
    return id;
}

WCHAR* CopyText(const char* cell)
{
    // A UTF-8 sequence never gives more units than it has bytes.
    const int capacity = StrLen(cell) + 1;
    // A 3-byte sequence becomes one unit and a 4-byte one becomes two, so a cell of 4 bytes gets 5
    // units, the terminator included.
    WCHAR* text = static_cast<WCHAR*>(ZONE_ALLOC(uint32_t(capacity) * uint32_t(sizeof(WCHAR))));
    if (text)
        Utf8ToUtf16(text, capacity, cell);
    return text;
}
} // namespace

int ReadDialogCues(const char* text, uint32_t size, const char* fileName, DialogCueTable& table)
{
    CCsvTable csv(';', false);
    if (!ParseCsvText(csv, text, size))
    {
        CLog::Print("%s: failed to parse file '%s'", FUNC, fileName);
        return -1;
    }
    if (csv.GetColumnCount() < MIN_COLUMNS)
    {
        CLog::Print("%s: bad dialog file: '%s'", FUNC, fileName);
        return -1;
    }
    // No cell is longer than the text, so every cell is read whole and cut afterwards.
    const int cellSize = int(size + 1);
    char* cell = static_cast<char*>(ZONE_ALLOC(size + 1));
    if (!cell)
        return 0;
    int stored = 0;
    for (uint32_t row = 0; row < csv.GetRowCount(); ++row)
    {
        csv.GetCell(0, row, cell, cellSize);
        // The table may already hold rows of an earlier call, and their ids win over this text
        // too.
        if (cell[0] == 0 || cell[0] == '#' || table.Find(cell))
            continue;
        DialogCue cue;
        // One buffer serves every column, so the id is copied before the next read overwrites it.
        cue.id = CopyId(cell);
        csv.GetCell(1, row, cell, cellSize);
        CopyName(cue.speaker, cell, "speaker");
        csv.GetCell(2, row, cell, cellSize);
        cue.text = CopyText(cell);
        csv.GetCell(3, row, cell, cellSize);
        CopyName(cue.next, cell, "next phrase");
        if (cue.id && cue.text)
            table.Add(cue.id, cue);
        // Looking the id up again shows whether Add stored the cue; repeated ids were skipped
        // above, so a hit is this row.
        if (!cue.id || !cue.text || !table.Find(cue.id))
        {
            // Out of memory: the row is dropped.
            if (cue.id)
                ZONE_FREE(cue.id);
            if (cue.text)
                ZONE_FREE(cue.text);
            continue;
        }
        ++stored;
    }
    ZONE_FREE(cell);
    return stored;
}

void FreeDialogCues(DialogCueTable& table)
{
    // The next node is found through the current key, which lives in the cue: step first.
    DialogCueTable::Node* node = table.First();
    while (node)
    {
        DialogCueTable::Node* next = table.Next(node);
        ZONE_FREE(node->value.id);
        ZONE_FREE(node->value.text);
        node = next;
    }
    table.Clear();
}
