// Animation tracks read from .mea files written by the kit: sampling between keys, root motion,
// frame events, and files that lie about their contents.
#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/crc32.h"
#include "engine/graphics/csampletrack.h"
#include "support/datafolder.h"
#include "support/logcapture.h"
#include "tools/lib/meawriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Bone b's sample k: position (k, 10 b, 0), rotation about z by 0.1 k.
vp3tools::MeaDesc Track(uint32_t samples, uint32_t bones, float fps)
{
    // The sample count and rate alone set the length: tests expect (samples - 1) / fps, so 11
    // samples at 10 fps last 1 second.
    vp3tools::MeaDesc d;
    d.fps = fps;
    d.sampleCount = samples;
    // Root x and z grow at different rates, k and 2 k, so a swap of the two axes shows up in the
    // root tests.
    for (uint32_t k = 0; k < samples; k++)
        d.rootPositions.push_back({float(k), 0.0f, 2.0f * float(k)});
    for (uint32_t b = 0; b < bones; b++)
    {
        vp3tools::MeaBone bone;
        bone.name = "bone" + std::to_string(b);
        for (uint32_t k = 0; k < samples; k++)
        {
            vp3tools::MeaSample s;
            // A quaternion holds the sine and cosine of half the angle, hence 0.05 k for a
            // rotation of 0.1 k. Components 0 and 1 are left alone, as the axis is z.
            const float half = 0.05f * float(k);
            s.rotation[2] = std::sin(half);
            s.rotation[3] = std::cos(half);
            s.position[0] = float(k);
            s.position[1] = 10.0f * float(b);
            bone.samples.push_back(s);
        }
        d.bones.push_back(bone);
    }
    return d;
}
} // namespace

class SampleTrackTest : public DataFolderTest
{
protected:
    // Writes the track, restarts the file system and loads the file through a fresh lookup, so one
    // test can load a file written after an earlier start. The caller owns the returned track and
    // deletes it.
    CSampleTrack* Load(const vp3tools::MeaDesc& d, const char* name = "walk.mea")
    {
        WriteFile(name, vp3tools::WriteMea(d));
        CFileSystem::Deinitialize();
        EXPECT_TRUE(Init());
        return LoadSampleTrack(CFileSystem::FindFile(name));
    }
    LogCapture m_Log;
};

TEST_F(SampleTrackTest, LoadsEveryFieldAndNamesTheTrackAfterItsFile)
{
    vp3tools::MeaDesc d = Track(11, 2, 10.0f);
    // Frame 3 appears twice on purpose, with another frame between, to settle which of two events
    // is kept.
    d.events = {{3, 7}, {5, -2}, {3, 9}};
    CSampleTrack* t = Load(d);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->GetName(), "walk.mea");
    EXPECT_EQ(t->GetBoneCount(), 2u);
    EXPECT_EQ(t->GetSampleCount(), 11u);
    EXPECT_FLOAT_EQ(t->GetDuration(), 1.0f);
    EXPECT_STREQ(t->GetBoneName(1), "bone1");
    // The hash covers the whole 32-byte name slot with its zero padding, not just the five
    // letters. Hashing the bare string would give another value.
    char slot[32] = {};
    std::strcpy(slot, "bone1");
    EXPECT_EQ(t->GetBoneHash(1), Crc32(slot, 32, 0));
    EXPECT_EQ(t->GetEvent(3), 9); // the later event of a frame wins
    EXPECT_EQ(t->GetEvent(5), -2);
    // A frame without an event reads as -1, so a stored -1 could not be told from no event.
    EXPECT_EQ(t->GetEvent(4), -1);
    // Positions lie bone after bone, each with its full run of samples: bone 1, sample 4 is at 1 *
    // 11 + 4 = 15, and its y is 10 * 1.
    EXPECT_FLOAT_EQ(t->GetPositions()[1 * 11 + 4].y, 10.0f);
    EXPECT_FLOAT_EQ(t->GetRootPositions()[6].z, 12.0f);
    // The loader closes the file itself on success; the refusal test expects the same on failure.
    EXPECT_FALSE(CFileSystem::FindFile("walk.mea")->IsOpen());
    delete t;
}

