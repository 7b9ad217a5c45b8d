#pragma once
// A sound's PCM source: the format and the bytes that voices copy into their buffers.

#include "platform/dsound.h"

#include <cstdint>

class CFile;

class CSoundFile
{
public:
    CSoundFile();
    CSoundFile(const CSoundFile&) = delete;
    CSoundFile& operator=(const CSoundFile&) = delete;

    // Takes the opened file and reads it; a file that cannot be used leaves 0 bytes of PCM.
    virtual void Load(CFile* pFile) = 0;
    virtual void Close() = 0;
    virtual uint32_t GetSize() = 0;
    virtual uint32_t GetMemorySize() = 0;
    // At least length bytes of PCM from the byte position on, or null.
    virtual const uint8_t* GetBytes(uint32_t position, uint32_t length) = 0;
    virtual ~CSoundFile();

    const WAVEFORMATEX& GetFormat() const { return m_Format; }
    // Seconds of PCM; 0 for a format without a byte rate.
    float GetDuration();

protected:
    WAVEFORMATEX m_Format;
    CFile* m_pFile; // owned by the file system
};
