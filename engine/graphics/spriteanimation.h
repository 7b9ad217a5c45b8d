#pragma once
// The animation clock of a sprite: which frame of its animation record a sprite shows after a
// time step, and when a non-looping animation ends.

#include "engine/graphics/sheetfile.h"

#include <cstdint>

struct SpriteAnimationState
{
    const AnimationRecord* animation; // null when none plays
    float time;                       // seconds into the animation
    float duration;                   // seconds of one pass: frame count / fps
    bool loop;
};

// One update of dt seconds. shownFrame first takes the frame index; without an animation nothing
// else happens. A non-looping animation whose time reaches its duration ends (animation := null,
// *ended := the record) and 1 is returned; the frame index keeps the last frame. Otherwise the
// time wraps for looping animations and the frame at n x time / duration becomes the frame index
// and the shown frame. Frame numbers at or beyond frameCount, records without frames and
// durations that are not positive and finite never change the frame, and never stall the clock.
uint32_t StepSpriteAnimation(SpriteAnimationState* state, float dt, uint32_t frameCount, uint32_t* frameIndex,
                             uint16_t* shownFrame, const AnimationRecord** ended);
