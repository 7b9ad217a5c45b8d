#include "game/locations/cvp3lock29_minigame.h"

#include "game/coverlaysprite.h"

namespace Lock29
{
const int32_t REQUIRED_ORDER[KEYS] = {0, 3, 2, 4, 1};
const OverlaySpriteDesc KEY_RECORDS[KEYS] = {
    {7, {69.0f, 354.0f}, 1.0f, ""},   {10, {101.0f, 161.0f}, 1.0f, ""}, {13, {275.0f, 38.0f}, 1.0f, ""},
    {16, {436.0f, 164.0f}, 1.0f, ""}, {19, {484.0f, 375.0f}, 1.0f, ""},
};
const OverlaySpriteDesc LAMP_RECORDS[KEYS] = {
    {2, {138.0f, 112.0f}, 1.0f, ""}, {3, {174.0f, 188.0f}, 1.0f, ""}, {4, {308.0f, 110.0f}, 1.0f, ""},
    {5, {147.0f, 207.0f}, 1.0f, ""}, {6, {166.0f, 212.0f}, 1.0f, ""},
};
const OverlaySpriteDesc SPINNER_RECORD = {22, {171.0f, 130.0f}, 1.0f, ""};

uint32_t PressCount(const int32_t presses[KEYS])
{
    uint32_t n = 0;
    while (n < KEYS && presses[n] >= 0)
        ++n;
    return n;
}

bool PressesRight(const int32_t presses[KEYS])
{
    const uint32_t n = PressCount(presses);
    for (uint32_t i = 0; i < n; ++i)
        if (presses[i] != REQUIRED_ORDER[i])
            return false;
    return true;
}

bool RecordPress(int32_t presses[KEYS], int32_t key)
{
    const uint32_t n = PressCount(presses);
    if (n >= KEYS)
        return false;
    presses[n] = key;
    return true;
}

Verdict Judge(const int32_t presses[KEYS], float& checkTime, float dt)
{
    if (!(checkTime > 0.0f))
        return JUDGE_NONE;
    checkTime -= dt;
    if (checkTime > 0.0f)
        return JUDGE_NONE;
    if (!PressesRight(presses))
        return JUDGE_RESET;
    return PressCount(presses) == KEYS ? JUDGE_WIN : JUDGE_NONE;
}

float AdvancePhase(float phase, float dt)
{
    phase += dt;
    while (phase >= 1.0f)
        phase -= 1.0f;
    return phase;
}

uint32_t SpinnerFrame(float phase)
{
    const uint32_t f = uint32_t(phase * float(SPINNER_FRAMES));
    return f < SPINNER_FRAMES ? f : SPINNER_FRAMES - 1;
}
} // namespace Lock29
