#pragma once
// Writes pak archives (version 2): entries stored, LZO1X-compressed, and either scrambled with
// the engine's keystream.

#include "engine/ecore/pakkeystream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vp3tools
{
struct PakEntry
{
    enum
    {
        STORED = 0,
        COMPRESSED = 1, // flag bit 0: a block with a method byte
        SCRAMBLED = 2   // flag bit 1
    };

    std::string name;
    std::vector<uint8_t> data;
    uint32_t flags = STORED;
    // The method byte of a compressed block: 0 stored, 1 LZO1X; other values are written as they
    // are (a block the engine must refuse).
    uint8_t method = 1;
};

class PakWriter
{
public:
    void Add(const std::string& name, const std::vector<uint8_t>& data, uint32_t flags = PakEntry::STORED,
             uint8_t method = 1);
    void Add(const PakEntry& entry) { m_Entries.push_back(entry); }
    const std::vector<PakEntry>& GetEntries() const { return m_Entries; }

    // The whole archive: header, directory, then each entry's stored bytes in order.
    std::vector<uint8_t> Build() const;
    bool Write(const std::string& path) const;

private:
    std::vector<PakEntry> m_Entries;
};

// One LZO1X stream of data (empty on failure, which LZO never reports for valid input).
std::vector<uint8_t> CompressLzo(const std::vector<uint8_t>& data);
// The stored bytes of an entry as they go into the archive.
std::vector<uint8_t> EncodePakEntry(const PakEntry& entry);

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool ReadBytes(const std::string& path, std::vector<uint8_t>* bytes);
} // namespace vp3tools
