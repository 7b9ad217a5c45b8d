// The mesh reader on a whole file, then an instance of what it read: skeleton copy, skinning in
// a moved pose, the box and the subset draws (no device: they only walk the ranges).
#include "engine/graphics/cmesh.h"
#include "engine/graphics/cmeshcollector.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cskeleton.h"
#include "fuzzsupport.h"
#include "memoryfile.h"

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
    s_file = CMemoryFile::Register("fuzz.msh");
    s_blocks = FuzzZoneBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_file->SetData(std::vector<uint8_t>(data, data + size));
    if (CMesh* mesh = CMeshCollector::Create("fuzz.msh"))
    {
        if (mesh->GetSubsetCount() == 0 || !mesh->GetVertexBuffer())
            std::abort();
        CMeshInstance* inst = new (__FILE__, __LINE__) CMeshInstance(mesh);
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
    if (CMeshCollector::GetMeshCount() != 0 || FuzzZoneBlocks() != s_blocks)
        std::abort();
    return 0;
}
