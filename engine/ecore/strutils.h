#pragma once
// String, wide-string, memory and path helpers. All tolerate null pointers; none allocates.

#include "platform/wintypes.h"

#include <cstdint>

int StrLen(const char* s);
int WStrLen(const WCHAR* s);
void StrCopy(char* dst, const char* src);
void WStrCopy(WCHAR* dst, const WCHAR* src);
void StrCat(char* dst, const char* src);
void WStrCat(WCHAR* dst, const WCHAR* src);
// Difference of the first differing bytes as a signed 8-bit value; a null string is lowest.
int StrCompare(const char* a, const char* b);
int WStrCompare(const WCHAR* a, const WCHAR* b);
void MemCopy(void* dst, const void* src, uint32_t n);
void MemSet(void* dst, int byte, uint32_t n);
// 0 when equal (or either pointer is null), else -1 or 1.
int MemCompare(const void* a, const void* b, uint32_t n);
// A-Z become a-z, every other byte stays; dst may equal src.
void StrToLower(char* dst, const char* src);
void Utf8ToUtf16(WCHAR* dst, int capacity, const char* src);

// Copies at most capacity - 1 bytes and terminates; false when src did not fit whole.
bool StrCopyN(char* dst, const char* src, int capacity);
// The length of s, but at most max: for fixed-size name fields that may lack a terminator.
int StrLenN(const char* s, int max);

// Path helpers: the results point into the path, or to an empty string.
const char* GetFileName(const char* path);
const char* GetFileExtension(const char* path);
bool GetFileNameWithoutExtension(const char* path, char* out, int size);
