#pragma once
// Little-endian reads of fixture bytes, for checks field by field.

#include <cstddef>
#include <cstdint>
#include <vector>

inline uint32_t U8At(const std::vector<uint8_t>& b, size_t at)
{
    return b.at(at);
}
inline uint32_t U16At(const std::vector<uint8_t>& b, size_t at)
{
    return b.at(at) | uint32_t(b.at(at + 1)) << 8;
}
inline uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    return U16At(b, at) | U16At(b, at + 2) << 16;
}
