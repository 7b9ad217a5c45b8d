// The mesh instance reader in both forms (the first byte picks) with the materials it holds,
// over a fixed two-subset mesh; every subset must end with a material.
#include "engine/graphics/cmaterial.h"
#include "engine/graphics/cmesh.h"
#include "engine/graphics/cmeshcollector.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/ctexturesmanager.h"
#include "fuzzsupport.h"
#include "memoryfile.h"

#include <cstdlib>
#include <vector>

namespace
{
CMemoryFile* s_file = nullptr;
uint32_t s_blocks = 0;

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
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    CMemoryFile::Register("quad.msh")->SetData(TwoSubsetMesh());
    s_file = CMemoryFile::Register("fuzz.mei");
    s_blocks = FuzzZoneBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_file->SetData(std::vector<uint8_t>(data, data + size));
    if (CMeshInstance* inst = CMeshInstance::Load("fuzz.mei"))
    {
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
    if (s_file->IsOpen() || CMeshCollector::GetMeshCount() != 0 || CTexturesManager::GetTextureCount() != 0)
        std::abort();
    if (FuzzZoneBlocks() != s_blocks)
        std::abort();
    return 0;
}
