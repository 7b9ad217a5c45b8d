// The motion player on a skeleton of the interface it needs: looping and ending tracks, the
// cross-fade, root motion, events, and tracks that do not fit the skeleton.
#include "engine/graphics/cmotioncombine.h"
#include "engine/graphics/csampletrack.h"
#include "engine/graphics/cskeleton.h"
#include "engine/sound/memfile.h"
#include "support/zonetest.h"

#include <gtest/gtest.h>

namespace
{
// The template poses this record through rotation and position. The marker behind them makes the
// stride longer than that pair, so poses must be written bone by bone and not as one packed block.
struct TestBone
{
    CQuat rotation;
    CVec3 position;
    float marker; // the rest of a bone record
};

// The player is a template over the skeleton type, so this plain struct can stand in for the
// engine's skeleton. The count n may be at most 4, the fixed size of bones.
struct TestSkeleton
{
    explicit TestSkeleton(uint32_t n) : count(n)
    {
        // The whole array is filled, also beyond count. Track positions have no negative
        // component, so a bone still at -1 was not written.
        for (TestBone& b : bones)
            b = {CQuat(0, 0, 0, 1), CVec3(-1, -1, -1), 0.0f};
    }
    uint32_t GetBoneCount() const { return count; }
    TestBone* GetBones() { return bones; }
    void UpdateLocalMatrices() { ++updates; }
    uint32_t count;
    TestBone bones[4];
    // Counts the matrix rebuilds, which lets a test check that Update asks for one even when no
    // track plays.
    int updates = 0;
};

using Player = TMotionCombine<TestSkeleton>;

// Each test deletes the track it got from Track, and does so after the inner scope has destroyed
// the player that points to it.
class MotionCombineTest : public ZoneTest
{
protected:
    // Samples at 10 fps; bone b's position at sample k is (k, b, 0), the root's (2k, 0, 0).
    CSampleTrack* Track(uint32_t samples, uint32_t bones, const char* name = "walk.mea")
    {
        // The length is (samples - 1) / 10 seconds: 11 samples last 1.0 s, and a single sample
        // lasts 0 s. The caller owns the track.
        CSampleTrack* t = NEW CSampleTrack(samples, bones, 10.0f);
        for (uint32_t k = 0; k < samples; k++)
        {
            t->GetRootPositions()[k] = CVec3(2.0f * float(k), 0.0f, 0.0f);
            for (uint32_t b = 0; b < bones; b++)
            {
                // Samples are grouped by bone, not by time: with 11 samples, sample 3 of bone 1
                // sits at index 1 * 11 + 3 = 14.
                t->GetRotations()[b * samples + k] = CQuat(0, 0, 0, 1);
                t->GetPositions()[b * samples + k] = CVec3(float(k), float(b), 0.0f);
            }
        }
        // The track gets a bare pointer while the fixture owns the file. A second call in the same
        // test would destroy the file of the first track.
        m_File = std::make_unique<CMemFile>(name, std::vector<uint8_t>());
        t->SetSourceFile(m_File.get());
        return t;
    }
    std::unique_ptr<CMemFile> m_File;
};
} // namespace

