/*
 * Checks the stream that hands an engine file to the JPEG decoder, first alone and then under
 * whole decodes. One test reads ten bytes in pieces and watches the count and the end flag. The
 * other decodes the same picture from a loose file and from two pak entries and compares the
 * pixels. In both, the file is opened before the stream is built on it and closed after the last
 * read.
 */
#include "engine/ecore/cfile.h"
#include "engine/graphics/cjpegdecoderfilestream.h"
#include "support/datafolder.h"
#include "tools/lib/jpgwriter.h"

#include <cmath>

using vp3tools::PakEntry;

namespace
{
class JpegFileStreamTest : public DataFolderTest
{
protected:
    // Every decoded line of the file, or empty when decoding fails.
    static std::vector<uint8_t> DecodeFile(CFile* file)
    {
        std::vector<uint8_t> pixels;
        if (!file || !file->Open())
            return pixels;
        CJpegDecoderFileStream stream(file);
        jpeg_decoder dec(&stream);
        if (dec.get_error_code() == 0 && dec.begin() == JPGD_OKAY)
        {
            const void* line;
            uint32_t len;
            // The decoder lends out one line at a time, so it is copied before the next call. An
            // error ends the loop just as the end does; the size check in the test catches a short
            // result.
            while (dec.decode(&line, &len) == JPGD_OKAY)
                pixels.insert(pixels.end(), static_cast<const uint8_t*>(line),
                              static_cast<const uint8_t*>(line) + len);
        }
        file->Close();
        return pixels;
    }

    static std::vector<uint8_t> Jpg(bool progressive)
    {
        std::vector<uint8_t> rgb(120 * 90 * 3);
        // The wave stays between 38 and 218, so the cast to a byte never wraps.
        for (size_t i = 0; i < rgb.size(); i++)
            rgb[i] = uint8_t(128 + 90 * std::sin(0.013 * double(i)));
        vp3tools::JpgDesc d;
        d.width = 120;
        d.height = 90;
        d.progressive = progressive;
        return vp3tools::WriteJpg(d, rgb);
    }
};
} // namespace

TEST_F(JpegFileStreamTest, ReadsWhatIsLeftAndFlagsTheEnd)
{
    WriteFile("ten.bin", Pattern(10));
    ASSERT_TRUE(Init());
    CFile* file = CFileSystem::FindFile("ten.bin");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->Open());
    uint8_t skip[3];
    ASSERT_TRUE(file->Read(skip, 3));
    CJpegDecoderFileStream stream(file); // back to the start
    uint8_t buf[8];
    bool eof = false;
    EXPECT_EQ(stream.read(buf, 4, &eof), 4);
    EXPECT_FALSE(eof);
    EXPECT_EQ(buf[0], Pattern(10)[0]);
    // 4 + 6 reaches byte 10 exactly without raising the flag; it takes one more read to find the
    // end.
    EXPECT_EQ(stream.read(buf, 6, &eof), 6);
    EXPECT_FALSE(eof) << "exactly what was asked";
    EXPECT_EQ(stream.read(buf, 8, &eof), 0);
    EXPECT_TRUE(eof);
    file->Close();
}

TEST_F(JpegFileStreamTest, LooseFilesAndPakEntriesDecodeAlike)
{
    for (bool progressive : {false, true})
    {
        std::vector<uint8_t> jpg = Jpg(progressive);
        WriteFile("loose.jpg", jpg);
        vp3tools::PakWriter pak;
        pak.Add("stored.jpg", jpg);
        pak.Add("packed.jpg", jpg, PakEntry::COMPRESSED | PakEntry::SCRAMBLED);
        WritePak("pics.pak", pak);
        ASSERT_TRUE(Init());
        std::vector<uint8_t> loose = DecodeFile(CFileSystem::FindFile("loose.jpg"));
        // Four bytes a pixel come out, though three went in.
        ASSERT_EQ(loose.size(), 120u * 90 * 4);
        EXPECT_EQ(DecodeFile(CFileSystem::FindFile("stored.jpg")), loose);
        EXPECT_EQ(DecodeFile(CFileSystem::FindFile("packed.jpg")), loose);
        CFileSystem::Deinitialize();
    }
}
