/*
 * Plays one track on a skeleton, fading from a saved pose when a new track is set. SetTrack saves
 * the bones' present pose and resets the clock; Update then moves the clock, samples or blends the
 * bones, gathers root motion and events, and rebuilds the local matrices last, once the bones are
 * final. A track that reports its end is dropped, and later calls only rebuild the matrices.
 */
#include "engine/graphics/cmotioncombine.h"

// The skeleton comes with the meshes; until it is there this player has nothing to drive.
#if __has_include("engine/graphics/cskeleton.h")

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cskeleton.h"

#include <cmath>

CMotionCombine::CMotionCombine(CSkeleton* skeleton)
    : m_pSkeleton(skeleton), m_pSnapshot(nullptr), m_pTrack(nullptr), m_fTime(0.0f), m_bLoop(false),
      m_fBlendLeft(0.0f), m_fBlendTotal(0.0f), m_Events(), m_uSnapshotCount(0)
{
    // A null skeleton or a failed allocation leaves m_uSnapshotCount at 0, and that count bounds
    // the bone loops, so time and events still run but no bone is written.
    const uint32_t n = skeleton ? skeleton->GetBoneCount() : 0;
    if (n)
    {
        m_pSnapshot = static_cast<BoneTransform*>(ZONE_ALLOC(n * uint32_t(sizeof(BoneTransform))));
        if (m_pSnapshot)
            m_uSnapshotCount = n;
    }
}

CMotionCombine::~CMotionCombine()
{
    if (m_pSnapshot)
        ZONE_FREE(m_pSnapshot);
}

void CMotionCombine::SetTrack(CAnimationTrack* track, float blendTime, bool loop)
{
    m_bLoop = loop;
    // The pose is copied even for a blendTime of 0; Update then takes the unblended path and never
    // divides by m_fBlendTotal.
    for (uint32_t i = 0; i < m_uSnapshotCount; i++)
    {
        m_pSnapshot[i].rotation = m_pSkeleton->GetBones()[i].rotation;
        m_pSnapshot[i].position = m_pSkeleton->GetBones()[i].position;
    }
    m_pTrack = track;
    m_fBlendLeft = m_fBlendTotal = blendTime;
    m_fTime = 0.0f;
}

// Only the first count entries of m_Events belong to this step; the next step writes over them.
uint32_t CMotionCombine::Update(float dt, CVec3* rootMotion)
{
    if (!m_pSkeleton)
        return 0;
    if (!m_pTrack)
    {
        m_pSkeleton->UpdateLocalMatrices();
        return 0;
    }
    uint32_t count = 0;
    const float previous = m_fTime;
    m_fTime += dt;
    const float duration = m_pTrack->GetDuration();
    bool frameEvents = true;
    // Written as a negation so that a NaN length also lands here.
    if (!(duration > 0.0f))
    {
        // A track without length has nowhere to loop to: it holds its first pose.
        m_fTime = 0.0f;
        frameEvents = false;
        if (!m_bLoop && dt > 0.0f)
            m_Events[count++] = {AnimationEvent::TYPE_ENDED, m_pTrack->GetName(), 0};
    }
    else if (m_fTime > duration)
    {
        if (m_bLoop)
            m_fTime = duration > 0.0f ? std::fmod(m_fTime, duration) : 0.0f;
        else
        {
            m_fTime = duration;
            m_Events[count++] = {AnimationEvent::TYPE_ENDED, m_pTrack->GetName(), 0};
        }
    }
    else if (m_fTime < 0.0f)
    {
        if (m_bLoop)
            while (m_fTime < 0.0f)
                m_fTime += duration;
        else
            m_fTime = 0.0f;
    }

    // Bones the track does not have keep their pose.
    const uint32_t bones = m_uSnapshotCount < m_pTrack->GetBoneCount() ? m_uSnapshotCount : m_pTrack->GetBoneCount();
    if (m_fBlendLeft <= 0.0f)
    {
        for (uint32_t i = 0; i < bones; i++)
        {
            BoneTransform t;
            m_pTrack->Sample(t, m_fTime, i);
            m_pSkeleton->GetBones()[i].rotation = t.rotation;
            m_pSkeleton->GetBones()[i].position = t.position;
        }
    }
    else
    {
        m_fBlendLeft -= dt;
        // The share of the fade still ahead, which weights the snapshot: a blendTime of 0.5 after
        // a step of 0.125 gives 0.75.
        const float w = m_fBlendLeft / m_fBlendTotal;
        for (uint32_t i = 0; i < bones; i++)
        {
            BoneTransform t;
            m_pTrack->Sample(t, m_fTime, i);
            m_pSkeleton->GetBones()[i].position.Lerp(t.position, m_pSnapshot[i].position, w);
            m_pSkeleton->GetBones()[i].rotation.Slerp(t.rotation, m_pSnapshot[i].rotation, w).Normalize();
        }
    }

    // After a loop previous can be greater than m_fTime, such as 1.9 and 0.1 for a length of 2.
    if (rootMotion)
        m_pTrack->GetRootMotion(*rootMotion, previous, m_fTime);

    if (frameEvents)
    {
        // The end event keeps its slot; frame tags take the rest in frame order.
        int32_t values[MAX_EVENTS];
        const uint32_t n = m_pTrack->GetEvents(previous, m_fTime, values, MAX_EVENTS - count);
        for (uint32_t k = 0; k < n; k++)
            m_Events[count++] = {AnimationEvent::TYPE_TAG, m_pTrack->GetName(), values[k]};
    }

    // Runs after the last use of the track above, since it clears the pointer.
    for (uint32_t k = 0; k < count; k++)
        if (m_Events[k].type == AnimationEvent::TYPE_ENDED && m_Events[k].name == m_pTrack->GetName())
        {
            m_pTrack = nullptr;
            break;
        }

    m_pSkeleton->UpdateLocalMatrices();
    return count;
}

#endif
