#pragma once
// A location whose scene is described by a data file instead of a class of its own: the table
// "<name>_scene.csv" lists its window, sheet, item table, camera, lights, actors, emitters and
// its scene objects, which it loads like any location. It hosts no mini-game.
//
// The table: ';' separated, ten cells a row (unused cells empty), the first row a header; every
// row starts with its kind:
//   window;FILE / sheet;FILE / items;TABLE   files other than "<name>.wnd", "<name>.dat" and
//                                            "<name>_inv_items" ("-": no item table)
//   camera;EX;EY;EZ;TX;TY;TZ;FOV             eye, target and field of view (radians)
//   light;DX;DY;DZ;RGB                       a directional light (at most four)
//   ambient;RGB                              the scene's ambient colour
//   actor;FILE;NAME                          an actor file and the name scripts use
//   emitter;FILE;X;Y;Z                       a particle emitter at a world position
//   hidden;NAME;ITEM;ADD;X;Y;DEPTH           a hidden object: frame = its index among the hidden
//                                            rows; ITEM empty: the name; ADD 1: added on find
//   overlay;NAME;FRAME;X;Y;DEPTH             an overlay sprite
//   zone;NAME;MINX;MINY;MAXX;MAXY;MX;MY;MZ   a rectangular active object with its marker position
//   object;SPRITE;MX;MY;MZ                   an active object shaped like an overlay sprite
// Colours are numbers (0xRRGGBB or decimal). Active objects are made in row order.

#include "engine/graphics/cdirectionallight.h"
#include "game/cactiveobject.h"
#include "game/chidenobject.h"
#include "game/coverlaysprite.h"
#include "game/cvp3location.h"

#include <cstdint>

class CCsvTable;

// A new data-driven location of that scene name, for the scene table.
CVP3Location* CreateDataLocation(const char* name);

class CVP3DataLocation : public CVP3Location
{
public:
    static const int FILE_NAME_SIZE = 64;
    static const int MAX_LIGHTS = 4;
    static constexpr float DEFAULT_FOV = 0.6024178f;
    static constexpr float NEAR_PLANE = 0.1f;
    static constexpr float FAR_PLANE = 100.0f;
    static const uint32_t DEFAULT_AMBIENT = 0x404040u;

    explicit CVP3DataLocation(const char* name);
    ~CVP3DataLocation() override;

    bool Load() override;
    void Unload() override;
    void Render() override;
    void Update(float dt) override;
    void StartMiniGame() override;
    void SetMode(uint32_t mode) override;

    void SetupCamera();
    void SetupLights(RenderItem& item) override;

    // The table as read by the last Load.
    uint32_t GetHiddenCount() const { return m_uHiddenCount; }
    const HiddenObjectDesc& GetHiddenDesc(uint32_t i) const { return m_Hidden[i]; }
    uint32_t GetOverlayCount() const { return m_uOverlayCount; }
    const OverlaySpriteDesc& GetOverlayDesc(uint32_t i) const { return m_Overlays[i]; }
    const char* GetSheetName() const { return m_szSheet; }
    const char* GetItemsName() const { return m_szItems; }

private:
    struct TextCell
    {
        char text[FILE_NAME_SIZE];
    };
    struct ActiveDesc
    {
        bool bound; // an ActiveObjectDesc, else an ActiveZoneDesc
        ActiveZoneDesc zone;
        ActiveObjectDesc object;
    };
    struct ActorDesc
    {
        TextCell file;
        TextCell name;
    };
    struct EmitterDesc
    {
        TextCell file;
        CVec3 position;
    };

    void ResetTable();
    bool ReadTable(const char* fileName);
    void ReadRow(const CCsvTable& table, uint32_t row);
    void CreateObjects();

    char m_szWindow[FILE_NAME_SIZE];
    char m_szSheet[FILE_NAME_SIZE];
    char m_szItems[FILE_NAME_SIZE];
    CVec3 m_Eye;
    CVec3 m_Target;
    float m_fFov;
    uint32_t m_uAmbient;
    CDirectionalLight m_Lights[MAX_LIGHTS];
    uint32_t m_uLightCount;

    HiddenObjectDesc m_Hidden[MAX_HIDDEN_OBJECTS];
    TextCell m_HiddenNames[MAX_HIDDEN_OBJECTS];
    TextCell m_HiddenItems[MAX_HIDDEN_OBJECTS];
    uint32_t m_uHiddenCount;
    OverlaySpriteDesc m_Overlays[MAX_OVERLAY_SPRITES];
    TextCell m_OverlayNames[MAX_OVERLAY_SPRITES];
    uint32_t m_uOverlayCount;
    ActiveDesc m_Active[MAX_ACTIVE_OBJECTS];
    TextCell m_ActiveNames[MAX_ACTIVE_OBJECTS];
    uint32_t m_uActiveCount;
    ActorDesc m_ActorDescs[MAX_ACTORS];
    uint32_t m_uActorCount;
    EmitterDesc m_EmitterDescs[MAX_EMITTERS];
    uint32_t m_uEmitterCount;
};
