#pragma once
// The directional lights that several locations and their mini-games share, each a direction,
// a colour and the scene's ambient colour, and how one goes into a render item.

#include "engine/ecore/cvec3.h"

#include <cstdint>

class CDirectionalLight;
struct RenderItem;

struct DirectionalLightDesc
{
    CVec3 direction; // normalised by the light
    uint32_t color;  // RGB
    uint32_t ambient;
};

// Locations 09, 11, 13, 15, 16 and 18.
extern const DirectionalLightDesc DIRECTIONAL_LIGHT_09;
// Locations 19, 21 and 23 and their mini-games.
extern const DirectionalLightDesc DIRECTIONAL_LIGHT_19;
// Locations 25, 26, 28 and 30.
extern const DirectionalLightDesc DIRECTIONAL_LIGHT_25;

// The light set from the record into slot 0 of the item (the other slots off), and the scene's
// ambient colour.
void PutDirectionalLight(RenderItem& item, CDirectionalLight& light, const DirectionalLightDesc& desc);
