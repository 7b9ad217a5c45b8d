// The pak reader: the input as the archive of the data root (and, the other way round, as an
// entry inside one), its directory through the file system and every file opened, read in
// pieces, sought and closed.
#include "engine/ecore/cfile.h"
#include "engine/ecore/cpakfile.h"
#include "fuzzdata.h"

#include <cstdlib>

namespace
{
FuzzDataFolder* g_Data = nullptr;

void ReadEveryFile()
{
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
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    g_Data = new FuzzDataFolder("pak");
    g_Data->AddFile("loose.txt", {'l', 'o', 'o', 's', 'e'});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_Data->Run("data.pak", data, size, &ReadEveryFile);
    return 0;
}