TEST_F(MotionCombineTest, ATrackThatEndsReportsItOnceHoldsItsLastPoseAndStops)
{
    TestSkeleton s(2);
    CSampleTrack* t = Track(11, 2);
    // Frame 10 is the last of 11 samples, so this event falls exactly on the end at 1.0 s.
    t->SetEvent(10, 77);
    {
        Player m(&s);
        m.SetTrack(t, 0.0f, false);
        EXPECT_EQ(m.Update(0.6f, nullptr), 0u);
        // 0.6 s at 10 fps is sample 6, whose x is 6.
        EXPECT_FLOAT_EQ(s.bones[1].position.x, 6.0f);
        EXPECT_FLOAT_EQ(s.bones[1].position.y, 1.0f);
        // The time would be 1.2 s, past the end at 1.0 s. The end is reported first and the frame
        // event after it, and the pose stops at sample 10.
        const uint32_t n = m.Update(0.6f, nullptr);
        ASSERT_EQ(n, 2u);
        EXPECT_EQ(m.GetEvents()[0].type, uint32_t(AnimationEvent::TYPE_ENDED));
        EXPECT_EQ(m.GetEvents()[0].name, t->GetName());
        EXPECT_EQ(m.GetEvents()[1].type, uint32_t(AnimationEvent::TYPE_TAG));
        EXPECT_EQ(m.GetEvents()[1].value, 77);
        EXPECT_FLOAT_EQ(s.bones[0].position.x, 10.0f);
        EXPECT_EQ(m.GetTrack(), nullptr);
        // The track is already gone, so nothing is reported a second time and the pose stays, yet
        // the matrices are still rebuilt: three calls, three updates.
        EXPECT_EQ(m.Update(0.6f, nullptr), 0u);
        EXPECT_FLOAT_EQ(s.bones[0].position.x, 10.0f);
        EXPECT_EQ(s.updates, 3);
    }
    delete t;
}

TEST_F(MotionCombineTest, ALoopingTrackWrapsWithItsRootMotionAndNoFrameEvents)
{
    TestSkeleton s(1);
    CSampleTrack* t = Track(11, 1);
    t->SetEvent(1, 5);
    t->SetEvent(10, 6);
    {
        Player m(&s);
        m.SetTrack(t, 0.0f, true);
        CVec3 root;
        // The step from 0 to 0.9 s passes frame 1 but not frame 10. The root moves from 0 to 2 * 9
        // = 18.
        ASSERT_EQ(m.Update(0.9f, &root), 1u);
        EXPECT_EQ(m.GetEvents()[0].value, 5);
        EXPECT_NEAR(root.x, 18.0f, 1e-4f);
        // The wrap passes frames 10 and 1 but reports neither.
        EXPECT_EQ(m.Update(0.3f, &root), 0u);
        // 0.9 + 0.3 = 1.2 s, less one length of 1.0 s.
        EXPECT_NEAR(m.GetTime(), 0.2f, 1e-5f);
        // b + (last - a) = 4 + (20 - 18)
        EXPECT_NEAR(root.x, 6.0f, 1e-4f);
        EXPECT_NEAR(s.bones[0].position.x, 2.0f, 1e-4f);
        EXPECT_EQ(m.GetTrack(), t);
        // A step of many lengths wraps at once.
        m.Update(1000.25f, nullptr);
        // 0.2 + 1000.25 leaves 0.45 after whole lengths are removed. The tolerance is wider
        // because floats near 1000 are coarser.
        EXPECT_NEAR(m.GetTime(), 0.45f, 1e-3f);
    }
    delete t;
}

TEST_F(MotionCombineTest, TheCrossFadeStartsFromTheHeldPose)
{
    TestSkeleton s(1);
    // Must be set before SetTrack, since the fade starts from the pose the skeleton holds then.
    s.bones[0].position = CVec3(10.0f, 10.0f, 10.0f);
    CSampleTrack* t = Track(11, 1);
    {
        Player m(&s);
        m.SetTrack(t, 0.5f, true);
        m.Update(0.25f, nullptr);
        // Halfway between the snapshot (10, 10, 10) and the track at 0.25 s (2.5, 0, 0).
        EXPECT_NEAR(s.bones[0].position.x, 6.25f, 1e-4f);
        EXPECT_NEAR(s.bones[0].position.y, 5.0f, 1e-4f);
        m.Update(0.25f, nullptr);
        // At 0.5 s the fade is complete, so the bone is at sample 5 with nothing left of the
        // snapshot.
        EXPECT_NEAR(s.bones[0].position.x, 5.0f, 1e-4f);
        m.Update(0.1f, nullptr);
        EXPECT_NEAR(s.bones[0].position.x, 6.0f, 1e-4f);
    }
    delete t;
}

