/*
 * Encodes generated pictures with the JPEG writer, decodes them and compares the result with the
 * source pixels or with a second decode done another way. Bytes reach the decoder through an
 * in-memory stream that can hand them out in small pieces, fail on demand and record reads made
 * after the end. A decoder parses the headers when constructed, then needs begin, and after that
 * gives lines one at a time or all at once. The tests of decoding in parts also use a process-wide
 * hook that forces where the parts start and a counter of the splits made, so they restore the
 * hook and compare counts by difference.
 */
#include "platform/jpgd.h"
#include "platform/testing.h"
#include "tools/lib/jpgwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Serves a byte vector in chunks of at most chunk bytes; counts reads asked for after it said eof.
class BytesStream : public jpeg_decoder_stream
{
public:
    // The default chunk sets no limit of its own, so a read gets as much as the decoder asks for.
    explicit BytesStream(std::vector<uint8_t> data, int chunk = INT_MAX)
        : m_Data(std::move(data)), m_Chunk(chunk)
    {
    }

    // Returns the number of bytes copied, or -1 once m_Fail is set. The end is announced together
    // with the last bytes, not by a later empty read: with 10 bytes and chunks of 7, the reads
    // give 7, then 3 with pEOF set. An empty vector reports the end on its first read.
    int read(uint8_t* pBuf, int max, bool* pEOF) override
    {
        // Counted before anything else, so a read after the end is noticed whatever it would
        // return.
        if (m_Eof)
            m_ReadsAfterEof++;
        if (m_Fail)
            return -1;
        size_t left = m_Data.size() - m_Pos;
        size_t n = std::min({size_t(max), size_t(m_Chunk), left});
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (n > 0)
            std::memcpy(pBuf, m_Data.data() + m_Pos, n);
        m_Pos += n;
        if (m_Pos == m_Data.size())
            m_Eof = *pEOF = true;
        return int(n);
    }

    std::vector<uint8_t> m_Data;
    int m_Chunk;
    size_t m_Pos = 0;
    bool m_Eof = false;
    bool m_Fail = false;
    int m_ReadsAfterEof = 0;
};

// A smooth picture that JPEG keeps close: gradients and a soft blob.
std::vector<uint8_t> Picture(uint32_t w, uint32_t h, int components)
{
    std::vector<uint8_t> px(size_t(w) * h * components);
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++)
            for (int c = 0; c < components; c++)
            {
                // Stays between 28 and 228, so the value fits a byte without clipping. The
                // component shifts the phase, so swapped or mixed channels would show up as large
                // differences.
                double v = 128 + 100 * std::sin(0.05 * x + 0.9 * c) * std::cos(0.04 * y + 0.4 * c);
                px[(size_t(y) * w + x) * components + c] = uint8_t(std::lround(v));
            }
    return px;
}

// On failure, error holds the decoder's code and pixels the lines decoded before it. done is set
// only when the decoder itself says that no lines are left.
struct Decoded
{
    int error = 0;
    int width = 0, height = 0, components = 0, bpp = 0;
    std::vector<uint8_t> pixels; // bpp bytes per pixel
    int lines = 0;
    bool done = false;
};

// Runs the whole sequence on a stream the caller keeps, so that its counters can be read
// afterwards. A failure at any stage ends up in error.
Decoded Decode(jpeg_decoder_stream* stream)
{
    Decoded d;
    jpeg_decoder dec(stream);
    // The constructor has already read the headers, and it has no return value, so its failure
    // shows only in the error code.
    if ((d.error = dec.get_error_code()) != 0)
        return d;
    d.width = dec.get_width();
    d.height = dec.get_height();
    d.components = dec.get_num_components();
    if (dec.begin() != JPGD_OKAY)
    {
        d.error = dec.get_error_code();
        return d;
    }
    d.bpp = dec.get_bytes_per_pixel();
    for (;;)
    {
        const void* line = nullptr;
        uint32_t len = 0;
        int r = dec.decode(&line, &len);
        if (r == JPGD_DONE)
        {
            d.done = true;
            break;
        }
        if (r != JPGD_OKAY)
        {
            d.error = dec.get_error_code();
            break;
        }
        // The line comes as a pointer handed out by the decoder, so its length is checked and its
        // bytes are copied before the next decode call.
        EXPECT_EQ(len, uint32_t(d.width * d.bpp));
        const uint8_t* p = static_cast<const uint8_t*>(line);
        d.pixels.insert(d.pixels.end(), p, p + len);
        d.lines++;
    }
    return d;
}

