#pragma once
// Test fixture: a fresh zone and a temporary data folder (with capitals in its name) that the
// file system scans; the current folder and the file system are restored afterwards.

#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "support/zonetest.h"
#include "tools/lib/pakwriter.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

class DataFolderTest : public ZoneTest
{
protected:
    void SetUp() override
    {
        ZoneTest::SetUp();
        m_Saved = std::filesystem::current_path();
        std::random_device rd;
        m_Base = std::filesystem::temp_directory_path() /
                 ("vp3-data-" + std::to_string(rd()) + std::to_string(rd()));
        m_Root = m_Base / "GameData";
        std::filesystem::create_directories(m_Root);
    }
    void TearDown() override
    {
        CFileSystem::Deinitialize();
        std::filesystem::current_path(m_Saved);
        std::filesystem::remove_all(m_Base);
        ZoneTest::TearDown();
    }

    static std::vector<uint8_t> Bytes(const std::string& s)
    {
        return std::vector<uint8_t>(s.begin(), s.end());
    }
    // Bytes that LZO cannot shrink much, but with some runs, so every path of a decoder runs.
    static std::vector<uint8_t> Pattern(size_t n, uint32_t seed = 1)
    {
        std::vector<uint8_t> v(n);
        uint32_t s = seed;
        for (size_t i = 0; i < n; ++i)
        {
            s = s * 1103515245u + 12345u;
            v[i] = (i / 64) % 3 == 0 ? uint8_t(i / 64) : uint8_t(s >> 16);
        }
        return v;
    }

    void WriteFile(const std::string& rel, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::path p = m_Root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void WriteFile(const std::string& rel, const std::string& text) { WriteFile(rel, Bytes(text)); }
    void WritePak(const std::string& rel, const vp3tools::PakWriter& writer)
    {
        WriteFile(rel, writer.Build());
    }

    bool Init() { return CFileSystem::Initialize(m_Root.c_str()); }

    // The whole file through Open, Read and Close; empty when any step fails.
    static bool ReadAll(CFile* file, std::vector<uint8_t>* out)
    {
        if (!file || !file->Open())
            return false;
        out->assign(uint32_t(file->GetSize()), 0);
        bool ok = file->Read(out->data(), uint32_t(out->size()));
        file->Close();
        return ok;
    }

    std::filesystem::path m_Saved, m_Base, m_Root;
};
