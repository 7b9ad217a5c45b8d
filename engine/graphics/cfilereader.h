#pragma once
// Reads a binary file field by field, little-endian, and never past its end: once a read does not
// fit, it and every later read fail.

#include <cstdint>

class CFile;

class CFileReader
{
public:
    explicit CFileReader(CFile* file);

    // Bytes between the position and the end of the file.
    uint32_t GetRemaining() const;
    bool IsOk() const { return m_ok; }

    bool Read(void* out, uint32_t n);
    bool Skip(uint32_t n);
    bool ReadU8(uint8_t& out);
    bool ReadU16(uint16_t& out);
    bool ReadU32(uint32_t& out);
    bool ReadF32(float& out);
    // A fixed NUL-padded name field of size bytes, terminated in out[size - 1] whatever the file says.
    bool ReadName(char* out, uint32_t size);

private:
    CFile* m_file;
    bool m_ok;
};