struct RoundTripCase
{
    const char* name;
    uint32_t width, height;
    int components;
    bool progressive;
};

// Empty because it only ties the case type to the TEST_P below.
class JpgdRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};
} // namespace

TEST_P(JpgdRoundTrip, DecodesWhatTheWriterEncoded)
{
    const RoundTripCase& c = GetParam();
    std::vector<uint8_t> src = Picture(c.width, c.height, c.components);
    vp3tools::JpgDesc desc;
    desc.width = c.width;
    desc.height = c.height;
    desc.components = c.components;
    // High quality and unreduced chroma keep the loss small, which makes the tight limits at the
    // end of the test possible.
    desc.quality = 95;
    desc.progressive = c.progressive;
    desc.fullChroma = true;
    std::vector<uint8_t> jpg = vp3tools::WriteJpg(desc, src);
    ASSERT_FALSE(jpg.empty());

    BytesStream stream(jpg);
    Decoded d = Decode(&stream);
    ASSERT_EQ(d.error, JPGD_SUCCESS);
    EXPECT_EQ(d.width, int(c.width));
    EXPECT_EQ(d.height, int(c.height));
    EXPECT_EQ(d.components, c.components);
    // Grey pictures give one byte per pixel, colour ones four although they have three components.
    EXPECT_EQ(d.bpp, c.components == 1 ? 1 : 4);
    EXPECT_TRUE(d.done);
    EXPECT_EQ(d.lines, int(c.height));
    // The decoder has to remember the end it was told of and not ask the stream again.
    EXPECT_EQ(stream.m_ReadsAfterEof, 0);

    int maxDiff = 0;
    double sumDiff = 0;
    for (size_t i = 0; i < size_t(c.width) * c.height; i++)
    {
        for (int k = 0; k < c.components; k++)
        {
            // The two buffers have different strides for colour: channel 1 of pixel 2 is byte 9 in
            // the decoded picture (2 * 4 + 1) and byte 7 in the source (2 * 3 + 1).
            int diff = std::abs(int(d.pixels[i * d.bpp + k]) - int(src[i * c.components + k]));
            maxDiff = std::max(maxDiff, diff);
            sumDiff += diff;
        }
        if (d.bpp == 4)
        {
            ASSERT_EQ(d.pixels[i * 4 + 3], 255) << "pixel " << i;
        }
    }
    // The largest difference catches damage in a few pixels, the average a slight shift over the
    // whole picture.
    EXPECT_LE(maxDiff, 12);
    EXPECT_LE(sumDiff / (double(c.width) * c.height * c.components), 2.0);
}

// Sizes such as 33 x 17, 17 x 9 and 1 x 1 are no multiple of the 8 x 8 block, so the padding at
// the right and bottom edges has to be cut off correctly.
INSTANTIATE_TEST_SUITE_P(Kinds, JpgdRoundTrip,
                         ::testing::Values(RoundTripCase{"baseline_colour", 300, 200, 3, false},
                                           RoundTripCase{"progressive_colour", 300, 200, 3, true},
                                           RoundTripCase{"baseline_grey", 64, 48, 1, false},
                                           RoundTripCase{"progressive_grey", 33, 17, 1, true},
                                           RoundTripCase{"one_pixel", 1, 1, 3, false},
                                           RoundTripCase{"odd_progressive", 17, 9, 3, true}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& i)
                         { return std::string(i.param.name); });

