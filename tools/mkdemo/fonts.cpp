// The game's fonts: a sheet of one frame per character (the pen advance wide, the line high, white
// with the coverage as alpha), its symbol table of one group per character, and the texture.
#include "tools/lib/symwriter.h"
#include "tools/mkdemo/mkdemo.h"

namespace mkdemo
{
namespace
{
void WriteFont(DemoSet& set, const std::string& name)
{
    const DemoFont& font = set.Font(name);
    SheetBuilder sheet;
    std::vector<std::u16string> groups;
    for (char32_t code : DemoFont::Repertoire())
    {
        const DemoGlyph* g = font.Find(code);
        if (!g)
        {
            set.Fail("font '" + name + "' has no glyph for U+" + std::to_string(uint32_t(code)));
            return;
        }
        Canvas cell(std::max(g->advance, 1), font.LineHeight());
        int baseline = font.Ascender();
        for (int y = 0; y < g->height; y++)
            for (int x = 0; x < g->width; x++)
            {
                uint8_t cov = g->coverage[size_t(y) * g->width + x];
                if (cov)
                    cell.Set(g->left + x, baseline - g->top + y, WithAlpha(0xFFFFFFFFu, cov));
            }
        uint16_t index = sheet.FrameCount();
        sheet.AddFrame(cell, vp3tools::FontFrameName(index));
        groups.push_back(std::u16string(1, char16_t(code)));
    }
    set.AddSheet(name, sheet);
    set.AddFile(name + ".sym", vp3tools::WriteSymbolTable(groups));
}
} // namespace

MKDEMO_AREA("fonts")
{
    // The last is the statistics overlay's.
    for (const char* name :
         {"arial_b_15", "arial_b_20", "a_stamper_b_21", "beeskneesitcpee_48", "font_courier10"})
        WriteFont(set, name);
}
} // namespace mkdemo
