#pragma once
// A pak entry decoded whole into zone memory while it is open.

#include "engine/ecore/cpakfile.h"

class CPakCompressedFile : public CPakFile
{
public:
    CPakCompressedFile(const PakRecord& record, CPak* pPak);
    ~CPakCompressedFile() override;

    bool Read(void* pBuffer, uint32_t n) override;
    bool Open() override;
    bool Close() override;
    bool IsOpen() override;

private:
    bool Fail(void* pData, void* pPacked);

    uint8_t* m_pData;
};
