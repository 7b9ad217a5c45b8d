#include "game/cplayerinfo.h"

#include <cstring>

namespace
{
const uint8_t TAG_OLD = 3;     // a record without the finished byte
const uint8_t TAG_CURRENT = 4; // the record as written

// Reads exactly n bytes; false on a short read.
bool ReadBytes(HANDLE file, void* out, DWORD n)
{
    DWORD got = 0;
    return ReadFile(file, out, n, &got, nullptr) && got == n;
}
} // namespace

CPlayerInfo::CPlayerInfo()
{
    Clear();
}

void CPlayerInfo::Clear()
{
    std::memset(m_Name, 0, sizeof(m_Name));
    std::memset(m_szLastLocation, 0, sizeof(m_szLastLocation));
    m_uTrophyMask = 0;
    m_uFinished = 0;
}

void CPlayerInfo::SetName(const char16_t* name)
{
    // Only the text and its terminator are copied; the units behind stay as they are.
    int i = 0;
    if (name)
        for (; i < NAME_LENGTH - 1 && name[i]; ++i)
            m_Name[i] = name[i];
    m_Name[i] = 0;
}

void CPlayerInfo::SetLastLocation(const char* name)
{
    int i = 0;
    if (name)
        for (; i < LOCATION_LENGTH - 1 && name[i]; ++i)
            m_szLastLocation[i] = name[i];
    m_szLastLocation[i] = 0;
}

bool CPlayerInfo::Read(HANDLE file)
{
    uint8_t tag = 0;
    if (!ReadBytes(file, &tag, 1))
        return false;
    if (tag != TAG_OLD && tag != TAG_CURRENT)
        return false; // the next record's tag is the following byte

    // Field by field: a short file leaves the fields it could not fill as they were.
    uint8_t name[NAME_LENGTH * 2];
    bool ok = ReadBytes(file, name, sizeof(name));
    if (ok)
        for (int i = 0; i < NAME_LENGTH; ++i)
            m_Name[i] = char16_t(name[2 * i] | (name[2 * i + 1] << 8));
    ok = ok && ReadBytes(file, m_szLastLocation, sizeof(m_szLastLocation));
    uint8_t mask[4];
    if (ok && (ok = ReadBytes(file, mask, 4)))
        m_uTrophyMask =
            uint32_t(mask[0]) | uint32_t(mask[1]) << 8 | uint32_t(mask[2]) << 16 | uint32_t(mask[3]) << 24;
    m_uFinished = 0;
    if (ok && tag == TAG_CURRENT)
    {
        uint8_t finished = 0;
        if ((ok = ReadBytes(file, &finished, 1)))
            m_uFinished = finished ? 1 : 0;
    }
    // A damaged file may hold no terminator.
    m_Name[NAME_LENGTH - 1] = 0;
    m_szLastLocation[LOCATION_LENGTH - 1] = 0;
    return ok;
}

void CPlayerInfo::Serialize(uint8_t out[RECORD_SIZE]) const
{
    out[0] = TAG_CURRENT;
    for (int i = 0; i < NAME_LENGTH; ++i)
    {
        out[1 + 2 * i] = uint8_t(m_Name[i]);
        out[2 + 2 * i] = uint8_t(m_Name[i] >> 8);
    }
    std::memcpy(out + 27, m_szLastLocation, LOCATION_LENGTH);
    for (int i = 0; i < 4; ++i)
        out[35 + i] = uint8_t(m_uTrophyMask >> (8 * i));
    out[39] = m_uFinished ? 1 : 0;
}

bool CPlayerInfo::Write(HANDLE file) const
{
    uint8_t record[RECORD_SIZE];
    Serialize(record);
    DWORD written = 0;
    return WriteFile(file, record, RECORD_SIZE, &written, nullptr) && written == RECORD_SIZE;
}
