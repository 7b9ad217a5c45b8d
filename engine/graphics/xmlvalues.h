#pragma once
// Unsigned attribute values read the way the data files expect: above 2147483647 they read as
// 2147483647, negative ones as 0, missing or non-numeric ones as 0.

#include <pugixml.hpp>

#include <cstdint>

inline uint32_t XmlAttributeUInt(const pugi::xml_attribute& attribute)
{
    const long long v = attribute.as_llong(0);
    if (v < 0)
        return 0;
    if (v > 2147483647LL)
        return 2147483647u;
    return uint32_t(v);
}
