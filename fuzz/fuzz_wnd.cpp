// The .wnd reader: a window built from any bytes, then updated with a click queued over it.
#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/cmouse.h"
#include "engine/gui/cguiwindow.h"
#include "fuzzsupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
// The input as the window file; the file system owns it for the whole run.
class FuzzFile : public CFile
{
public:
    FuzzFile() { SetName("fuzz.wnd"); }
    void SetBytes(const uint8_t* data, size_t size)
    {
        m_Bytes.assign(data, data + size);
        m_iSize = int32_t(size);
        m_uPosition = 0;
    }
    bool Read(void* pBuffer, uint32_t n) override
    {
        if (!m_bOpen || n > m_Bytes.size() - m_uPosition)
            return false;
        if (n)
            std::memcpy(pBuffer, m_Bytes.data() + m_uPosition, n);
        m_uPosition += n;
        return true;
    }
    bool Seek(uint32_t position) override
    {
        if (!m_bOpen || position > m_Bytes.size())
            return false;
        m_uPosition = position;
        return true;
    }
    bool Open() override
    {
        if (m_bOpen)
            return false;
        m_bOpen = true;
        m_uPosition = 0;
        return true;
    }
    bool Close() override
    {
        const bool was = m_bOpen;
        m_bOpen = false;
        return was;
    }
    bool IsOpen() override { return m_bOpen; }

private:
    std::vector<uint8_t> m_Bytes;
    bool m_bOpen = false;
};

FuzzFile* g_File = nullptr;
uint32_t g_uBaseBlocks = 0; // the file system's own

uint32_t UsedBlocks()
{
    uint32_t stats[CMemManager::STAT_COUNT];
    g_MemManager.GetStats(stats);
    return stats[CMemManager::STAT_USED_BLOCKS];
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vp3-fuzz-wnd";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "readme.txt") << "fuzz";
    CFileSystem::Initialize(dir.c_str());
    // Only the input is left to find: no sheet, font or texture loads from disk.
    std::filesystem::remove_all(dir);
    g_File = new FuzzFile;
    if (!CFileSystem::AddFile(g_File))
        std::abort();
    g_uBaseBlocks = UsedBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_File->SetBytes(data, size);
    CGuiWindow* window = NEW CGuiWindow("fuzz.wnd");
    if (window->GetControlCount() > CGuiWindow::MAX_CONTROLS)
        std::abort();
    if (g_File->IsOpen())
        std::abort(); // every path closes the file
    window->SetActive(true);
    for (uint32_t i = 0; i < window->GetControlCount(); i++)
    {
        CCtrl* c = window->GetControl(i);
        if (c->GetDepth() > window->GetControlCount() || window->FindControl(c->GetName()) == nullptr)
            std::abort();
    }
    CMouse::OnButtonDown(0);
    CMouse::OnButtonUp(0);
    window->Update(0.02f);
    CMouse::Update();
    window->Update(0.02f);
    delete window;
    CMouse::Flush();
    if (UsedBlocks() != g_uBaseBlocks)
    {
        std::fprintf(stderr, "zone blocks left after the input: %u\n", UsedBlocks() - g_uBaseBlocks);
        std::abort();
    }
    return 0;
}
