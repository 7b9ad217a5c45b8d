// The pak reader: an archive in the data root, its directory through the file system and every
// entry opened, read in pieces, sought and closed.
#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/cpakfile.h"
#include "fuzzsupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
std::string g_Root;
std::filesystem::path g_Start;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    g_Start = std::filesystem::current_path();
    g_Root = (std::filesystem::temp_directory_path() / ("vp3-fuzz-pak-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(g_Root);
    std::ofstream(g_Root + "/loose.txt") << "loose";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream out(g_Root + "/data.pak", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    CFileSystem::Initialize(g_Root.c_str());
    static uint8_t buffer[1 << 16];
    for (CFile* file = CFileSystem::GetFirstFile(); file; file = CFileSystem::GetNextFile(file))
    {
        if (!file->Open())
            continue;
        file->Open();
        // Pieces of growing size, at most 1 MiB of each file.
        uint32_t total = 0;
        for (uint32_t piece = 1; total < (1u << 20); piece = piece * 3 + 1)
        {
            uint32_t n = piece % sizeof(buffer);
            if (!file->Read(buffer, n))
                break;
            total += n;
        }
        file->Seek(uint32_t(file->GetSize() / 2));
        file->Read(buffer, 17);
        // A count beyond the entry must fail before touching the buffer (loose files trust the
        // caller's buffer to hold the count, so only entries get this one).
        if (dynamic_cast<CPakFile*>(file) && file->Read(buffer, 0xFFFFFFF0u))
            std::abort();
        file->Close();
        file->Close();
    }
    CFileSystem::Deinitialize();
    std::filesystem::current_path(g_Start); // the file system moved into the data folder
    FuzzCheckZoneEmpty();
    return 0;
}
