/*
 * Reads a PCM WAV file into one memory block and gives voices pointers straight into it. Load
 * checks the fixed header, copies the format out of it and limits the PCM size, then closes the
 * file on success and failure alike. GetBytes needs no file after that, and its pointers last
 * until Close, which the next Load also calls.
 */
#include "engine/sound/csoundfilewave.h"
#include "engine/ecore/cfile.h"
#include "engine/ecore/cmemmanager.h"

#include <cstring>

namespace
{
// Built byte by byte, so neither alignment nor the machine's byte order matters: 02 01 gives
// 0x0102.
uint16_t ReadU16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
} // namespace

CSoundFileWave::CSoundFileWave() : m_pData(nullptr), m_uPcmSize(0), m_uMemorySize(0)
{
}

CSoundFileWave::~CSoundFileWave()
{
    Close();
}

void CSoundFileWave::Load(CFile* pFile)
{
    Close();
    m_pFile = pFile;
    if (!pFile)
        return;

    bool ok = false;
    const int32_t size = pFile->GetSize();
    // Shorter than the header: nothing to check against, an empty sound.
    if (size >= int32_t(HEADER_SIZE))
    {
        m_pData = static_cast<uint8_t*>(ZONE_ALLOC(uint32_t(size)));
        ok = m_pData && pFile->Read(m_pData, uint32_t(size));
    }
    if (ok)
    {
        const uint8_t* h = m_pData;
        ok = std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVE", 4) == 0 &&
             ReadU16(h + 20) == WAVE_FORMAT_PCM && std::memcmp(h + 36, "data", 4) == 0;
    }
    if (ok)
    {
        const uint8_t* h = m_pData;
        m_Format.wFormatTag = ReadU16(h + 20);
        m_Format.nChannels = ReadU16(h + 22);
        m_Format.nSamplesPerSec = ReadU32(h + 24);
        m_Format.nAvgBytesPerSec = ReadU32(h + 28);
        m_Format.nBlockAlign = ReadU16(h + 32);
        m_Format.wBitsPerSample = ReadU16(h + 34);
        m_Format.cbSize = 0;
        // A format that cannot be played or timed makes an empty sound.
        ok = m_Format.nChannels != 0 && m_Format.wBitsPerSample != 0 && m_Format.nBlockAlign != 0 &&
             m_Format.nSamplesPerSec != 0;
    }
    if (ok)
    {
        // The header's size is believed only as far as the file goes.
        uint32_t pcm = ReadU32(m_pData + 40);
        // A file of 1044 bytes holds 1000 of PCM, so a header that claims 5000 is cut to 1000.
        const uint32_t held = uint32_t(size) - HEADER_SIZE;
        if (pcm > held)
            pcm = held;
        m_uPcmSize = pcm;
        m_uMemorySize = pcm;
        pFile->Close();
        return;
    }
    // Close clears m_pFile, so the file itself is closed through the parameter.
    Close();
    pFile->Close();
}

void CSoundFileWave::Close()
{
    if (m_pData)
        ZONE_FREE(m_pData);
    m_pData = nullptr;
    m_uPcmSize = 0;
    m_uMemorySize = 0;
    m_Format = WAVEFORMATEX();
    m_pFile = nullptr;
}

const uint8_t* CSoundFileWave::GetBytes(uint32_t position, uint32_t length)
{
    // Subtracting instead of adding keeps the check from overflowing: with 1000 bytes, position
    // 900 and length 200 fail because 200 exceeds 100.
    if (!m_pData || position > m_uPcmSize || length > m_uPcmSize - position)
        return nullptr;
    return m_pData + HEADER_SIZE + position;
}
