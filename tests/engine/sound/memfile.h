/*
 * Serves a byte vector through the engine's file calls, so a test can hand it to code that expects
 * a file. Open puts the shared position at 0, and Read and Seek need an open file. The counters
 * record just the calls that succeeded.
 */
#pragma once
// Test helper of the sound tests: a CFile over bytes in memory.

#include "engine/ecore/cfile.h"
#include <cstring>
#include <vector>

// Like a pak entry, it refuses to open while already open.
class CMemFile : public CFile
{
public:
    CMemFile(const char* name, std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes))
    {
        SetName(name);
        m_iSize = int32_t(m_Bytes.size());
    }
    bool Read(void* pBuffer, uint32_t n) override
    {
        // The position never passes the size, so the subtraction cannot wrap. A read past the end
        // fails whole and moves nothing.
        if (!m_bOpen || n > m_Bytes.size() - m_uPosition)
            return false;
        std::memcpy(pBuffer, m_Bytes.data() + m_uPosition, n);
        m_uPosition += n;
        return true;
    }
    bool Seek(uint32_t position) override
    {
        if (!m_bOpen || position > m_Bytes.size())
            return false;
        m_uPosition = position;
        ++m_iSeeks;
        return true;
    }
    bool Open() override
    {
        if (m_bOpen)
            return false;
        m_bOpen = true;
        m_uPosition = 0;
        ++m_iOpens;
        return true;
    }
    bool Close() override
    {
        if (!m_bOpen)
            return false;
        m_bOpen = false;
        ++m_iCloses;
        return true;
    }
    bool IsOpen() override { return m_bOpen; }

    int m_iOpens = 0;
    int m_iCloses = 0;
    int m_iSeeks = 0;

private:
    std::vector<uint8_t> m_Bytes;
    bool m_bOpen = false;
};
