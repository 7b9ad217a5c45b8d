/*
 * Stores the skeleton pointer, bone index and angle limits as given; it neither checks them nor
 * owns the skeleton.
 */
#include "engine/graphics/cheadcontroller.h"

CHeadController::CHeadController(CSkeleton* skeleton, uint32_t bone, float minVertical, float maxVertical,
                                 float minHorizontal, float maxHorizontal)
    : m_pSkeleton(skeleton), m_uBone(bone), m_fMinVertical(minVertical), m_fMaxVertical(maxVertical),
      m_fMinHorizontal(minHorizontal), m_fMaxHorizontal(maxHorizontal)
{
}
