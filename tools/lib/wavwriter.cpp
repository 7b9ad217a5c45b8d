/*
 * Writes a PCM WAV in one pass: RIFF header, 16-byte format chunk, then the data chunk with the
 * samples copied unchanged.
 */
#include "tools/lib/wavwriter.h"

#include "tools/lib/bytebuilder.h"

#include <cstring>

using vp3tools::PutBytes;
using vp3tools::PutU16;
using vp3tools::PutU32;

std::vector<uint8_t> WriteWav(uint16_t channels, uint32_t rate, uint16_t bits, const void* pcm, size_t bytes)
{
    std::vector<uint8_t> out;
    out.reserve(44 + bytes);
    // Bytes per sample frame: 2 channels of 16 bits give 4.
    const uint32_t align = uint32_t(channels) * bits / 8;
    PutBytes(out, "RIFF", 4);
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36.
    PutU32(out, uint32_t(36 + bytes));
    PutBytes(out, "WAVE", 4);
    PutBytes(out, "fmt ", 4);
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * align);
    PutU16(out, align);
    PutU16(out, bits);
    PutBytes(out, "data", 4);
    PutU32(out, uint32_t(bytes));
    if (bytes)
        PutBytes(out, pcm, bytes);
    return out;
}