TEST_F(SampleTrackTest, SamplesInterpolateBetweenKeysAndHoldTheLastOne)
{
    CSampleTrack* t = Load(Track(11, 2, 10.0f));
    ASSERT_NE(t, nullptr);
    BoneTransform out;
    // 0.95 s at 10 fps is sample position 9.5, halfway between samples 9 and 10, so x is 9.5. Both
    // keys have y = 10 for bone 1, so y stays exact.
    t->Sample(out, 0.95f, 1);
    EXPECT_NEAR(out.position.x, 9.5f, 1e-4f);
    EXPECT_FLOAT_EQ(out.position.y, 10.0f);
    // Halfway between the rotations of samples 9 and 10 (0.45 and 0.5 half-angle).
    EXPECT_NEAR(out.rotation.z, std::sin(0.475f), 2e-3f); // lengths use the fast inverse root
    EXPECT_NEAR(out.rotation.w, std::cos(0.475f), 2e-3f);
    // The end time falls on sample 10, the last one, which has no successor to blend with.
    t->Sample(out, 1.0f, 0);
    EXPECT_FLOAT_EQ(out.position.x, 10.0f);
    // Times outside the track hold the end samples instead of leaving the arrays.
    t->Sample(out, 7.0f, 0);
    EXPECT_FLOAT_EQ(out.position.x, 10.0f);
    t->Sample(out, -3.0f, 0);
    EXPECT_FLOAT_EQ(out.position.x, 0.0f);
    delete t;
}

TEST_F(SampleTrackTest, RootMotionAddsTheWrapWhenTheTrackLoops)
{
    CSampleTrack* t = Load(Track(11, 1, 10.0f));
    ASSERT_NE(t, nullptr);
    CVec3 m;
    // Equal times mean no motion. They must not be taken for a wrap, which would yield a full loop
    // of movement.
    t->GetRootMotion(m, 0.25f, 0.25f);
    EXPECT_TRUE(m.IsZero());
    // Samples 2 and 5 give x = 5 - 2 = 3 and z = 10 - 4 = 6.
    t->GetRootMotion(m, 0.2f, 0.5f);
    EXPECT_NEAR(m.x, 3.0f, 1e-4f);
    EXPECT_NEAR(m.z, 6.0f, 1e-4f);
    // From 0.9 around to 0.2: b + (last - a) = 2 + (10 - 9).
    t->GetRootMotion(m, 0.9f, 0.2f);
    EXPECT_NEAR(m.x, 3.0f, 1e-4f);
    delete t;
}

TEST_F(SampleTrackTest, EventsAreReportedForFramesAfterFromUpToTo)
{
    vp3tools::MeaDesc d = Track(11, 1, 10.0f);
    // Frames 3, 4 and 5 hold events in a row, so a range that is off by one frame at either end
    // changes the count.
    d.events = {{0, 100}, {3, 7}, {4, 8}, {5, 9}};
    CSampleTrack* t = Load(d);
    ASSERT_NE(t, nullptr);
    int32_t v[4] = {};
    struct Case
    {
        // The range excludes the frame at from and includes the one at to. From 0.25 to 0.3 is
        // frame 2.5 to 3, which reports frame 3; starting at 0.3 leaves that frame out, so
        // consecutive updates don't report it twice.
        float from, to;
        uint32_t max, count;
        int32_t first;
    } cases[] = {
        {0.0f, 0.05f, 4, 0, 0}, // frame 0 is never reported
        {0.25f, 0.3f, 4, 1, 7}, {0.3f, 0.35f, 4, 0, 0}, {0.2f, 0.6f, 4, 3, 7},
        {0.2f, 0.6f, 2, 2, 7},  {0.6f, 0.2f, 4, 0, 0}, // wrapped: none
        {0.9f, 5.0f, 4, 0, 0},                         // beyond the last frame nothing is read
    };
    for (const Case& c : cases)
    {
        // The max argument caps how many values are written: 0.2 to 0.6 covers three events, but
        // with room for two the call returns 2.
        const uint32_t n = t->GetEvents(c.from, c.to, v, c.max);
        EXPECT_EQ(n, c.count) << c.from << " to " << c.to;
        if (n)
        {
            EXPECT_EQ(v[0], c.first) << c.from << " to " << c.to;
        }
    }
    delete t;
}

