/*
 * Reads a loose file through a Win32 handle opened on directory plus name. The constructor copies
 * the directory and opens the file briefly just to learn its size, so the size can be known before
 * Open. Open then holds a handle, which Read, ReadFully and Seek require and which Close or the
 * destructor gives back.
 */
#include "engine/ecore/cstoragefile.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"

namespace
{
// Directory + name never exceeds this (both fields are bounded).
const int PATH_SIZE = CStorageFile::DIRECTORY_SIZE + CFile::NAME_SIZE;

HANDLE OpenForReading(const char* directory, const char* name)
{
    char path[PATH_SIZE];
    // A null directory, left by a constructor that could not copy it, ends here.
    if (!directory || !StrCopyN(path, directory, PATH_SIZE))
        return nullptr;
    StrCat(path, name);
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    // CreateFileA reports failure as INVALID_HANDLE_VALUE; turning it into null lets the callers
    // test for null alone.
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

int32_t SizeOf(HANDLE h)
{
    DWORD high = 0;
    DWORD low = GetFileSize(h, &high);
    // Larger files than the engine's signed 32-bit size are treated as unusable.
    if ((low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) || high != 0 || low > 0x7FFFFFFFu)
        return -1;
    return int32_t(low);
}
} // namespace

CStorageFile::CStorageFile(const char* name, const char* directory)
    : m_hFile(nullptr), m_pszDirectory(nullptr)
{
    SetName(name);
    if (!directory)
        directory = "";
    // Only a length below DIRECTORY_SIZE leaves room for the terminator; otherwise no copy is
    // made.
    const int length = StrLenN(directory, DIRECTORY_SIZE);
    if (length < DIRECTORY_SIZE)
        m_pszDirectory = static_cast<char*>(ZONE_ALLOC(uint32_t(length) + 1));
    if (!m_pszDirectory)
    {
        CLog::Print("%s: no room for the directory of '%s'", "CStorageFile::CStorageFile", m_szName);
        return;
    }
    MemCopy(m_pszDirectory, directory, uint32_t(length) + 1);
    if (HANDLE h = OpenForReading(m_pszDirectory, m_szName))
    {
        m_iSize = SizeOf(h);
        CloseHandle(h);
    }
}

CStorageFile::~CStorageFile()
{
    Close();
    if (m_pszDirectory)
        ZONE_FREE(m_pszDirectory);
}

bool CStorageFile::Open()
{
    // A second Open keeps the first handle rather than leaking it.
    if (m_hFile)
        return false;
    m_hFile = OpenForReading(m_pszDirectory, m_szName);
    if (!m_hFile)
        return false;
    m_iSize = SizeOf(m_hFile);
    m_uPosition = 0;
    return true;
}

bool CStorageFile::Close()
{
    if (!m_hFile)
        return false;
    BOOL ok = CloseHandle(m_hFile);
    m_hFile = nullptr;
    return ok != FALSE;
}

bool CStorageFile::IsOpen()
{
    return m_hFile != nullptr;
}

bool CStorageFile::Read(void* pBuffer, uint32_t n)
{
    if (!m_hFile)
        return false;
    // With 40 bytes left and n = 100, got is 40, the last 60 bytes are zeroed and the call still
    // succeeds.
    DWORD got = 0;
    if (!ReadFile(m_hFile, pBuffer, n, &got, nullptr))
        return false;
    // At the end of the file fewer bytes arrive: the rest of the buffer is zeroed, not stale.
    if (got < n)
        MemSet(static_cast<uint8_t*>(pBuffer) + got, 0, n - got);
    m_uPosition += n;
    return true;
}

bool CStorageFile::ReadFully(void* pBuffer, uint32_t n)
{
    if (!m_hFile)
        return false;
    DWORD got = 0;
    BOOL ok = ReadFile(m_hFile, pBuffer, n, &got, nullptr);
    m_uPosition += got;
    return ok && got == n;
}

bool CStorageFile::Seek(uint32_t position)
{
    if (!m_hFile)
        return false;
    // Passing a high part makes the low part unsigned, so positions from 2^31 up are not taken as
    // negative. The failure value can then also be a valid low part, and GetLastError decides.
    LONG high = 0;
    if (SetFilePointer(m_hFile, LONG(position), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != ERROR_SUCCESS)
        return false;
    m_uPosition = position;
    return true;
}
