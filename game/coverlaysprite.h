#pragma once
// An overlay sprite of a location: a piece of the picture that scripts show, hide, pulse, move
// and re-frame. Its effect sets its alpha over time. Built from a static table record.

#include "engine/ecore/cvec2.h"
#include "engine/graphics/csprite.h"

#include <cstdint>

class CFramesHolder;

// One overlay sprite of a static table (also the trophy records and the comics-page layouts).
struct OverlaySpriteDesc
{
    uint32_t frame;
    CVec2 position;
    float depth; // 1 and more: behind the 3D scene; 0 to 1: among the meshes; 0 and less: in front
    const char* name;
};

class COverlaySprite : public CSprite
{
public:
    enum
    {
        EFFECT_APPEAR = 0,
        EFFECT_DISAPPEAR = 1,
        EFFECT_PULSE = 2,
    };

    // Takes over the sheet; shows the record's frame fully visible.
    COverlaySprite(CFramesHolder* sheet, const OverlaySpriteDesc& desc);

    // An effect of duration d runs for 2d seconds and 1 ms; a negative duration counts as 0.
    void StartEffect(uint32_t effect, float duration, bool loop, float minimumAlpha);
    void Update(float dt);
    // The frame shown becomes the record's frame plus the index (an animation's offset stays).
    void SetFrame(uint32_t index);
    void Render();
    void Queue();

    const char* GetName() const { return m_pszName; }
    float GetDepth() const { return m_fDepth; }
    uint32_t GetFrameIndex() const { return m_uFrameIndex; }
    uint32_t GetEffect() const { return m_uEffect; }
    float GetEffectDuration() const { return m_fDuration; }
    float GetEffectTime() const { return m_fTime; }
    bool IsEffectDone() const { return m_fTime >= m_fDuration; }
    void SetAlpha(float factor) { m_fAlphaFactor = factor; }
    float GetAlpha() const { return m_fAlphaFactor; }
    // The colour's alpha times the alpha factor, 0 to 1.
    float GetVisibleAlpha() const;

private:
    uint32_t m_uFrameIndex;
    float m_fDepth;
    const char* m_pszName;
    uint32_t m_uEffect;
    float m_fDuration;
    float m_fTime;
    uint8_t m_uLoop;
    float m_fMinimumAlpha;
    float m_fAlphaFactor;
};
