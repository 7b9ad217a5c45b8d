// WAV and Ogg Vorbis sound files: formats, sizes, reads, and what a broken file gives.
#include "engine/sound/csoundfileogg.h"
#include "engine/sound/csoundfilewave.h"
#include "memfile.h"
#include "support/logcapture.h"
#include "support/zonetest.h"
#include "tools/lib/oggwriter.h"
#include "tools/lib/wavwriter.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace
{
// Writes the same sine into each channel, interleaved, with a peak of 8000, so a decoded sample
// can be compared with the source by its index.
std::vector<int16_t> Tone(int channels, long rate, size_t frames, double hz = 440)
{
    std::vector<int16_t> s(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * size_t(channels) + size_t(c)] =
                int16_t(std::lrint(8000 * std::sin(2 * std::numbers::pi * hz * double(i) / double(rate))));
    return s;
}

// WriteWav takes the length in bytes, hence two per sample. The tests below patch the result at
// fixed offsets, which rely on a 44-byte header with the data size at 40 and the samples straight
// after it.
std::vector<uint8_t> Wav16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples)
{
    return WriteWav(channels, rate, 16, samples.data(), samples.size() * 2);
}

// Low byte first, as RIFF and Ogg fields are stored. The vector must already reach past at + 1.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    Put16(b, at, uint16_t(v));
    Put16(b, at + 2, uint16_t(v >> 16));
}

using SoundFileWave = ZoneTest;

TEST_F(SoundFileWave, CanonicalFileIsHeldInMemory)
{
    std::vector<int16_t> pcm(500);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(i * 7);
    CMemFile file("take.wav", Wav16(2, 22050, pcm));
    ASSERT_TRUE(file.Open());
    LogCapture log;
    CSoundFileWave wave;
    wave.Load(&file);

    const WAVEFORMATEX& f = wave.GetFormat();
    EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(f.nChannels, 2);
    EXPECT_EQ(f.nSamplesPerSec, 22050u);
    EXPECT_EQ(f.nAvgBytesPerSec, 88200u);
    EXPECT_EQ(f.nBlockAlign, 4);
    EXPECT_EQ(f.wBitsPerSample, 16);
    EXPECT_EQ(f.cbSize, 0);
    EXPECT_EQ(wave.GetSize(), 1000u);
    EXPECT_EQ(wave.GetMemorySize(), 1000u);
    EXPECT_FLOAT_EQ(wave.GetDuration(), 1000.0f / 88200.0f);
    // Offset 10 and 990 bytes end exactly at 1000, the last range that fits. One byte more gives
    // null, not a shortened block.
    const uint8_t* bytes = wave.GetBytes(10, 990);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, reinterpret_cast<const uint8_t*>(pcm.data()) + 10, 990), 0);
    EXPECT_EQ(wave.GetBytes(10, 991), nullptr);
    EXPECT_FALSE(file.IsOpen()); // the data stays in memory
    EXPECT_TRUE(log.Lines().empty());
}

struct BadWave
{
    const char* what;
    size_t at; // where to write
    int width; // 0: cut the file to `at` bytes; 2 or 4: write value there; -1: insert a chunk
    uint32_t value;
};

