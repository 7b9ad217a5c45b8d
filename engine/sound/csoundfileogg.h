#pragma once
// An Ogg Vorbis sound decoded on demand to 16-bit PCM, reading through the engine's file.

#include "engine/sound/csoundfile.h"

#include <cstddef>
#include <cstdint>

struct OggVorbis_File;

class CSoundFileOgg : public CSoundFile
{
public:
    static const uint32_t INITIAL_CAPACITY = 0x10000;

    CSoundFileOgg();
    ~CSoundFileOgg() override;

    void Load(CFile* pFile) override;
    void Close() override;
    uint32_t GetSize() override { return m_uTotal; }
    uint32_t GetMemorySize() override;
    // The sound's own buffer, valid until the next call.
    const uint8_t* GetBytes(uint32_t position, uint32_t length) override;

private:
    OggVorbis_File* m_pVorbis; // decoder state, one zone block
    uint32_t m_uPosition;      // PCM byte at which the decoder stands
    uint8_t* m_pData;
    uint32_t m_uCapacity;
    uint32_t m_uTotal;
};

// The decoder's file callbacks over a CFile (the data source).
size_t OggRead(void* pBuffer, size_t size, size_t count, void* pFile);
int OggSeek(void* pFile, int64_t offset, int whence);
int OggClose(void* pFile);
long OggTell(void* pFile);
