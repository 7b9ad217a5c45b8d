#pragma once
// One queued mesh subset or particle emitter, with the lights its material switches on.

#include <cstdint>

class CRenderableObject;
class CBaseLightSource;

struct RenderItem
{
    enum
    {
        LIGHT_COUNT = 4,
    };

    RenderItem() : object(nullptr), light{nullptr, nullptr, nullptr, nullptr}, subset(0) {}
    RenderItem(CRenderableObject* object_, CBaseLightSource* l0, CBaseLightSource* l1, CBaseLightSource* l2,
               CBaseLightSource* l3)
        : object(object_), light{l0, l1, l2, l3}, subset(0)
    {
    }

    CRenderableObject* object;
    CBaseLightSource* light[LIGHT_COUNT]; // Direct3D light slots 0 to 3; null switches the slot off
    uint32_t subset;
};