TEST_F(SoundFileWave, FileThatFailsItsChecksIsAnEmptySound)
{
    // Offsets count from the start of the header: 8 is the WAVE tag, 20 the format tag, 22 the
    // channels, 24 the rate, 32 the block alignment, 34 the sample bits and 36 the data tag.
    const BadWave cases[] = {
        {"LIST chunk before the data", 36, -1, 0},
        {"shorter than the header", 40, 0, 0},
        {"empty file", 0, 0, 0},
        {"not RIFF", 0, 4, 0x46464952u + 1},
        {"not WAVE", 8, 4, 0},
        {"not PCM", 20, 2, 3},
        {"no data tag", 36, 4, 0x20202020u},
        {"0 channels", 22, 2, 0},
        {"0 samples per second", 24, 4, 0},
        {"0 block alignment", 32, 2, 0},
        {"0 bits per sample", 34, 2, 0},
    };
    for (const BadWave& c : cases)
    {
        std::vector<uint8_t> bytes = Wav16(1, 22050, std::vector<int16_t>(100, 1234));
        if (c.width == 0)
            bytes.resize(c.at);
        else if (c.width == 2)
            Put16(bytes, c.at, uint16_t(c.value));
        else if (c.width == 4)
            Put32(bytes, c.at, c.value);
        else
        {
            // A well-formed chunk of 12 bytes: tag, a size of 4 and the 4 bytes it counts. It
            // moves the data tag from 36 to 48, so the case shows that the loader takes the data
            // chunk at its fixed place and does not search for it.
            const uint8_t list[12] = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
            bytes.insert(bytes.begin() + long(c.at), list, list + 12);
        }
        CMemFile file("bad.wav", bytes);
        ASSERT_TRUE(file.Open());
        LogCapture log;
        CSoundFileWave wave;
        wave.Load(&file);
        EXPECT_EQ(wave.GetSize(), 0u) << c.what;
        EXPECT_EQ(wave.GetMemorySize(), 0u) << c.what;
        EXPECT_EQ(wave.GetDuration(), 0.0f) << c.what;
        EXPECT_EQ(wave.GetFormat().nBlockAlign, 0) << c.what;
        EXPECT_EQ(wave.GetBytes(0, 0), nullptr) << c.what;
        EXPECT_FALSE(file.IsOpen()) << c.what;
        EXPECT_TRUE(log.Lines().empty()) << c.what;
    }
}

TEST_F(SoundFileWave, PcmSizeIsBoundedByTheFile)
{
    // 50 samples fill 100 bytes, while the size field at 40 is made to claim 0x7FFFFFF0. The size
    // has to come out as the 100 bytes that follow the header, or GetBytes would hand out memory
    // beyond them.
    std::vector<uint8_t> bytes = Wav16(1, 8000, std::vector<int16_t>(50, 99));
    Put32(bytes, 40, 0x7FFFFFF0u);
    CMemFile file("long.wav", bytes);
    ASSERT_TRUE(file.Open());
    CSoundFileWave wave;
    wave.Load(&file);
    EXPECT_EQ(wave.GetSize(), 100u);
    ASSERT_NE(wave.GetBytes(0, 100), nullptr);
    EXPECT_EQ(wave.GetBytes(0, 101), nullptr);
    // An offset beyond the end fails even when no bytes are asked for.
    EXPECT_EQ(wave.GetBytes(101, 0), nullptr);

    // Loading again starts from nothing.
    CMemFile other("short.wav", Wav16(1, 8000, std::vector<int16_t>(3, 5)));
    ASSERT_TRUE(other.Open());
    wave.Load(&other);
    EXPECT_EQ(wave.GetSize(), 6u);
}

// ---- Ogg Vorbis -----------------------------------------------------------------

class SoundFileOgg : public ZoneTest
{
protected:
    // An open file over an encoded tone.
    static CMemFile* Encode(const char* name, int channels, long rate, size_t frames)
    {
        const std::vector<int16_t> pcm = Tone(channels, rate, frames);
        // The caller owns the file. The tests declare it before the CSoundFileOgg, so it is
        // destroyed last and outlives the decoder that reads from it.
        CMemFile* f = new CMemFile(name, EncodeOggVorbis(channels, rate, pcm.data(), frames));
        EXPECT_TRUE(f->Open());
        return f;
    }
};

