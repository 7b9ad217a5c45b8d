/*
 * Turns a sound's byte count and byte rate into seconds, for example 88200 / 176400 = 0.5.
 */
#include "engine/sound/csoundfile.h"

CSoundFile::CSoundFile() : m_Format(), m_pFile(nullptr)
{
}

CSoundFile::~CSoundFile() = default;

float CSoundFile::GetDuration()
{
    if (m_Format.nAvgBytesPerSec == 0)
        return 0.0f;
    return float(GetSize()) / float(m_Format.nAvgBytesPerSec);
}
