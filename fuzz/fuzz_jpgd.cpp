// The JPEG decoder: the input as a stream served in pieces of a size the first byte picks, decoded
// line by line or, when the first byte's bit 2 is set, into its power-of-two texture as the texture
// loader does; the decoder must never read on after the stream said it ended.
#include "engine/graphics/textureimage.h"
#include "platform/jpgd.h"

#include <vector>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
class BytesStream : public jpeg_decoder_stream
{
public:
    BytesStream(const uint8_t* data, size_t size, int chunk) : m_Data(data), m_Size(size), m_Chunk(chunk) {}

    int read(uint8_t* pBuf, int max, bool* pEOF) override
    {
        if (m_Eof || max <= 0)
            std::abort();
        size_t n = m_Size - m_Pos;
        if (n > size_t(max))
            n = size_t(max);
        if (n > size_t(m_Chunk))
            n = size_t(m_Chunk);
        if (n)
            std::memcpy(pBuf, m_Data + m_Pos, n);
        m_Pos += n;
        if (m_Pos == m_Size)
            m_Eof = *pEOF = true;
        return int(n);
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
    int m_Chunk;
    bool m_Eof = false;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int chunks[4] = {1, 7, 512, 1 << 20};
    BytesStream stream(data + 1, size - 1, chunks[data[0] & 3]);
    jpeg_decoder decoder(&stream);
    if (decoder.get_error_code() != JPGD_SUCCESS)
    {
        if (decoder.get_width() != 0 || decoder.begin() != JPGD_FAILED)
            std::abort();
        return 0;
    }
    int width = decoder.get_width(), height = decoder.get_height();
    if (width <= 0 || height <= 0 || width > JPGD_MAX_DIMENSION || height > JPGD_MAX_DIMENSION)
        std::abort();
    if (decoder.begin() != JPGD_OKAY)
        return 0;
    if (data[0] & 4)
    {
        uint32_t tw = NextPowerOfTwo(uint32_t(width)), th = NextPowerOfTwo(uint32_t(height));
        if (uint64_t(tw) * th > (1u << 22))
            return 0;
        std::vector<uint8_t> texture(size_t(tw) * th * (decoder.get_num_components() == 1 ? 1 : 4));
        DecodeJpegIntoTexture(&decoder, tw, th, texture.data());
        return 0;
    }
    const uint32_t lineBytes = uint32_t(width * decoder.get_bytes_per_pixel());
    volatile uint8_t sink = 0;
    for (int lines = 0;; lines++)
    {
        const void* line = nullptr;
        uint32_t len = 0;
        int r = decoder.decode(&line, &len);
        if (r == JPGD_DONE)
        {
            if (lines != height)
                std::abort();
            break;
        }
        if (r != JPGD_OKAY)
            break;
        if (len != lineBytes || lines >= height)
            std::abort();
        sink = sink + static_cast<const uint8_t*>(line)[0] + static_cast<const uint8_t*>(line)[len - 1];
    }
    return 0;
}
