/*
 * Builds pak archives in memory and moves whole files to and from disk. PakWriter collects
 * entries; Build reserves the directory, then encodes each entry, fills in its record and appends
 * its bytes. EncodePakEntry compresses first and scrambles second, the reverse of what a reader
 * has to do. Contents are encoded only when Build runs, so Add does no compression.
 */
#include "tools/lib/pakwriter.h"

#include <lzo1x.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace vp3tools
{
namespace
{
// Overwrites four bytes in place, little-endian, and does not grow the vector; they must already
// exist.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
    out[at + 2] = uint8_t(v >> 16);
    out[at + 3] = uint8_t(v >> 24);
}

const uint8_t* Keystream()
{
    static uint8_t table[PAK_KEYSTREAM_SIZE];
    static bool built = (BuildPakKeystream(PAK_KEYSTREAM_SEED, table), true);
    (void)built;
    return table;
}
} // namespace

std::vector<uint8_t> CompressLzo(const std::vector<uint8_t>& data)
{
    // LZO needs lzo_init before any other call; the static runs it once and remembers the outcome.
    static const bool ready = lzo_init() == LZO_E_OK;
    if (!ready)
        return {};
    // LZO gives no size limit to the compressor, so the buffer must hold its documented worst case
    // for incompressible data: 1600 bytes need 1600 + 100 + 67 = 1767.
    std::vector<uint8_t> out(data.size() + data.size() / 16 + 64 + 3);
    std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint length = out.size();
    if (lzo1x_1_compress(data.data(), data.size(), out.data(), &length, work.data()) != LZO_E_OK)
        return {};
    out.resize(length);
    return out;
}

std::vector<uint8_t> EncodePakEntry(const PakEntry& entry)
{
    std::vector<uint8_t> bytes;
    if (entry.flags & PakEntry::COMPRESSED)
    {
        // Only method 1 compresses; any other value puts the data unchanged behind its method
        // byte.
        const std::vector<uint8_t> body = entry.method == 1 ? CompressLzo(entry.data) : entry.data;
        bytes.resize(body.size() + 1);
        bytes[0] = entry.method;
        // With an empty body the vector holds just the method byte, and index 1 would be out of
        // range.
        if (!body.empty())
            std::memcpy(&bytes[1], body.data(), body.size());
    }
    else
        bytes = entry.data;
    // Runs last so that the method byte is scrambled too.
    if (entry.flags & PakEntry::SCRAMBLED)
    {
        const uint8_t* key = Keystream();
        for (size_t k = 0; k < bytes.size(); ++k)
            bytes[k] ^= key[k % PAK_KEYSTREAM_SIZE];
    }
    return bytes;
}

void PakWriter::Add(const std::string& name, const std::vector<uint8_t>& data, uint32_t flags, uint8_t method)
{
    PakEntry e;
    e.name = name;
    e.data = data;
    e.flags = flags;
    e.method = method;
    m_Entries.push_back(e);
}

std::vector<uint8_t> PakWriter::Build() const
{
    const size_t header = 8, record = 84;
    // The zero fill pads the names and leaves the last four bytes of each record zero.
    std::vector<uint8_t> out(header + record * m_Entries.size(), 0);
    PutU32(out, 0, 2);
    PutU32(out, 4, uint32_t(m_Entries.size()));
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const PakEntry& e = m_Entries[i];
        std::vector<uint8_t> stored = EncodePakEntry(e);
        size_t at = header + record * i;
        // At most 63 characters are copied, so byte 63 stays NUL.
        std::memcpy(&out[at], e.name.data(), e.name.size() < 63 ? e.name.size() : 63);
        PutU32(out, at + 64, e.flags);
        // The current end of the archive is where this entry will land, so this must precede the
        // insert. With two entries the first offset is 8 + 2 * 84 = 176.
        PutU32(out, at + 68, uint32_t(out.size()));
        // Uncompressed entries record a packed size of 0; their length is in the size field below.
        PutU32(out, at + 72, (e.flags & PakEntry::COMPRESSED) ? uint32_t(stored.size()) : 0);
        PutU32(out, at + 76, uint32_t(e.data.size()));
        out.insert(out.end(), stored.begin(), stored.end());
    }
    return out;
}

bool PakWriter::Write(const std::string& path) const
{
    return WriteBytes(path, Build());
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open also ends up here: the write does nothing and the stream converts to false.
    return bool(out);
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    // If the file cannot be opened, the caller's vector is left untouched.
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
} // namespace vp3tools
