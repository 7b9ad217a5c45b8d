#pragma once
// The state of a sprite: its sheet (owned), the frame shown, colour, size, hot point, scale,
// rotation, position and the animation it plays.

#include "engine/ecore/ccolor.h"
#include "engine/ecore/cmatrix3.h"
#include "engine/ecore/cvec2.h"
#include "engine/graphics/spriteanimation.h"

#include <cstdint>

class CFramesHolder;

class CBaseSprite
{
public:
    enum
    {
        FLAG_MIRROR_X = 1, // left and right texture coordinates swapped
        FLAG_MIRROR_Y = 2, // top and bottom swapped
        FLAG_ADDITIVE = 4, // drawn added onto the target
    };
    enum
    {
        EVENT_ANIMATION_END = 0,
    };
    struct Event
    {
        uint32_t kind;
        const AnimationRecord* animation;
    };

    // The sheet must not be null; it belongs to the sprite from now on.
    explicit CBaseSprite(CFramesHolder* framesHolder);
    ~CBaseSprite();
    CBaseSprite(const CBaseSprite&) = delete;
    CBaseSprite& operator=(const CBaseSprite&) = delete;

    // False, and no change, for an index not below the sheet's frame count.
    bool SetFrame(uint32_t index);
    uint32_t GetFrame() const { return m_uFrameIndex; }
    uint16_t GetShownFrame() const { return m_uShownFrame; }

    // Starts the named animation from its first frame at the next Update; false (logged) when the
    // sheet has no animation of that name.
    bool PlayAnimation(const char* name, float fps, bool loop);
    void StopAnimation() { m_Animation.animation = nullptr; }
    const AnimationRecord* GetAnimation() const { return m_Animation.animation; }
    float GetAnimationTime() const { return m_Animation.time; }
    // Advances the animation by dt seconds; 1 when a non-looping animation ended (see GetEvent).
    uint32_t Update(float dt);
    const Event& GetEvent() const { return m_Event; }

    // Local pixels to render-target pixels: minus the hot point, rotated, scaled, plus the position.
    void GetTransform(CMatrix3& out) const;

    void SetSize(const CVec2& size) { m_Size = size; }
    const CVec2& GetSize() const { return m_Size; }
    void SetHotPoint(const CVec2& hotPoint) { m_HotPoint = hotPoint; }
    const CVec2& GetHotPoint() const { return m_HotPoint; }
    void SetScale(const CVec2& scale) { m_Scale = scale; }
    const CVec2& GetScale() const { return m_Scale; }
    void SetRotation(float rotation) { m_fRotation = rotation; }
    float GetRotation() const { return m_fRotation; }
    void SetPosition(const CVec2& position) { m_Position = position; }
    const CVec2& GetPosition() const { return m_Position; }
    void Move(const CVec2& offset) { m_Position += offset; }
    void SetColor(const CColor& color) { m_Color = color; }
    const CColor& GetColor() const { return m_Color; }
    void SetFlags(uint32_t flags) { m_uFlags = flags; }
    uint32_t GetFlags() const { return m_uFlags; }
    CFramesHolder* GetFramesHolder() const { return m_pFramesHolder; }

protected:
    CFramesHolder* m_pFramesHolder;
    uint32_t m_uFlags;
    uint16_t m_uShownFrame;
    CColor m_Color;
    CVec2 m_Size;
    CVec2 m_HotPoint;
    CVec2 m_Scale;
    float m_fRotation;
    CVec2 m_Position;
    uint32_t m_uFrameIndex;
    SpriteAnimationState m_Animation;
    Event m_Event;
};