TEST_F(MotionCombineTest, BonesBeyondTheTrackKeepTheirPose)
{
    TestSkeleton s(3);
    CSampleTrack* t = Track(3, 1);
    {
        Player m(&s);
        m.SetTrack(t, 0.0f, true);
        m.Update(0.1f, nullptr);
        EXPECT_FLOAT_EQ(s.bones[0].position.x, 1.0f);
        EXPECT_FLOAT_EQ(s.bones[1].position.x, -1.0f);
        EXPECT_FLOAT_EQ(s.bones[2].position.x, -1.0f);
    }
    delete t;
}

TEST_F(MotionCombineTest, AtMostFourEventsKeepingTheEnd)
{
    TestSkeleton s(1);
    CSampleTrack* t = Track(8, 1);
    for (uint32_t k = 1; k < 8; k++)
        t->SetEvent(k, int32_t(k));
    {
        Player m(&s);
        m.SetTrack(t, 0.0f, false);
        // One step passes the end at 0.7 s and seven frame events, eight in total. The end takes
        // the first place and frames 1 to 3 fill the rest; the later ones are dropped.
        ASSERT_EQ(m.Update(5.0f, nullptr), 4u);
        EXPECT_EQ(m.GetEvents()[0].type, uint32_t(AnimationEvent::TYPE_ENDED));
        EXPECT_EQ(m.GetEvents()[1].value, 1);
        EXPECT_EQ(m.GetEvents()[3].value, 3);
    }
    delete t;
}

TEST_F(MotionCombineTest, ATrackWithoutLengthNeitherHangsNorReportsFrames)
{
    TestSkeleton s(1);
    CSampleTrack* t = Track(1, 1);
    t->SetEvent(0, 3);
    EXPECT_EQ(t->GetDuration(), 0.0f);
    {
        Player looping(&s);
        looping.SetTrack(t, 0.0f, true);
        // With a length of 0 there is nothing to wrap by, so the time stays 0 and the track stays
        // set. The event on frame 0 is not reported.
        EXPECT_EQ(looping.Update(0.5f, nullptr), 0u);
        EXPECT_EQ(looping.GetTime(), 0.0f);
        EXPECT_EQ(looping.GetTrack(), t);
        Player once(&s);
        once.SetTrack(t, 0.0f, false);
        // Without looping the track is over at once: one event is reported and the track is
        // released.
        EXPECT_EQ(once.Update(0.5f, nullptr), 1u);
        EXPECT_EQ(once.GetTrack(), nullptr);
    }
    delete t;
}

TEST_F(MotionCombineTest, WithoutATrackOnlyTheMatricesAreUpdated)
{
    TestSkeleton s(2);
    Player m(&s);
    EXPECT_EQ(m.Update(0.5f, nullptr), 0u);
    EXPECT_EQ(s.updates, 1);
    EXPECT_FLOAT_EQ(s.bones[0].position.x, -1.0f);
}

TEST_F(MotionCombineTest, TheEnginesSkeletonIsPosedAndItsLocalMatricesBuilt)
{
    CSampleTrack* t = Track(11, 2);
    {
        CSkeleton skeleton(2);
        skeleton.SetRootBoneCount(1);
        for (uint32_t i = 0; i < 2; i++)
        {
            skeleton.GetBones()[i].rotation = CQuat(0, 0, 0, 1);
            skeleton.GetBones()[i].position = CVec3(0, 0, 0);
            // With one root bone, bone 0 is the root and bone 1 its child.
            skeleton.GetBones()[i].parent = 0;
        }
        CMotionCombine m(&skeleton);
        m.SetTrack(t, 0.0f, true);
        m.Update(0.35f, nullptr);
        const Bone& b = skeleton.GetBones()[1];
        // 0.35 s lies between samples 3 and 4, so x is interpolated to 3.5.
        EXPECT_NEAR(b.position.x, 3.5f, 1e-4f);
        EXPECT_FLOAT_EQ(b.position.y, 1.0f);
        // The parent is also at x = 3.5. A matrix combined with the parent's would hold 7 here, so
        // 3.5 shows that it is still local to the bone.
        EXPECT_NEAR(b.workMatrix.m[12], 3.5f, 1e-4f);
        EXPECT_FLOAT_EQ(b.workMatrix.m[13], 1.0f);
    }
    delete t;
}
