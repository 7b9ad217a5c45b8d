#pragma once
// The actors and sprites of mini-games, handled the same way everywhere: a missing one (its
// loader has logged why) is skipped, so a mini-game without it still runs and can be skipped.

#include "engine/graphics/animationevent.h"
#include "engine/graphics/cmotioncombine.h"

#include <cstddef>
#include <cstdint>

class CActor;
class CVec2;
class CFramesHolder;
class COverlaySprite;
class CSprite;
struct OverlaySpriteDesc;
struct RenderItem;

// Deletes every object of the table and leaves its slots null.
template <class T, size_t N> void DeleteAll(T* (&table)[N])
{
    for (T*& item : table)
    {
        delete item;
        item = nullptr;
    }
}

void PlayAnimation(CActor* actor, const char* animation, bool loop, bool blend);
// The actor's events of this step copied into out (MAX_EVENTS entries): a handler may switch
// the scene, which deletes the actor and its own array. 0 for a missing actor.
uint32_t TakeEvents(CActor* actor, float dt, AnimationEvent out[CMotionCombine::MAX_EVENTS]);
// The event is of that type and animation (the file name).
bool IsEvent(const AnimationEvent& event, uint32_t type, const char* animation);
// The actor's mesh instance into the render queue with the item's lights.
void QueueActor(RenderItem& item, CActor* actor);

// An overlay sprite of the record over its own copy of the sheet; null without a sheet.
COverlaySprite* NewOverlaySprite(const CFramesHolder* sheet, const OverlaySpriteDesc& desc);
// What the mini-games do to their overlay sprites, nothing for a missing one.
void PlaceOverlay(COverlaySprite* sprite, const CVec2& position);
void UpdateOverlay(COverlaySprite* sprite, float dt);
void RenderOverlay(COverlaySprite* sprite);
// An effect without loop and with minimum alpha 0.
void StartOverlayEffect(COverlaySprite* sprite, uint32_t effect, float duration);
void SetOverlayFrame(COverlaySprite* sprite, uint32_t index);
void SetOverlayAlpha(COverlaySprite* sprite, float alpha);

// The sprite's size becomes that of the frame it shows (kept when the sheet lacks that frame).
void SizeToFrame(CSprite& sprite);
// A sprite on its own copy of the sheet, showing the frame at the frame's size.
CSprite* FrameSprite(const CFramesHolder& sheet, uint32_t frame);

// The grey of a gauge's flash, the same in every channel: full at the flash's length, 0 at its end.
uint32_t FlashGrey(float timer, float length);
// A gauge filled to its fraction and, while its flash runs, the flash's part added over it in
// the flash's colour; nothing for a missing gauge.
void RenderGauge(CSprite* gauge, float fraction, float flashTimer, float flashFraction, uint32_t flashColor);
