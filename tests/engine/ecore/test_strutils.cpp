/*
 * Fixes the behaviour of the string, path and memory helpers at their edges: null arguments, full
 * buffers, bytes above 0x7F and unaligned blocks. The helpers keep no state, so each test stands
 * alone and mostly runs a table of inputs with expected results. Several results differ from what
 * the C library gives, and callers may depend on them.
 */
#include "engine/ecore/strutils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(StrUtils, StrCompareGivesTheSignedByteDifferenceAndOrdersNullFirst)
{
    // Bytes count as signed, so 0xFF is -1 and -1 - 1 gives -2. Null sorts before the empty
    // string, and two nulls are equal.
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"abc", "abc", 0}, {"abd", "abc", 1},      {"a", "", 97},         {"", "a", -97},
        {"\xFF", "\x01", -2}, {nullptr, nullptr, 0}, {nullptr, "", -1}, {"", nullptr, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrCompare(c.a, c.b), c.expected) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

TEST(StrUtils, WideHelpersWorkOnUtf16Units)
{
    WCHAR buf[16];
    WStrCopy(buf, u"ab");
    WStrCat(buf, u"\u00E9");
    EXPECT_EQ(WStrLen(buf), 3);
    EXPECT_EQ(std::u16string(buf), u"ab\u00E9");
    // The second units decide: 0x8000 - 0x0001 = 0x7FFF, still positive in 16 bits.
    EXPECT_EQ(WStrCompare(u"a\u8000", u"a\u0001"), int16_t(0x8000 - 1));
    EXPECT_EQ(WStrLen(nullptr), 0);
}

TEST(StrUtils, PathHelpers)
{
    // The extension is whatever follows the last dot, slash or backslash, and is empty if there is
    // none of them. So "data/gfx/readme" gives "readme" while plain "readme" gives "".
    struct Case
    {
        const char* path;
        const char* name;
        const char* extension;
    } cases[] = {
        {"data\\gfx\\wall.tga", "wall.tga", "tga"},
        {"data/gfx/readme", "readme", "readme"},
        {"readme", "readme", ""},
        {"a.b\\c", "c", "c"},
        {"archive.tar.gz", "archive.tar.gz", "gz"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(GetFileName(c.path), c.name) << c.path;
        EXPECT_STREQ(GetFileExtension(c.path), c.extension) << c.path;
    }
    EXPECT_STREQ(GetFileName(nullptr), "");
    EXPECT_STREQ(GetFileExtension(nullptr), "");
}

TEST(StrUtils, FileNameWithoutExtensionMustFit)
{
    char out[8];
    EXPECT_TRUE(GetFileNameWithoutExtension("gfx\\wall.tga", out, sizeof(out)));
    EXPECT_STREQ(out, "wall");
    // The name is cut at its first dot, so "b.c.d" becomes "b" and not "b.c".
    EXPECT_TRUE(GetFileNameWithoutExtension("a/b.c.d", out, sizeof(out)));
    EXPECT_STREQ(out, "b");
    // Eight characters leave no room for the terminator in out[8]; the call fails and leaves an
    // empty string, not a shortened name. Seven just fit.
    EXPECT_FALSE(GetFileNameWithoutExtension("12345678.x", out, sizeof(out)));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(GetFileNameWithoutExtension("1234567.x", out, sizeof(out)));
}

TEST(StrUtils, Utf8ToUtf16)
{
    struct Case
    {
        const char* src;
        // Counted in 16-bit units with the terminator included, so 3 leaves room for "ab".
        int capacity;
        std::u16string expected;
    } cases[] = {
        {"abc", 16, u"abc"},
        {"\xC3\xA9", 16, u"\u00E9"},
        {"\xE2\x82\xAC", 16, u"\u20AC"},
        {"\xF0\x9F\x98\x80", 16, u"\xF600"}, // kept to 16 bits
        {"\xC3", 16, u"\x0003"},             // cut short at the terminator
        {"abc", 3, u"ab"},
        {"abc", 1, u""},
        {nullptr, 4, u""},
    };
    for (const Case& c : cases)
    {
        WCHAR out[16];
        // With a non-zero fill, the terminator has to come from the call and not from zeros
        // already in the buffer.
        std::fill(std::begin(out), std::end(out), WCHAR(0x7777));
        Utf8ToUtf16(out, c.capacity, c.src);
        EXPECT_EQ(std::u16string(out), c.expected) << (c.src ? c.src : "null");
    }
    WCHAR untouched[1] = {0x7777};
    Utf8ToUtf16(untouched, 0, "abc");
    EXPECT_EQ(untouched[0], 0x7777) << "capacity 0 writes nothing";
}

TEST(StrUtils, MemCopyCopiesEveryLengthAndAlignment)
{
    alignas(16) uint8_t src[400];
    for (int i = 0; i < 400; ++i)
        src[i] = uint8_t(i * 7 + 1);
    for (int offset : {0, 1, 4})
        for (uint32_t n : {0u, 1u, 3u, 4u, 127u, 128u, 129u, 300u})
        {
            alignas(16) uint8_t dst[400] = {};
            MemCopy(dst + offset, src + offset, n);
            EXPECT_EQ(std::memcmp(dst + offset, src + offset, n), 0) << offset << " " << n;
            EXPECT_EQ(dst[offset + n], 0) << "nothing past n";
        }
    MemCopy(nullptr, src, 4);
    MemCopy(src, nullptr, 4);
}

TEST(StrUtils, MemSetMemCompareAndLowerCase)
{
    uint8_t a[8] = {}, b[8] = {};
    MemSet(a, 0x41, 4);
    EXPECT_EQ(a[3], 0x41);
    EXPECT_EQ(a[4], 0);
    // Just the sign is returned, not the byte difference as in StrCompare.
    EXPECT_EQ(MemCompare(a, b, 8), 1);
    EXPECT_EQ(MemCompare(b, a, 8), -1);
    EXPECT_EQ(MemCompare(a + 4, b + 4, 4), 0);
    // Null gives 0, the same answer as for equal blocks.
    EXPECT_EQ(MemCompare(nullptr, a, 8), 0);

    char s[] = "Data\\WALL.Tga\xC4";
    // Works in place; the backslash and the byte 0xC4 stay as they are.
    StrToLower(s, s);
    EXPECT_STREQ(s, "data\\wall.tga\xC4");
}

TEST(StrUtils, BoundedCopyNeverPassesTheCapacity)
{
    char out[5];
    std::memset(out, 'x', sizeof(out));
    // Capacity 4 holds three characters and the terminator; false reports the cut, and out[4] must
    // keep its 'x'.
    EXPECT_FALSE(StrCopyN(out, "abcdefg", 4));
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(out[4], 'x');
    EXPECT_TRUE(StrCopyN(out, "abcd", 5));
    EXPECT_STREQ(out, "abcd");
    // No terminator here, so the length has to stop at the limit of 4.
    const char field[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(StrLenN(field, 4), 4);
    EXPECT_EQ(StrLenN("ab", 4), 2);
}
