#pragma once
// Reads pak archives held in memory: the directory and each entry's decoded bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace vp3tools
{
struct PakListing
{
    std::string name;
    uint32_t flags = 0;
    uint32_t offset = 0;
    uint32_t packedSize = 0;
    uint32_t size = 0;
};

// False with a reason when the header or a record does not fit the archive.
bool ReadPakDirectory(const std::vector<uint8_t>& archive, std::vector<PakListing>* entries,
                      std::string* error);
bool ExtractPakEntry(const std::vector<uint8_t>& archive, const PakListing& entry, std::vector<uint8_t>* data,
                     std::string* error);
} // namespace vp3tools
