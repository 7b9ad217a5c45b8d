#pragma once
// The write counterpart of CFile, used by the binary savers: one handle, whole writes.

#include "platform/win32.h"

#include <cstdint>

class CNewFile
{
public:
    CNewFile();
    ~CNewFile();
    CNewFile(const CNewFile&) = delete;
    CNewFile& operator=(const CNewFile&) = delete;

    // Creates the file anew for writing (shared reading); false when it cannot be created.
    bool Create(const char* path);
    bool Close();
    bool IsOpen() const { return m_hFile != nullptr; }

    // True when all n bytes were written; false when no file is held.
    bool Write(const void* pBuffer, uint32_t n);

private:
    HANDLE m_hFile;
};
