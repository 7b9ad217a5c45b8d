#pragma once
// JPEG decoding for textures: a byte stream the caller feeds from its own files, and a decoder over
// it that yields one scan line per call. Baseline and progressive; grey (1 byte per pixel) and
// colour (4 bytes per pixel: R, G, B, 255, or B, G, R, 255 on request).

#include <cstdint>

// Results of begin and decode.
enum
{
    JPGD_SUCCESS = 0,
    JPGD_OKAY = 0,
    JPGD_DONE = 1,
    JPGD_FAILED = -1
};

// Error codes (get_error_code); 0 is JPGD_SUCCESS.
enum
{
    JPGD_STREAM_READ = -200,            // the stream failed or ended before the picture did
    JPGD_NOT_JPEG = -201,               // no start-of-image marker, or a stream of tables only
    JPGD_UNSUPPORTED_COLORSPACE = -202, // neither 1 nor 3 components (CMYK, YCCK ...)
    JPGD_TOO_LARGE = -203,              // wider or taller than JPGD_MAX_DIMENSION
    JPGD_DECODE_ERROR = -204,           // malformed data
    JPGD_NOTENOUGHMEM = -205,           // beyond the decoder's memory limit
    JPGD_TOO_MANY_SCANS = -206          // a progressive stream of more scans than any encoder writes
};

constexpr int JPGD_MAX_DIMENSION = 16384;

class jpeg_decoder_stream
{
public:
    jpeg_decoder_stream() = default;
    virtual ~jpeg_decoder_stream() = default;
    jpeg_decoder_stream(const jpeg_decoder_stream&) = delete;
    jpeg_decoder_stream& operator=(const jpeg_decoder_stream&) = delete;

    // Reads at most max_bytes_to_read bytes into pBuf and returns how many it read (negative on a
    // read error). Sets *pEOF_flag when nothing follows the bytes read. The decoder never calls it
    // again once the flag was set.
    virtual int read(uint8_t* pBuf, int max_bytes_to_read, bool* pEOF_flag) = 0;
};

class jpeg_decoder
{
public:
    // Reads the stream up to the first frame header. use_mmx is accepted and has no effect.
    explicit jpeg_decoder(jpeg_decoder_stream* pStream, bool use_mmx = true);
    ~jpeg_decoder();
    jpeg_decoder(const jpeg_decoder&) = delete;
    jpeg_decoder& operator=(const jpeg_decoder&) = delete;

    // Colour lines as B, G, R, 255 (the byte order of a 32-bit texture in memory) instead of R, G,
    // B, 255. Only before begin: false once begun, after a failed construction or for a grey
    // picture.
    bool set_bgra_order();
    bool is_bgra_order() const;
    // Starts decoding (a progressive stream is read whole here). JPGD_OKAY or JPGD_FAILED; a second
    // call does nothing.
    int begin();
    // Hands out the next line, top first: JPGD_OKAY with the line and its length in bytes, JPGD_DONE
    // after the last line, JPGD_FAILED on an error or before begin. The line stays valid until the
    // next call.
    int decode(const void** pScan_line, uint32_t* pScan_line_len);
    // As decode, but writes the line (get_bytes_per_scan_line bytes) to pDst, which saves a copy.
    // A failed line may leave pDst partly written.
    int decode_to(void* pDst);
    // Writes every line not handed out yet, the first at pDst and each next pitch bytes further
    // (pitch at least get_bytes_per_scan_line). A large baseline picture not begun yet is decoded
    // in parts at once on more threads (up to three), into the same pixels as line by line.
    // JPGD_DONE once all are written, JPGD_FAILED on an error (the one decode would have met);
    // a failure may leave lines partly written.
    int decode_all_to(void* pDst, uint32_t pitch);

    int get_error_code() const;
    // 0 after a failed construction.
    int get_width() const;
    int get_height() const;
    int get_num_components() const;
    int get_bytes_per_pixel() const;
    int get_bytes_per_scan_line() const;
    // Bytes taken from the stream so far.
    uint32_t get_total_bytes_read() const;

private:
    struct State;
    State* m_pState;
};