TEST_F(SampleTrackTest, LongBoneNamesAreCutAndStrayEventsIgnored)
{
    vp3tools::MeaDesc d = Track(3, 2, 10.0f);
    // The name slot has 32 bytes, so 40 letters are cut to 31 plus the terminator. The reader must
    // still skip the full 40 in the file, or the data after the name would be read from the wrong
    // place.
    d.bones[0].name = std::string(40, 'x');
    // Frame 0xFFFFFFFF lies far outside the 3 samples and must not be used as an index. The event
    // after it still has to arrive.
    d.events = {{3, 1}, {0xFFFFFFFFu, 2}, {2, 5}};
    CSampleTrack* t = Load(d);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t->GetBoneName(0)), std::string(31, 'x'));
    EXPECT_STREQ(t->GetBoneName(1), "bone1");
    EXPECT_EQ(t->GetEvent(2), 5);
    BoneTransform out;
    t->Sample(out, 0.1f, 1);
    EXPECT_FLOAT_EQ(out.position.x, 1.0f); // the second bone's samples were read in step
    delete t;
}

TEST_F(SampleTrackTest, RefusesFilesThatAreNoTrack)
{
    struct Case
    {
        const char* what;
        vp3tools::MeaDesc desc;
        size_t cut; // bytes taken off the end
    };
    std::vector<Case> cases;
    cases.push_back({"version 2", Track(3, 1, 10.0f), 0});
    cases.back().desc.version = 2;
    cases.push_back({"no samples", Track(0, 1, 10.0f), 0});
    cases.push_back({"rate 0", Track(3, 1, 0.0f), 0});
    cases.push_back({"negative rate", Track(3, 1, -5.0f), 0});
    cases.push_back({"bone count beyond the file", Track(3, 1, 10.0f), 0});
    // The field overrides the written count while the data stays as it was. 0x40000000 times 4 is
    // 2^32, which wraps to 0 in 32 bits, so a size check must not rely on such a product.
    cases.back().desc.boneCountField = 0x40000000u;
    cases.push_back({"name length beyond the file", Track(3, 1, 10.0f), 0});
    cases.back().desc.bones[0].nameLengthField = 0xFFFFFFF0u;
    cases.push_back({"event count beyond the file", Track(3, 1, 10.0f), 0});
    cases.back().desc.eventCountField = 0x20000000u;
    cases.push_back({"cut in the events", Track(3, 1, 10.0f), 4});
    // The single event gives the 4-byte cut something to break; the bytes are made later, in the
    // loop.
    cases.back().desc.events = {{1, 1}};
    cases.push_back({"cut in the samples", Track(3, 2, 10.0f), 40});
    int n = 0;
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = vp3tools::WriteMea(c.desc);
        bytes.resize(bytes.size() - c.cut);
        const std::string name = "bad" + std::to_string(n++) + ".mea";
        WriteFile(name, bytes);
        CFileSystem::Deinitialize();
        ASSERT_TRUE(Init());
        CFile* file = CFileSystem::FindFile(name.c_str());
        // The file must be found first, or the null below could come from the lookup instead of
        // the loader.
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(LoadSampleTrack(file), nullptr) << c.what;
        EXPECT_FALSE(file->IsOpen()) << c.what;
    }
    EXPECT_EQ(LoadSampleTrack(nullptr), nullptr);
}
