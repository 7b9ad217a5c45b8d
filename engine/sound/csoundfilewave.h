#pragma once
// A WAV sound held whole in memory; only the canonical 44-byte header is understood.

#include "engine/sound/csoundfile.h"

class CSoundFileWave : public CSoundFile
{
public:
    static const uint32_t HEADER_SIZE = 44;

    CSoundFileWave();
    ~CSoundFileWave() override;

    void Load(CFile* pFile) override;
    void Close() override;
    uint32_t GetSize() override { return m_uPcmSize; }
    uint32_t GetMemorySize() override { return m_uMemorySize; }
    const uint8_t* GetBytes(uint32_t position, uint32_t length) override;

private:
    uint8_t* m_pData; // the whole file
    uint32_t m_uPcmSize;
    uint32_t m_uMemorySize;
};
