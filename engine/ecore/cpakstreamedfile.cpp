/*
 * Serves a pak entry straight from the archive on disk, without decoding it whole. Open rebuilds
 * the archive's path and takes a separate handle, so reads here do not move the pak's own file
 * position. Read turns a position in the entry into an archive offset, and m_uPosition advances
 * only on success.
 */
#include "engine/ecore/cpakstreamedfile.h"
#include "engine/ecore/cpak.h"
#include "engine/ecore/pakkeystream.h"
#include "engine/ecore/strutils.h"

CPakStreamedFile::CPakStreamedFile(const PakRecord& record, CPak* pPak)
    : CPakFile(record, pPak), m_hFile(nullptr)
{
}

CPakStreamedFile::~CPakStreamedFile()
{
    Close();
}

bool CPakStreamedFile::Open()
{
    if (m_hFile || !m_pPak)
        return false;
    // The extra 1 leaves room for the backslash that may be added between directory and name.
    const int size = CStorageFile::DIRECTORY_SIZE + 1 + CFile::NAME_SIZE;
    char path[size];
    StrCopyN(path, m_pPak->GetDirectory(), size);
    int length = StrLen(path);
    if (length > 0 && path[length - 1] != '\\')
        StrCat(path, "\\");
    StrCat(path, m_pPak->GetName());
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    m_hFile = h;
    m_uPosition = 0;
    return true;
}

bool CPakStreamedFile::Close()
{
    if (!m_hFile)
        return true;
    BOOL ok = CloseHandle(m_hFile);
    m_hFile = nullptr;
    return ok != FALSE;
}

bool CPakStreamedFile::IsOpen()
{
    return m_hFile != nullptr;
}

bool CPakStreamedFile::Read(void* pBuffer, uint32_t n)
{
    // Compared without wrap-around: a huge n never passes.
    if (!m_hFile || m_uPosition > DataSize() || n > DataSize() - m_uPosition)
        return false;
    if (n == 0)
        return true;
    // Added in 64 bits so the sum cannot wrap: 0xFFFFFFF0 plus 0x20 gives a high half of 1 and a
    // low half of 0x10.
    uint64_t at = uint64_t(m_Record.offset) + m_uPosition;
    LONG high = LONG(at >> 32);
    // INVALID_SET_FILE_POINTER can also be a valid low half, so GetLastError decides.
    if (SetFilePointer(m_hFile, LONG(uint32_t(at)), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != ERROR_SUCCESS)
        return false;
    DWORD got = 0;
    // An archive shorter than its directory claims is a failure, never stale bytes.
    if (!ReadFile(m_hFile, pBuffer, n, &got, nullptr) || got != n)
        return false;
    // The unscrambler gets the position within the entry, so this must run before m_uPosition
    // moves on.
    if (m_Record.flags & PakRecord::FLAG_SCRAMBLED)
        UnscramblePakData(pBuffer, pBuffer, n, m_uPosition);
    m_uPosition += n;
    return true;
}
