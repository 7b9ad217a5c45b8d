#pragma once
// A loose file on disk: directory + name, opened for shared reading.

#include "engine/ecore/cfile.h"
#include "platform/win32.h"

class CStorageFile : public CFile
{
public:
    // The longest directory, terminator included.
    static const int DIRECTORY_SIZE = MAX_PATH;

    // The directory is absolute and ends with '\'; one that does not fit leaves the file unopenable.
    CStorageFile(const char* name, const char* directory);
    ~CStorageFile() override;

    bool Read(void* pBuffer, uint32_t n) override;
    bool Seek(uint32_t position) override;
    bool Open() override;
    bool Close() override;
    bool IsOpen() override;

    const char* GetDirectory() const { return m_pszDirectory ? m_pszDirectory : ""; }

    // Reads n bytes at the position; true only when all n arrived (archive data is never short).
    // The position advances by the bytes read.
    bool ReadFully(void* pBuffer, uint32_t n);

protected:
    HANDLE m_hFile;
    char* m_pszDirectory; // a zone copy of its exact length: paths may be long, files are many
};
