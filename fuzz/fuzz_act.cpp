// The actor reader on a whole file, loose and in a pak, with the kit's figure "fig" beside it
// (mesh instance, mesh, skeleton and .mea animations); a loaded actor plays its sets and every
// animation it holds.
#include "engine/ecore/cfile.h"
#include "engine/graphics/canimationtrack.h"
#include "engine/graphics/cmeshcollector.h"
#include "engine/graphics/ctexturesmanager.h"
#include "fuzzdata.h"
#include "game/cactor.h"
#include "tools/lib/actorfigure.h"

#include <cstdlib>

namespace
{
FuzzDataFolder* g_Data = nullptr;

void ReadActor()
{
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
    if (CFileSystem::FindFile("fuzz.act")->IsOpen())
        std::abort(); // every path closes the file
    if (CMeshCollector::GetMeshCount() != 0 || CTexturesManager::GetTextureCount() != 0)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    g_Data = new FuzzDataFolder("act");
    vp3tools::FigureDesc fig;
    fig.name = "fig";
    for (const vp3tools::KitFile& f : vp3tools::BuildFigure(fig))
        if (f.name != "fig.act")
            g_Data->AddFile(f.name, f.bytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_Data->Run("fuzz.act", data, size, &ReadActor);
    return 0;
}
