/*
 * Owns one Win32 handle for writing: Create takes it, Write needs it, and Close or the destructor
 * gives it up.
 */
#include "engine/ecore/cnewfile.h"

CNewFile::CNewFile() : m_hFile(nullptr)
{
}

CNewFile::~CNewFile()
{
    Close();
}

bool CNewFile::Create(const char* path)
{
    // An open file must be closed first, or its handle would be overwritten and leak.
    if (m_hFile)
        return false;
    HANDLE h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    m_hFile = h;
    return true;
}

bool CNewFile::Close()
{
    if (!m_hFile)
        return false;
    BOOL ok = CloseHandle(m_hFile);
    m_hFile = nullptr;
    return ok != FALSE;
}

bool CNewFile::Write(const void* pBuffer, uint32_t n)
{
    if (!m_hFile)
        return false;
    DWORD written = 0;
    return WriteFile(m_hFile, pBuffer, n, &written, nullptr) && written == n;
}
