// The portrait camera of a speaker from hand-made skeletons.
#include "engine/ecore/cmatrix4.h"
#include "engine/graphics/cskeleton.h"
#include "game/portraitview.h"
#include "support/zonetest.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
CMatrix4 Translation(float x, float y, float z)
{
    CMatrix4 m;
    m.SetIdentity();
    m.m[12] = x, m.m[13] = y, m.m[14] = z;
    return m;
}

// Root 0, body 1 on the root, head 2 on the body; the bind pose has the head 0.7 above the root.
// The current pose stands at (1, 0, 2) with the head bent down to 0.5.
class PortraitViewTest : public ZoneTest
{
protected:
    void SetUp() override
    {
        ZoneTest::SetUp();
        Build();
    }
    void Build()
    {
        delete m_pSkeleton;
        m_pSkeleton = new CSkeleton(3);
        m_pSkeleton->SetRootBoneCount(1);
        Bone* b = m_pSkeleton->GetBones();
        b[1].parent = 0;
        b[2].parent = 1;
        b[0].inverseBindMatrix = Translation(0.0f, 0.0f, 0.0f);
        b[1].inverseBindMatrix = Translation(0.0f, -0.4f, 0.0f);
        b[2].inverseBindMatrix = Translation(0.0f, -0.7f, 0.0f);
        b[0].modelMatrix = Translation(1.0f, 0.0f, 2.0f);
        b[1].modelMatrix = Translation(1.0f, 0.3f, 2.0f);
        b[2].modelMatrix = Translation(1.0f, 0.5f, 2.0f);
    }
    void TearDown() override
    {
        delete m_pSkeleton;
        m_pSkeleton = nullptr;
        ZoneTest::TearDown();
    }
    Bone* Bones() { return m_pSkeleton->GetBones(); }
    CSkeleton* m_pSkeleton = nullptr;
};

TEST_F(PortraitViewTest, FramesTheHeadFromTheFrontAtItsBindPoseHeight)
{
    float height = 0.0f;
    ASSERT_TRUE(ComputeHeadHeight(m_pSkeleton, 2, height));
    EXPECT_NEAR(height, 0.7f, 1e-6);
    CVec3 eye, target;
    ASSERT_TRUE(ComputePortraitView(m_pSkeleton, 2, height, nullptr, eye, target));
    // Along the bent head's direction by the head's height, the eye one unit along the root's z.
    EXPECT_NEAR(target.x, 1.0f, 1e-6);
    EXPECT_NEAR(target.y, 0.7f, 1e-6);
    EXPECT_NEAR(target.z, 2.0f, 1e-6);
    EXPECT_NEAR(eye.z, 3.0f, 1e-6);
    EXPECT_NEAR(eye.y, 0.7f, 1e-6);

    const CMatrix4 world = Translation(10.0f, 0.0f, -1.0f);
    ASSERT_TRUE(ComputePortraitView(m_pSkeleton, 2, height, &world, eye, target));
    EXPECT_NEAR(target.x, 11.0f, 1e-5);
    EXPECT_NEAR(eye.z, 2.0f, 1e-5);
}

TEST_F(PortraitViewTest, DataThatCannotFrameAHeadGivesNoPortrait)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<const char*, std::function<void(Bone*)>> cases[] = {
        {"parents in a cycle", [](Bone* b) { b[1].parent = 2; }},
        {"head at the root", [](Bone* b) { b[2].modelMatrix = b[0].modelMatrix; }},
        {"root facing up",
         [](Bone* b) { b[0].modelMatrix.m[8] = 0, b[0].modelMatrix.m[9] = 1, b[0].modelMatrix.m[10] = 0; }},
        {"root without a z axis", [](Bone* b) { b[0].modelMatrix.m[10] = 0; }},
        {"a pose of no numbers", [nan](Bone* b) { b[2].modelMatrix.m[13] = nan; }},
    };
    for (const auto& [what, spoil] : cases)
    {
        Build();
        spoil(Bones());
        CVec3 eye, target;
        EXPECT_FALSE(ComputePortraitView(m_pSkeleton, 2, 0.7f, nullptr, eye, target)) << what;
    }
    Build();
    float height = 0.0f;
    uint32_t root = 0;
    EXPECT_FALSE(ComputeHeadHeight(m_pSkeleton, 3, height)); // past the last bone
    EXPECT_FALSE(FindRootBone(nullptr, 0, root));
    Bones()[2].parent = 2; // its own parent
    EXPECT_FALSE(FindRootBone(m_pSkeleton, 2, root));
    Bones()[2].parent = 7; // a parent past the last bone makes a root
    ASSERT_TRUE(FindRootBone(m_pSkeleton, 2, root));
    EXPECT_EQ(root, 2u);
}
} // namespace
