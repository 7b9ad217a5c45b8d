#pragma once
// The unsigned reading of XML attributes that the data files were written for: a signed decimal
// number, values above 2147483647 read as 2147483647, negative, missing or non-numeric text as 0.

#include <cstdint>

namespace pugi
{
class xml_attribute;
}

uint32_t XmlParseUint(const char* text);
uint32_t XmlAttrAsUint(const pugi::xml_attribute& attr);
