/*
 * Parses a pak directory held in memory and recovers the contents of single entries.
 * ReadPakDirectory checks the header and lists the records; a listing then goes to
 * ExtractPakEntry, which checks its range, copies the stored bytes, unscrambles them and decodes
 * them as the flags ask. Both report failure by returning false with a text in error.
 */
#include "tools/lib/pakreader.h"
#include "engine/ecore/pakkeystream.h"

#include <cstring>

namespace vp3tools
{
namespace
{
// Reads little-endian, whatever the host's byte order. The caller must ensure that four bytes
// exist at the offset.
uint32_t GetU32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// XOR is its own inverse, so this undoes the scrambling done when writing. The key index starts at
// 0 for each entry, independent of its place in the archive.
void Unscramble(std::vector<uint8_t>& bytes)
{
    static uint8_t key[PAK_KEYSTREAM_SIZE];
    // The static initialiser fills the key on the first call only; the comma expression just
    // supplies the value true.
    static bool built = (BuildPakKeystream(PAK_KEYSTREAM_SEED, key), true);
    (void)built;
    for (size_t k = 0; k < bytes.size(); ++k)
        bytes[k] ^= key[k % PAK_KEYSTREAM_SIZE];
}
} // namespace

bool ReadPakDirectory(const std::vector<uint8_t>& archive, std::vector<PakListing>* entries,
                      std::string* error)
{
    entries->clear();
    if (archive.size() < 8)
    {
        *error = "no full header";
        return false;
    }
    if (GetU32(archive, 0) != 2)
    {
        *error = "version " + std::to_string(GetU32(archive, 0)) + " is not 2";
        return false;
    }
    uint64_t count = GetU32(archive, 4);
    // Dividing the space left avoids multiplying an unchecked count. An archive of 176 bytes has
    // room for (176 - 8) / 84 = 2 records.
    if (count > (archive.size() - 8) / 84)
    {
        *error = "directory of " + std::to_string(count) + " entries does not fit the archive";
        return false;
    }
    for (uint64_t i = 0; i < count; ++i)
    {
        size_t at = size_t(8 + 84 * i);
        PakListing e;
        const char* name = reinterpret_cast<const char*>(&archive[at]);
        // The name ends at the first NUL or after 63 characters, so an unterminated field is not
        // overrun.
        e.name.assign(name, strnlen(name, 63));
        e.flags = GetU32(archive, at + 64);
        e.offset = GetU32(archive, at + 68);
        e.packedSize = GetU32(archive, at + 72);
        e.size = GetU32(archive, at + 76);
        entries->push_back(e);
    }
    return true;
}

bool ExtractPakEntry(const std::vector<uint8_t>& archive, const PakListing& entry, std::vector<uint8_t>* data,
                     std::string* error)
{
    bool compressed = entry.flags & 1;
    // packedSize matters only for compressed entries; otherwise size gives the stored length.
    uint64_t stored = compressed ? entry.packedSize : entry.size;
    // The offset is tested first so that the subtraction cannot wrap below zero.
    if (entry.offset > archive.size() || stored > archive.size() - entry.offset)
    {
        *error = "stored bytes lie outside the archive";
        return false;
    }
    std::vector<uint8_t> bytes(archive.begin() + entry.offset, archive.begin() + entry.offset + long(stored));
    // Scrambling covers the compressed block, so it must be removed before decoding.
    if (entry.flags & 2)
        Unscramble(bytes);
    if (!compressed)
    {
        *data = std::move(bytes);
        return true;
    }
    // An empty entry still gets one byte, giving the decoder a real buffer; the resize below
    // removes it.
    data->assign(entry.size ? entry.size : 1, 0);
    uint32_t length = entry.size;
    if (!DecodePakBlock(data->data(), &length, bytes.data(), uint32_t(bytes.size())))
    {
        *error = "the block does not decode";
        return false;
    }
    data->resize(entry.size); // a shorter block leaves zeros, as in the engine
    return true;
}
} // namespace vp3tools