// Colour lines are R, G, B, 255 unless the B, G, R order is asked for before begin; decode_to
// writes the same line into the caller's row.
TEST(Jpgd, ColourLinesInEitherByteOrder)
{
    // One flat colour, so one pixel of the last line is enough to check. Red at 250 and blue at 90
    // are far enough apart for a swap to exceed the tolerance of 3.
    std::vector<uint8_t> src;
    for (int i = 0; i < 16 * 16; i++)
        src.insert(src.end(), {250, 20, 90});
    vp3tools::JpgDesc desc;
    desc.width = desc.height = 16;
    desc.quality = 100;
    const std::vector<uint8_t> jpg = vp3tools::WriteJpg(desc, src);
    struct Case
    {
        // bgra asks for the B, G, R order; into selects decode_to instead of decode. first and
        // third are the values expected in bytes 0 and 2.
        bool bgra, into;
        int first, third;
    } cases[] = {
        {false, false, 250, 90}, {true, false, 90, 250}, {false, true, 250, 90}, {true, true, 90, 250}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.bgra ? "B, G, R" : "R, G, B") + (c.into ? " into a row" : ""));
        BytesStream stream(jpg);
        jpeg_decoder dec(&stream);
        ASSERT_EQ(dec.get_error_code(), 0);
        if (c.bgra)
        {
            ASSERT_TRUE(dec.set_bgra_order());
        }
        EXPECT_EQ(dec.is_bgra_order(), c.bgra);
        ASSERT_EQ(dec.begin(), JPGD_OKAY);
        // The byte order is fixed once begin has run, so a later request is refused.
        EXPECT_FALSE(dec.set_bgra_order()) << "too late once begun";
        ASSERT_EQ(dec.get_bytes_per_scan_line(), 16 * 4);
        // One byte more than the 64 of a line. It keeps its filler value if decode_to writes
        // exactly one line.
        std::vector<uint8_t> row(16 * 4 + 1, 0xCD);
        const uint8_t* px = row.data();
        for (int line = 0; line < 16; line++)
        {
            const void* p = nullptr;
            uint32_t len = 0;
            // decode_to fills row, where px already points; decode hands out a pointer of its own,
            // which px then follows.
            ASSERT_EQ(c.into ? dec.decode_to(row.data()) : dec.decode(&p, &len), JPGD_OKAY) << line;
            if (!c.into)
                px = static_cast<const uint8_t*>(p);
        }
        EXPECT_NEAR(px[0], c.first, 3);
        EXPECT_NEAR(px[1], 20, 3);
        EXPECT_NEAR(px[2], c.third, 3);
        EXPECT_EQ(px[3], 255);
        EXPECT_EQ(row[16 * 4], 0xCD) << "nothing past the line";
        // After the 16th line both calls report the end. Null outputs are accepted here, as there
        // is no line to hand out.
        EXPECT_EQ(c.into ? dec.decode_to(row.data()) : dec.decode(nullptr, nullptr), JPGD_DONE);
    }
    // Grey pictures and failed decoders have no colour order to choose.
    vp3tools::JpgDesc grey = desc;
    grey.components = 1;
    BytesStream greyStream(vp3tools::WriteJpg(grey, std::vector<uint8_t>(256, 77)));
    jpeg_decoder greyDec(&greyStream);
    EXPECT_FALSE(greyDec.set_bgra_order());
    BytesStream junk(std::vector<uint8_t>(64, 0x11));
    jpeg_decoder junkDec(&junk);
    EXPECT_FALSE(junkDec.set_bgra_order());
    // The earlier failure is answered first, so the null row is not touched.
    EXPECT_EQ(junkDec.decode_to(nullptr), JPGD_FAILED);
}

