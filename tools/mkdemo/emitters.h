#pragma once
// Particle emitters of the demo data: an archetype chosen by the file name (fire, torchlight,
// smoke, water or voda, iskr, gaz, bubles, powder, fireball, marker), all drawn from the one
// particle sheet "particles".

#include "tools/lib/emtwriter.h"
#include "tools/mkdemo/mkdemo.h"

#include <string>

namespace mkdemo
{
// Frames of "particles.dat".
enum ParticleFrame : uint32_t
{
    PARTICLE_DOT = 0,
    PARTICLE_FLAME = 1,
    PARTICLE_PUFF = 2,
    PARTICLE_DROP = 3,
    PARTICLE_SPARK = 4,
    PARTICLE_BUBBLE = 5,
    PARTICLE_TWINKLE = 6,
};

// The emitter a file name stands for (a soft white puff when no keyword matches).
vp3tools::EmtDesc EmitterFor(const std::string& fileName);
// Writes fileName (".emt", binary form) from its archetype.
void AddEmitter(DemoSet& set, const std::string& fileName);
} // namespace mkdemo
