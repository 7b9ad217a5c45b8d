/*
 * Serialises a sheet description into one byte vector in file order: counts, rectangles, names,
 * then animation records. The optional count fields replace the real sizes in the output only, so
 * the loops still write every entry the description holds.
 */
#include "tools/lib/sheetwriter.h"

#include "tools/lib/bytebuilder.h"

#include <cstdio>

namespace vp3tools
{
std::vector<uint8_t> WriteSheet(const SheetDesc& desc)
{
    std::vector<uint8_t> out;
    PutU16(out, desc.version);
    PutU16(out, desc.animationCountField ? *desc.animationCountField : uint32_t(desc.animations.size()));
    PutU16(out, desc.frameCountField ? *desc.frameCountField : uint32_t(desc.frames.size()));
    for (const SheetFrame& f : desc.frames)
    {
        PutU16(out, f.x);
        PutU16(out, f.y);
        PutU16(out, f.width);
        PutU16(out, f.height);
    }
    for (const SheetFrame& f : desc.frames)
        PutFixedName(out, f.name, 64);
    for (const SheetAnimation& a : desc.animations)
    {
        PutFixedName(out, a.name, 16);
        PutU32(out, a.countField ? *a.countField : uint32_t(a.frames.size()));
        for (uint16_t frame : a.frames)
            PutU16(out, frame);
    }
    return out;
}

std::string FontFrameName(int group, const char* extension)
{
    char name[32];
    // Zero-padded to at least four digits, so group 12 gives "0012.tga"; snprintf cuts the result
    // after 31 characters.
    std::snprintf(name, sizeof(name), "%04d%s", group, extension);
    return name;
}
} // namespace vp3tools
