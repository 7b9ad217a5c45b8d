#pragma once
// An entry of a pak archive, described by its 84-byte directory record.

#include "engine/ecore/cfile.h"

#include <cstdint>

class CPak;

struct PakRecord
{
    enum
    {
        FLAG_COMPRESSED = 1,
        FLAG_SCRAMBLED = 2
    };

    char name[64];
    uint32_t flags;
    uint32_t offset;
    uint32_t packedSize;
    uint32_t size;
    uint32_t reserved;

    // Field by field, little-endian, from the record's 84 bytes; the name is always terminated.
    void Parse(const uint8_t* bytes);
};

class CPakFile : public CFile
{
public:
    CPakFile(const PakRecord& record, CPak* pPak);

    bool Seek(uint32_t position) override;

    const PakRecord& GetRecord() const { return m_Record; }
    CPak* GetPak() const { return m_pPak; }

protected:
    // The entry's size as read from the record (an unsigned 32-bit count).
    uint32_t DataSize() const { return m_Record.size; }

    PakRecord m_Record;
    CPak* m_pPak;
};
