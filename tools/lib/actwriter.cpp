/*
 * Builds the XML text of an actor file by appending to one string. An attribute whose optional
 * value is unset is left out altogether.
 */
#include "tools/lib/actwriter.h"

#include "tools/lib/xmltext.h"

namespace vp3tools
{
namespace
{
// An empty string still counts as set and gives an empty attribute.
void Attribute(std::string& out, const char* name, const std::optional<std::string>& value)
{
    if (value)
        out += std::string(" ") + name + "=\"" + XmlEscape(*value) + "\"";
}
} // namespace

std::string WriteAct(const ActDesc& d)
{
    std::string out = "<?xml version=\"1.0\"?>\n<" + d.rootName;
    Attribute(out, "meshinstance", d.meshInstance);
    Attribute(out, "headbone", d.headBone);
    Attribute(out, "maxangv", d.maxAngV);
    Attribute(out, "maxangh", d.maxAngH);
    out += ">\n";
    for (const ActAnimation& a : d.animations)
    {
        out += "  <animation";
        // The plain string converts to a set optional, so this attribute is written even when
        // empty.
        Attribute(out, "file", a.file);
        Attribute(out, "type", a.type);
        Attribute(out, "weight", a.weight);
        out += "/>\n";
    }
    out += "</" + d.rootName + ">\n";
    return out;
}
} // namespace vp3tools
