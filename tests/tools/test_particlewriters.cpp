/*
 * Checks the emitter writer in its binary and XML forms and the skeletal animation writer. The
 * binary tests build a descriptor with distinct values, write it and look for those values at
 * fixed offsets, after asserting the total size that the offsets depend on. The XML test searches
 * for fragments instead, so most attributes may move without breaking it.
 */
#include "bytes.h"
#include "tools/lib/emtwriter.h"
#include "tools/lib/meawriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Takes the stored word's bits as a float by copying them, which avoids reading the byte buffer
// through a float pointer.
float F32At(const std::vector<uint8_t>& f, size_t at)
{
    const uint32_t v = U32At(f, at);
    float x;
    std::memcpy(&x, &v, 4);
    return x;
}
} // namespace

TEST(EmtWriter, TheBinaryHeaderAndRecordsLieAtTheirOffsets)
{
    vp3tools::EmtDesc d;
    d.framesHolder = "smoke.tga";
    d.frame = 7;
    d.width = 1.0f;
    d.height = 2.0f;
    d.depth = 3.0f;
    d.flags = 0x123;
    d.maxlifetime = 4.0f;
    d.startdirangle = 0.5f;
    d.maxparticles = 99;
    // One controller of each kind built here. The size check below lists their payloads in this
    // same order, so the two lists must be changed together.
    d.controllers = {vp3tools::EmtGravity(1),
                     vp3tools::EmtChaotic(1),
                     vp3tools::EmtWhirl(1, 1),
                     vp3tools::EmtSpeeder(1, 1),
                     vp3tools::EmtSizer(0, 1, 0, 0.5f, true),
                     vp3tools::EmtRotator(1),
                     vp3tools::EmtColorer(1, 2, 3, 0.5f),
                     vp3tools::EmtAlpha(0, 255, 0, 0.5f, 0.5f),
                     vp3tools::EmtAnimator(20, "a"),
                     vp3tools::EmtBouncer(0, 1)};
    const std::vector<uint8_t> f = vp3tools::WriteEmtBinary(d);
    // A 128-byte header, ten one-byte type numbers, then the payloads, which add up to 125: 263
    // bytes in all.
    ASSERT_EQ(f.size(), 128u + 10 + 4 + 4 + 8 + 8 + 17 + 4 + 16 + 20 + 36 + 8);
    EXPECT_EQ(f[0], 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[1]), 3), "emt");
    // The number of controllers, with the frame number in the byte after it.
    EXPECT_EQ(f[4], 10u);
    EXPECT_EQ(f[5], 7u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[8])), "smoke.tga");
    EXPECT_EQ(F32At(f, 72), 1.0f);
    EXPECT_EQ(F32At(f, 80), 3.0f);
    EXPECT_EQ(U32At(f, 84), 0x123u);
    EXPECT_EQ(F32At(f, 88), 4.0f);
    EXPECT_EQ(F32At(f, 120), 0.5f);
    EXPECT_EQ(U32At(f, 124), 99u);
    EXPECT_EQ(f[128], 1u);
    // The first record is a type byte and a 4-byte payload, so the second record's type is at 133.
    EXPECT_EQ(f[128 + 5], 2u);
}

TEST(EmtWriter, TheXmlFormNamesEveryAttribute)
{
    vp3tools::EmtDesc d;
    d.maxparticles = 5;
    d.maxlifetime = 1.5f;
    d.controllers = {vp3tools::EmtSizer(0, 1, 0, 0.25f, true), vp3tools::EmtAnimator(12, "spin")};
    const std::string x = vp3tools::WriteEmtXml(d);
    for (const char* part : {"<emitter", "maxparticles=\"5\"", "maxlifetime=\"1.5\"", "widthscale=\"1\"",
                             "<controller type=\"5\"", "peaktime=\"0.25\"", "blink=\"true\"",
                             "<controller type=\"9\" fps=\"12\" name=\"spin\"", "</emitter>"})
        EXPECT_NE(x.find(part), std::string::npos) << part;
    // No frames holder was set, and the attribute is left out rather than written empty.
    EXPECT_EQ(x.find("framesholder"), std::string::npos);
}

TEST(MeaWriter, FieldsInTheFileOrder)
{
    vp3tools::MeaDesc d;
    d.fps = 25.0f;
    d.sampleCount = 2;
    d.rootPositions = {{1, 2, 3}, {4, 5, 6}};
    vp3tools::MeaBone b;
    b.name = "hip";
    b.samples.resize(2);
    b.samples[1].position[2] = 9.0f;
    d.bones = {b};
    d.events = {{1, -4}};
    const std::vector<uint8_t> f = vp3tools::WriteMea(d);
    // Header 13, two root positions 24, name length 4, name 3, two samples of 28, event count 4
    // and one event of 8: 112 bytes.
    ASSERT_EQ(f.size(), 13u + 24 + 4 + 3 + 56 + 4 + 8);
    EXPECT_EQ(f[0], 1u);
    EXPECT_EQ(U32At(f, 1), 1u);
    EXPECT_EQ(F32At(f, 5), 25.0f);
    EXPECT_EQ(U32At(f, 9), 2u);
    EXPECT_EQ(F32At(f, 13 + 20), 6.0f);
    EXPECT_EQ(U32At(f, 37), 3u);
    // The name has neither terminator nor padding, so it must be read with its length; sample data
    // follows at once.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[41]), 3), "hip");
    // The test never set this rotation, so the 1 comes from the sample's own default, which is no
    // rotation.
    EXPECT_EQ(F32At(f, 44 + 12), 1.0f);      // w of the first rotation
    EXPECT_EQ(F32At(f, 44 + 28 + 24), 9.0f); // z of the second position
    EXPECT_EQ(U32At(f, 100), 1u);
    EXPECT_EQ(U32At(f, 104), 1u);
    // The event value is signed and is stored as its two's complement bits.
    EXPECT_EQ(U32At(f, 108), uint32_t(-4));
}
