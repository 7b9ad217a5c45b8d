/*
 * Loads a semicolon-separated text file into a hash table and serves its texts by key. Initialize
 * reads the whole file into memory, parses it and makes one heap entry per usable row: column 0 is
 * the key, column 1 the text, converted from UTF-8 to UTF-16 with its backslash escapes resolved.
 * The table refers to the key inside each entry, so an entry has to stay allocated until Clear,
 * and a text returned by Get is valid only until then.
 */
#include "game/cvp3localizer.h"

#include "engine/ecore/ccsvtable.h"
#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"

const WCHAR* const CVP3Localizer::NOT_TRANSLATED = u"< NOT TRANSLATED >";

TStringHash<LocalizedEntry*, 1024> CVP3Localizer::s_Table;

// Adds to what the table already holds. An unreadable file leaves earlier entries alone, while one
// that fails to parse or has fewer than two columns clears them too.
bool CVP3Localizer::Initialize(const char* fileName)
{
    static const char* const FUNC = "CVP3Localizer::Initialize";
    CFile* file = CFileSystem::FindFile(fileName);
    if (!file || file->GetSize() < 0 || !file->Open())
    {
        CLog::Print("%s: failed to load file '%s'", FUNC, fileName);
        return false;
    }
    uint32_t size = uint32_t(file->GetSize());
    // One spare byte so an empty file still gets a block, and so any cell fits the cell buffer.
    char* data = static_cast<char*>(ZONE_ALLOC(size + 1));
    bool read = data && file->Read(data, size);
    file->Close();
    if (!read)
    {
        if (data)
            ZONE_FREE(data);
        CLog::Print("%s: failed to load file '%s'", FUNC, fileName);
        return false;
    }
    data[size] = 0;

    CCsvTable table(';', false);
    bool parsed;
    // The UTF-8 byte order mark is skipped, otherwise its three bytes would become part of the
    // first key.
    if (size > 3 && uint8_t(data[0]) == 0xEF && uint8_t(data[1]) == 0xBB && uint8_t(data[2]) == 0xBF)
        parsed = table.Parse(data + 3, size - 3);
    else
        parsed = table.Parse(data, size);
    ZONE_FREE(data);

    if (!parsed)
    {
        CLog::Print("%s: failed to parse file '%s'", FUNC, fileName);
        Clear();
        return false;
    }
    if (table.GetColumnCount() < 2)
    {
        CLog::Print("%s: file '%s' has too few columns", FUNC, fileName);
        Clear();
        return false;
    }

    // No cell is longer than the file, so a cell never fails to fit; it is cut afterwards.
    int cellSize = int(size + 1);
    char* cell = static_cast<char*>(ZONE_ALLOC(size + 1));
    if (!cell)
    {
        CLog::Print("%s: failed to load file '%s'", FUNC, fileName);
        return false;
    }
    for (uint32_t row = 0; row < table.GetRowCount(); ++row)
    {
        table.GetCell(0, row, cell, cellSize);
        // The key is cut before the lookup, so duplicates are judged by the form that is stored.
        // The first row with a key wins.
        if (StrLen(cell) > LocalizedEntry::KEY_SIZE - 1)
            cell[LocalizedEntry::KEY_SIZE - 1] = 0;
        if (!cell[0] || s_Table.Find(cell))
            continue;

        LocalizedEntry* entry = static_cast<LocalizedEntry*>(ZONE_ALLOC(sizeof(LocalizedEntry)));
        if (!entry)
            break;
        StrCopy(entry->key, cell);

        table.GetCell(1, row, cell, cellSize);
        // 511 bytes of UTF-8 never give more than 511 UTF-16 units, so the converted text and its
        // NUL fit the entry.
        if (StrLen(cell) > LocalizedEntry::TEXT_SIZE - 1)
            cell[LocalizedEntry::TEXT_SIZE - 1] = 0;
        Utf8ToUtf16(entry->text, LocalizedEntry::TEXT_SIZE, cell);
        ResolveEscapes(entry->text);
        s_Table.Add(entry->key, entry);
        if (!s_Table.Find(entry->key))
            ZONE_FREE(entry); // the table could not take it
    }
    ZONE_FREE(cell);
    return true;
}

// Works in place, as each escape shrinks from two units to one. A lone backslash at the end stays.
void CVP3Localizer::ResolveEscapes(WCHAR* text)
{
    int length = WStrLen(text);
    for (int i = 0; i < length - 1; ++i)
    {
        if (text[i] != u'\\')
            continue;
        WCHAR result;
        switch (text[i + 1])
        {
        case u'\\':
            result = u'\\';
            break;
        case u'n':
            result = 0x0A;
            break;
        case u'r':
            result = 0x0D;
            break;
        case u't':
            result = 0x09;
            break;
        default:
            continue; // both units stay
        }
        // The loop moves on past the result, so a resolved backslash never starts another escape:
        // two backslashes and an n become one backslash and an n, not a line feed.
        text[i] = result;
        for (int k = i + 1; k < length; ++k) // moves the NUL down too
            text[k] = text[k + 1];
        --length;
    }
}

const WCHAR* CVP3Localizer::Get(const char* key)
{
    if (!key)
        return NOT_TRANSLATED;
    LocalizedEntry** entry = s_Table.Find(key);
    return entry ? (*entry)->text : NOT_TRANSLATED;
}

void CVP3Localizer::Clear()
{
    // The next node is found through the current key, which lives in the entry: step first.
    auto* node = s_Table.First();
    while (node)
    {
        auto* next = s_Table.Next(node);
        ZONE_FREE(node->value);
        node = next;
    }
    s_Table.Clear();
}
