#pragma once
// One player profile: name, the scene to continue from, trophies found and the finished flag.

#include "platform/win32.h"

#include <cstdint>

class CPlayerInfo
{
public:
    static const int NAME_LENGTH = 13;    // UTF-16 units, terminator included
    static const int LOCATION_LENGTH = 8; // bytes, terminator included
    static const int RECORD_SIZE = 40;    // a record as written: tag, name, location, mask, finished

    CPlayerInfo();
    void Clear();
    bool IsEmpty() const { return m_Name[0] == 0; }
    // Both cut a longer text to the field and terminate it.
    void SetName(const char16_t* name);
    void SetLastLocation(const char* name);
    void SetTrophyMask(uint32_t mask) { m_uTrophyMask = mask; }
    uint32_t GetTrophyMask() const { return m_uTrophyMask; }
    void SetFinished(bool finished) { m_uFinished = finished ? 1 : 0; }
    bool IsFinished() const { return m_uFinished != 0; }
    const char16_t* GetName() const { return m_Name; }
    const char* GetLastLocation() const { return m_szLastLocation; }

    // Reads one record by its tag (4, or the older 3 without the finished byte). False when the
    // file ended or the tag is unknown; an unknown tag leaves the record as it was and reads
    // nothing more of it.
    bool Read(HANDLE file);
    // Writes the 40 bytes of the record; false unless all of them were written.
    bool Write(HANDLE file) const;
    void Serialize(uint8_t out[RECORD_SIZE]) const;

private:
    char16_t m_Name[NAME_LENGTH];
    char m_szLastLocation[LOCATION_LENGTH];
    uint32_t m_uTrophyMask;
    uint8_t m_uFinished;
};
