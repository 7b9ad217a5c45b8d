#pragma once
// The strip of eight item slots at the bottom of a location, with the hint, trophy, targets and
// menu buttons and the hint recharge display. Items enter from scripts and found hidden objects,
// fly into their slots, can be picked onto the game cursor, leave when the script removes them,
// or fly to the trophy hall. Every item holds a reference on the inventory.

#include "engine/ecore/cunknown.h"
#include "engine/ecore/cvec2.h"
#include "engine/gui/cguiwindow.h"
#include "game/inventoryitemrecord.h"
#include "platform/wintypes.h"

#include <cstdint>

class CFramesHolder;
class CImageBtnCtrl;
class CImageCtrl;
class CSprite;
class CTextRenderer;
class CTooltip;
class CVP3InInventoryItem;

class CVP3Inventory : public CUnknown, public CGuiWindow
{
public:
    static const uint32_t SLOT_COUNT = 8;
    static const uint32_t FLIGHT_COUNT = 8;
    static const CVec2 SLOT_CENTRES[SLOT_COUNT];
    // Seconds of one of the 11 frames of the hint recharge.
    static const float HINT_STEP;
    static const float HINT_READY_TIME;
    static const uint32_t HINT_FRAMES = 11;

    struct Slot
    {
        CVP3InInventoryItem* item;    // null: free
        float appear;                 // 0 (or a negative delay) to 1: the item's drawing scale
        CVP3InInventoryItem* leaving; // an item shrinking away, null: none
        float fade;                   // the leaving item's scale, down to 0
    };

    CVP3Inventory();
    ~CVP3Inventory() override;

    // The location's table "<name>.csv" and sheet "<name>.dat" (any earlier ones are released).
    void LoadItems(const char* tableName);
    void LoadItemTable(const char* tableName);
    // Empties the inventory (quietly: no window update, no script event) and frees the table.
    void ReleaseItems();

    void AddItem(const char* name, bool found, bool shown);
    void RemoveItem(const char* name);
    void RemoveItemAt(uint32_t slot);
    void RemoveAllItems();
    CVP3InInventoryItem* FindItem(const char* name) const;
    CVP3InInventoryItem* GetItemAt(uint32_t slot) const;
    uint32_t GetItemCount() const;
    bool IsAllItemsActive() const;
    void ResortAllItems();
    void MoveItemToTrophyHall(const char* name);
    void LockInput(bool locked);
    bool IsInputLocked() const { return m_bInputLocked != 0; }
    void ResetHintTimer() { m_fHintTimer = 0.0f; }

    const char* GetItemName(const CVP3InInventoryItem* item) const;
    const WCHAR* GetItemTitle(const CVP3InInventoryItem* item) const;

    bool Update(float dt) override;
    void Render() override;
    void OnCommand(const char* controlName) override;

    // Counts every item the inventory deletes: an item event that changed it says so.
    uint32_t GetDeletionCount() const { return m_uDeletions; }
    const Slot& GetSlot(uint32_t slot) const { return m_Slots[slot]; }
    CVP3InInventoryItem* GetFlight(uint32_t i) const { return i < FLIGHT_COUNT ? m_pFlights[i] : nullptr; }
    uint32_t GetRecordCount() const { return m_uRecordCount; }
    float GetHintTimer() const { return m_fHintTimer; }
    uint32_t GetHintBaseFrame() const { return m_uHintBaseFrame; }
    const CTextRenderer* GetTooltipText() const;
    const CSprite* GetTooltipSprite(uint32_t i) const;

private:
    int FindSlot(const char* name) const;
    void PlaceItems();
    void UpdateHint(float dt);
    void UpdateTooltip();
    // Takes the item off the game cursor when the cursor holds it.
    static void DropFromCursor(const CVP3InInventoryItem* item);
    void DeleteItem(CVP3InInventoryItem* item);
    // Moves the records of the slots after the given one down by one; the last slot becomes free.
    void CloseSlot(uint32_t slot);
    // The cursor point in render-target pixels.
    static CVec2 GetCursorPoint();

    Slot m_Slots[SLOT_COUNT];
    CVP3InInventoryItem* m_pFlights[FLIGHT_COUNT];
    InventoryItemRecord* m_pRecords;
    CFramesHolder* m_pSheet;
    uint32_t m_uRecordCount;
    float m_fHintTimer;
    uint32_t m_uHintBaseFrame;
    uint8_t m_bInputLocked;
    CTooltip* m_pTooltip;
    uint32_t m_uDeletions;

    CImageBtnCtrl* m_pHelp;
    CImageBtnCtrl* m_pTrophy;
    CImageBtnCtrl* m_pTargets;
    CImageBtnCtrl* m_pMenu;
    CImageCtrl* m_pHint0;
    CImageCtrl* m_pHint1;
};
