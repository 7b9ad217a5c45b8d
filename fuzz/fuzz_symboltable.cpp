// A font's symbol table with its sheet: the first two bytes give the length of the .sym part, the
// rest is the .dat file; the glyph table must only name frames of the sheet.
#include "engine/graphics/sheetfile.h"
#include "engine/graphics/symboltable.h"
#include "fuzzsupport.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t symSize = size_t(data[0] | data[1] << 8);
    if (symSize > size - 2)
        symSize = size - 2;
    std::vector<uint8_t> sym(data + 2, data + 2 + symSize);
    std::vector<uint8_t> dat(data + 2 + symSize, data + size);

    SymbolTable table;
    ParseSymbolTable(sym.data(), uint32_t(sym.size()), &table);
    uint32_t characters = 0;
    uint32_t groups = CountSymbolGroups(table, &characters);
    if (table.length >= SYMBOL_TABLE_UNITS || characters > table.length || groups > characters)
        std::abort();

    SheetFile sheet;
    if (ParseSheetFile(dat.data(), uint32_t(dat.size()), SHEET_READ_NAMES, "CFont::Create", "fuzz.dat",
                       &sheet))
    {
        static FontGlyphPair pairs[SYMBOL_TABLE_UNITS];
        static uint16_t glyphs[FONT_GLYPH_TABLE_SIZE];
        uint32_t count = 0;
        if (ResolveFontGlyphs(table, sheet.frameNames, sheet.frameCount, pairs, &count))
        {
            if (count != characters)
                std::abort();
            uint32_t height, average;
            FillFontGlyphTable(pairs, count, sheet.frames, glyphs, &height, &average);
            for (uint32_t i = 0; i < count; i++)
                if (glyphs[pairs[i].code] >= sheet.frameCount)
                    std::abort();
        }
    }
    FreeSheetFile(&sheet);
    FuzzCheckZoneEmpty();
    return 0;
}
