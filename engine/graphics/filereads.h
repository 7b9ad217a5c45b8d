#pragma once
// Little-endian field reads from a CFile that fail, instead of returning zeros, when the file
// holds fewer bytes than asked for.

#include "engine/ecore/cfile.h"

#include <cstdint>
#include <cstring>

inline uint32_t FileBytesLeft(CFile* file)
{
    const int64_t left = int64_t(file->GetSize()) - int64_t(file->GetPosition());
    return left > 0 ? uint32_t(left) : 0u;
}

inline bool FileReadBytes(CFile* file, void* out, uint32_t n)
{
    return n <= FileBytesLeft(file) && file->Read(out, n);
}

inline bool FileReadU32(CFile* file, uint32_t& v)
{
    uint8_t b[4];
    if (!FileReadBytes(file, b, 4))
        return false;
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

inline bool FileReadF32(CFile* file, float& f)
{
    uint32_t v;
    if (!FileReadU32(file, v))
        return false;
    std::memcpy(&f, &v, 4);
    return true;
}
