// The mesh reader on a whole file, loose and in a pak, then an instance of what it read:
// skeleton copy, skinning in a moved pose, the box and the subset draws (no device: they only
// walk the ranges).
#include "engine/graphics/cmesh.h"
#include "engine/graphics/cmeshcollector.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cskeleton.h"
#include "fuzzdata.h"

#include <cstdlib>

namespace
{
FuzzDataFolder* g_Data = nullptr;

void ReadMesh()
{
    CMesh* mesh = CMeshCollector::Create("fuzz.msh");
    if (!mesh)
        return;
    if (mesh->GetSubsetCount() == 0 || !mesh->GetVertexBuffer())
        std::abort();
    CMeshInstance* inst = NEW CMeshInstance(mesh);
    if (!inst)
    {
        CMeshCollector::Release(mesh);
        return;
    }
    CMatrix4 world;
    world.SetIdentity();
    world.m[12] = 1.0f;
    inst->SetTransform(&world);
    if (CSkeleton* s = inst->GetSkeleton())
    {
        for (uint32_t i = 0; i < s->GetBoneCount(); i++)
            s->GetBone(i)->position.y += 1.0f;
        s->UpdateLocalMatrices();
        s->UpdateSkinMatrices();
        s->FindBone("root");
    }
    inst->Update(0.0f);
    inst->RenderSubsets(0, 0);
    delete inst;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    g_Data = new FuzzDataFolder("mesh");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_Data->Run("fuzz.msh", data, size, &ReadMesh);
    if (CMeshCollector::GetMeshCount() != 0)
        std::abort();
    return 0;
}
