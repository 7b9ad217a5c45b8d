/*
 * Decodes raw directory bytes into a PakRecord and gives the file base class the entry's name and
 * size.
 */
#include "engine/ecore/cpakfile.h"
#include "engine/ecore/strutils.h"

namespace
{
uint32_t ReadU32(const uint8_t* p)
{
    // Lowest byte first: 0x54, 0x01, 0, 0 gives 0x154, or 340.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
} // namespace

void PakRecord::Parse(const uint8_t* bytes)
{
    MemCopy(name, bytes, sizeof(name));
    name[sizeof(name) - 1] = 0; // a name without its NUL ends at byte 63
    flags = ReadU32(bytes + 64);
    offset = ReadU32(bytes + 68);
    packedSize = ReadU32(bytes + 72);
    size = ReadU32(bytes + 76);
    reserved = ReadU32(bytes + 80);
}

CPakFile::CPakFile(const PakRecord& record, CPak* pPak) : m_Record(record), m_pPak(pPak)
{
    m_Record.name[sizeof(m_Record.name) - 1] = 0;
    SetName(m_Record.name);
    m_iSize = int32_t(m_Record.size);
}

bool CPakFile::Seek(uint32_t position)
{
    // Any position is accepted here; the Read overrides refuse one beyond the entry's end.
    m_uPosition = position;
    return true;
}
