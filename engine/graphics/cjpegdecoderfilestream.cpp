/*
 * Hands the decoder the file's bytes in order from the start, with -1 for a failed read.
 */
#include "engine/graphics/cjpegdecoderfilestream.h"

#include "engine/ecore/cfile.h"

CJpegDecoderFileStream::CJpegDecoderFileStream(CFile* file) : m_pFile(file)
{
    if (m_pFile)
        m_pFile->Seek(0);
}

int CJpegDecoderFileStream::read(uint8_t* pBuf, int max_bytes_to_read, bool* pEOF_flag)
{
    if (!m_pFile || max_bytes_to_read < 0)
        return -1;
    // Signed 64-bit values let a position past the end come out negative instead of wrapping.
    int64_t left = int64_t(m_pFile->GetSize()) - int64_t(m_pFile->GetPosition());
    if (left < 0)
        left = 0;
    int n = left < max_bytes_to_read ? int(left) : max_bytes_to_read;
    if (n > 0 && !m_pFile->Read(pBuf, uint32_t(n)))
        return -1;
    if (n < max_bytes_to_read)
        *pEOF_flag = true;
    return n;
}
