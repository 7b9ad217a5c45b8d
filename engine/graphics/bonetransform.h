#pragma once
// The pose of one bone. A skeleton's bone record begins with the same two fields, so samples are
// written straight into the bones.

#include "engine/ecore/cquat.h"
#include "engine/ecore/cvec3.h"

struct BoneTransform
{
    CQuat rotation;
    CVec3 position;
};
