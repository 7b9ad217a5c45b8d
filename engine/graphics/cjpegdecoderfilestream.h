#pragma once
// Feeds the JPEG decoder from an engine file.

#include "platform/jpgd.h"

class CFile;

class CJpegDecoderFileStream : public jpeg_decoder_stream
{
public:
    // Seeks the (open) file to its start.
    explicit CJpegDecoderFileStream(CFile* file);
    // min(max_bytes_to_read, what is left) bytes; the end flag when that is less than asked.
    int read(uint8_t* pBuf, int max_bytes_to_read, bool* pEOF_flag) override;

private:
    CFile* m_pFile;
};
