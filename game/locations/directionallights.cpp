/*
 * Holds the shared light records and turns one into a render item's lighting: the caller's light
 * object takes the record's values, the item points at it, and the render queue's ambient colour
 * is overwritten.
 */
#include "game/locations/directionallights.h"

#include "engine/graphics/cdirectionallight.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/renderitem.h"

const DirectionalLightDesc DIRECTIONAL_LIGHT_09 = {CVec3(0.57838607f, -0.7945954f, 0.19343585f), 0xBFBFBFu,
                                                   0x898D81u};
const DirectionalLightDesc DIRECTIONAL_LIGHT_19 = {CVec3(0.4916583f, -0.6417097f, 0.5935788f), 0xBFBFBFu,
                                                   0x00898D81u};
const DirectionalLightDesc DIRECTIONAL_LIGHT_25 = {CVec3(-0.2063215f, -0.1608267f, 0.9698642f), 0x9F9F9Fu,
                                                   0x00999D91u};

void PutDirectionalLight(RenderItem& item, CDirectionalLight& light, const DirectionalLightDesc& desc)
{
    light.SetDirection(desc.direction);
    light.SetColor(desc.color);
    // The item keeps only the address, so the light must outlive the item's use.
    item.light[0] = &light;
    for (int i = 1; i < RenderItem::LIGHT_COUNT; ++i)
        item.light[i] = nullptr;
    *CRenderQueue::GetAmbientColor() = CColor(desc.ambient);
}