TEST(Jpgd, SmallReadsAndSkippedSegmentsGiveTheSamePixels)
{
    vp3tools::JpgDesc desc;
    desc.width = 40;
    desc.height = 30;
    std::vector<uint8_t> jpg = vp3tools::WriteJpg(desc, Picture(40, 30, 3));
    ASSERT_GT(jpg.size(), 2u);
    // The reference: the unchanged picture in unlimited reads.
    BytesStream whole(jpg);
    Decoded expected = Decode(&whole);
    ASSERT_EQ(expected.error, 0);

    // An application segment longer than the decoder's input buffer, skipped across refills.
    std::vector<uint8_t> spliced(jpg.begin(), jpg.begin() + 2);
    const uint32_t segment = 10000;
    // Goes in right behind the two-byte start marker. A segment's length counts its own two bytes:
    // 10000 is written as 0x27 0x10 and followed by 9998 filler bytes.
    spliced.insert(spliced.end(), {0xFF, 0xE5, uint8_t(segment >> 8), uint8_t(segment)});
    spliced.insert(spliced.end(), segment - 2, 0xAB);
    spliced.insert(spliced.end(), jpg.begin() + 2, jpg.end());

    // With chunks of 1, each marker and length is split between reads; 7 makes the boundaries fall
    // out of step with even sizes.
    for (int chunk : {1, 7, 4096})
    {
        BytesStream stream(spliced, chunk);
        Decoded d = Decode(&stream);
        ASSERT_EQ(d.error, 0) << "chunk " << chunk;
        EXPECT_EQ(d.pixels, expected.pixels) << "chunk " << chunk;
        EXPECT_EQ(stream.m_ReadsAfterEof, 0);
    }
}

TEST(Jpgd, TruncatedStreamsFailWithTheReadErrorAndNoReadPastTheEnd)
{
    for (bool progressive : {false, true})
    {
        vp3tools::JpgDesc desc;
        desc.width = 64;
        desc.height = 64;
        desc.progressive = progressive;
        std::vector<uint8_t> jpg = vp3tools::WriteJpg(desc, Picture(64, 64, 3));
        ASSERT_GT(jpg.size(), 200u);
        // From nothing at all, through the two bytes of the start marker, to 64 bytes short of the
        // end.
        std::vector<size_t> cuts = {0, 1, 2, 20, jpg.size() / 4, jpg.size() / 2, jpg.size() - 64};
        // Removes just the end marker. A progressive picture is spread over several scans, and the
        // decode must not accept it without seeing the last one closed.
        if (progressive)
            cuts.push_back(jpg.size() - 2); // the last scan must end before the stream does
        for (size_t cut : cuts)
        {
            // An exactly sized copy, so that a read past the end trips the address sanitizer.
            BytesStream stream(std::vector<uint8_t>(jpg.begin(), jpg.begin() + cut));
            Decoded d = Decode(&stream);
            EXPECT_NE(d.error, JPGD_SUCCESS)
                << "cut at " << cut << (progressive ? " progressive" : " baseline");
            // An empty stream has to fail too, but which error it gives is left open.
            if (cut > 0)
            {
                EXPECT_EQ(d.error, JPGD_STREAM_READ) << "cut at " << cut;
            }
            EXPECT_EQ(stream.m_ReadsAfterEof, 0);
            EXPECT_FALSE(d.done);
        }
    }
}

TEST(Jpgd, RefusesWhatIsNotAPicture)
{
    {
        // No start marker anywhere in these bytes.
        BytesStream stream(std::vector<uint8_t>(100, 0x42));
        jpeg_decoder dec(&stream);
        EXPECT_EQ(dec.get_error_code(), JPGD_NOT_JPEG);
        // The sizes must read as 0 after a failure, so that a caller who skips the error check
        // does not see stale values.
        EXPECT_EQ(dec.get_width(), 0);
        EXPECT_EQ(dec.get_height(), 0);
        // The failure sticks: neither begin nor decode may work on a decoder whose headers were
        // refused.
        EXPECT_EQ(dec.begin(), JPGD_FAILED);
        const void* line;
        uint32_t len;
        EXPECT_EQ(dec.decode(&line, &len), JPGD_FAILED);
    }
    {
        BytesStream stream(std::vector<uint8_t>(100, 0));
        // Set before the decoder is constructed, because the constructor already reads.
        stream.m_Fail = true;
        jpeg_decoder dec(&stream);
        EXPECT_EQ(dec.get_error_code(), JPGD_STREAM_READ);
    }
    {
        // A missing stream must be reported through the error code, since the constructor can
        // return nothing.
        jpeg_decoder dec(nullptr);
        EXPECT_NE(dec.get_error_code(), JPGD_SUCCESS);
    }
}

