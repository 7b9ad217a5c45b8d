#include "tools/lib/wavwriter.h"

#include <cstring>

namespace
{
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}
} // namespace

std::vector<uint8_t> WriteWav(uint16_t channels, uint32_t rate, uint16_t bits, const void* pcm, size_t bytes)
{
    std::vector<uint8_t> out;
    const uint32_t align = uint32_t(channels) * bits / 8;
    PutTag(out, "RIFF");
    Put32(out, uint32_t(36 + bytes));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * align);
    Put16(out, align);
    Put16(out, bits);
    PutTag(out, "data");
    Put32(out, uint32_t(bytes));
    const uint8_t* p = static_cast<const uint8_t*>(pcm);
    if (bytes)
        out.insert(out.end(), p, p + bytes);
    return out;
}
