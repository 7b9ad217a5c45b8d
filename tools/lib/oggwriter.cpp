/*
 * Encodes interleaved 16-bit samples to Vorbis and wraps the packets in Ogg pages, all in memory.
 * Samples are fed in chunks, and after each one Drain pulls the finished blocks through analysis
 * and bitrate management into the Ogg stream. Completed pages are appended to the output, and a
 * final flush writes what is left.
 */
#include "tools/lib/oggwriter.h"

#include <vorbis/vorbisenc.h>

namespace
{
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

void Drain(vorbis_dsp_state& vd, vorbis_block& vb, ogg_stream_state& os, std::vector<uint8_t>& out)
{
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&vd, &vb) == 1)
    {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &packet))
        {
            ogg_stream_packetin(&os, &packet);
            // pageout yields only pages that have filled up; packets left over stay in the stream
            // for later calls or the final flush.
            while (ogg_stream_pageout(&os, &page))
                AppendPage(out, page);
        }
    }
}
} // namespace

std::vector<uint8_t> EncodeOggVorbis(int channels, long rate, const int16_t* interleaved, size_t frames,
                                     float quality)
{
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // On refused settings only vi has been initialised, so it alone is cleared and the result is
    // empty.
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0)
    {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The stream serial number is fixed rather than random.
    ogg_stream_init(&os, 0x5EED);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing forces the three header packets out now, because Vorbis in Ogg requires audio to
    // begin on a fresh page.
    while (ogg_stream_flush(&os, &page))
        AppendPage(out, page);

    const size_t chunk = 1024;
    for (size_t done = 0; done < frames; done += chunk)
    {
        // The last chunk may be short: 2500 frames go in as 1024, 1024 and 452.
        const size_t n = frames - done < chunk ? frames - done : chunk;
        float** buffer = vorbis_analysis_buffer(&vd, int(n));
        // Splits the samples by channel and scales them to -1..1: -32768 becomes -1.0 and 16384
        // becomes 0.5. In stereo, frame 5 of channel 1 is read from index 11.
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = interleaved[(done + i) * size_t(channels) + size_t(c)] / 32768.0f;
        vorbis_analysis_wrote(&vd, int(n));
        Drain(vd, vb, os, out);
    }
    // A count of zero marks the end of input, so the next Drain can fetch the remaining blocks.
    vorbis_analysis_wrote(&vd, 0);
    Drain(vd, vb, os, out);
    while (ogg_stream_flush(&os, &page))
        AppendPage(out, page);

    // Teardown runs in reverse order of setup; vi goes last because vd refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}
