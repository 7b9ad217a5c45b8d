#pragma once
// One item of the inventory: its picture in a slot, a second picture that flies across the
// screen when the item is found or sent to the trophy hall, and the count of pieces found of a
// multi-piece item. The item reports a finished find to the location's script.

#include "engine/ecore/cubic_interpolator.h"
#include "engine/ecore/cvec2.h"
#include "platform/wintypes.h"

#include <cstdint>

class CFramesHolder;
class CSprite;
class CTextRenderer;
class CVP3Inventory;

class CVP3InInventoryItem
{
public:
    // Where items fly to the trophy hall, and the screen centre every flight passes.
    static const CVec2 TROPHY_POINT;
    static const CVec2 SCREEN_CENTRE;

    // The sheet is copied (null gives pictures that draw nothing).
    CVP3InInventoryItem(CVP3Inventory* inventory, const CFramesHolder* sheet, uint32_t index, bool found,
                        bool shown, bool multiPiece, uint32_t count);
    ~CVP3InInventoryItem();
    CVP3InInventoryItem(const CVP3InInventoryItem&) = delete;
    CVP3InInventoryItem& operator=(const CVP3InInventoryItem&) = delete;

    void SetPosition(const CVec2& position);
    const CVec2& GetPosition() const;
    // The slot picture's rectangle, edges included.
    bool HitTest(const CVec2& point) const;

    const char* GetName() const;
    const WCHAR* GetTitle() const;
    uint32_t GetIndex() const { return m_uIndex; }
    bool IsFound() const { return m_bFound != 0; }
    bool IsShown() const { return m_bShown != 0; }
    bool IsMultiPiece() const { return m_bMultiPiece != 0; }
    uint32_t GetCount() const { return m_uCount; }
    void SetCount(uint32_t count);
    bool IsFlying() const { return m_fProgress < 1.0f; }
    float GetProgress() const { return m_fProgress; }

    // Found at a scene point: flies from there into the slot, then reports the find. A flight
    // still in the air is completed first; false when its find event switched the scene or
    // deleted inventory items (this item may be gone then, and no new flight starts).
    bool FlyFrom(const CVec2& point);
    void FlyToTrophyHall();
    // Ends a flight without reporting it.
    void StopFlight() { m_fProgress = 1.0f; }

    // False when a find event raised in it switched the scene or deleted inventory items: this
    // item may be gone then.
    bool Update(float dt);
    void Render();
    void RenderScaled(float scale);

    // The find is complete: one more piece, found, the location's "%s_OnObjectFind" (none while
    // the game tears a scene down). False as for Update.
    bool OnObjectFind();

    const CSprite* GetSlotSprite() const { return m_pSlotSprite; }
    const CSprite* GetFlightSprite() const { return m_pFlightSprite; }
    const CTextRenderer* GetCountText() const { return m_pCountText; }

private:
    void UpdateFrames();
    void UpdateCountText();
    void StartFlight(const float* xs, const float* ys, const float* scales);

    uint32_t m_uIndex;
    uint8_t m_bFound;
    uint8_t m_bShown;
    uint8_t m_bMultiPiece;
    uint32_t m_uCount;
    CSprite* m_pSlotSprite;
    CTextRenderer* m_pCountText;
    CVP3Inventory* m_pInventory;
    float m_fProgress;
    CSprite* m_pFlightSprite;
    cubic_interpolator m_X;
    cubic_interpolator m_Y;
    cubic_interpolator m_Scale;
    cubic_interpolator m_Rotation;
};
