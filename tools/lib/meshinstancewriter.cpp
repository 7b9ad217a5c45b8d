/*
 * Turns material and mesh instance descriptions into either packed binary records or XML text. In
 * the binary path WriteMeshInstance puts a header before the records made by WriteMaterialRecord.
 * In the XML path MaterialXmlFrom can first convert a binary-style description into attribute
 * lists, which WriteMaterialXml renders and WriteMeshInstanceXml wraps. The two paths share no
 * state.
 */
#include "tools/lib/meshinstancewriter.h"

#include "tools/lib/bytebuilder.h"
#include "tools/lib/xmltext.h"

#include <cstdio>
#include <cstring>

namespace vp3tools
{
namespace
{
void PutF32(std::vector<uint8_t>& out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}
} // namespace

std::vector<uint8_t> WriteMaterialRecord(const MaterialDesc& d)
{
    std::vector<uint8_t> out;
    PutU32(out, d.type);
    PutU32(out, d.diffuse);
    // The diffuse colour goes out twice, first in the place of the ambient one.
    PutU32(out, d.diffuse);
    PutU32(out, d.specular);
    PutF32(out, d.specularPower);
    PutU32(out, 0);
    PutU8(out, d.opacity);
    PutU32(out, d.flags);
    PutFixedName(out, d.diffuseMap, 64);
    // These zero bytes keep the scroll speeds in place: 29 bytes of numbers + 64 of name + 128 =
    // offset 221, and two floats complete the 229.
    out.insert(out.end(), 128, 0);
    PutF32(out, d.scrollU);
    PutF32(out, d.scrollV);
    return out;
}

MaterialXml MaterialXmlFrom(const MaterialDesc& d)
{
    MaterialXml m;
    char text[64];
    m.attributes.push_back({"type", "guro"});
    m.attributes.push_back({"ambient_color", std::to_string(d.diffuse)});
    m.attributes.push_back({"diffuse_color", std::to_string(d.diffuse)});
    m.attributes.push_back({"specular_color", std::to_string(d.specular)});
    // %g drops trailing zeros, so 20.0f becomes "20", while the %f pair below keeps six decimals:
    // 0.5 and 0 give "0.500000, 0.000000".
    std::snprintf(text, sizeof(text), "%g", double(d.specularPower));
    m.attributes.push_back({"specular_power", text});
    m.attributes.push_back({"opacity", std::to_string(d.opacity)});
    m.attributes.push_back({"flags", std::to_string(d.flags)});
    std::snprintf(text, sizeof(text), "%f, %f", double(d.scrollU), double(d.scrollV));
    m.attributes.push_back({"scroll_uv_speed", text});
    if (!d.diffuseMap.empty())
        m.maps.push_back({"diffuse", d.diffuseMap});
    return m;
}

std::string WriteMaterialXml(const MaterialXml& m)
{
    std::string out = "<material";
    // Only values are escaped; attribute names go out as they stand and must already be valid XML
    // names.
    for (const auto& a : m.attributes)
        out += " " + a.first + "=\"" + XmlEscape(a.second) + "\"";
    // Without maps the element closes itself and has no end tag.
    if (m.maps.empty())
        return out + "/>";
    out += ">";
    for (const auto& map : m.maps)
        out += "<map type=\"" + XmlEscape(map.first) + "\" filename=\"" + XmlEscape(map.second) + "\"/>";
    return out + "</material>";
}

std::vector<uint8_t> WriteMeshInstance(const MeshInstanceDesc& d)
{
    std::vector<uint8_t> out;
    PutU32(out, d.signature);
    PutU16(out, d.version);
    PutFixedName(out, d.meshName, 64);
    // An override changes just this number; the loop below still writes every material.
    PutU32(out, d.materialCountField ? *d.materialCountField : uint32_t(d.materials.size()));
    for (const MaterialDesc& m : d.materials)
    {
        std::vector<uint8_t> record = WriteMaterialRecord(m);
        PutBytes(out, record.data(), record.size());
    }
    return out;
}

// The text form carries no signature, version or material count, so it has no override either.
std::string WriteMeshInstanceXml(const MeshInstanceXml& d)
{
    std::string out =
        "<?xml version=\"1.0\"?>\n<mesh_instance mesh_filename=\"" + XmlEscape(d.meshName) + "\">\n";
    for (const MaterialXml& m : d.materials)
        out += "  " + WriteMaterialXml(m) + "\n";
    return out + "</mesh_instance>\n";
}
} // namespace vp3tools
