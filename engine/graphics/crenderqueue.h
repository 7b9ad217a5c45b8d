#pragma once
// The per-frame render lists of a scene: sprites with a depth, opaque and blended render items,
// drawn in fixed depth bands and passes. Also the scene camera, the ambient colour and the
// render clock of scrolling materials.

#include "engine/ecore/ccolor.h"
#include "engine/graphics/renderitem.h"

#include <cstdint>

class CPerspectiveCamera;
class CSprite;
class CSpriteList;
class CRenderItemList;

class CRenderQueue
{
public:
    enum : uint32_t
    {
        DEFAULT_AMBIENT = 0xFF1F1F1Fu,
    };

    static void Initialize();
    static void Shutdown();

    // Sprites and objects must stay alive until RenderObjects returns. Past the lists' capacity
    // entries are dropped, with one log line per list and frame.
    static void AddSprite(CSprite* sprite, float depth);
    // A mesh instance is queued once per subset, in the list its material asks for; an emitter
    // goes to the blended list whole; other kinds are ignored.
    static void AddRenderItem(const RenderItem& item);
    // Draws everything queued since the last call and empties the lists.
    static void RenderObjects();

    static CPerspectiveCamera* GetCamera();
    static CColor* GetAmbientColor() { return &s_ambient; }
    // Advances the clock by which materials scroll their texture coordinates.
    static void AdvanceTime(float dt);

    static const CSpriteList& GetSpriteList();
    static const CRenderItemList& GetOpaqueList();
    static const CRenderItemList& GetBlendedList();

private:
    static void RenderItemOnce(const RenderItem& item, bool blended);

    static CColor s_ambient;
    static uint32_t s_profilerId;
    static bool s_spritesFull, s_opaqueFull, s_blendedFull;
};
