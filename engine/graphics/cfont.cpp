/*
 * Builds a font from a symbol table, a sheet and a texture, loaded in that order. The frame names
 * from the sheet tie the table's codes to frames, and the pairs found are then written into the
 * glyph table inside the font. Create gives back the sheet and the texture it holds when a later
 * step fails. The glyph queries turn a code into a frame index and leave the rest to the frame
 * functions of the base class.
 */
#include "engine/graphics/cfont.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/ctexturesmanager.h"

#include <cstdio>

namespace
{
// Reads at most max bytes from the start of the named file into a zone block; null when the file
// is missing, cannot be opened or read.
uint8_t* ReadFileStart(const char* name, uint32_t max, uint32_t minSize, uint32_t* size)
{
    CFile* file = CFileSystem::FindFile(name);
    if (!file || !file->Open())
        return nullptr;
    const int32_t fileSize = file->GetSize();
    // An empty file is refused even when minSize is 0.
    if (fileSize <= 0 || uint32_t(fileSize) < minSize)
    {
        file->Close();
        return nullptr;
    }
    const uint32_t n = uint32_t(fileSize) < max ? uint32_t(fileSize) : max;
    uint8_t* data = static_cast<uint8_t*>(ZONE_ALLOC(n));
    // A failed allocation skips the read but still reaches the Close below.
    if (data && (!file->Seek(0) || !file->Read(data, n)))
    {
        ZONE_FREE(data);
        data = nullptr;
    }
    file->Close();
    *size = n;
    return data;
}
} // namespace

// m_pGlyphs is left unset here; Create must fill it before the font is handed out.
CFont::CFont(CTexture* texture, uint32_t frameCount, FrameRect* frames, const char* name)
    : CFramesHolder(texture, frameCount, frames), m_uHeight(0), m_uAverageWidth(0)
{
    StrCopyN(m_szName, name, NAME_SIZE);
}

CFont* CFont::Create(const char* name)
{
    if (!name || StrLen(name) >= NAME_SIZE)
        return nullptr;
    // The longest name has 63 characters; with a four-character extension and the NUL that makes
    // 68 of the 72 bytes.
    char fileName[NAME_SIZE + 8];

    // One byte more than a table may hold, so that a longer file is noticed and cut.
    std::snprintf(fileName, sizeof(fileName), "%s.sym", name);
    uint32_t size = 0;
    uint8_t* data = ReadFileStart(fileName, SYMBOL_TABLE_MAX_BYTES + 2, 0, &size);
    if (!data)
        return nullptr;
    SymbolTable table;
    ParseSymbolTable(data, size, &table);
    ZONE_FREE(data);

    std::snprintf(fileName, sizeof(fileName), "%s.dat", name);
    // The largest 32-bit limit means that the sheet is read whole.
    data = ReadFileStart(fileName, 0xFFFFFFFFu, SHEET_MIN_FILE_SIZE, &size);
    if (!data)
        return nullptr;
    SheetFile sheet;
    const bool parsed = ParseSheetFile(data, size, SHEET_READ_NAMES, "CFont::Create", fileName, &sheet);
    ZONE_FREE(data);
    if (!parsed)
        return nullptr;

    FontGlyphPair pairs[SYMBOL_TABLE_UNITS];
    uint32_t pairCount = 0;
    if (!ResolveFontGlyphs(table, sheet.frameNames, sheet.frameCount, pairs, &pairCount))
    {
        FreeSheetFile(&sheet);
        return nullptr;
    }
    CTexture* texture = CTexturesManager::LoadTexture(name);
    if (!texture)
    {
        FreeSheetFile(&sheet);
        return nullptr;
    }
    CFont* font = NEW CFont(texture, sheet.frameCount, sheet.frames, name);
    if (!font)
    {
        // The constructor has not run, so the texture and the rectangles still belong to this
        // function.
        CTexturesManager::ReleaseTexture(texture);
        FreeSheetFile(&sheet);
        return nullptr;
    }
    // The rectangles belong to the font now; the names are not kept.
    sheet.frames = nullptr;
    FreeSheetFile(&sheet);
    FillFontGlyphTable(pairs, pairCount, font->m_pFrames, font->m_pGlyphs, &font->m_uHeight,
                       &font->m_uAverageWidth);
    return font;
}

uint32_t CFont::GetGlyphWidth(uint16_t code) const
{
    // The entry is used as a frame index without a test for FONT_NO_GLYPH, so that value must not
    // be below the frame count; GetFrameRect then returns null and the average width is used.
    const FrameRect* r = GetFrameRect(m_pGlyphs[code]);
    return r ? r->width : m_uAverageWidth;
}

void CFont::GetGlyphUVMin(CVec2& out, uint16_t code) const
{
    GetFrameUVMin(out, m_pGlyphs[code]);
}

void CFont::GetGlyphUVMax(CVec2& out, uint16_t code) const
{
    GetFrameUVMax(out, m_pGlyphs[code]);
}
