/*
 * The typed reads all go through Read, which checks the bytes left before touching the file. A
 * failure sticks in m_ok, so a caller may read a whole record and ask IsOk once at the end.
 */
#include "engine/graphics/cfilereader.h"

#include "engine/ecore/cfile.h"

#include <cstring>

CFileReader::CFileReader(CFile* file) : m_file(file), m_ok(file != nullptr)
{
}

uint32_t CFileReader::GetRemaining() const
{
    // GetSize is signed: the negative case is caught before the cast, and a position at or past
    // the end gives 0, so the subtraction cannot wrap.
    if (!m_file || m_file->GetSize() < 0 || m_file->GetPosition() >= uint32_t(m_file->GetSize()))
        return 0;
    return uint32_t(m_file->GetSize()) - m_file->GetPosition();
}

bool CFileReader::Read(void* out, uint32_t n)
{
    if (!m_ok || n > GetRemaining() || !m_file->Read(out, n))
        m_ok = false;
    // The typed reads use their bytes without looking at the result, so a failed read must leave
    // zeros, not garbage.
    if (!m_ok && out && n)
        std::memset(out, 0, n);
    return m_ok;
}

bool CFileReader::Skip(uint32_t n)
{
    if (!m_ok || n > GetRemaining() || !m_file->Seek(m_file->GetPosition() + n))
        m_ok = false;
    return m_ok;
}

bool CFileReader::ReadU8(uint8_t& out)
{
    return Read(&out, 1);
}

bool CFileReader::ReadU16(uint16_t& out)
{
    uint8_t b[2];
    Read(b, 2);
    out = uint16_t(b[0] | (b[1] << 8));
    return m_ok;
}

bool CFileReader::ReadU32(uint32_t& out)
{
    uint8_t b[4];
    Read(b, 4);
    // Widened before the shift, as an int shifted by 24 could run into its sign bit.
    out = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return m_ok;
}

bool CFileReader::ReadF32(float& out)
{
    uint32_t bits;
    ReadU32(bits);
    std::memcpy(&out, &bits, 4);
    return m_ok;
}

bool CFileReader::ReadName(char* out, uint32_t size)
{
    Read(out, size);
    if (size)
        out[size - 1] = 0;
    return m_ok;
}
