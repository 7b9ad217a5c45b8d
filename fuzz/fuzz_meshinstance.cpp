// The mesh instance reader in both forms (the first byte picks), loose and in a pak, with the
// materials it holds, over a fixed two-subset mesh and the textures the seeds name; every subset
// must end with a material.
#include "engine/graphics/cmaterial.h"
#include "engine/graphics/cmesh.h"
#include "engine/graphics/cmeshcollector.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/ctexturesmanager.h"
#include "fuzzdata.h"
#include "fuzzkit.h"

#include <cstdlib>
#include <vector>

namespace
{
FuzzDataFolder* g_Data = nullptr;

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Three positions, one triangle, two subsets, version 1.
std::vector<uint8_t> TwoSubsetMesh()
{
    std::vector<uint8_t> m;
    PutU32(m, 0x68736D00u);
    m.push_back(1);
    m.push_back(0);
    PutU32(m, 0x01);
    PutU32(m, 3);
    m.push_back(0);
    PutU32(m, 0);
    m.push_back(2);
    m.push_back(0);
    for (int i = 0; i < 9; i++)
        PutU32(m, 0x3F800000u * uint32_t(i % 2));
    for (int s = 0; s < 2; s++)
        for (uint32_t v : {3u, 0u, 0u, 0u, 1u})
            PutU32(m, v);
    return m;
}

void ReadInstance()
{
    CMeshInstance* inst = CMeshInstance::Load("fuzz.mei");
    if (!inst)
        return;
    for (uint32_t i = 0; i < inst->GetMesh()->GetSubsetCount(); i++)
    {
        CMaterial* m = inst->GetMaterial(i);
        if (!m)
            std::abort();
        CMaterial* c = m->Clone();
        delete c;
    }
    delete inst;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    g_Data = new FuzzDataFolder("meshinstance");
    g_Data->AddFile("quad.msh", TwoSubsetMesh());
    for (const char* texture : {"wall.tga", "b.tga", "n.tga"})
        g_Data->AddFile(texture, FuzzTexture());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_Data->Run("fuzz.mei", data, size, &ReadInstance);
    if (CMeshCollector::GetMeshCount() != 0 || CTexturesManager::GetTextureCount() != 0)
        std::abort();
    return 0;
}
