// A sprite sheet at file level, loose and in a pak, over the texture it names: the frames
// holder made from it, every frame's texture rectangle, and a sprite playing each animation.
#include "engine/graphics/cbasesprite.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/ctexturesmanager.h"
#include "fuzzdata.h"
#include "fuzzkit.h"

#include <cstdlib>

namespace
{
FuzzDataFolder* g_Data = nullptr;

void ReadSheet()
{
    CFramesHolder* sheet = CFramesHolder::Create("fuzz.tga");
    if (!sheet)
        return;
    if (sheet->GetFrameCount() == 0 || !sheet->GetTexture())
        std::abort();
    CVec2 a, b;
    for (uint32_t f = 0; f <= sheet->GetFrameCount(); f++)
    {
        sheet->GetFrameUVMin(a, f);
        sheet->GetFrameUVMax(b, f);
    }
    CBaseSprite* sprite = NEW CBaseSprite(sheet); // it owns the sheet from here
    if (!sprite)
    {
        delete sheet;
        return;
    }
    for (uint32_t i = 0; i < sheet->GetAnimationCount(); i++)
    {
        sprite->PlayAnimation(sheet->GetAnimation(i)->name, 10.0f, (i & 1) != 0);
        for (int k = 0; k < 3; k++)
            sprite->Update(0.4f);
        sprite->SetFrame(i);
    }
    delete sprite;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    g_Data = new FuzzDataFolder("sheetfile");
    g_Data->AddFile("fuzz.tga", FuzzTexture());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_Data->Run("fuzz.dat", data, size, &ReadSheet);
    if (CTexturesManager::GetTextureCount() != 0)
        std::abort();
    return 0;
}
