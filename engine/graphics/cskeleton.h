#pragma once
// A bone hierarchy: roots first, every other bone after its parent. Animation writes the local
// rotations and positions; the skin update turns them into skinning matrices.

#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/cquat.h"
#include "engine/ecore/cvec3.h"

#include <cstdint>

struct Bone
{
    enum
    {
        NAME_SIZE = 32,
    };
    CQuat rotation; // local, set by animation
    CVec3 position; // local, set by animation
    CMatrix4 modelMatrix;
    // Local after UpdateLocalMatrices; model space during UpdateSkinMatrices; skinning after it.
    CMatrix4 workMatrix;
    CMatrix4 inverseBindMatrix;
    char name[NAME_SIZE];
    uint32_t reserved;
    uint32_t parent;
};

class CSkeleton
{
public:
    explicit CSkeleton(uint32_t boneCount);
    // Everything but the model matrices.
    CSkeleton(const CSkeleton& other);
    ~CSkeleton();
    CSkeleton& operator=(const CSkeleton&) = delete;

    uint32_t GetBoneCount() const { return m_boneCount; }
    uint32_t GetRootBoneCount() const { return m_rootBoneCount; }
    void SetRootBoneCount(uint32_t count) { m_rootBoneCount = count < m_boneCount ? count : m_boneCount; }
    Bone* GetBones() const { return m_pBones; }
    Bone* GetBone(uint32_t i) const { return i < m_boneCount ? &m_pBones[i] : nullptr; }

    // The first bone of exactly this name (case-sensitive), -1 when none.
    int32_t FindBone(const char* name) const;
    // Whether bone i takes its parent's transform: not a root, and its parent a bone of this
    // skeleton (a parent index past the last bone makes the bone a root).
    bool HasParent(uint32_t i) const;

    void UpdateLocalMatrices();
    void UpdateSkinMatrices();

private:
    uint32_t m_boneCount;
    uint32_t m_rootBoneCount;
    Bone* m_pBones;
};
