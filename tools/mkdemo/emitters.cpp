/*
 * Turns an emitter's file name into a complete particle description and stores it in the demo set.
 * EmitterFor searches the name for keywords from top to bottom and the first match decides; each
 * branch starts from the defaults of Base and overrides what sets its effect apart. AddEmitter
 * serialises the result and hands it to the set under the same name.
 */
#include "tools/mkdemo/emitters.h"

namespace mkdemo
{
namespace
{
// Single bits that are combined in EmtDesc::flags: the fire branch sets all three, which makes
// 0x070.
const uint32_t ADDITIVE = 0x020, RANDOM_ANGLE = 0x010, PRERUN = 0x040;

bool Has(const std::string& name, const char* word)
{
    // Matches anywhere in the name and is case-sensitive, so prefixes, numbers and the extension
    // do not matter.
    return name.find(word) != std::string::npos;
}

// Every archetype takes its frame from the "particles" sheet and starts with a box of 0.05 on each
// side; branches that need a wider source change the width afterwards.
vp3tools::EmtDesc Base(uint32_t frame, uint32_t count, float life)
{
    vp3tools::EmtDesc d;
    d.framesHolder = "particles";
    d.frame = frame;
    d.maxparticles = count;
    d.maxlifetime = life;
    d.maxspeed = 5;
    d.width = d.height = d.depth = 0.05f;
    return d;
}
} // namespace

vp3tools::EmtDesc EmitterFor(const std::string& name)
{
    using namespace vp3tools;
    // Being first, this test wins over all the others: a name with both "water" and "smoke" gives
    // the jet.
    if (Has(name, "voda") || Has(name, "water"))
    {
        // A jet of drops along the emitter's z axis that lands about where it is aimed.
        EmtDesc d = Base(PARTICLE_DROP, 120, 0.6f);
        d.startspeedfrom = 3.85f;
        d.startspeedto = 3.95f;
        d.startradiusfrom = 0.03f;
        d.startradiusto = 0.05f;
        d.startdirangle = 0.02f;
        d.controllers = {EmtAlpha(255, 255, 120, 0.1f, 0.7f)};
        return d;
    }
    // Must stay ahead of the "fire" test, which would also match "fireball" and turn it into a
    // standing flame.
    if (Has(name, "fireball"))
    {
        EmtDesc d = Base(PARTICLE_FLAME, 60, 0.4f);
        d.flags = ADDITIVE | RANDOM_ANGLE;
        d.startspeedfrom = 0.05f;
        d.startspeedto = 0.2f;
        d.startradiusfrom = 0.1f;
        d.startradiusto = 0.16f;
        d.startdirangle = 3.0f;
        d.controllers = {EmtColorer(0xFFFFF0A0u, 0xFFFF8020u, 0xFF802010u, 0.3f),
                         EmtSizer(1.0f, 1.3f, 0.3f, 0.3f, false), EmtAlpha(0, 255, 0, 0.2f, 0.4f)};
        return d;
    }
    if (Has(name, "fire") || Has(name, "torchlight"))
    {
        // A torch is the smaller version of the same flame: 30 particles instead of 50, a shorter
        // life and a width of 0.04 instead of 0.25. A name with both words counts as a torch.
        bool torch = Has(name, "torchlight");
        EmtDesc d = Base(PARTICLE_FLAME, torch ? 30 : 50, torch ? 0.6f : 0.9f);
        d.flags = ADDITIVE | RANDOM_ANGLE | PRERUN;
        d.width = torch ? 0.04f : 0.25f;
        d.startspeedfrom = 0.25f;
        d.startspeedto = 0.45f;
        d.startradiusfrom = torch ? 0.05f : 0.1f;
        d.startradiusto = torch ? 0.08f : 0.18f;
        d.startdirangle = 0.25f;
        d.controllers = {EmtColorer(0xFFFFF080u, 0xFFFF9020u, 0xFF802000u, 0.35f),
                         EmtSizer(0.8f, 1.2f, 0.2f, 0.3f, false), EmtAlpha(0, 230, 0, 0.15f, 0.4f),
                         EmtChaotic(0.3f)};
        return d;
    }
    if (Has(name, "smoke") || Has(name, "gaz"))
    {
        // Gas and smoke differ only in the tint. It fills the first two colours, and both end in
        // the same dark grey. ADDITIVE is left out here, unlike for the flames.
        bool gas = Has(name, "gaz");
        EmtDesc d = Base(PARTICLE_PUFF, 40, 2.5f);
        d.flags = RANDOM_ANGLE | PRERUN;
        d.width = 0.2f;
        d.startspeedfrom = 0.15f;
        d.startspeedto = 0.3f;
        d.startradiusfrom = 0.12f;
        d.startradiusto = 0.2f;
        d.startdirangle = 0.4f;
        uint32_t tint = gas ? 0xFF80E060u : 0xFF808080u;
        d.controllers = {EmtColorer(tint, tint, 0xFF404040u, 0.5f), EmtSizer(0.6f, 1.2f, 2.0f, 0.5f, false),
                         EmtAlpha(0, 150, 0, 0.2f, 0.3f), EmtRotator(6.0f), EmtChaotic(0.15f)};
        return d;
    }
    // The only archetype with EmtGravity. Its start speeds, 0.8 to 1.6, are well above those of
    // the flames.
    if (Has(name, "iskr"))
    {
        EmtDesc d = Base(PARTICLE_SPARK, 40, 0.5f);
        d.flags = ADDITIVE;
        d.startspeedfrom = 0.8f;
        d.startspeedto = 1.6f;
        d.startradiusfrom = 0.02f;
        d.startradiusto = 0.04f;
        d.startdirangle = 1.2f;
        d.controllers = {EmtGravity(3.0f), EmtColorer(0xFFFFFFC0u, 0xFFFFE040u, 0xFFFF6000u, 0.3f),
                         EmtAlpha(255, 255, 0, 0.1f, 0.6f)};
        return d;
    }
    // The keyword has to be spelt exactly like this: "bubbles" does not contain it and would fall
    // through to the default at the end.
    if (Has(name, "bubles"))
    {
        EmtDesc d = Base(PARTICLE_BUBBLE, 30, 1.5f);
        d.width = 0.3f;
        d.startspeedfrom = 0.1f;
        d.startspeedto = 0.25f;
        d.startradiusfrom = 0.03f;
        d.startradiusto = 0.07f;
        d.startdirangle = 0.3f;
        d.controllers = {EmtChaotic(0.2f), EmtAlpha(0, 200, 0, 0.2f, 0.6f)};
        return d;
    }
    // Shares the puff frame with smoke, but with more particles, a shorter life and a faster
    // start; it is also the only user of EmtSpeeder.
    if (Has(name, "powder"))
    {
        EmtDesc d = Base(PARTICLE_PUFF, 60, 1.2f);
        d.flags = RANDOM_ANGLE | 0x001;
        d.startspeedfrom = 0.4f;
        d.startspeedto = 0.9f;
        d.startradiusfrom = 0.08f;
        d.startradiusto = 0.14f;
        d.startdirangle = 1.5f;
        d.controllers = {EmtColorer(0xFFE0C890u, 0xFFC0A070u, 0xFF806040u, 0.4f), EmtSpeeder(1.0f, 0.1f),
                         EmtAlpha(200, 160, 0, 0.2f, 0.3f)};
        return d;
    }
    if (Has(name, "active_zone") || Has(name, "marker"))
    {
        // The marker over an active zone: white additive twinkles.
        EmtDesc d = Base(PARTICLE_TWINKLE, 20, 1.0f);
        d.flags = ADDITIVE | RANDOM_ANGLE;
        // The one archetype that widens all three sides of the box, so the twinkles start
        // throughout a volume; the others keep the height and depth from Base.
        d.width = d.height = d.depth = 0.3f;
        d.startspeedfrom = 0.02f;
        d.startspeedto = 0.08f;
        d.startradiusfrom = 0.03f;
        d.startradiusto = 0.06f;
        d.startdirangle = 3.0f;
        d.controllers = {EmtSizer(0.2f, 1.0f, 0.2f, 0.5f, false), EmtAlpha(0, 255, 0, 0.5f, 0.2f),
                         EmtRotator(2.0f)};
        return d;
    }
    // A name without a keyword still gets a working emitter and no message, so a misspelt keyword
    // shows up only as this plain effect.
    EmtDesc d = Base(PARTICLE_DOT, 20, 1.0f);
    d.startspeedfrom = 0.1f;
    d.startspeedto = 0.2f;
    d.startradiusfrom = 0.05f;
    d.startradiusto = 0.1f;
    d.controllers = {EmtAlpha(0, 200, 0, 0.3f, 0.4f)};
    return d;
}

// The name both selects the archetype and becomes the stored name, so it must also meet AddFile's
// rules: bare, lower case, under 64 characters and not yet used.
void AddEmitter(DemoSet& set, const std::string& fileName)
{
    set.AddFile(fileName, vp3tools::WriteEmtBinary(EmitterFor(fileName)));
}
} // namespace mkdemo
