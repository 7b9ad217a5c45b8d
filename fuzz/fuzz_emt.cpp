// The emitter reader on any bytes, in whichever form the first byte picks, then a few updates of
// what it loaded.
#include "engine/ecore/cfilesystem.h"
#include "engine/graphics/cparticleemitter.h"
#include "fuzzsupport.h"
#include "memoryfile.h"

namespace
{
CMemoryFile* s_file = nullptr;
uint32_t s_blocks = 0; // the registered file's own
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    s_file = CMemoryFile::Register("fuzz.emt");
    s_blocks = FuzzZoneBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        s_file->SetData(std::vector<uint8_t>(data, data + size));
        CParticleEmitter emitter;
        if (emitter.Load("fuzz.emt"))
        {
            emitter.Start(true);
            for (int i = 0; i < 4; i++)
                emitter.Update(0.25f, nullptr);
            uint32_t n = 0;
            CParticle* const* live = emitter.GetParticles(n);
            if (n > emitter.GetMaxParticles())
                std::abort();
            volatile float sum = 0.0f;
            for (uint32_t i = 0; i < n; i++)
                sum = sum + live[i]->GetAge();
        }
    }
    if (FuzzZoneBlocks() != s_blocks)
        std::abort();
    return 0;
}