TEST(Jpgd, CorruptScanDataNeverCrashes)
{
    vp3tools::JpgDesc desc;
    desc.width = 48;
    desc.height = 32;
    for (bool progressive : {false, true})
    {
        desc.progressive = progressive;
        std::vector<uint8_t> jpg = vp3tools::WriteJpg(desc, Picture(48, 32, 3));
        // Steps of 7, 38, 69 and so on up to 193, from dense damage to a few bytes.
        for (size_t step = 7; step < 200; step += 31)
        {
            std::vector<uint8_t> bad = jpg;
            // Starts behind the start marker so that the data is still taken for a JPEG. Headers
            // and tables are hit as well as scan data. XOR with a nonzero value changes each byte
            // it touches.
            for (size_t i = 2; i < bad.size(); i += step)
                bad[i] ^= 0x5A;
            BytesStream stream(bad);
            Decoded d = Decode(&stream);
            // Damage can decode without being noticed. Then the pixels may be wrong, but there
            // must be a full picture of them.
            if (d.error == 0)
            {
                EXPECT_EQ(d.pixels.size(), size_t(d.width) * d.height * d.bpp);
            }
            EXPECT_EQ(stream.m_ReadsAfterEof, 0);
        }
    }
}

TEST(Jpgd, DecodeBeforeBeginFailsAndBeginTwiceIsHarmless)
{
    vp3tools::JpgDesc desc;
    desc.width = 8;
    desc.height = 8;
    desc.components = 1;
    BytesStream stream(vp3tools::WriteJpg(desc, std::vector<uint8_t>(64, 77)));
    jpeg_decoder dec(&stream);
    ASSERT_EQ(dec.get_error_code(), 0);
    // Known from the headers, so it can be asked for before begin, for example to size a buffer.
    EXPECT_EQ(dec.get_bytes_per_pixel(), 1);
    const void* line;
    uint32_t len;
    // The headers are fine here; decode fails only because begin has not run yet.
    EXPECT_EQ(dec.decode(&line, &len), JPGD_FAILED);
    EXPECT_EQ(dec.begin(), JPGD_OKAY);
    // The second begin must report success and leave the decoder ready, as the decode below shows.
    EXPECT_EQ(dec.begin(), JPGD_OKAY);
    ASSERT_EQ(dec.decode(&line, &len), JPGD_OKAY);
    EXPECT_EQ(len, 8u);
    EXPECT_NEAR(static_cast<const uint8_t*>(line)[0], 77, 2);
}

TEST(Jpgd, ForgedSizesAreRefusedNotAllocated)
{
    vp3tools::JpgDesc desc;
    desc.width = 16;
    desc.height = 16;
    desc.progressive = true;
    desc.fullChroma = true;
    std::vector<uint8_t> jpg = vp3tools::WriteJpg(desc, Picture(16, 16, 3));
    // Walks the segments to the progressive frame header (0xFF 0xC2). Each step adds 2 for the
    // marker plus the stored length, which counts its own two bytes, so the walk lands on the next
    // marker.
    size_t sof = 2;
    while (sof + 4 < jpg.size() && !(jpg[sof] == 0xFF && jpg[sof + 1] == 0xC2))
        sof += 2 + (jpg[sof + 2] << 8 | jpg[sof + 3]);
    ASSERT_LT(sof + 9, jpg.size());
    // Returns a copy with other dimensions. Behind the marker (2 bytes), the length (2) and the
    // precision (1) come the height at offset 5 and the width at 7, high byte first.
    auto forge = [&](uint32_t w, uint32_t h)
    {
        std::vector<uint8_t> f = jpg;
        f[sof + 5] = uint8_t(h >> 8);
        f[sof + 6] = uint8_t(h);
        f[sof + 7] = uint8_t(w >> 8);
        f[sof + 8] = uint8_t(w);
        return f;
    };
    {
        // The width alone is over the decoder's limit, so the headers are refused already in the
        // constructor.
        BytesStream stream(forge(20000, 16));
        jpeg_decoder dec(&stream);
        EXPECT_EQ(dec.get_error_code(), JPGD_TOO_LARGE);
    }
    {
        // Three full-resolution coefficient planes of 16000 x 16000 exceed the decoder's memory limit.
        BytesStream stream(forge(16000, 16000));
        // Each side passes the size check, so construction succeeds. The memory is claimed in
        // begin: 3 * 16000 * 16000 is 768 million coefficients, which must end in an error code
        // and not in an attempt to allocate them.
        jpeg_decoder dec(&stream);
        ASSERT_EQ(dec.get_error_code(), JPGD_SUCCESS);
        EXPECT_EQ(dec.get_width(), 16000);
        EXPECT_EQ(dec.begin(), JPGD_FAILED);
        EXPECT_EQ(dec.get_error_code(), JPGD_NOTENOUGHMEM);
    }
}

