// libjpeg's fatal errors jump back to Compress; the output vector it fills lives in the caller's
// frame, so no C++ object is skipped by the jump.

#include "tools/lib/jpgwriter.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace vp3tools
{
namespace
{
// Staging size between libjpeg and the output vector: libjpeg fills this many bytes, then
// EmptyOutputBuffer moves them on in one append.
constexpr size_t CHUNK = 16384;

// The libjpeg part has to stay the first member, because libjpeg keeps only a pointer to it and
// ErrorExit casts that pointer back to the whole struct.
struct ErrorMgr
{
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// The same first-member rule holds here: the three destination callbacks recover out and buffer by
// casting cinfo->dest.
struct DestMgr
{
    jpeg_destination_mgr pub;
    std::vector<uint8_t>* out;
    uint8_t buffer[CHUNK];
};

void ErrorExit(j_common_ptr cinfo)
{
    // libjpeg requires that error_exit does not return. The value 1 makes setjmp in Compress
    // return nonzero, which selects its cleanup branch.
    longjmp(reinterpret_cast<ErrorMgr*>(cinfo->err)->jump, 1);
}
// The library's default prints to stderr; the empty body keeps messages silent.
void OutputMessage(j_common_ptr)
{
}

void InitDestination(j_compress_ptr cinfo)
{
    DestMgr* d = reinterpret_cast<DestMgr*>(cinfo->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = CHUNK;
}
boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
    DestMgr* d = reinterpret_cast<DestMgr*>(cinfo->dest);
    // The whole buffer is taken whatever free_in_buffer says, since libjpeg calls this only when
    // the buffer is full. Returning FALSE instead of TRUE would suspend the compressor.
    d->out->insert(d->out->end(), d->buffer, d->buffer + CHUNK);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = CHUNK;
    return TRUE;
}
void TermDestination(j_compress_ptr cinfo)
{
    DestMgr* d = reinterpret_cast<DestMgr*>(cinfo->dest);
    // Only the used part of the last chunk is appended: with 16000 bytes still free, 16384 - 16000
    // = 384 bytes go out.
    d->out->insert(d->out->end(), d->buffer, d->buffer + (CHUNK - d->pub.free_in_buffer));
}

bool Compress(const JpgDesc& desc, const std::vector<uint8_t>& pixels, std::vector<uint8_t>& out)
{
    jpeg_compress_struct cinfo;
    ErrorMgr err;
    DestMgr dest;
    // The error manager and the jump target must be in place before jpeg_create_compress, because
    // creation itself can already report an error.
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = &ErrorExit;
    err.pub.output_message = &OutputMessage;
    if (setjmp(err.jump))
    {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    dest.out = &out;
    dest.pub.init_destination = &InitDestination;
    dest.pub.empty_output_buffer = &EmptyOutputBuffer;
    dest.pub.term_destination = &TermDestination;
    cinfo.dest = &dest.pub;

    cinfo.image_width = desc.width;
    cinfo.image_height = desc.height;
    cinfo.input_components = desc.components;
    cinfo.in_color_space = desc.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Quality is clamped to 1..100, so 0 becomes 1 and 150 becomes 100. TRUE limits the
    // quantisation tables to baseline values.
    jpeg_set_quality(&cinfo, desc.quality < 1 ? 1 : desc.quality > 100 ? 100 : desc.quality, TRUE);
    // This must follow jpeg_set_defaults, which gives luma 2x2 sampling against 1x1 for chroma.
    // Lowering luma to 1x1 makes all three components equal in resolution.
    if (desc.components == 3 && desc.fullChroma)
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    if (desc.progressive)
        jpeg_simple_progression(&cinfo);

    jpeg_start_compress(&cinfo, TRUE);
    // Rows are tightly packed: 100 colour pixels give a stride of 300, so row 2 starts at byte
    // 600. jpeg_write_scanlines advances next_scanline, which ends the loop.
    size_t stride = size_t(desc.width) * desc.components;
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Finishing calls TermDestination, so out is complete only after this step.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}
} // namespace

std::vector<uint8_t> WriteJpg(const JpgDesc& desc, const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> out;
    // 65500 is libjpeg's own limit on a side. The size check guarantees that every row pointer
    // formed in Compress stays inside pixels; surplus bytes are ignored.
    if (desc.width == 0 || desc.height == 0 || desc.width > 65500 || desc.height > 65500 ||
        (desc.components != 1 && desc.components != 3) ||
        pixels.size() < size_t(desc.width) * desc.height * size_t(desc.components))
        return out;
    // An error halfway can leave chunks already appended, so they are dropped to keep an empty
    // result meaning failure.
    if (!Compress(desc, pixels, out))
        out.clear();
    return out;
}
} // namespace vp3tools
