/*
 * Reads attribute text as a decimal number: leading white space is skipped, one sign is taken, and
 * digits count up to the first other character.
 */
#include "engine/graphics/xmlattr.h"

#include <pugixml.hpp>

uint32_t XmlParseUint(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int64_t value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // The clamp below keeps this product far inside 64 bits however many digits follow.
        value = value * 10 + (*p++ - '0');
        if (value > 2147483647)
            value = 2147483648LL; // saturated; the digits that follow change nothing
    }
    if (negative)
        return 0;
    return value > 2147483647 ? 2147483647u : uint32_t(value);
}

uint32_t XmlAttrAsUint(const pugi::xml_attribute& attr)
{
    return attr ? XmlParseUint(attr.value()) : 0u;
}
