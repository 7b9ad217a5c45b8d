#pragma once
// Little-endian appends for the writers of the data formats.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vp3tools
{
inline void PutU8(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
}
inline void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}
inline void PutBytes(std::vector<uint8_t>& out, const void* p, size_t n)
{
    if (n == 0)
        return;
    const size_t at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, p, n);
}
// A NUL-padded field of size bytes; a name of size bytes or more fills it without a terminator.
inline void PutFixedName(std::vector<uint8_t>& out, const std::string& name, size_t size)
{
    size_t n = name.size() < size ? name.size() : size;
    PutBytes(out, name.data(), n);
    out.insert(out.end(), size - n, 0);
}
} // namespace vp3tools
