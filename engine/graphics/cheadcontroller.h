#pragma once
// The head bone of a character and the vertical and horizontal angle ranges its head may turn
// by, as the actor file gives them. It names the bone that portraits frame; nothing turns it.

#include <cstdint>

class CSkeleton;

class CHeadController
{
public:
    // The bone must lie inside the skeleton; callers check it.
    CHeadController(CSkeleton* skeleton, uint32_t bone, float minVertical, float maxVertical,
                    float minHorizontal, float maxHorizontal);

    CSkeleton* GetSkeleton() const { return m_pSkeleton; }
    uint32_t GetBoneIndex() const { return m_uBone; }
    float GetMinVertical() const { return m_fMinVertical; }
    float GetMaxVertical() const { return m_fMaxVertical; }
    float GetMinHorizontal() const { return m_fMinHorizontal; }
    float GetMaxHorizontal() const { return m_fMaxHorizontal; }

private:
    CSkeleton* m_pSkeleton;
    uint32_t m_uBone;
    float m_fMinVertical;
    float m_fMaxVertical;
    float m_fMinHorizontal;
    float m_fMaxHorizontal;
};
