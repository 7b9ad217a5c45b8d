// The actor reader on any text, over the kit's figure registered in memory; a loaded actor
// plays its sets and every animation it holds.
#include "engine/graphics/canimationtrack.h"
#include "engine/graphics/cmeshcollector.h"
#include "engine/graphics/ctexturesmanager.h"
#include "fuzzsupport.h"
#include "game/cactor.h"
#include "memoryfile.h"
#include "tools/lib/actorfigure.h"

#include <cstdlib>
#include <vector>

namespace
{
CMemoryFile* s_file = nullptr;
uint32_t s_blocks = 0;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    vp3tools::FigureDesc fig;
    fig.name = "fig";
    for (const vp3tools::KitFile& f : vp3tools::BuildFigure(fig))
        CMemoryFile::Register(f.name.c_str())->SetData(f.bytes);
    s_file = CMemoryFile::Register("fuzz.act");
    s_blocks = FuzzZoneBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_file->SetData(std::vector<uint8_t>(data, data + size));
    if (CActor* actor = CActor::LoadFromFile("fuzz.act", "fuzz"))
    {
        uint32_t n = 0;
        actor->PlaySlot(CActor::SLOT_IDLE, true, true);
        actor->Update(0.3f, &n);
        actor->PlaySlot(CActor::SLOT_TALK, false, true);
        for (int i = 0; i < 4; i++)
            if (actor->Update(0.7f, &n) && n > CMotionCombine::MAX_EVENTS)
                std::abort();
        for (uint32_t i = 0; i < actor->GetAnimationCount(); i++)
        {
            actor->PlayAnimation(actor->GetAnimation(i)->GetName(), i & 1, i & 2);
            actor->Update(0.5f, &n);
        }
        delete actor;
    }
    if (s_file->IsOpen() || CMeshCollector::GetMeshCount() != 0 || CTexturesManager::GetTextureCount() != 0)
        std::abort();
    if (FuzzZoneBlocks() != s_blocks)
        std::abort();
    return 0;
}