namespace
{
// Every line through decode_all_to into rows of pitch bytes; the bytes between lines keep a
// guard pattern that the decoder must not touch.
struct DecodedAll
{
    // Starts as failed, so a decode that stops before decode_all_to needs no special handling.
    int result = JPGD_FAILED;
    int error = 0;
    std::vector<uint8_t> pixels; // the lines without the gaps
    bool gapsKept = true;
    int readsAfterEof = 0;
};

// Uses the B, G, R order, as DecodeLines does, so the pixels of the two can be compared directly.
DecodedAll DecodeAll(const std::vector<uint8_t>& jpg, int chunk = INT_MAX)
{
    DecodedAll d;
    BytesStream stream(jpg, chunk);
    jpeg_decoder dec(&stream);
    // The result is ignored on purpose: grey pictures and failed decoders refuse the order, and
    // the error check that follows deals with the failed ones.
    dec.set_bgra_order();
    if (dec.get_error_code() != 0 || dec.begin() != JPGD_OKAY)
    {
        d.error = dec.get_error_code();
        return d;
    }
    // The odd gap makes the pitch differ from the line length and leaves most rows unaligned: a
    // colour line of 96 pixels has 384 bytes and a pitch of 397.
    const size_t line = size_t(dec.get_bytes_per_scan_line()), pitch = line + 13;
    std::vector<uint8_t> rows(pitch * size_t(dec.get_height()), 0xC3);
    d.result = dec.decode_all_to(rows.data(), uint32_t(pitch));
    d.error = dec.get_error_code();
    for (int y = 0; y < dec.get_height(); y++)
    {
        // Copies the line without its gap, so that the result compares equal to lines collected
        // one after another.
        d.pixels.insert(d.pixels.end(), rows.begin() + std::ptrdiff_t(y * pitch),
                        rows.begin() + std::ptrdiff_t(y * pitch + line));
        d.gapsKept = d.gapsKept && std::all_of(rows.begin() + std::ptrdiff_t(y * pitch + line),
                                               rows.begin() + std::ptrdiff_t((y + 1) * pitch),
                                               [](uint8_t b) { return b == 0xC3; });
    }
    const void* more = nullptr;
    uint32_t len = 0;
    if (d.result == JPGD_DONE)
    {
        // decode_all_to has to leave the decoder at its end, so that decode finds no line to give.
        EXPECT_EQ(dec.decode(&more, &len), JPGD_DONE) << "a line after the last";
    }
    d.readsAfterEof = stream.m_ReadsAfterEof;
    return d;
}

// The reference: line by line, in the same byte order.
Decoded DecodeLines(const std::vector<uint8_t>& jpg)
{
    BytesStream stream(jpg);
    Decoded d;
    jpeg_decoder dec(&stream);
    dec.set_bgra_order();
    // A failure in the constructor is caught here as well, since begin fails on such a decoder.
    if (dec.begin() != JPGD_OKAY)
    {
        d.error = dec.get_error_code();
        return d;
    }
    const void* line = nullptr;
    uint32_t len = 0;
    int r;
    while ((r = dec.decode(&line, &len)) == JPGD_OKAY)
        d.pixels.insert(d.pixels.end(), static_cast<const uint8_t*>(line),
                        static_cast<const uint8_t*>(line) + len);
    // The loop ends on the end of the picture or on an error; in the second case the lines read so
    // far stay in pixels.
    d.done = r == JPGD_DONE;
    d.error = dec.get_error_code();
    return d;
}

// Forces the lines at which parts begin for as long as it lives; a second value of 0 means two
// parts only. The setting is global, so the destructor takes it back, even when an ASSERT leaves
// the test early.
struct SplitGuard
{
    SplitGuard(int first, int second) { TestJpgdSplitAt(first, second); }
    ~SplitGuard() { TestJpgdSplitAt(0); }
};
} // namespace

