#pragma once
// A hidden object of a location: a sprite of the location's sheet that the player finds by
// clicking it (per pixel, with a margin of 5 pixels), which then fades out and yields its
// inventory item. Built from a static table record.

#include "engine/ecore/cvec2.h"
#include "engine/graphics/csprite.h"

#include <cstdint>

class CFramesHolder;

// One hidden object of a location's static table; its index in the table is its frame in the
// location's sheet.
struct HiddenObjectDesc
{
    CVec2 position;
    float depth;
    const char* name;
    const char* itemName; // null: the name
    uint8_t addOnFind;    // 1: finding it adds its item to the inventory
};

class CHidenObject : public CSprite
{
public:
    enum
    {
        STATE_IDLE = 0,
        STATE_TAKING = 1,
        STATE_TAKEN = 2,
    };
    static constexpr float FADE_TIME = 0.5f;
    static const int32_t HIT_MARGIN = 5;
    static const uint8_t HIT_ALPHA = 16;
    static const char* const TAKE_SOUND;

    // Takes over the sheet. The record's texts are not copied: the table outlives the object.
    CHidenObject(CFramesHolder* sheet, uint32_t frame, const HiddenObjectDesc& desc);

    void Update(float dt);
    // Starts the fade of an idle, shown, unlocked object and plays the take sound; nothing
    // otherwise.
    void Take();
    bool HitTest(const CVec2& point) const;
    // Adds itself to the render queue with its depth while shown and not taken.
    void Queue();

    void SetShown(bool shown) { m_uShown = shown ? 1 : 0; }
    void SetLocked(bool locked) { m_uLocked = locked ? 1 : 0; }
    bool IsShown() const { return m_uShown != 0; }
    bool IsLocked() const { return m_uLocked != 0; }
    bool IsIdle() const { return m_uState == STATE_IDLE; }
    bool AddsOnFind() const { return m_uAddOnFind != 0; }
    uint32_t GetState() const { return m_uState; }
    float GetFadeTime() const { return m_fFadeTime; }
    float GetDepth() const { return m_fDepth; }
    const char* GetName() const { return m_pszName; }
    const char* GetItemName() const { return m_pszItemName; }
    CVec2 GetCenter() const;
    const uint8_t* GetAlphaMask() const { return m_pAlphaMask; }

private:
    float m_fDepth;
    const char* m_pszName;
    const char* m_pszItemName;
    uint32_t m_uState;
    float m_fFadeTime;
    uint8_t m_uShown;
    uint8_t m_uLocked;
    uint8_t m_uAddOnFind;
    const uint8_t* m_pAlphaMask;
};
