#pragma once
// Text for the XML writers of the kit: an attribute value with its markup characters escaped.

#include <string>

namespace vp3tools
{
inline std::string XmlEscape(const std::string& s)
{
    std::string out;
    for (char c : s)
    {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}
} // namespace vp3tools