TEST_F(SoundFileOgg, StereoFileOfTenSecondsHasItsPcmSizeAndDuration)
{
    std::unique_ptr<CMemFile> file(Encode("10.ogg", 2, 44100, 441000));
    CSoundFileOgg ogg;
    ogg.Load(file.get());
    const WAVEFORMATEX& f = ogg.GetFormat();
    EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(f.nChannels, 2);
    EXPECT_EQ(f.nSamplesPerSec, 44100u);
    EXPECT_EQ(f.wBitsPerSample, 16);
    EXPECT_EQ(f.nBlockAlign, 4);
    EXPECT_EQ(f.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(ogg.GetSize(), 10u * 44100 * 4);
    EXPECT_FLOAT_EQ(ogg.GetDuration(), 10.0f);
    EXPECT_EQ(ogg.GetMemorySize(), CSoundFileOgg::INITIAL_CAPACITY + sizeof(OggVorbis_File));
    EXPECT_TRUE(file->IsOpen()); // decoded while it plays

    ogg.Close();
    EXPECT_FALSE(file->IsOpen());
    EXPECT_EQ(ogg.GetSize(), 0u);
    EXPECT_EQ(ogg.GetBytes(0, 4), nullptr);
}

TEST_F(SoundFileOgg, SequentialReadsDecodeOnAndOtherReadsSeek)
{
    std::unique_ptr<CMemFile> file(Encode("music.ogg", 1, 22050, 22050));
    CSoundFileOgg ogg;
    ogg.Load(file.get());
    ASSERT_EQ(ogg.GetSize(), 44100u);

    LogCapture log;
    const uint8_t* all = ogg.GetBytes(0, 40000);
    ASSERT_NE(all, nullptr);
    // Copied, because the pointer leads into the decode buffer, which the later reads fill again.
    const std::vector<uint8_t> whole(all, all + 40000);
    // Decoded close to the source.
    const std::vector<int16_t> src = Tone(1, 22050, 22050);
    int16_t s;
    std::memcpy(&s, whole.data() + 2 * 5000, 2);
    EXPECT_NEAR(s, src[5000], 800);

    // Counted after the first read, since opening the stream seeks too. The next read starts at
    // 40000, where the last one ended, and must go on without a seek; the one at 8000 goes back
    // and needs one.
    const int seeks = file->m_iSeeks;
    ASSERT_NE(ogg.GetBytes(40000, 100), nullptr);
    EXPECT_EQ(file->m_iSeeks, seeks);

    const uint8_t* again = ogg.GetBytes(8000, 4000);
    ASSERT_NE(again, nullptr);
    EXPECT_GT(file->m_iSeeks, seeks);
    EXPECT_EQ(std::memcmp(again, whole.data() + 8000, 4000), 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SoundFileOgg, LargeReadGrowsTheBufferOnceWithAWarning)
{
    // 88200 stereo frames are 352800 bytes, so the three reads, 327680 bytes together, stay inside
    // the stream and no end-of-file line joins the log.
    std::unique_ptr<CMemFile> file(Encode("big.ogg", 2, 44100, 88200));
    CSoundFileOgg ogg;
    ogg.Load(file.get());
    LogCapture log;
    // 0x20000 is 131072 bytes, more than the buffer starts with, so it grows here. The next two
    // reads ask for as much or less and reuse it without a second warning.
    ASSERT_NE(ogg.GetBytes(0, 0x20000), nullptr);
    ASSERT_NE(ogg.GetBytes(0x20000, 0x20000), nullptr);
    ASSERT_NE(ogg.GetBytes(0x40000, 0x10000), nullptr);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "CSoundFileOgg::GetBytes: changing m_pData size to 131072 bytes (performance warning)");
    EXPECT_EQ(ogg.GetMemorySize(), 0x20000u + sizeof(OggVorbis_File));
}

TEST_F(SoundFileOgg, ReadingPastTheEndGivesSilenceAfterTheLastSample)
{
    std::unique_ptr<CMemFile> file(Encode("short.ogg", 1, 22050, 1000));
    CSoundFileOgg ogg;
    ogg.Load(file.get());
    ASSERT_EQ(ogg.GetSize(), 2000u);
    ASSERT_NE(ogg.GetBytes(0, 2000), nullptr); // fills the buffer with the tone

    LogCapture log;
    // 1000 bytes of sound are left from offset 1000, so the second half of the block lies past the
    // end. It must be cleared, as the full read above left the tone in the buffer.
    const uint8_t* tail = ogg.GetBytes(1000, 2000);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(log.Count("CSoundFileOgg::GetBytes: eof reached during reading the file 'short.ogg'"), 1);
    for (int i = 1000; i < 2000; ++i)
        ASSERT_EQ(tail[i], 0) << i;
}

TEST_F(SoundFileOgg, FileThatDoesNotOpenIsClosedAndCanLoadAgain)
{
    CMemFile file("bad.ogg", Wav16(1, 8000, std::vector<int16_t>(4000, 3)));
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // CMemFile refuses to open while open, so the second attempt gets past this line just if
        // the failed Load closed the file.
        ASSERT_TRUE(file.Open()) << attempt;
        LogCapture log;
        CSoundFileOgg ogg;
        ogg.Load(&file);
        EXPECT_EQ(log.Count("CSoundFileOgg::Load: file 'bad.ogg' has no vorbis data"), 1);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(ogg.GetSize(), 0u);
        EXPECT_EQ(ogg.GetDuration(), 0.0f);
        EXPECT_EQ(ogg.GetFormat().nBlockAlign, 0);
        EXPECT_EQ(ogg.GetBytes(0, 16), nullptr);
    }
}

