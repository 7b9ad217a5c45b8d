/*
 * Writes one emitter description in either of two forms. The small Emt functions describe a
 * controller as a type number and a list of named fields, and both writers walk that list by field
 * kind without knowing the controller. The binary form stores no names, so there the order of the
 * fields is the layout; the XML form writes the names as attributes. A new controller needs only a
 * new function, unless it brings a new kind of field.
 */
#include "tools/lib/emtwriter.h"

#include "tools/lib/bytebuilder.h"
#include "tools/lib/xmltext.h"

#include <charconv>
#include <cstring>

namespace vp3tools
{
namespace
{
// The bits are copied into an integer so that the bytes come out lowest first: 1.0 is written as
// 00 00 80 3F.
void PutF32(std::vector<uint8_t>& out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}

// Shortest text that reads back as the same float, whatever the locale.
std::string Real(float f)
{
    char buf[64];
    // The shortest form of any float fits easily in 64 characters, so the result needs no error
    // check.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

EmtField F(const char* name, float v)
{
    return {name, EmtField::F32, v, {}};
}
EmtField U(const char* name, uint32_t v)
{
    // A double holds every 32-bit integer exactly, so colours such as 0xFF0000FF come back
    // unchanged when written.
    return {name, EmtField::U32, double(v), {}};
}
} // namespace

EmtController EmtGravity(float gravity)
{
    return {1, {F("gravity", gravity)}};
}
EmtController EmtChaotic(float force)
{
    return {2, {F("force", force)}};
}
EmtController EmtWhirl(float radius, float period)
{
    return {3, {F("radius", radius), F("period", period)}};
}
EmtController EmtSpeeder(float birth, float death)
{
    return {4, {F("birth", birth), F("death", death)}};
}
// The record is four floats and a single byte for blink, 17 bytes after the type byte, with no
// padding.
EmtController EmtSizer(float birth, float peak, float death, float peaktime, bool blink)
{
    return {5,
            {F("birth", birth),
             F("peak", peak),
             F("death", death),
             F("peaktime", peaktime),
             {"blink", EmtField::U8, blink ? 1.0 : 0.0, {}}}};
}
EmtController EmtRotator(float period)
{
    return {6, {F("period", period)}};
}
EmtController EmtColorer(uint32_t birth, uint32_t peak, uint32_t death, float peaktime)
{
    return {7, {U("birth", birth), U("peak", peak), U("death", death), F("peaktime", peaktime)}};
}
EmtController EmtAlpha(uint32_t birth, uint32_t peak, uint32_t death, float peaktime, float peakduration)
{
    return {8,
            {U("birth", birth), U("peak", peak), U("death", death), F("peaktime", peaktime),
             F("peakduration", peakduration)}};
}
// In binary this is 4 bytes of fps and 32 of name, whatever the name's length.
EmtController EmtAnimator(uint32_t fps, const std::string& name)
{
    return {9, {U("fps", fps), {"name", EmtField::NAME32, 0, name}}};
}
EmtController EmtBouncer(float altitude, float force)
{
    return {10, {F("altitude", altitude), F("force", force)}};
}

std::vector<EmtController> EmtEveryController()
{
    return {EmtGravity(1),
            EmtChaotic(2),
            EmtWhirl(1, 2),
            EmtSpeeder(1, 0),
            EmtSizer(0, 1, 0, 0.5f, true),
            EmtRotator(1),
            EmtColorer(0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0.5f),
            EmtAlpha(0, 255, 0, 0.5f, 0.5f),
            EmtAnimator(10, "spin"),
            EmtBouncer(0, 0.5f)};
}

std::vector<uint8_t> WriteEmtBinary(const EmtDesc& d)
{
    std::vector<uint8_t> out;
    // Stored lowest byte first, the default becomes 00 65 6D 74.
    PutU32(out, d.signatureField.value_or(0x746D6500u));
    // The count takes one byte, so it can state at most 255. The records below follow
    // d.controllers even when another count is given.
    PutU8(out, d.controllerCountField.value_or(uint8_t(d.controllers.size())));
    // One byte here, so values from 0 to 255 fit; the XML form writes the number whole.
    PutU8(out, d.frame);
    // These two bytes bring the name to offset 8. From there 64 bytes of name and 14 values of 4
    // bytes make up the 128-byte header.
    PutU16(out, 0);
    PutFixedName(out, d.framesHolder, 64);
    PutF32(out, d.width);
    PutF32(out, d.height);
    PutF32(out, d.depth);
    PutU32(out, d.flags);
    // The order of this list is the order in the file, and differs from that of the XML
    // attributes.
    for (float f : {d.maxlifetime, d.maxspeed, d.widthscale, d.heightscale, d.startspeedfrom, d.startspeedto,
                    d.startradiusfrom, d.startradiusto, d.startdirangle})
        PutF32(out, f);
    PutU32(out, d.maxparticles);
    for (const EmtController& c : d.controllers)
    {
        // Records follow each other without alignment or length, so a reader must know each type's
        // fields to find the next one.
        PutU8(out, c.type);
        for (const EmtField& f : c.fields)
        {
            switch (f.kind)
            {
            case EmtField::F32:
                PutF32(out, float(f.number));
                break;
            case EmtField::U32:
                PutU32(out, uint32_t(f.number));
                break;
            case EmtField::U8:
                PutU8(out, uint32_t(f.number));
                break;
            case EmtField::NAME32:
                PutFixedName(out, f.text, 32);
                break;
            }
        }
    }
    return out;
}

std::string WriteEmtXml(const EmtDesc& d)
{
    std::string s = "<?xml version=\"1.0\"?>\n<emitter";
    // Appends to s wherever it stands, so it serves the emitter and the controllers alike, but
    // only while their start tag is still open.
    auto attr = [&s](const char* name, const std::string& value)
    { s += std::string(" ") + name + "=\"" + XmlEscape(value) + "\""; };
    // Only the holder's name is left out when empty; the other emitter attributes are written even
    // at their defaults.
    if (!d.framesHolder.empty())
        attr("framesholder", d.framesHolder);
    attr("frame", std::to_string(d.frame));
    attr("width", Real(d.width));
    attr("height", Real(d.height));
    attr("depth", Real(d.depth));
    attr("maxparticles", std::to_string(d.maxparticles));
    attr("maxlifetime", Real(d.maxlifetime));
    attr("maxspeed", Real(d.maxspeed));
    attr("startdirangle", Real(d.startdirangle));
    attr("startradiusfrom", Real(d.startradiusfrom));
    attr("startradiusto", Real(d.startradiusto));
    attr("startspeedfrom", Real(d.startspeedfrom));
    attr("startspeedto", Real(d.startspeedto));
    attr("widthscale", Real(d.widthscale));
    attr("heightscale", Real(d.heightscale));
    attr("flags", std::to_string(d.flags));
    s += ">\n";
    for (const EmtController& c : d.controllers)
    {
        s += "  <controller";
        attr("type", std::to_string(c.type));
        for (const EmtField& f : c.fields)
        {
            switch (f.kind)
            {
            case EmtField::F32:
                // Going back to float keeps the text short: 0.1 prints as 0.1, not with the extra
                // digits of its double.
                attr(f.name.c_str(), Real(float(f.number)));
                break;
            case EmtField::U32:
                attr(f.name.c_str(), std::to_string(uint32_t(f.number)));
                break;
            case EmtField::U8:
                attr(f.name.c_str(), f.number != 0 ? "true" : "false");
                break;
            case EmtField::NAME32:
                attr(f.name.c_str(), f.text);
                break;
            }
        }
        s += "/>\n";
    }
    s += "</emitter>\n";
    return s;
}
} // namespace vp3tools
