/*
 * Keeps the bone names of a track and their hashes in one zeroed heap block that the object owns.
 * Names are written and hashed together by SetBoneName, and the getters find both by bone index.
 */
#include "engine/graphics/canimationtrack.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/crc32.h"

#include <cstring>

CAnimationTrack::CAnimationTrack(uint32_t boneCount)
    : m_pNames(nullptr), m_uBoneCount(boneCount), m_fDuration(0.0f)
{
    if (boneCount)
    {
        // For 10 bones this is 360 bytes: the name of bone 2 lies at 64, its hash at 328.
        const uint32_t size = boneCount * (BONE_NAME_SIZE + 4);
        m_pNames = static_cast<char*>(ZONE_ALLOC(size));
        if (m_pNames)
            std::memset(m_pNames, 0, size);
        else
            m_uBoneCount = 0;
    }
}

CAnimationTrack::~CAnimationTrack()
{
    if (m_pNames)
        ZONE_FREE(m_pNames);
}

void CAnimationTrack::SetBoneName(uint32_t index, const char* name)
{
    if (index >= m_uBoneCount)
        return;
    char* slot = m_pNames + index * BONE_NAME_SIZE;
    // Clearing first keeps the rest of a longer old name out of the hash.
    std::memset(slot, 0, BONE_NAME_SIZE);
    if (name)
    {
        size_t n = std::strlen(name);
        if (n > BONE_NAME_SIZE - 1)
            n = BONE_NAME_SIZE - 1;
        std::memcpy(slot, name, n);
    }
    const uint32_t hash = Crc32(slot, BONE_NAME_SIZE, 0);
    std::memcpy(m_pNames + m_uBoneCount * BONE_NAME_SIZE + index * 4, &hash, 4);
}

const char* CAnimationTrack::GetBoneName(uint32_t index) const
{
    return index < m_uBoneCount ? m_pNames + index * BONE_NAME_SIZE : nullptr;
}

uint32_t CAnimationTrack::GetBoneHash(uint32_t index) const
{
    if (index >= m_uBoneCount)
        return 0;
    uint32_t hash;
    std::memcpy(&hash, m_pNames + m_uBoneCount * BONE_NAME_SIZE + index * 4, 4);
    return hash;
}
