/*
 * Renders glyphs from one font file with FreeType and keeps them as plain coverage maps, and
 * converts UTF-8 text to code points and UTF-16. Open must succeed before Get can yield glyphs;
 * Get then renders a whole size at once and caches it, so later calls for that size only look it
 * up. The resulting DemoFont answers Find and TextWidth from its own map without touching FreeType
 * again. The file bytes, the face and the library are shared by every size.
 */
#include "tools/mkdemo/demofont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <fstream>
#include <iterator>

namespace mkdemo
{
// The order matters to WriteFont, which makes frame n and symbol group n from the nth code: '!' is
// 0 and U+00A0 is 94, after the 94 ASCII characters.
std::vector<char32_t> DemoFont::Repertoire()
{
    std::vector<char32_t> codes;
    for (char32_t c = 0x21; c <= 0x7E; c++)
        codes.push_back(c);
    for (char32_t c = 0xA0; c <= 0xFF; c++)
        codes.push_back(c);
    return codes;
}

const DemoGlyph* DemoFont::Find(char32_t code) const
{
    auto it = m_Glyphs.find(code);
    return it == m_Glyphs.end() ? nullptr : &it->second;
}

int DemoFont::TextWidth(const std::string& utf8) const
{
    const DemoGlyph* space = Find(0x20);
    int width = 0;
    for (char32_t c : DecodeUtf8(utf8))
    {
        const DemoGlyph* g = Find(c);
        // If even the space is missing, as in a font whose size could not be set, a third of the
        // pixel size stands in: 5 pixels at size 15.
        width += g ? g->advance : space ? space->advance : m_PixelSize / 3;
    }
    return width;
}

struct FontLibrary::Impl
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

FontLibrary::FontLibrary() : m_pImpl(new Impl)
{
}

FontLibrary::~FontLibrary()
{
    // The face goes first because FT_Done_FreeType also destroys the library's faces. Either
    // pointer is still null if Open failed early.
    if (m_pImpl->face)
        FT_Done_Face(m_pImpl->face);
    if (m_pImpl->library)
        FT_Done_FreeType(m_pImpl->library);
}

bool FontLibrary::Open(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    m_File.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves the stream failed and yields no bytes, so it meets the
    // same message as an empty file.
    if (!in.good() && !in.eof())
        m_File.clear();
    if (m_File.empty())
    {
        std::fprintf(stderr, "mkdemo: cannot read the font file '%s'\n", path.c_str());
        return false;
    }
    // FT_New_Memory_Face reads the bytes in place, so m_File must stay unchanged for as long as
    // the face is open.
    if (FT_Init_FreeType(&m_pImpl->library) != 0 ||
        FT_New_Memory_Face(m_pImpl->library, m_File.data(), FT_Long(m_File.size()), 0, &m_pImpl->face) != 0)
    {
        std::fprintf(stderr, "mkdemo: FreeType cannot open the font file '%s'\n", path.c_str());
        return false;
    }
    return true;
}

std::string FontLibrary::FreeTypeVersion() const
{
    FT_Int major = 0, minor = 0, patch = 0;
    if (m_pImpl->library)
        FT_Library_Version(m_pImpl->library, &major, &minor, &patch);
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

const DemoFont& FontLibrary::Get(int pixelSize)
{
    auto found = m_Fonts.find(pixelSize);
    if (found != m_Fonts.end())
        return *found->second;
    auto font = std::make_unique<DemoFont>();
    font->m_PixelSize = pixelSize;
    FT_Face face = m_pImpl->face;
    if (face && FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) == 0)
    {
        // FreeType's metrics are in 1/64 pixel and its descender is negative below the baseline.
        // Both are rounded up so the line holds the ink: 848 (13.25 pixels) gives 14, and -224
        // gives 4, for a line height of 18.
        font->m_Ascender = int((face->size->metrics.ascender + 63) >> 6);
        int descender = int((-face->size->metrics.descender + 63) >> 6);
        font->m_LineHeight = font->m_Ascender + descender;
        std::vector<char32_t> codes = DemoFont::Repertoire();
        // The space is not in the repertoire, but TextWidth needs its advance.
        codes.insert(codes.begin(), 0x20);
        for (char32_t code : codes)
        {
            if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER) != 0)
                continue;
            // The slot is overwritten by the next load, so everything needed is copied out now.
            // Rows are pitch bytes apart in FreeType's bitmap but packed to the width in coverage.
            FT_GlyphSlot slot = face->glyph;
            DemoGlyph g;
            g.advance = int((slot->advance.x + 32) >> 6);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = int(slot->bitmap.width);
            g.height = int(slot->bitmap.rows);
            g.coverage.resize(size_t(g.width) * g.height);
            for (int y = 0; y < g.height; y++)
                for (int x = 0; x < g.width; x++)
                    g.coverage[size_t(y) * g.width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
            font->m_Glyphs[code] = std::move(g);
        }
    }
    const DemoFont& result = *font;
    // The map owns the font through a pointer, so the returned reference stays valid as more sizes
    // are added.
    m_Fonts[pixelSize] = std::move(font);
    return result;
}

std::u32string DecodeUtf8(const std::string& s)
{
    std::u32string out;
    size_t i = 0;
    while (i < s.size())
    {
        uint8_t b = uint8_t(s[i]);
        // The lead byte gives the number of continuation bytes; -1 marks a byte that cannot start
        // a sequence. E2 82 AC has two, and 2, then 130, then 8364 builds U+20AC.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0))
        {
            out.push_back(0xFFFD);
            i++;
            continue;
        }
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; k++)
        {
            uint8_t n = uint8_t(s[i + k]);
            if ((n & 0xC0) != 0x80)
                ok = false;
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok)
        {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a valid character right after it survives: C3 41
            // gives U+FFFD and 'A'.
            i++;
            continue;
        }
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

std::u16string Utf8ToUtf16(const std::string& utf8)
{
    std::u16string out;
    for (char32_t c : DecodeUtf8(utf8))
    {
        if (c >= 0x10000)
        {
            // Code points above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, which
            // splits into D83D and DE00.
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        }
        else
            out.push_back(char16_t(c));
    }
    return out;
}
} // namespace mkdemo
