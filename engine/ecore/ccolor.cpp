/*
 * Blends packed colours byte by byte and unpacks them to floats.
 */
#include "engine/ecore/ccolor.h"

#include "engine/ecore/mathutils.h"

#include <type_traits>

static_assert(std::is_trivially_default_constructible_v<CColor> && std::is_trivially_copyable_v<CColor>);
// The packed layout relies on the object being exactly its 32-bit value.
static_assert(sizeof(CColor) == 4 && std::is_standard_layout_v<CColor>);

CColor& CColor::Lerp(const CColor& a, const CColor& b, float t)
{
    t = Clamp(0.0f, 1.0f, t);
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const float ca = static_cast<float>((a.value >> shift) & 0xFFu);
        const float cb = static_cast<float>((b.value >> shift) & 0xFFu);
        // Bytes 0 and 255 at t = 0.5 give 127.5, stored as 127.
        result |= uint32_t(ClampByte(TruncToInt(cb * t + ca * (1.0f - t)))) << shift;
    }
    // Assigned only after the loop, so a or b may be this same object.
    value = result;
    return *this;
}

void CColor::GetFloats(float out[4]) const
{
    out[0] = static_cast<float>((value >> 16) & 0xFFu) / 255.0f;
    out[1] = static_cast<float>((value >> 8) & 0xFFu) / 255.0f;
    out[2] = static_cast<float>(value & 0xFFu) / 255.0f;
    out[3] = static_cast<float>(value >> 24) / 255.0f;
}
