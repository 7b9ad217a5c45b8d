/*
 * Wraps the actor, overlay and gauge calls of mini-games so that a null object costs the caller no
 * check of its own. Actors are driven by animation, polled for copied events and queued for
 * drawing. Sprites are built on separate copies of a sheet, and a gauge is drawn in one or two
 * passes that leave its blend flags and colour reset.
 */
#include "game/locations/minigameparts.h"

#include "engine/ecore/ccolor.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/mathutils.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/renderitem.h"
#include "game/cactor.h"
#include "game/coverlaysprite.h"

#include <cstring>

void PlayAnimation(CActor* actor, const char* animation, bool loop, bool blend)
{
    if (actor)
        actor->PlayAnimation(animation, loop, blend);
}

uint32_t TakeEvents(CActor* actor, float dt, AnimationEvent out[CMotionCombine::MAX_EVENTS])
{
    if (!actor)
        return 0;
    uint32_t count = 0;
    const AnimationEvent* events = actor->Update(dt, &count);
    // A null array counts as no events whatever the count says, and a larger count is cut so that
    // the copy never overruns out.
    if (!events || count > CMotionCombine::MAX_EVENTS)
        count = events ? CMotionCombine::MAX_EVENTS : 0;
    for (uint32_t i = 0; i < count; ++i)
        out[i] = events[i];
    return count;
}

bool IsEvent(const AnimationEvent& event, uint32_t type, const char* animation)
{
    // An event without a name matches nothing; strcmp needs a non-null animation and compares
    // case.
    return event.type == type && event.name && strcmp(event.name, animation) == 0;
}

void QueueActor(RenderItem& item, CActor* actor)
{
    if (!actor || !actor->GetMeshInstance())
        return;
    // Only the object changes, so one item with its lights set can queue several actors in turn.
    item.object = actor->GetMeshInstance();
    CRenderQueue::AddRenderItem(item);
}

COverlaySprite* NewOverlaySprite(const CFramesHolder* sheet, const OverlaySpriteDesc& desc)
{
    return sheet ? NEW COverlaySprite(NEW CFramesHolder(*sheet), desc) : nullptr;
}

void PlaceOverlay(COverlaySprite* sprite, const CVec2& position)
{
    if (sprite)
        sprite->SetPosition(position);
}

void UpdateOverlay(COverlaySprite* sprite, float dt)
{
    if (sprite)
        sprite->Update(dt);
}

void RenderOverlay(COverlaySprite* sprite)
{
    if (sprite)
        sprite->Render();
}

void StartOverlayEffect(COverlaySprite* sprite, uint32_t effect, float duration)
{
    if (sprite)
        sprite->StartEffect(effect, duration, false, 0.0f);
}

void SetOverlayFrame(COverlaySprite* sprite, uint32_t index)
{
    if (sprite)
        sprite->SetFrame(index);
}

void SetOverlayAlpha(COverlaySprite* sprite, float alpha)
{
    if (sprite)
        sprite->SetAlpha(alpha);
}

void SizeToFrame(CSprite& sprite)
{
    const FrameRect* r = sprite.GetFramesHolder()->GetFrameRect(sprite.GetFrame());
    if (r)
        sprite.SetSize(CVec2(float(r->width), float(r->height)));
}

CSprite* FrameSprite(const CFramesHolder& sheet, uint32_t frame)
{
    CSprite* sprite = NEW CSprite(NEW CFramesHolder(sheet));
    sprite->SetFrame(frame);
    // Must follow SetFrame, because the size is read from the frame the sprite currently shows.
    SizeToFrame(*sprite);
    return sprite;
}

uint32_t FlashGrey(float timer, float length)
{
    // A timer of 0.25 with a length of 0.5 gives 127.5, cut to 127, so the result is 0x7F7F7F7F.
    // The length must not be zero.
    const uint32_t b = ClampByte(TruncToInt(timer / length * 255.0f));
    return b << 24 | b << 16 | b << 8 | b;
}

void RenderGauge(CSprite* gauge, float fraction, float flashTimer, float flashFraction, uint32_t flashColor)
{
    if (!gauge)
        return;
    gauge->RenderPart(CVec2(1.0f, fraction));
    if (flashTimer <= 0.0f)
        return;
    gauge->SetFlags(CBaseSprite::FLAG_ADDITIVE);
    gauge->SetColor(CColor(flashColor));
    // The second pass covers flashFraction, not fraction, so the flash can span a different part
    // of the gauge.
    gauge->RenderPart(CVec2(1.0f, flashFraction));
    // Without this reset the next call's first pass would be drawn additively and in the flash
    // colour.
    gauge->SetFlags(0);
    gauge->SetColor(CColor(0xFFFFFFFFu));
}
