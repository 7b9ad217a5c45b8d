/*
 * Turns a font's symbol text and the frame names of its sheet into a table from character code to
 * frame number. The text is first parsed into units, then each character is paired with the frame
 * of its group, and last the pairs are sorted and spread over the table. The group number links
 * the two inputs: the nth run of non-space units, counted from 0, belongs to the frame whose name
 * carries n.
 */
#include "engine/graphics/symboltable.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/strutils.h"

#include <algorithm>

void ParseSymbolTable(const uint8_t* data, uint32_t size, SymbolTable* out)
{
    MemSet(out, 0, sizeof(*out));
    if (!data)
        return;
    if (size > SYMBOL_TABLE_MAX_BYTES)
    {
        CLog::Print("%s: too many symbols in symbol table", "CFont_LoadSymbolTable");
        size = SYMBOL_TABLE_MAX_BYTES;
    }
    // Bytes 41 04 make the unit 0x0441. The OR relies on the buffer having been zeroed above.
    for (uint32_t i = 0; i < size; i++)
        out->units[i / 2] = WCHAR(out->units[i / 2] | (data[i] << (8 * (i & 1))));
    out->length = 0;
    while (out->length < SYMBOL_TABLE_UNITS - 1 && out->units[out->length] != 0)
        out->length++;
}

uint32_t CountSymbolGroups(const SymbolTable& table, uint32_t* characterCount)
{
    uint32_t groups = 0, characters = 0;
    bool inGroup = false;
    for (uint32_t i = 0; i < table.length; i++)
    {
        if (table.units[i] == u' ')
        {
            inGroup = false;
            continue;
        }
        characters++;
        if (!inGroup)
            groups++;
        inGroup = true;
    }
    if (characterCount)
        *characterCount = characters;
    return groups;
}

bool ParseFontFrameGroup(const char* name, uint32_t fieldSize, int32_t* group)
{
    int len = StrLenN(name, int(fieldSize));
    if (len < 5)
        return false;
    // For "12.tga" the length is 6, so end is 2 and only "12" is read.
    int end = len - 4, i = 0;
    while (i < end && (name[i] == ' ' || (name[i] >= '\t' && name[i] <= '\r')))
        i++;
    bool negative = false;
    if (i < end && (name[i] == '+' || name[i] == '-'))
        negative = name[i++] == '-';
    int64_t value = 0;
    // The cap at each digit keeps a long run of digits from overflowing 64 bits, yet still lets
    // -2147483648 through.
    for (; i < end && name[i] >= '0' && name[i] <= '9'; i++)
        value = std::min<int64_t>(value * 10 + (name[i] - '0'), int64_t(INT32_MAX) + 1);
    if (negative)
        value = -value;
    *group = int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    return true;
}

bool ResolveFontGlyphs(const SymbolTable& table, const char (*frameNames)[SHEET_FRAME_NAME_SIZE],
                       uint32_t frameCount, FontGlyphPair* pairs, uint32_t* pairCount)
{
    *pairCount = 0;
    uint32_t characters = 0;
    uint32_t groups = CountSymbolGroups(table, &characters);
    if (characters == 0 || groups > frameCount || !frameNames)
        return false;

    // The lowest frame of each group; groups number at most SYMBOL_TABLE_UNITS.
    int32_t frameOfGroup[SYMBOL_TABLE_UNITS];
    for (uint32_t g = 0; g < groups; g++)
        frameOfGroup[g] = -1;
    for (uint32_t i = 0; i < frameCount; i++)
    {
        int32_t group;
        if (!ParseFontFrameGroup(frameNames[i], SHEET_FRAME_NAME_SIZE, &group) ||
            (group >= 0 && uint32_t(group) >= frameCount))
            return false;
        // Negative numbers and numbers past the last group are passed over without failing. The
        // test for an empty slot keeps the first frame found, which is the lowest.
        if (group >= 0 && uint32_t(group) < groups && frameOfGroup[group] < 0)
            frameOfGroup[group] = int32_t(i);
    }

    uint32_t group = 0, count = 0;
    bool inGroup = false;
    for (uint32_t i = 0; i < table.length; i++)
    {
        if (table.units[i] == u' ')
        {
            // Only the first space after a run moves on, so leading and doubled spaces add no
            // group. This must match CountSymbolGroups, or group would index entries that were not
            // set.
            if (inGroup)
                group++;
            inGroup = false;
            continue;
        }
        inGroup = true;
        if (frameOfGroup[group] < 0)
            return false;
        pairs[count].code = uint16_t(table.units[i]);
        pairs[count].frame = uint16_t(frameOfGroup[group]);
        count++;
    }
    *pairCount = count;
    return true;
}

void FillFontGlyphTable(FontGlyphPair* pairs, uint32_t pairCount, const FrameRect* frames,
                        uint16_t* glyphTable, uint32_t* height, uint32_t* averageWidth)
{
    std::stable_sort(pairs, pairs + pairCount,
                     [](const FontGlyphPair& a, const FontGlyphPair& b) { return a.code < b.code; });
    for (uint32_t i = 0; i < FONT_GLYPH_TABLE_SIZE; i++)
        glyphTable[i] = FONT_NO_GLYPH;
    uint64_t widths = 0;
    for (uint32_t i = 0; i < pairCount; i++)
    {
        glyphTable[pairs[i].code] = pairs[i].frame;
        // A code listed twice adds to the sum twice, matching the division by pairCount.
        widths += frames[pairs[i].frame].width;
    }
    *height = pairCount ? frames[glyphTable[pairs[0].code]].height : 0;
    *averageWidth = pairCount ? uint32_t(widths / pairCount) : 0;
}
