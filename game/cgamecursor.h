#pragma once
// The drawn mouse pointer: an arrow with an animated overlay that tells what a click would do,
// the inventory item carried onto the scene, and the misclick penalty that makes the system
// pointer circle. With the drawn cursor off, system cursors of the same meanings are shown.

#include "engine/ecore/cvec2.h"

#include <cstdint>

class CSprite;
class CVP3InInventoryItem;

class CGameCursor
{
public:
    enum
    {
        MODE_NORMAL = 0,
        MODE_QUESTION = 1,
        MODE_COGWHEEL = 2,
        MODE_WAIT = 3,
    };
    // The program's own cursor resource: fully transparent, so selecting it hides the pointer.
    static const uint32_t TRANSPARENT_CURSOR = 201;
    static constexpr float OVERLAY_FADE_TIME = 0.2f;
    static constexpr float PENALTY_TIME = 3.0f;
    static constexpr float PENALTY_RADIUS = 45.0f;
    // The sheet "cursor": frame 0 is the pointer; the overlay plays these looping animations.
    static const char* const SHEET_NAME;
    static const char* const ANIMATION_QUESTION;
    static const char* const ANIMATION_COGWHEEL;
    static const char* const ANIMATION_WAIT;
    static constexpr float FPS_QUESTION = 1.0f;
    static constexpr float FPS_COGWHEEL = 8.0f;
    static constexpr float FPS_WAIT = 8.0f;
    static constexpr float POINTER_HOT_X = 2.0f, POINTER_HOT_Y = 2.0f;
    // The overlay's picture lies 24 pixels right of and 23 pixels below the tip.
    static constexpr float OVERLAY_HOT_X = -24.0f, OVERLAY_HOT_Y = -23.0f;

    CGameCursor();
    ~CGameCursor();
    CGameCursor(const CGameCursor&) = delete;
    CGameCursor& operator=(const CGameCursor&) = delete;

    // Places the pointer and the overlay at a point in render-target pixels.
    void SetPosition(const CVec2& point);
    // The cursor point the inventory, the location and the trophy hall read.
    CVec2 GetPosition() const;
    void SetMode(uint32_t mode);
    uint32_t GetMode() const { return m_uMode; }
    void SetItem(CVP3InInventoryItem* item) { m_pItem = item; }
    CVP3InInventoryItem* GetItem() const { return m_pItem; }
    void StartPenalty();
    bool IsPenaltyRunning() const { return m_fPenaltyTime > 0.0f; }
    void SetUseWindowsCursor(bool use);
    bool IsUsingWindowsCursor() const { return m_uUseSystem != 0; }
    // Whether the cursor is shown: the application sets it to whether the mouse is inside the
    // window; mini-games clear it.
    uint8_t& Visible() { return m_uShown; }
    void Update(float dt);
    void Render();

    // Where the penalty puts the pointer, relative to where the player holds it, at time left t.
    static CVec2 ShakeOffset(float t);

    float GetOverlayFade() const { return m_fOverlayFade; }
    CSprite* GetPointerSprite() const { return m_pCursor; }
    CSprite* GetOverlaySprite() const { return m_pOverlay; }

private:
    void ApplyMode();

    CSprite* m_pCursor;
    CSprite* m_pOverlay;
    CVP3InInventoryItem* m_pItem;
    uint32_t m_uMode;
    uint8_t m_uShown;
    float m_fOverlayFade;
    uint8_t m_uUseSystem;
    float m_fPenaltyTime;
    CVec2 m_PenaltyOffset;
};
