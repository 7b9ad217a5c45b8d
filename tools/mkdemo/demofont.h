#pragma once
// A font rasterised with FreeType for the demo data: the glyph pictures that the font files are
// built from and that text on the generated pictures is drawn with.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mkdemo
{
struct DemoGlyph
{
    int advance = 0; // pixels from this pen position to the next
    int left = 0;    // ink's left edge from the pen position
    int top = 0;     // ink's top edge above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage; // width x height, top row first
};

class DemoFont
{
public:
    // The characters every font carries: U+0021-007E and U+00A0-00FF (the space separates the
    // groups of a symbol table and cannot be one of them).
    static std::vector<char32_t> Repertoire();

    int PixelSize() const { return m_PixelSize; }
    int Ascender() const { return m_Ascender; }
    int LineHeight() const { return m_LineHeight; }
    const DemoGlyph* Find(char32_t code) const;
    // Pen advance of the text; unknown characters advance by the space's width.
    int TextWidth(const std::string& utf8) const;

private:
    friend class FontLibrary;
    int m_PixelSize = 0;
    int m_Ascender = 0;
    int m_LineHeight = 0;
    std::map<char32_t, DemoGlyph> m_Glyphs;
};

// The FreeType library over one font file, and the fonts rasterised from it by pixel size.
class FontLibrary
{
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Reads the font file; false with a message on stderr when it cannot be read or parsed.
    bool Open(const std::string& path);
    const std::vector<uint8_t>& FileBytes() const { return m_File; }
    std::string FreeTypeVersion() const;
    // The font at the pixel size (em height in pixels), rasterised on first use.
    const DemoFont& Get(int pixelSize);

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
    std::vector<uint8_t> m_File;
    std::map<int, std::unique_ptr<DemoFont>> m_Fonts;
};

// UTF-8 to code points (invalid bytes become U+FFFD).
std::u32string DecodeUtf8(const std::string& utf8);
std::u16string Utf8ToUtf16(const std::string& utf8);
} // namespace mkdemo
