#pragma once
// The engine's read-only file: a size, a position and a bare name. Loose files and pak entries
// derive from it; the file system owns every instance.

#include <cstdint>

class CFile
{
public:
    static const int NAME_SIZE = 64;

    CFile();
    virtual bool Read(void* pBuffer, uint32_t n) = 0;
    virtual bool Seek(uint32_t position) = 0;
    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual bool IsOpen() = 0;
    virtual ~CFile();

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    const char* GetName() const { return m_szName; }
    uint32_t GetPosition() const { return m_uPosition; }
    int32_t GetSize() const { return m_iSize; }

protected:
    // Copies at most NAME_SIZE - 1 characters.
    void SetName(const char* name);

    int32_t m_iSize;
    uint32_t m_uPosition;
    char m_szName[NAME_SIZE];

    friend class CFileSystem;
};
