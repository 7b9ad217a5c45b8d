// The emitter reader on a whole file, loose and in a pak, with the sheet it names present; a few
// updates of what it loaded.
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/ctexturesmanager.h"
#include "fuzzdata.h"
#include "fuzzkit.h"

#include <cstdlib>

namespace
{
FuzzDataFolder* g_Data = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    g_Data = new FuzzDataFolder("emt");
    // The seeds name the sheet "sparks.tga".
    g_Data->AddFile("sparks.tga", FuzzTexture());
    g_Data->AddFile("sparks.dat", FuzzSheet());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_Data->Run("fuzz.emt", data, size,
                []
                {
                    CParticleEmitter emitter;
                    if (!emitter.Load("fuzz.emt"))
                        return;
                    // A pre-run is 256 updates and each update rebuilds every particle's quad: large emitters
                    // get no pre-run and one update, so that a run stays fast.
                    const bool large = emitter.GetMaxParticles() > 16;
                    if (large)
                        emitter.GetParams()->flags &= ~uint32_t(CParticleEmitter::FLAG_PRERUN);
                    emitter.Start(true);
                    for (int i = 0; i < (large ? 1 : 4); i++)
                        emitter.Update(0.25f, nullptr);
                    uint32_t n = 0;
                    CParticle* const* live = emitter.GetParticles(n);
                    if (n > emitter.GetMaxParticles() ||
                        emitter.GetControllerCount() > CParticleEmitter::MAX_CONTROLLERS)
                        std::abort();
                    volatile float sum = 0.0f;
                    for (uint32_t i = 0; i < n; i++)
                        sum = sum + live[i]->GetAge();
                });
    if (CTexturesManager::GetTextureCount() != 0)
        std::abort();
    return 0;
}
