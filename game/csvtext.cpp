/*
 * Loads a table file into one memory block and passes such text to the CSV parser. The caller owns
 * the block and releases it with ZONE_FREE.
 */
#include "game/csvtext.h"

#include "engine/ecore/ccsvtable.h"
#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/cmemmanager.h"

char* ReadCsvText(const char* fileName, uint32_t& size)
{
    size = 0;
    CFile* file = CFileSystem::FindFile(fileName);
    if (!file || file->GetSize() < 0 || !file->Open())
        return nullptr;
    const uint32_t length = uint32_t(file->GetSize());
    // A 10-byte file gets 12 bytes, with zeros at 10 and 11, while size reports 10.
    char* text = static_cast<char*>(ZONE_ALLOC(length + 2));
    const bool read = text && file->Read(text, length);
    file->Close();
    if (!read)
    {
        if (text)
            ZONE_FREE(text);
        return nullptr;
    }
    text[length] = 0;
    text[length + 1] = 0;
    size = length;
    return text;
}

bool ParseCsvText(CCsvTable& table, const char* text, uint32_t size)
{
    // The casts are needed where char is signed: 0xEF would read as -17 and never match.
    if (size > 3 && uint8_t(text[0]) == 0xEF && uint8_t(text[1]) == 0xBB && uint8_t(text[2]) == 0xBF)
        return table.Parse(text + 3, size - 3);
    return table.Parse(text, size);
}
