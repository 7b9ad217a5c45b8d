/*
 * Handles strings, raw memory and file paths through plain pointers, with a defined result when
 * one is null. The functions build on one another: the concatenations find the end of dst and hand
 * over to the copies, and StrCopyN measures with StrLenN. The plain copies and concatenations take
 * no capacity, so the caller must provide the room.
 */
#include "engine/ecore/strutils.h"

#include <cstring>

namespace
{
const char EMPTY[] = "";
}

int StrLen(const char* s)
{
    return s ? int(std::strlen(s)) : 0;
}

int WStrLen(const WCHAR* s)
{
    if (!s)
        return 0;
    int n = 0;
    while (s[n])
        ++n;
    return n;
}

void StrCopy(char* dst, const char* src)
{
    if (!dst || !src)
        return;
    // memmove allows the two ranges to overlap, and the + 1 takes the terminator along.
    std::memmove(dst, src, std::strlen(src) + 1);
}

void WStrCopy(WCHAR* dst, const WCHAR* src)
{
    if (!dst || !src)
        return;
    std::memmove(dst, src, (size_t(WStrLen(src)) + 1) * sizeof(WCHAR));
}

void StrCat(char* dst, const char* src)
{
    if (!dst || !src)
        return;
    StrCopy(dst + std::strlen(dst), src);
}

void WStrCat(WCHAR* dst, const WCHAR* src)
{
    if (!dst || !src)
        return;
    WStrCopy(dst + WStrLen(dst), src);
}

int StrCompare(const char* a, const char* b)
{
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    const uint8_t* x = reinterpret_cast<const uint8_t*>(a);
    const uint8_t* y = reinterpret_cast<const uint8_t*>(b);
    while (*x && *x == *y)
    {
        ++x;
        ++y;
    }
    // The difference wraps to 8 bits and is then read as signed: 'b' against 'a' gives 1, 0xE9
    // against 'a' (0x61) gives 0x88, that is -120.
    return int8_t(uint8_t(*x - *y));
}

int WStrCompare(const WCHAR* a, const WCHAR* b)
{
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    while (*a && *a == *b)
    {
        ++a;
        ++b;
    }
    return int16_t(uint16_t(*a - *b));
}

void MemCopy(void* dst, const void* src, uint32_t n)
{
    if (!dst || !src || n == 0 || dst == src)
        return;
    uint8_t* d = static_cast<uint8_t*>(dst);
    const uint8_t* s = static_cast<const uint8_t*>(src);
    // Blocks of 128 are used only when both addresses are multiples of 16. n counts what is left,
    // so 135 such bytes go as 128, then 4, then 3.
    if (((uintptr_t(d) | uintptr_t(s)) & 15u) == 0)
    {
        for (; n >= 128; n -= 128, d += 128, s += 128)
            std::memcpy(d, s, 128);
    }
    for (; n >= 4; n -= 4, d += 4, s += 4)
        std::memcpy(d, s, 4);
    for (; n > 0; --n)
        *d++ = *s++;
}

void MemSet(void* dst, int byte, uint32_t n)
{
    if (!dst || n == 0)
        return;
    std::memset(dst, byte, n);
}

int MemCompare(const void* a, const void* b, uint32_t n)
{
    if (!a || !b)
        return 0;
    int r = std::memcmp(a, b, n);
    return r == 0 ? 0 : (r < 0 ? -1 : 1);
}

void StrToLower(char* dst, const char* src)
{
    if (!dst || !src)
        return;
    for (;;)
    {
        char c = *src++;
        *dst++ = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (!c)
            break;
    }
}

void Utf8ToUtf16(WCHAR* dst, int capacity, const char* src)
{
    if (!dst || capacity <= 0)
        return;
    if (!src)
    {
        dst[0] = 0;
        return;
    }
    const uint8_t* p = reinterpret_cast<const uint8_t*>(src);
    int written = 0;
    while (*p && written < capacity - 1)
    {
        uint8_t b = *p++;
        if (b < 0x80)
        {
            dst[written++] = b;
            continue;
        }
        // The leading one bits of the first byte give the length of the sequence, and the bits
        // below them start the value. E2 82 AC has n = 3 and starts with 2, then becomes 0x82 and
        // 0x20AC. The test of *p keeps a sequence that is cut short from running past the
        // terminator.
        int n = 0;
        while (n < 8 && (b & (0x80u >> n)))
            ++n;
        uint32_t value = n < 8 ? (b & (0xFFu >> (n + 1))) : 0;
        for (int k = 1; k < n && *p; ++k)
            value = ((value << 6) | (*p++ & 63u)) & 0xFFFFu;
        dst[written++] = WCHAR(value);
    }
    dst[written] = 0;
}

bool StrCopyN(char* dst, const char* src, int capacity)
{
    if (!dst || capacity <= 0)
        return false;
    if (!src)
    {
        dst[0] = 0;
        return true;
    }
    // StrLenN reads at most capacity bytes, so src needs no terminator within them. With capacity
    // 4, "abc" fits, while "abcd" measures 4 and is cut to "abc".
    int n = StrLenN(src, capacity);
    bool fits = n < capacity;
    if (!fits)
        n = capacity - 1;
    std::memcpy(dst, src, size_t(n));
    dst[n] = 0;
    return fits;
}

int StrLenN(const char* s, int max)
{
    if (!s || max <= 0)
        return 0;
    const void* end = std::memchr(s, 0, size_t(max));
    return end ? int(static_cast<const char*>(end) - s) : max;
}

const char* GetFileName(const char* path)
{
    if (!path)
        return EMPTY;
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return name;
}

const char* GetFileExtension(const char* path)
{
    if (!path)
        return EMPTY;
    for (const char* p = path + std::strlen(path); p > path;)
    {
        --p;
        if (*p == '\\' || *p == '/' || *p == '.')
            return p + 1;
    }
    return EMPTY;
}

bool GetFileNameWithoutExtension(const char* path, char* out, int size)
{
    if (!out || size <= 0)
        return false;
    const char* name = GetFileName(path);
    // The first dot of the name ends it, so "dir/a.b.c" gives "a". GetFileName returns no null,
    // which lets a null path through here.
    const char* dot = std::strchr(name, '.');
    int n = dot ? int(dot - name) : int(std::strlen(name));
    if (n >= size)
    {
        out[0] = 0;
        return false;
    }
    std::memcpy(out, name, size_t(n));
    out[n] = 0;
    return true;
}
