/*
 * Serialises an animation description into one byte vector, where the order of the Put calls is
 * the file layout. The counts in front of bones, names and events can be overridden, but the loops
 * still write the real contents.
 */
#include "tools/lib/meawriter.h"

#include "tools/lib/bytebuilder.h"

#include <cstring>

namespace vp3tools
{
namespace
{
// Stores the float's bit pattern unchanged, so 1.0f is passed on as 0x3F800000.
void PutF32(std::vector<uint8_t>& out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}
} // namespace

std::vector<uint8_t> WriteMea(const MeaDesc& desc)
{
    std::vector<uint8_t> out;
    PutU8(out, desc.version);
    PutU32(out, desc.boneCountField.value_or(uint32_t(desc.bones.size())));
    PutF32(out, desc.fps);
    PutU32(out, desc.sampleCount);
    // Missing root entries or coordinates become 0, so the path has exactly sampleCount * 3
    // floats.
    for (uint32_t k = 0; k < desc.sampleCount; k++)
        for (int c = 0; c < 3; c++)
            PutF32(out, k < desc.rootPositions.size() && size_t(c) < desc.rootPositions[k].size()
                            ? desc.rootPositions[k][size_t(c)]
                            : 0.0f);
    for (const MeaBone& bone : desc.bones)
    {
        PutU32(out, bone.nameLengthField.value_or(uint32_t(bone.name.size())));
        PutBytes(out, bone.name.data(), bone.name.size());
        // Writes as many samples as the bone holds; matching sampleCount is up to the caller.
        for (const MeaSample& s : bone.samples)
        {
            for (float f : s.rotation)
                PutF32(out, f);
            for (float f : s.position)
                PutF32(out, f);
        }
    }
    PutU32(out, desc.eventCountField.value_or(uint32_t(desc.events.size())));
    for (const MeaEvent& e : desc.events)
    {
        PutU32(out, e.frame);
        PutU32(out, uint32_t(e.value));
    }
    return out;
}
} // namespace vp3tools
