/*
 * Moves a sprite's animation clock forward by one time step and turns the time into a frame
 * number. All state lives in the caller's structure, so one call per update is enough.
 */
#include "engine/graphics/spriteanimation.h"

#include <cmath>

uint32_t StepSpriteAnimation(SpriteAnimationState* state, float dt, uint32_t frameCount, uint32_t* frameIndex,
                             uint16_t* shownFrame, const AnimationRecord** ended)
{
    *shownFrame = uint16_t(*frameIndex);
    const AnimationRecord* a = state->animation;
    if (!a)
        return 0;
    state->time += dt;
    const float duration = state->duration;
    if (state->time >= duration && !state->loop)
    {
        if (ended)
            *ended = a;
        state->animation = nullptr;
        return 1;
    }
    const bool usable = duration > 0 && std::isfinite(duration);
    if (!usable)
    {
        // No pass length to wrap by: the clock stays at the start.
        state->time = 0;
    }
    else if (state->time >= duration)
    {
        // The remainder of repeated subtraction, without looping over a long time step.
        state->time = std::fmod(state->time, duration);
    }
    // A negative time or a NaN slips past the comparisons above, and converting it to an unsigned
    // index would be undefined.
    if (!std::isfinite(state->time) || state->time < 0)
        state->time = 0;
    const uint32_t n = a->frameCount;
    if (n == 0)
        return 0;
    uint32_t k = 0;
    if (usable)
    {
        // With 4 frames, duration 2 and time 1.5, f is 3. Rounding may lift f to n, hence the cap.
        const float f = float(n) * state->time / duration;
        k = f >= float(n) ? n - 1 : uint32_t(f);
        if (k >= n)
            k = n - 1;
    }
    const uint16_t frame = a->frames[k];
    if (frame >= frameCount)
        return 0;
    *shownFrame = frame;
    *frameIndex = frame;
    return 0;
}
