/*
 * Holds a bone hierarchy and computes its matrices in two steps. UpdateLocalMatrices builds each
 * bone's local matrix from its rotation and position, and UpdateSkinMatrices then chains them
 * through the parents and applies the inverse bind matrices. The second step overwrites its own
 * input, so the first must run again before each repeat.
 */
#include "engine/graphics/cskeleton.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"

#include <cstring>
#include <new>

namespace
{
Bone* AllocBones(uint32_t count)
{
    if (count == 0)
        return nullptr;
    // The zone returns raw memory and no constructor runs, so everything is zeroed and the
    // rotations and matrices, for which zero is no neutral value, are set to identity.
    Bone* bones = static_cast<Bone*>(ZONE_ALLOC(size_t(count) * sizeof(Bone)));
    if (bones)
    {
        std::memset(static_cast<void*>(bones), 0, size_t(count) * sizeof(Bone));
        for (uint32_t i = 0; i < count; i++)
        {
            bones[i].rotation = CQuat(0.0f, 0.0f, 0.0f, 1.0f);
            bones[i].modelMatrix.SetIdentity();
            bones[i].workMatrix.SetIdentity();
            bones[i].inverseBindMatrix.SetIdentity();
        }
    }
    return bones;
}

void LocalMatrix(Bone& b)
{
    b.workMatrix.SetFromQuat(b.rotation);
    b.workMatrix.m[12] = b.position.x;
    b.workMatrix.m[13] = b.position.y;
    b.workMatrix.m[14] = b.position.z;
}
} // namespace

CSkeleton::CSkeleton(uint32_t boneCount)
    : m_boneCount(boneCount), m_rootBoneCount(0), m_pBones(AllocBones(boneCount))
{
    // A failed allocation becomes an empty skeleton, so loops over the count never touch the null
    // array.
    if (!m_pBones)
        m_boneCount = 0;
}

CSkeleton::CSkeleton(const CSkeleton& other)
    : m_boneCount(other.m_boneCount), m_rootBoneCount(other.m_rootBoneCount),
      m_pBones(AllocBones(other.m_boneCount))
{
    if (!m_pBones)
    {
        m_boneCount = m_rootBoneCount = 0;
        return;
    }
    for (uint32_t i = 0; i < m_boneCount; i++)
    {
        Bone& d = m_pBones[i];
        const Bone& s = other.m_pBones[i];
        d.rotation = s.rotation;
        d.position = s.position;
        d.workMatrix = s.workMatrix;
        d.inverseBindMatrix = s.inverseBindMatrix;
        std::memcpy(d.name, s.name, sizeof(d.name));
        d.reserved = s.reserved;
        d.parent = s.parent;
    }
}

CSkeleton::~CSkeleton()
{
    if (m_pBones)
        ZONE_FREE(m_pBones);
}

int32_t CSkeleton::FindBone(const char* name) const
{
    if (!name)
        return -1;
    for (uint32_t i = 0; i < m_boneCount; i++)
        if (StrCompare(m_pBones[i].name, name) == 0)
            return int32_t(i);
    return -1;
}

bool CSkeleton::HasParent(uint32_t i) const
{
    // Parents start as 0 and the root count as 0, so until the roots are set bone 0 counts as its
    // own parent.
    return i >= m_rootBoneCount && i < m_boneCount && m_pBones[i].parent < m_boneCount;
}

void CSkeleton::UpdateLocalMatrices()
{
    for (uint32_t i = 0; i < m_boneCount; i++)
        LocalMatrix(m_pBones[i]);
}

void CSkeleton::UpdateSkinMatrices()
{
    // Ascending order matters: a parent has a lower index, so its matrix is already in model space
    // when its child uses it.
    for (uint32_t i = m_rootBoneCount; i < m_boneCount; i++)
        if (HasParent(i))
            m_pBones[i].workMatrix.Multiply(m_pBones[i].workMatrix, m_pBones[m_pBones[i].parent].workMatrix);
    for (uint32_t i = 0; i < m_boneCount; i++)
    {
        Bone& b = m_pBones[i];
        // The model matrix is saved first, because the product on the next line replaces
        // workMatrix.
        b.modelMatrix = b.workMatrix;
        b.inverseBindMatrix.Multiply(b.workMatrix, b.modelMatrix);
    }
}
