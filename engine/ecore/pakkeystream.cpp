#include "engine/ecore/pakkeystream.h"
#include "engine/ecore/strutils.h"

#include <lzo1x.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace
{
// The keystream twice over, so that the key of any run of up to 4096 bytes lies in one piece
// from its start index on, and a whole word of it can be taken at every index.
uint8_t g_Keystream[2 * PAK_KEYSTREAM_SIZE];
std::once_flag g_DefaultOnce;
std::atomic<bool> g_Built{false};

void BuildDoubled(uint32_t seed)
{
    BuildPakKeystream(seed, g_Keystream);
    std::memcpy(g_Keystream + PAK_KEYSTREAM_SIZE, g_Keystream, PAK_KEYSTREAM_SIZE);
}

const uint8_t* Keystream()
{
    if (!g_Built.load(std::memory_order_acquire))
        std::call_once(g_DefaultOnce,
                       []
                       {
                           if (!g_Built.load())
                           {
                               BuildDoubled(PAK_KEYSTREAM_SEED);
                               g_Built.store(true, std::memory_order_release);
                           }
                       });
    return g_Keystream;
}

bool LzoReady()
{
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}
} // namespace

void BuildPakKeystream(uint32_t seed, uint8_t out[PAK_KEYSTREAM_SIZE])
{
    uint32_t state = seed;
    for (uint32_t i = 0; i < PAK_KEYSTREAM_SIZE; ++i)
    {
        state = state * PAK_KEYSTREAM_MULTIPLIER + PAK_KEYSTREAM_INCREMENT;
        out[i] = uint8_t(state >> 16);
    }
}

void InitPakKeystream(uint32_t seed)
{
    BuildDoubled(seed);
    g_Built.store(true, std::memory_order_release);
}

void UnscramblePakData(void* dst, const void* src, uint32_t n, uint32_t start)
{
    const uint8_t* key = Keystream();
    uint8_t* d = static_cast<uint8_t*>(dst);
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint32_t k = start % PAK_KEYSTREAM_SIZE;
    while (n > 0)
    {
        // Up to a whole keystream at a time, its key in one piece from k on; eight bytes a step.
        const uint32_t run = n < PAK_KEYSTREAM_SIZE ? n : PAK_KEYSTREAM_SIZE;
        const uint8_t* kr = key + k;
        uint32_t i = 0;
        for (; i + 8 <= run; i += 8)
        {
            uint64_t word, mask;
            std::memcpy(&word, s + i, 8);
            std::memcpy(&mask, kr + i, 8);
            word ^= mask;
            std::memcpy(d + i, &word, 8);
        }
        for (; i < run; ++i)
            d[i] = s[i] ^ kr[i];
        d += run;
        s += run;
        n -= run;
        // A whole keystream later the index is the same again.
    }
}

void UnscramblePakBlock(void* dst, const void* src, uint32_t n)
{
    UnscramblePakData(dst, src, n, 0);
}

bool DecodePakBlock(void* out, uint32_t* outLength, const void* in, uint32_t inLength)
{
    if (!outLength || !in || inLength == 0)
        return false;
    const uint8_t* block = static_cast<const uint8_t*>(in);
    switch (block[0])
    {
    case 0:
        if (inLength - 1 > *outLength)
            return false;
        MemCopy(out, block + 1, inLength - 1);
        *outLength = inLength - 1;
        return true;
    case 1:
    {
        if (!LzoReady())
            return false;
        lzo_uint length = *outLength;
        if (lzo1x_decompress_safe(block + 1, inLength - 1, static_cast<uint8_t*>(out), &length, nullptr) !=
            LZO_E_OK)
            return false;
        *outLength = uint32_t(length);
        return true;
    }
    default:
        return false;
    }
}