// Decoded in parts on more threads, a picture has the lines of a decode line by line, whatever
// its layout and wherever the parts begin (on a row of blocks or not); a progressive one is
// decoded alone.
TEST(Jpgd, DecodeAllToInPartsGivesTheLinesOfALineByLineDecode)
{
    // A row of blocks is 16 lines high in 4:2:0 and 8 in 4:4:4 and grey. So 48, 16 and 64 start a
    // part on such a row, 23 and 51 inside one. With 1 and 39 of 40 lines, the first and last part
    // have a single line each.
    struct Case
    {
        const char* name;
        uint32_t width, height;
        int components;
        bool progressive, fullChroma;
        int first, second; // where the parts begin
        bool parted;
    } cases[] = {
        {"4:2:0 halves", 96, 80, 3, false, false, 48, 0, true},
        {"4:2:0 three parts", 96, 80, 3, false, false, 16, 64, true},
        {"4:2:0 inside block rows", 101, 77, 3, false, false, 23, 51, true},
        {"4:2:0 one line each end", 64, 40, 3, false, false, 1, 39, true},
        {"4:4:4", 70, 66, 3, false, true, 9, 33, true},
        {"grey", 64, 72, 1, false, false, 8, 57, true},
        {"progressive", 96, 80, 3, true, false, 40, 0, false},
    };
    for (const Case& c : cases)
    {
        vp3tools::JpgDesc desc;
        desc.width = c.width;
        desc.height = c.height;
        desc.components = c.components;
        desc.progressive = c.progressive;
        desc.fullChroma = c.fullChroma;
        const std::vector<uint8_t> jpg = vp3tools::WriteJpg(desc, Picture(c.width, c.height, c.components));
        ASSERT_FALSE(jpg.empty()) << c.name;
        const Decoded expected = DecodeLines(jpg);
        ASSERT_TRUE(expected.done) << c.name;
        // Chunks of 1000 bytes make the parts work with input that arrives over several reads.
        for (int chunk : {INT_MAX, 1000})
        {
            SplitGuard split(c.first, c.second);
            // The counter runs on through the whole process, so only its increase counts. Three
            // parts still count as one split.
            const int before = TestJpgdSplits();
            const DecodedAll d = DecodeAll(jpg, chunk);
            EXPECT_EQ(d.result, JPGD_DONE) << c.name;
            EXPECT_EQ(d.pixels, expected.pixels) << c.name << ", chunks of " << chunk;
            EXPECT_TRUE(d.gapsKept) << c.name;
            EXPECT_EQ(d.readsAfterEof, 0) << c.name;
            EXPECT_EQ(TestJpgdSplits() - before, c.parted ? 1 : 0) << c.name;
        }
    }

    // Without a forced split: the parts planned from the picture and the processors, taken or not
    // as their threads come.
    vp3tools::JpgDesc desc;
    desc.width = 640;
    desc.height = 480;
    const std::vector<uint8_t> jpg = vp3tools::WriteJpg(desc, Picture(640, 480, 3));
    // The number of splits is not checked here, as it depends on the machine; the pixels must be
    // the same either way.
    const DecodedAll d = DecodeAll(jpg);
    const Decoded expected = DecodeLines(jpg);
    EXPECT_EQ(d.result, JPGD_DONE);
    EXPECT_EQ(d.pixels, expected.pixels);
    EXPECT_TRUE(d.gapsKept);

    // Lines handed out one by one first: the rest follows from where they ended, in one part.
    SplitGuard split(240, 0);
    BytesStream stream(jpg, 3000);
    jpeg_decoder dec(&stream);
    dec.set_bgra_order();
    ASSERT_EQ(dec.begin(), JPGD_OKAY);
    const size_t line = size_t(dec.get_bytes_per_scan_line());
    std::vector<uint8_t> rows(line * 480);
    for (int y = 0; y < 5; y++)
        ASSERT_EQ(dec.decode_to(rows.data() + y * line), JPGD_OKAY);
    const int splits = TestJpgdSplits();
    // Starts at the sixth row, because the first five were filled by decode_to. The pitch equals
    // the line length, so rows has no gaps and compares directly with the reference.
    EXPECT_EQ(dec.decode_all_to(rows.data() + 5 * line, uint32_t(line)), JPGD_DONE);
    EXPECT_EQ(TestJpgdSplits(), splits);
    EXPECT_EQ(rows, expected.pixels);
}