TEST_F(SoundFileOgg, CorruptHeaderIsReported)
{
    const std::vector<int16_t> pcm = Tone(1, 22050, 2000);
    std::vector<uint8_t> bytes = EncodeOggVorbis(1, 22050, pcm.data(), 2000);
    // The identification packet's version field follows "\x01vorbis" in the first page.
    const char sig[] = "\x01vorbis";
    auto it = std::search(bytes.begin(), bytes.end(), sig, sig + 7);
    ASSERT_NE(it, bytes.end());
    *(it + 7) = 1; // version 1
    // The page checksum would reject the change before the header is read: fix it up.
    Put32(bytes, 22, 0);
    // The checksum is computed with its own field, at 22, set to zero, which is why that is
    // cleared first.
    uint32_t crc = 0;
    // A page is 27 fixed bytes, a table with as many entries as byte 26 says, and a body as long
    // as the entries add up to. A first page with just the 30-byte identification packet has one
    // entry: 27 + 1 + 30 = 58.
    const size_t pageLen = 27 + bytes[26] +
                           [&]
    {
        size_t body = 0;
        for (int i = 0; i < bytes[26]; ++i)
            body += bytes[27 + size_t(i)];
        return body;
    }();
    for (size_t i = 0; i < pageLen; ++i)
    {
        // The bits go in highest first, from a start of 0 and with no final inversion; a mirrored
        // CRC-32, as zip uses, would not match.
        crc ^= uint32_t(bytes[i]) << 24;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    Put32(bytes, 22, crc);

    CMemFile file("hdr.ogg", bytes);
    ASSERT_TRUE(file.Open());
    LogCapture log;
    CSoundFileOgg ogg;
    ogg.Load(&file);
    EXPECT_EQ(log.Count("CSoundFileOgg::Load: file 'hdr.ogg' has invalid header"), 1);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(SoundFileOgg, CallbacksReadSeekAndTellTheEngineFile)
{
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    CMemFile file("cb.ogg", bytes);
    ASSERT_TRUE(file.Open());
    uint8_t buf[64];
    EXPECT_EQ(OggRead(buf, 1, 0, &file), 0u);
    EXPECT_EQ(OggRead(buf, 1, 30, &file), 30u);
    EXPECT_EQ(OggTell(&file), 30);

    // A relative seek of 0 succeeds and moves nothing; the one by 5 is refused and leaves the
    // position at 30.
    EXPECT_EQ(OggSeek(&file, 0, SEEK_CUR), 0);
    EXPECT_EQ(OggSeek(&file, 5, SEEK_CUR), -1);
    EXPECT_EQ(OggTell(&file), 30);
    EXPECT_EQ(OggSeek(&file, 0x100000000ll + 90, SEEK_SET), 0); // the low 32 bits
    EXPECT_EQ(OggTell(&file), 90);
    // From 90, 10 of the 100 bytes are left. CMemFile::Read refuses a block that runs past the
    // end, so the callback has to shorten the request itself. The first byte is 90 because each
    // byte holds its index.
    EXPECT_EQ(OggRead(buf, 1, 64, &file), 10u); // cut to what is left
    EXPECT_EQ(buf[0], 90);
    EXPECT_EQ(OggRead(buf, 1, 64, &file), 0u);
    EXPECT_EQ(OggSeek(&file, 0, SEEK_END), 0);
    EXPECT_EQ(OggTell(&file), 100);
    EXPECT_EQ(OggSeek(&file, 0, 7), -1);
    EXPECT_EQ(OggSeek(&file, 500, SEEK_SET), -1); // beyond the file: the file refuses
    EXPECT_EQ(OggClose(&file), 0);
    EXPECT_FALSE(file.IsOpen());
}
} // namespace
