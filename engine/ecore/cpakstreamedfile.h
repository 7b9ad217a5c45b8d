#pragma once
// A pak entry read on demand from its archive through a handle of its own.

#include "engine/ecore/cpakfile.h"
#include "platform/win32.h"

class CPakStreamedFile : public CPakFile
{
public:
    CPakStreamedFile(const PakRecord& record, CPak* pPak);
    ~CPakStreamedFile() override;

    bool Read(void* pBuffer, uint32_t n) override;
    bool Open() override;
    bool Close() override;
    bool IsOpen() override;

private:
    HANDLE m_hFile;
};