// A picture that breaks off or is corrupt in any part ends as it does line by line: the same
// error, the same lines where the decode recovers, no read past the end of the stream.
TEST(Jpgd, DecodeAllToInPartsFailsAsALineByLineDecode)
{
    vp3tools::JpgDesc desc;
    desc.width = 96;
    desc.height = 96;
    const std::vector<uint8_t> jpg = vp3tools::WriteJpg(desc, Picture(96, 96, 3));
    ASSERT_GT(jpg.size(), 400u);
    // Three parts of 32 lines each, so that the cuts and the damage below can fall into different
    // parts.
    SplitGuard split(32, 64);
    for (size_t cut : {jpg.size() / 3, jpg.size() * 2 / 3, jpg.size() - 40})
    {
        const std::vector<uint8_t> cutJpg(jpg.begin(), jpg.begin() + std::ptrdiff_t(cut));
        const DecodedAll d = DecodeAll(cutJpg);
        EXPECT_EQ(d.result, JPGD_FAILED) << "cut at " << cut;
        EXPECT_EQ(d.error, JPGD_STREAM_READ) << "cut at " << cut;
        // The line-by-line decode of the same bytes sets the standard, so both ways have to agree
        // on the error.
        EXPECT_EQ(d.error, DecodeLines(cutJpg).error) << "cut at " << cut;
        EXPECT_EQ(d.readsAfterEof, 0) << "cut at " << cut;
    }
    // Steps of 97, 198 and 299.
    for (size_t step = 97; step < 400; step += 101)
    {
        std::vector<uint8_t> bad = jpg;
        // Leaves the first quarter and the last two bytes alone, so the picture still begins and
        // ends as before.
        for (size_t i = jpg.size() / 4; i + 2 < bad.size(); i += step)
            bad[i] ^= 0x5A;
        const Decoded expected = DecodeLines(bad);
        const DecodedAll d = DecodeAll(bad);
        // Whether a damaged picture can be finished is left open; the two ways only have to agree,
        // and the pixels are compared when both finish.
        EXPECT_EQ(d.result == JPGD_DONE, expected.done) << "step " << step;
        EXPECT_EQ(d.error, expected.error) << "step " << step;
        if (expected.done)
        {
            EXPECT_EQ(d.pixels, expected.pixels) << "step " << step;
        }
    }
    // A row shorter than a line is refused before anything is written.
    BytesStream stream(jpg);
    jpeg_decoder dec(&stream);
    ASSERT_EQ(dec.begin(), JPGD_OKAY);
    std::vector<uint8_t> row(size_t(dec.get_bytes_per_scan_line()) * 96);
    // One byte less than a line: with such a pitch each row would overlap the next.
    EXPECT_EQ(dec.decode_all_to(row.data(), uint32_t(dec.get_bytes_per_scan_line() - 1)), JPGD_FAILED);
}
