#pragma once
// The data folder of a harness: each input is read by the engine's own reader through the real
// file system twice, once as a loose file and once as a pak entry, beside the nested files that
// its reader looks up (a sheet's texture, a font's symbol table...). The folder lives in the
// temporary folder for the run and is removed when the run ends.

#include "engine/ecore/cfilesystem.h"
#include "fuzzsupport.h"
#include "tools/lib/pakwriter.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

class FuzzDataFolder
{
public:
    explicit FuzzDataFolder(const char* harness)
    {
        m_Start = std::filesystem::current_path();
        // Memory-backed where there is one: every input is written twice.
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path temp =
            std::filesystem::is_directory(shm, ec) && access(shm.c_str(), W_OK) == 0
                ? shm
                : std::filesystem::temp_directory_path();
        const std::string prefix = "vp3-fuzz-" + std::string(harness) + "-";
        // Both places: an earlier run may have used the other one.
        RemoveStale(shm, prefix);
        RemoveStale(std::filesystem::temp_directory_path(ec), prefix);
        m_Root = temp / (prefix + std::to_string(getpid()));
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "loose");
        std::filesystem::create_directories(m_Root / "pak");
        Roots().push_back(m_Root);
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            std::atexit(&RemoveRoots);
        }
    }
    FuzzDataFolder(const FuzzDataFolder&) = delete;
    FuzzDataFolder& operator=(const FuzzDataFolder&) = delete;

    // A file the input's reader may look up: loose in the one folder, a pak entry in the other.
    // A file of that name already there is replaced (a harness may give each input a second part).
    void AddFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        Write(m_Root / "loose" / name, bytes.data(), bytes.size());
        for (auto& nested : m_Nested)
            if (nested.first == name)
            {
                nested.second = bytes;
                return;
            }
        m_Nested.push_back({name, bytes});
    }

    // Runs read() with the input registered under name, first as a loose file, then as an entry
    // of an archive (stored, scrambled or compressed, as the input's own bytes choose). The file
    // system is started on the folder for each and shut down after it; every zone block the
    // reader took must be given back.
    template <class F> void Run(const char* name, const uint8_t* data, size_t size, F read)
    {
        Write(m_Root / "loose" / name, data, size);
        Once(m_Root / "loose", read);

        vp3tools::PakWriter pak;
        pak.Add(name, std::vector<uint8_t>(data, data + size), EntryFlags(data, size));
        for (const auto& nested : m_Nested)
            pak.Add(nested.first, nested.second);
        const std::vector<uint8_t> archive = pak.Build();
        Write(m_Root / "pak" / "data.pak", archive.data(), archive.size());
        Once(m_Root / "pak", read);
    }

    const std::filesystem::path& GetRoot() const { return m_Root; }

private:
    template <class F> void Once(const std::filesystem::path& folder, F& read)
    {
        const uint32_t blocks = FuzzZoneBlocks();
        CFileSystem::Initialize(folder.c_str());
        read();
        CFileSystem::Deinitialize();
        std::filesystem::current_path(m_Start); // the file system moved into the data folder
        if (FuzzZoneBlocks() != blocks)
        {
            std::fprintf(stderr, "zone blocks left after the input: %d\n", int(FuzzZoneBlocks() - blocks));
            std::abort();
        }
    }

    // Folders that runs which were killed or crashed left behind: their process is gone.
    static void RemoveStale(const std::filesystem::path& temp, const std::string& prefix)
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(temp, ec))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0)
                continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry.path(), ec);
        }
    }

    static uint32_t EntryFlags(const uint8_t* data, size_t size)
    {
        uint32_t h = 2166136261u;
        for (size_t i = 0; i < size; ++i)
            h = (h ^ data[i]) * 16777619u;
        return h & (vp3tools::PakEntry::COMPRESSED | vp3tools::PakEntry::SCRAMBLED);
    }

    static void Write(const std::filesystem::path& path, const uint8_t* data, size_t size)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!out)
            std::abort();
    }

    static std::vector<std::filesystem::path>& Roots()
    {
        static std::vector<std::filesystem::path>* roots = new std::vector<std::filesystem::path>;
        return *roots;
    }
    static void RemoveRoots()
    {
        std::error_code ec;
        for (const auto& root : Roots())
            std::filesystem::remove_all(root, ec);
    }

    std::filesystem::path m_Start, m_Root;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_Nested;
};
