/*
 * Works out where a portrait camera stands to look at a character's head. The head's height over
 * the root bone comes from the bind pose, and the view then applies that height along the current
 * root-to-head direction, looking back along the root's forward axis. Callers must heed a false
 * result, since eye and target may already have been written by then.
 */
#include "game/portraitview.h"

#include "engine/ecore/cmatrix4.h"
#include "engine/graphics/cskeleton.h"

#include <cmath>

namespace
{
// Eye and target this close on every axis give no picture.
const float PORTRAIT_MIN_DISTANCE = 0.01f;
const float DEGENERATE_LENGTH = 1e-6f;

CVec3 Translation(const CMatrix4& m)
{
    return CVec3(m.m[12], m.m[13], m.m[14]);
}
} // namespace

bool FindRootBone(const CSkeleton* skeleton, uint32_t bone, uint32_t& root)
{
    if (!skeleton || bone >= skeleton->GetBoneCount())
        return false;
    uint32_t i = bone;
    // A chain without a cycle reaches its root within the bone count, so running out of steps
    // proves a cycle.
    for (uint32_t steps = 0; steps <= skeleton->GetBoneCount(); ++steps)
    {
        if (!skeleton->HasParent(i))
        {
            root = i;
            return true;
        }
        i = skeleton->GetBone(i)->parent;
    }
    return false; // the parents run in a cycle
}

bool ComputeHeadHeight(const CSkeleton* skeleton, uint32_t head, float& height)
{
    uint32_t root = 0;
    if (!FindRootBone(skeleton, head, root))
        return false;
    CMatrix4 headPose, rootPose;
    // Inverting the inverse bind matrix gives the bone's bind pose, so the height does not depend
    // on the animation being played.
    headPose.SetInverse(skeleton->GetBone(head)->inverseBindMatrix);
    rootPose.SetInverse(skeleton->GetBone(root)->inverseBindMatrix);
    height = headPose.m[13] - rootPose.m[13];
    return std::isfinite(height);
}

bool ComputePortraitView(const CSkeleton* skeleton, uint32_t head, float headHeight, const CMatrix4* world,
                         CVec3& eye, CVec3& target)
{
    uint32_t root = 0;
    if (!FindRootBone(skeleton, head, root))
        return false;
    const CMatrix4& rootMatrix = skeleton->GetBone(root)->modelMatrix;
    CVec3 r = Translation(rootMatrix);
    CVec3 h = Translation(skeleton->GetBone(head)->modelMatrix);
    CVec3 forward(rootMatrix.m[8], rootMatrix.m[9], rootMatrix.m[10]);
    if (world)
    {
        r = world->TransformPoint(r);
        h = world->TransformPoint(h);
        forward = world->TransformVector(forward);
    }
    CVec3 up = h - r;
    const float length = up.Length();
    // Written as a negated comparison so that NaN fails too; a head that is its own root has
    // length 0 and ends here.
    if (!(length > DEGENERATE_LENGTH) || !std::isfinite(length))
        return false;
    // With the head 2 units from the root and a headHeight of 1.5, up is scaled by 0.75 and the
    // target lies 1.5 units along it.
    target = r + up * (headHeight / length);
    eye = target + forward;
    if (eye.IsNear(target, PORTRAIT_MIN_DISTANCE))
        return false;
    // The camera looks with (0, 1, 0) up: a view straight up or down has no picture.
    CVec3 view = target - eye;
    CVec3 side;
    side.Cross(CVec3(0.0f, 1.0f, 0.0f), view);
    // The cross product shrinks to zero as the view nears vertical; scaling the limit by the
    // view's squared length makes the test depend on the angle, not the distance.
    return side.LengthSq() > DEGENERATE_LENGTH * view.LengthSq() && std::isfinite(side.LengthSq());
}
