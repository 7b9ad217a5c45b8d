// The JPEG decoder on libjpeg-turbo. libjpeg reports fatal errors through error_exit, which here
// jumps back into the public call that entered the library; no C++ object with a destructor lives
// between a setjmp and the library calls it guards.

#include "platform/jpgd.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace
{
constexpr int INPUT_BUFFER_SIZE = 65536;
constexpr int FIRST_READ_SIZE = 4096;
// Progressive pictures keep every coefficient: 256 MiB hold a colour one of about 9000 x 9000,
// far beyond any texture, and keep a forged size from taking the machine's memory.
constexpr long MEMORY_LIMIT = 256L << 20;
// libjpeg-turbo's own tools refuse more scans than this; real encoders write about ten.
constexpr int SCAN_LIMIT = 500;
} // namespace

struct jpeg_decoder::State
{
    struct ErrorMgr
    {
        jpeg_error_mgr pub;
        jmp_buf jump;
        State* owner;
    };
    struct SourceMgr
    {
        jpeg_source_mgr pub;
        State* owner;
    };

    jpeg_decompress_struct cinfo;
    ErrorMgr err;
    SourceMgr src;
    jpeg_progress_mgr progress;
    jpeg_decoder_stream* stream = nullptr;
    uint8_t input[INPUT_BUFFER_SIZE];
    bool eof = false;
    bool created = false;
    bool begun = false;
    int pendingError = 0; // set by our callbacks just before they raise an error
    int error = JPGD_SUCCESS;
    int width = 0;
    int height = 0;
    int components = 0;
    int bytesPerPixel = 0;
    uint32_t totalRead = 0;
    uint8_t* line = nullptr;

    void Fail(int code)
    {
        if (error == JPGD_SUCCESS)
            error = code;
    }
    // The error code of the last longjmp out of libjpeg.
    int TranslateError()
    {
        if (pendingError != 0)
            return pendingError;
        switch (err.pub.msg_code)
        {
        case JERR_NO_SOI:
        case JERR_NO_IMAGE:
            return JPGD_NOT_JPEG;
        case JERR_OUT_OF_MEMORY:
        case JERR_NO_BACKING_STORE:
            return JPGD_NOTENOUGHMEM;
        case JERR_IMAGE_TOO_BIG:
            return JPGD_TOO_LARGE;
        case JERR_CONVERSION_NOTIMPL:
        case JERR_BAD_J_COLORSPACE:
            return JPGD_UNSUPPORTED_COLORSPACE;
        case JERR_INPUT_EMPTY:
        case JERR_INPUT_EOF:
            return JPGD_STREAM_READ;
        default:
            return JPGD_DECODE_ERROR;
        }
    }

    static void ErrorExit(j_common_ptr cinfo)
    {
        ErrorMgr* e = reinterpret_cast<ErrorMgr*>(cinfo->err);
        longjmp(e->jump, 1);
    }
    static void OutputMessage(j_common_ptr) {}

    static void InitSource(j_decompress_ptr) {}
    static boolean FillInputBuffer(j_decompress_ptr cinfo)
    {
        State* s = reinterpret_cast<SourceMgr*>(cinfo->src)->owner;
        int n = 0;
        if (!s->eof)
        {
            bool eofFlag = false;
            // A first small read holds the header, all that a probe of the size needs.
            const int want = s->totalRead == 0 ? FIRST_READ_SIZE : INPUT_BUFFER_SIZE;
            n = s->stream->read(s->input, want, &eofFlag);
            if (n < 0 || n > want)
                n = 0;
            if (eofFlag)
                s->eof = true;
        }
        if (n == 0)
        {
            // A stream that ends inside the picture fails rather than being padded.
            s->pendingError = JPGD_STREAM_READ;
            ERREXIT(cinfo, JERR_INPUT_EOF);
        }
        s->totalRead += uint32_t(n);
        cinfo->src->next_input_byte = s->input;
        cinfo->src->bytes_in_buffer = size_t(n);
        return TRUE;
    }
    static void SkipInputData(j_decompress_ptr cinfo, long numBytes)
    {
        if (numBytes <= 0)
            return;
        jpeg_source_mgr* src = cinfo->src;
        while (numBytes > long(src->bytes_in_buffer))
        {
            numBytes -= long(src->bytes_in_buffer);
            src->bytes_in_buffer = 0;
            FillInputBuffer(cinfo);
        }
        src->next_input_byte += numBytes;
        src->bytes_in_buffer -= size_t(numBytes);
    }
    static void TermSource(j_decompress_ptr) {}

    static void Progress(j_common_ptr cinfo)
    {
        j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > SCAN_LIMIT)
        {
            reinterpret_cast<ErrorMgr*>(cinfo->err)->owner->pendingError = JPGD_TOO_MANY_SCANS;
            longjmp(reinterpret_cast<ErrorMgr*>(cinfo->err)->jump, 1);
        }
    }
};

