#pragma once
// Writes font symbol tables (.sym): raw UTF-16 little-endian text, no header; groups of
// characters separated by spaces, group g drawn with the frame named for g.

#include <cstdint>
#include <string>
#include <vector>

namespace vp3tools
{
// The text as it is, two bytes per unit.
std::vector<uint8_t> WriteSymbolTable(const std::u16string& text);
// The groups joined by one space each.
std::vector<uint8_t> WriteSymbolTable(const std::vector<std::u16string>& groups);
} // namespace vp3tools
