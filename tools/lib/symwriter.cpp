/*
 * Turns UTF-16 text into bytes, one unit at a time; the overload for groups joins them and passes
 * the result to the overload for text.
 */
#include "tools/lib/symwriter.h"

#include "tools/lib/bytebuilder.h"

namespace vp3tools
{
std::vector<uint8_t> WriteSymbolTable(const std::u16string& text)
{
    std::vector<uint8_t> out;
    for (char16_t c : text)
        PutU16(out, c);
    return out;
}

std::vector<uint8_t> WriteSymbolTable(const std::vector<std::u16string>& groups)
{
    std::u16string text;
    for (size_t i = 0; i < groups.size(); i++)
    {
        // An empty group still gets its separator, so later groups keep their numbers.
        if (i)
            text += u' ';
        text += groups[i];
    }
    return WriteSymbolTable(text);
}
} // namespace vp3tools
