#pragma once
// Plays one animation track at a time on a skeleton: advances the time, loops or ends the track,
// cross-fades from the pose held when the track was set, and reports root motion and events.
//
// What it needs of the skeleton: GetBoneCount(), GetBones() (bone records that begin with a
// rotation and a position, as BoneTransform does) and UpdateLocalMatrices().

#include "engine/graphics/animationevent.h"
#include "engine/graphics/canimationtrack.h"

class CSkeleton;

class CMotionCombine
{
public:
    static const uint32_t MAX_EVENTS = 4;

    explicit CMotionCombine(CSkeleton* skeleton);
    ~CMotionCombine();
    CMotionCombine(const CMotionCombine&) = delete;
    CMotionCombine& operator=(const CMotionCombine&) = delete;

    void SetTrack(CAnimationTrack* track, float blendTime, bool loop);
    // The number of events of this step (at most four); rootMotion may be null.
    uint32_t Update(float dt, CVec3* rootMotion);
    const AnimationEvent* GetEvents() const { return m_Events; }
    CAnimationTrack* GetTrack() const { return m_pTrack; }
    float GetTime() const { return m_fTime; }

private:
    CSkeleton* m_pSkeleton;
    BoneTransform* m_pSnapshot;
    CAnimationTrack* m_pTrack;
    float m_fTime;
    bool m_bLoop;
    float m_fBlendLeft;
    float m_fBlendTotal;
    AnimationEvent m_Events[MAX_EVENTS];
    uint32_t m_uSnapshotCount;
};
