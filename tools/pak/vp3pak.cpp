// vp3pak: writes, lists and extracts pak archives.
#include "tools/lib/pakreader.h"
#include "tools/lib/pakwriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace vp3tools;

namespace
{
// Returns 2, so that a wrong command line can be told from a failed run, which returns 1.
int Usage()
{
    std::fprintf(stderr, "usage:\n"
                         "  vp3pak write ARCHIVE [-z|--compress] [-s|--scramble] [-0|--store-block] PATH...\n"
                         "      folders are added with every file below them; entries take bare names\n"
                         "  vp3pak list ARCHIVE\n"
                         "  vp3pak extract ARCHIVE FOLDER\n");
    return 2;
}

// Adds one file under its bare name. False stops the whole write; a duplicate name returns true,
// so the run goes on and the file added first is kept.
bool AddFile(PakWriter& writer, std::set<std::string>& names, const fs::path& path, uint32_t flags,
             uint8_t method)
{
    std::string name = path.filename().string();
    if (name.size() > 63)
    {
        std::fprintf(stderr, "vp3pak: '%s': name longer than 63 characters\n", path.c_str());
        return false;
    }
    // Names are compared with ASCII letters lowered, so "A.png" and "a.png" count as the same
    // entry. The archive still gets the name as spelled.
    std::string key = name;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    if (!names.insert(key).second)
    {
        std::fprintf(stderr, "vp3pak: '%s': an entry of that name exists, skipped\n", path.c_str());
        return true;
    }
    std::vector<uint8_t> data;
    // The upper limit keeps the size within a signed 32-bit integer.
    if (!ReadBytes(path.string(), &data) || data.size() > 0x7FFFFFFFu)
    {
        std::fprintf(stderr, "vp3pak: '%s': cannot read\n", path.c_str());
        return false;
    }
    writer.Add(name, data, flags, method);
    return true;
}

int Write(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    uint32_t flags = PakEntry::STORED;
    uint8_t method = 1;
    PakWriter writer;
    std::set<std::string> names;
    // Arguments are taken in order, so an option affects only the paths after it: in "write a.pak
    // x -z y" only y is compressed. No option clears a flag again, and -z after -0 leaves the
    // method at 0.
    for (int i = 3; i < argc; ++i)
    {
        std::string arg = argv[i];
        if (arg == "-z" || arg == "--compress")
            flags |= PakEntry::COMPRESSED;
        else if (arg == "-s" || arg == "--scramble")
            flags |= PakEntry::SCRAMBLED;
        else if (arg == "-0" || arg == "--store-block")
        {
            flags |= PakEntry::COMPRESSED;
            method = 0;
        }
        else if (fs::is_directory(arg))
        {
            std::vector<fs::path> files;
            for (const auto& e : fs::recursive_directory_iterator(arg))
                if (e.is_regular_file())
                    files.push_back(e.path());
            // Directory iteration has no defined order. Sorting fixes the order of the entries and
            // also which of two equal names in different subfolders is kept.
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files)
                if (!AddFile(writer, names, f, flags, method))
                    return 1;
        }
        else if (!AddFile(writer, names, arg, flags, method))
            return 1;
    }
    // The archive is written only after every path has been taken in; an earlier failure returns
    // before this.
    if (!writer.Write(argv[2]))
    {
        std::fprintf(stderr, "vp3pak: cannot write '%s'\n", argv[2]);
        return 1;
    }
    std::printf("%s: %zu entries\n", argv[2], writer.GetEntries().size());
    return 0;
}

// Reads the whole archive into memory and parses its directory. Extract needs the bytes as well as
// the entries, since the data of an entry is taken from them.
bool Load(const char* path, std::vector<uint8_t>* archive, std::vector<PakListing>* entries)
{
    std::string error;
    if (!ReadBytes(path, archive))
    {
        std::fprintf(stderr, "vp3pak: cannot read '%s'\n", path);
        return false;
    }
    if (!ReadPakDirectory(*archive, entries, &error))
    {
        std::fprintf(stderr, "vp3pak: '%s': %s\n", path, error.c_str());
        return false;
    }
    return true;
}

int List(int argc, char** argv)
{
    if (argc != 3)
        return Usage();
    std::vector<uint8_t> archive;
    std::vector<PakListing> entries;
    if (!Load(argv[2], &archive, &entries))
        return 1;
    // The two letters show flag bits 1 and 2, z for compressed and s for scrambled, followed by
    // size, packed size and offset.
    for (const PakListing& e : entries)
        std::printf("%-63s %c%c %10u %10u @%u\n", e.name.c_str(), (e.flags & 1) ? 'z' : '-',
                    (e.flags & 2) ? 's' : '-', e.size, e.packedSize, e.offset);
    return 0;
}

int Extract(int argc, char** argv)
{
    if (argc != 4)
        return Usage();
    std::vector<uint8_t> archive;
    std::vector<PakListing> entries;
    if (!Load(argv[2], &archive, &entries))
        return 1;
    // Creates missing parent folders too; a folder that exists already is accepted.
    fs::create_directories(argv[3]);
    int failures = 0;
    // A bad entry is reported and counted but does not stop the others, so the exit code can be 1
    // although files were extracted.
    for (const PakListing& e : entries)
    {
        // Entry names are bare: anything that could leave the folder is refused.
        if (e.name.empty() || e.name == "." || e.name == ".." ||
            e.name.find_first_of("/\\") != std::string::npos)
        {
            std::fprintf(stderr, "vp3pak: entry '%s': not a bare name, skipped\n", e.name.c_str());
            ++failures;
            continue;
        }
        std::vector<uint8_t> data;
        std::string error;
        // The file is written only if unpacking succeeded. An empty error text is therefore
        // reported as a failed write.
        if (!ExtractPakEntry(archive, e, &data, &error) ||
            !WriteBytes((fs::path(argv[3]) / e.name).string(), data))
        {
            std::fprintf(stderr, "vp3pak: entry '%s': %s\n", e.name.c_str(),
                         error.empty() ? "cannot write" : error.c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
} // namespace

// The commands get the full argument list, so for them argv[2] is the archive and their own
// arguments start at argv[3].
int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    if (!std::strcmp(argv[1], "write"))
        return Write(argc, argv);
    if (!std::strcmp(argv[1], "list"))
        return List(argc, argv);
    if (!std::strcmp(argv[1], "extract"))
        return Extract(argc, argv);
    return Usage();
}