jpeg_decoder::jpeg_decoder(jpeg_decoder_stream* pStream, bool /*use_mmx*/) : m_pState(new State)
{
    State* s = m_pState;
    if (!pStream)
    {
        s->Fail(JPGD_STREAM_READ);
        return;
    }
    s->stream = pStream;
    std::memset(&s->cinfo, 0, sizeof(s->cinfo));
    s->cinfo.err = jpeg_std_error(&s->err.pub);
    s->err.pub.error_exit = &State::ErrorExit;
    s->err.pub.output_message = &State::OutputMessage;
    s->err.owner = s;

    if (setjmp(s->err.jump))
    {
        s->Fail(s->TranslateError());
        s->width = s->height = s->components = s->bytesPerPixel = 0;
        return;
    }
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    s->cinfo.mem->max_memory_to_use = MEMORY_LIMIT;

    s->src.owner = s;
    s->src.pub.init_source = &State::InitSource;
    s->src.pub.fill_input_buffer = &State::FillInputBuffer;
    s->src.pub.skip_input_data = &State::SkipInputData;
    s->src.pub.resync_to_restart = &jpeg_resync_to_restart;
    s->src.pub.term_source = &State::TermSource;
    s->src.pub.next_input_byte = nullptr;
    s->src.pub.bytes_in_buffer = 0;
    s->cinfo.src = &s->src.pub;

    s->progress.progress_monitor = &State::Progress;
    s->cinfo.progress = &s->progress;

    if (jpeg_read_header(&s->cinfo, TRUE) != JPEG_HEADER_OK)
    {
        s->Fail(JPGD_NOT_JPEG);
        return;
    }
    if (s->cinfo.image_width == 0 || s->cinfo.image_height == 0)
    {
        s->Fail(JPGD_DECODE_ERROR);
        return;
    }
    if (s->cinfo.image_width > JPGD_MAX_DIMENSION || s->cinfo.image_height > JPGD_MAX_DIMENSION)
    {
        s->Fail(JPGD_TOO_LARGE);
        return;
    }
    if (s->cinfo.num_components == 1 && s->cinfo.jpeg_color_space == JCS_GRAYSCALE)
    {
        s->components = 1;
        s->bytesPerPixel = 1;
        s->cinfo.out_color_space = JCS_GRAYSCALE;
    }
    else if (s->cinfo.num_components == 3 &&
             (s->cinfo.jpeg_color_space == JCS_YCbCr || s->cinfo.jpeg_color_space == JCS_RGB))
    {
        s->components = 3;
        s->bytesPerPixel = 4;
        s->cinfo.out_color_space = JCS_EXT_RGBA;
    }
    else
    {
        s->Fail(JPGD_UNSUPPORTED_COLORSPACE);
        return;
    }
    s->width = int(s->cinfo.image_width);
    s->height = int(s->cinfo.image_height);
}

jpeg_decoder::~jpeg_decoder()
{
    if (m_pState->created)
        jpeg_destroy_decompress(&m_pState->cinfo);
    delete[] m_pState->line;
    delete m_pState;
}

int jpeg_decoder::begin()
{
    State* s = m_pState;
    if (s->error != JPGD_SUCCESS)
        return JPGD_FAILED;
    if (s->begun)
        return JPGD_OKAY;
    if (setjmp(s->err.jump))
    {
        s->Fail(s->TranslateError());
        return JPGD_FAILED;
    }
    jpeg_start_decompress(&s->cinfo);
    if (int(s->cinfo.output_width) != s->width || int(s->cinfo.output_height) != s->height ||
        s->cinfo.output_components != s->bytesPerPixel)
    {
        s->Fail(JPGD_DECODE_ERROR);
        return JPGD_FAILED;
    }
    s->line = new uint8_t[size_t(s->width) * size_t(s->bytesPerPixel)];
    s->begun = true;
    return JPGD_OKAY;
}

bool jpeg_decoder::set_bgra_order()
{
    State* s = m_pState;
    if (s->error != JPGD_SUCCESS || s->begun || s->components != 3)
        return false;
    s->cinfo.out_color_space = JCS_EXT_BGRA;
    return true;
}

bool jpeg_decoder::is_bgra_order() const
{
    return m_pState->components == 3 && m_pState->cinfo.out_color_space == JCS_EXT_BGRA;
}

int jpeg_decoder::decode_to(void* pDst)
{
    State* s = m_pState;
    if (s->error != JPGD_SUCCESS || !s->begun || !pDst)
        return JPGD_FAILED;
    if (s->cinfo.output_scanline >= s->cinfo.output_height)
        return JPGD_DONE;
    if (setjmp(s->err.jump))
    {
        s->Fail(s->TranslateError());
        return JPGD_FAILED;
    }
    JSAMPROW row = static_cast<JSAMPROW>(pDst);
    if (jpeg_read_scanlines(&s->cinfo, &row, 1) != 1)
    {
        s->Fail(JPGD_STREAM_READ);
        return JPGD_FAILED;
    }
    return JPGD_OKAY;
}

int jpeg_decoder::decode(const void** pScan_line, uint32_t* pScan_line_len)
{
    State* s = m_pState;
    if (pScan_line)
        *pScan_line = nullptr;
    if (pScan_line_len)
        *pScan_line_len = 0;
    const int result = decode_to(s->line);
    if (result != JPGD_OKAY)
        return result;
    if (pScan_line)
        *pScan_line = s->line;
    if (pScan_line_len)
        *pScan_line_len = uint32_t(get_bytes_per_scan_line());
    return JPGD_OKAY;
}

int jpeg_decoder::get_error_code() const
{
    return m_pState->error;
}
int jpeg_decoder::get_width() const
{
    return m_pState->width;
}
int jpeg_decoder::get_height() const
{
    return m_pState->height;
}
int jpeg_decoder::get_num_components() const
{
    return m_pState->components;
}
int jpeg_decoder::get_bytes_per_pixel() const
{
    return m_pState->bytesPerPixel;
}
int jpeg_decoder::get_bytes_per_scan_line() const
{
    return m_pState->width * m_pState->bytesPerPixel;
}
uint32_t jpeg_decoder::get_total_bytes_read() const
{
    return m_pState->totalRead;
}
