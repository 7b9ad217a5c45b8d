#pragma once
// The camera of a speaker's portrait: the head framed from the front, found from the skeleton's
// head bone and the root bone above it. Bone indices come from data files, so every walk is
// bounded and every degenerate pose gives no portrait.

#include "engine/ecore/cvec3.h"

#include <cstdint>

class CMatrix4;
class CSkeleton;

// The root bone above a bone: false when an index is out of range or the parents run in a cycle.
bool FindRootBone(const CSkeleton* skeleton, uint32_t bone, uint32_t& root);
// The height of the head bone above its root bone in the bind pose; false as for FindRootBone.
bool ComputeHeadHeight(const CSkeleton* skeleton, uint32_t head, float& height);
// The portrait camera's eye and target in world space from the pose's model matrices (world: the
// mesh's placement, null for none); false when the picture would be degenerate.
bool ComputePortraitView(const CSkeleton* skeleton, uint32_t head, float headHeight, const CMatrix4* world,
                         CVec3& eye, CVec3& target);
