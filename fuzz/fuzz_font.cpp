// A font at file level, loose and in a pak: the input is its symbol table (length in the first
// two bytes) and its sheet, over the texture of its name; every code's glyph and a text laid out.
#include "engine/graphics/cfont.h"
#include "engine/graphics/cfontsmanager.h"
#include "engine/graphics/ctextrenderer.h"
#include "engine/graphics/ctexturesmanager.h"
#include "fuzzdata.h"
#include "fuzzkit.h"

#include <cstdlib>

namespace
{
FuzzDataFolder* g_Data = nullptr;

void ReadFont()
{
    if (CFont* font = CFontsManager::GetFont("fuzz"))
    {
        CVec2 uv;
        volatile uint32_t sum = 0;
        for (uint32_t code = 0; code < 0x10000; code += 7)
        {
            const int32_t glyph = font->GetGlyph(uint16_t(code));
            if (glyph >= int32_t(font->GetFrameCount()))
                std::abort();
            sum = sum + font->GetGlyphWidth(uint16_t(code));
            font->GetGlyphUVMin(uv, uint16_t(code));
        }
        if (CTextRenderer* text = NEW CTextRenderer(font))
        {
            text->SetSize(CVec2(0.2f, 0.3f));
            text->SetText(u"Aa b^255C\u00e9 x^1 yy zzz\\n w");
            text->Update();
            delete text;
        }
    }
    CFontsManager::Shutdown(); // fonts stay cached until then
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    g_Data = new FuzzDataFolder("font");
    g_Data->AddFile("fuzz.tga", FuzzTexture(64, 16));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t symSize = size_t(data[0] | data[1] << 8);
    if (symSize > size - 2)
        symSize = size - 2;
    g_Data->AddFile("fuzz.sym", std::vector<uint8_t>(data + 2, data + 2 + symSize));
    g_Data->Run("fuzz.dat", data + 2 + symSize, size - 2 - symSize, &ReadFont);
    if (CTexturesManager::GetTextureCount() != 0)
        std::abort();
    return 0;
}
