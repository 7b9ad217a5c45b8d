#pragma once
// A CFile over bytes in memory, registered with the file system so readers find it by name.

#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "fuzzsupport.h"

#include <cstdlib>
#include <cstring>
#include <vector>

class CMemoryFile : public CFile
{
public:
    explicit CMemoryFile(const char* name) { SetName(name); }

    void SetData(const std::vector<uint8_t>& data)
    {
        m_data = data;
        m_iSize = int32_t(m_data.size());
        m_uPosition = 0;
        m_open = false;
    }
    bool Read(void* p, uint32_t n) override
    {
        if (!m_open)
            return false;
        // As a file on disk: what is past the end reads as zeros.
        uint32_t have = m_uPosition < m_data.size() ? uint32_t(m_data.size()) - m_uPosition : 0;
        uint32_t got = n < have ? n : have;
        if (got)
            std::memcpy(p, m_data.data() + m_uPosition, got);
        if (got < n)
            std::memset(static_cast<uint8_t*>(p) + got, 0, n - got);
        m_uPosition += n;
        return true;
    }
    bool Seek(uint32_t position) override
    {
        m_uPosition = position;
        return m_open;
    }
    bool Open() override
    {
        m_open = true;
        m_uPosition = 0;
        return true;
    }
    bool Close() override
    {
        m_open = false;
        return true;
    }
    bool IsOpen() override { return m_open; }

    // Registered for the whole run (never deleted: the file system is never shut down here).
    // Kept in a list on the C heap too: the file system's table lives in the zone, where the
    // leak checker does not look for pointers.
    static CMemoryFile* Register(const char* name)
    {
        static std::vector<CMemoryFile*>* registered = new std::vector<CMemoryFile*>;
        CMemoryFile* f = new CMemoryFile(name);
        if (!CFileSystem::AddFile(f))
            std::abort();
        registered->push_back(f);
        return f;
    }

private:
    std::vector<uint8_t> m_data;
    bool m_open = false;
};
