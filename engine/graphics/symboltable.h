#pragma once
// A font's symbol table (.sym: raw UTF-16 little-endian, groups of characters separated by
// spaces) and the glyph table it makes with the font's sheet, whose frame names carry group numbers.

#include "engine/graphics/sheetfile.h"
#include "platform/wintypes.h"

#include <cstdint>

constexpr uint32_t SYMBOL_TABLE_UNITS = 512; // the buffer; one unit stays the terminator
constexpr uint32_t SYMBOL_TABLE_MAX_BYTES = 2 * (SYMBOL_TABLE_UNITS - 1);
constexpr uint32_t FONT_GLYPH_TABLE_SIZE = 65536;
constexpr uint16_t FONT_NO_GLYPH = 0xFFFF;

struct SymbolTable
{
    WCHAR units[SYMBOL_TABLE_UNITS]; // zero after the text
    uint32_t length;                 // units up to the first zero unit
};

struct FontGlyphPair
{
    uint16_t code;
    uint16_t frame;
};

// The text of a symbol-table file: at most 1022 bytes, more logs the truncation line; an odd last
// byte becomes a unit of its own.
void ParseSymbolTable(const uint8_t* data, uint32_t size, SymbolTable* out);

// Groups (runs of units other than U+0020) and the characters in them.
uint32_t CountSymbolGroups(const SymbolTable& table, uint32_t* characterCount);

// The group number a font frame name carries: the name within its field without its last four
// characters, read as a decimal number (leading blanks and a sign allowed, up to the first
// non-digit; out-of-range values saturate). False for a name shorter than 5 characters.
bool ParseFontFrameGroup(const char* name, uint32_t fieldSize, int32_t* group);

// One {code, frame} pair per character in table order, each to the lowest frame whose name carries
// its group. False when the table holds no character, has more groups than frames, a frame name is
// unusable or carries a group number not below the frame count, or a group has no frame.
// pairs holds SYMBOL_TABLE_UNITS entries.
bool ResolveFontGlyphs(const SymbolTable& table, const char (*frameNames)[SHEET_FRAME_NAME_SIZE],
                       uint32_t frameCount, FontGlyphPair* pairs, uint32_t* pairCount);

// Sorts the pairs by code (stable) and fills the glyph table (FONT_GLYPH_TABLE_SIZE entries; a code
// listed twice keeps its later frame), the height (of the lowest code's frame) and the mean
// frame width over the characters.
void FillFontGlyphTable(FontGlyphPair* pairs, uint32_t pairCount, const FrameRect* frames,
                        uint16_t* glyphTable, uint32_t* height, uint32_t* averageWidth);
