#pragma once
// An active object of a location: a named zone, rectangular or shaped like one of the location's
// overlay sprites, that takes clicks and sets the cursor's shape once a script activates it, and
// that may show a marker emitter while the cursor is over it. Built from a static table record.

#include "engine/ecore/crect.h"
#include "engine/ecore/cvec3.h"

#include <cstdint>

class COverlaySprite;
class CParticleEmitter;

// A rectangular active object: the zone (borders included), its name and where its marker
// emitter stands ((0, 0, 0): none).
struct ActiveZoneDesc
{
    CRect zone;
    const char* name;
    CVec3 markerPosition;
};

// An active object shaped like the overlay sprite of that name, which also names the object.
struct ActiveObjectDesc
{
    const char* spriteName;
    CVec3 markerPosition;
};

class CActiveObject
{
public:
    enum
    {
        CURSOR_NORMAL = 0,
        CURSOR_QUESTION = 1,
        CURSOR_COGWHEEL = 2,
    };
    static const int NAME_SIZE = 32;
    static const uint8_t HIT_ALPHA = 16;
    static const char* const MARKER_FILE;

    explicit CActiveObject(const ActiveZoneDesc& desc);
    // Looks the sprite up in the current location, which is the one loading.
    explicit CActiveObject(const ActiveObjectDesc& desc);
    ~CActiveObject();
    CActiveObject(const CActiveObject&) = delete;
    CActiveObject& operator=(const CActiveObject&) = delete;

    // Deactivating stops a running marker.
    void SetActive(bool active);
    bool IsActive() const { return m_uActive != 0; }
    bool HitTest(const CVec2& point) const;
    void SetCursorType(uint32_t type) { m_uCursorType = type; }
    uint32_t GetCursorType() const { return m_uCursorType; }
    const char* GetName() const { return m_szName; }
    CVec2 GetCenter() const;
    const CRect& GetZone() const { return m_Zone; }
    COverlaySprite* GetSprite() const { return m_pSprite; }
    CParticleEmitter* GetEmitter() const { return m_pMarker; }
    void SetEmitterActive(bool active);
    bool IsEmitterActive() const;
    // Updates the marker with the scene camera.
    void Update(float dt);

private:
    void CreateMarker(const CVec3& position);

    uint8_t m_uActive;
    CRect m_Zone;
    COverlaySprite* m_pSprite;
    const uint8_t* m_pAlphaMask;
    CParticleEmitter* m_pMarker;
    uint32_t m_uCursorType;
    char m_szName[NAME_SIZE];
};
