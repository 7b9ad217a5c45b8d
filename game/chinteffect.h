#pragma once
// The answer to the hint button: three seconds of rotating, pulsing rings over a point of the
// scene, with an optional second marker at another point.

#include "engine/ecore/cvec2.h"
#include "engine/ecore/linear_interpolator_float.h"

#include <cstdint>

class CSprite;

class CHintEffect
{
public:
    static constexpr float DURATION = 3.0f;
    static const char* const SHEET_NAME; // frames 0 to 3: the rings A, B, C and the marker D
    static const int SPRITE_COUNT = 4;

    CHintEffect();
    ~CHintEffect();
    CHintEffect(const CHintEffect&) = delete;
    CHintEffect& operator=(const CHintEffect&) = delete;

    // Starts (or restarts) the effect at p, with the marker at p2 when given.
    void Show(const CVec2& p, const CVec2* p2);
    void Update(float dt);
    void Render();
    bool IsRunning() const { return m_fTimeLeft >= 0.0f; }

    float GetTimeLeft() const { return m_fTimeLeft; }
    bool HasSecondPoint() const { return m_uSecondPoint != 0; }
    CSprite* GetSprite(int i) const { return i >= 0 && i < SPRITE_COUNT ? m_pSprites[i] : nullptr; }

private:
    // Sets colour, scale and rotation for the elapsed time e.
    void Pose(float e);

    CSprite* m_pSprites[SPRITE_COUNT];
    linear_interpolator_float m_Alpha[SPRITE_COUNT];
    linear_interpolator_float m_Rotation;
    linear_interpolator_float m_Scale;
    float m_fTimeLeft;
    CVec2 m_Point;
    uint8_t m_uSecondPoint;
};
