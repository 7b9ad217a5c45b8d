#pragma once
// A track of bone poses over time, addressed by bone index; the names and their hashes are kept
// with it.

#include "engine/graphics/bonetransform.h"

#include <cstdint>

class CAnimationTrack
{
public:
    static const uint32_t BONE_NAME_SIZE = 32;

    explicit CAnimationTrack(uint32_t boneCount);
    virtual ~CAnimationTrack();
    CAnimationTrack(const CAnimationTrack&) = delete;
    CAnimationTrack& operator=(const CAnimationTrack&) = delete;

    virtual const char* GetName() const = 0;
    virtual void Sample(BoneTransform& out, float time, uint32_t bone) const = 0;
    virtual void GetRootMotion(CVec3& out, float from, float to) const = 0;
    virtual uint32_t GetEvents(float from, float to, int32_t* values, uint32_t max) const = 0;

    // Keeps at most 31 characters; the hash is the CRC-32 of the whole zero-padded slot.
    void SetBoneName(uint32_t index, const char* name);
    const char* GetBoneName(uint32_t index) const;
    uint32_t GetBoneHash(uint32_t index) const;
    uint32_t GetBoneCount() const { return m_uBoneCount; }
    float GetDuration() const { return m_fDuration; }

protected:
    char* m_pNames; // bone count slots of 32 bytes, then bone count u32 hashes
    uint32_t m_uBoneCount;
    float m_fDuration;
};
