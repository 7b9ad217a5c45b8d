#pragma once
// The constant tables every location class is made of: its actors, emitters, camera and lights,
// and the description that names its files and points at its scene-object tables (the record
// types of the scene objects). Built before the entry point runs and never changed.

#include "engine/ecore/cvec3.h"
#include "game/cactiveobject.h"
#include "game/chidenobject.h"
#include "game/coverlaysprite.h"

#include <cstdint>
#include <iterator>

// An actor of a location: its file and the name scripts address it by.
struct LocationActorDesc
{
    const char* file;
    const char* name;
};

// A particle emitter standing at a fixed world position.
struct LocationEmitterDesc
{
    const char* file;
    CVec3 position;
};

// The shared scene camera as a location places it.
struct LocationCamera
{
    CVec3 eye;
    CVec3 target;
    float fov; // radians
    float nearPlane;
    float farPlane;
};

// A point light: world position, range and RGB colour.
struct PointLightDesc
{
    CVec3 position;
    float range;
    uint32_t color;
};

// A constant array and its length, for the description below.
template <class T> struct TableRef
{
    const T* rows;
    uint32_t count;
};
template <class T, size_t N> constexpr TableRef<T> Table(const T (&rows)[N])
{
    return TableRef<T>{rows, uint32_t(N)};
}

struct LocationDesc
{
    const char* name;     // the scene name, the prefix of its script events ("loc07")
    const char* files;    // what its window and sheet are named after; null: the scene name
    bool hasItems;        // loads "<name>_inv_items"
    const char* miniGame; // the hosted mini-game's windows "<miniGame>_1.wnd", "_2.wnd"; null: none
    const char* infoKey;  // the text of the mini-game window's "info" control
    bool boundFirst;      // bound active objects before the zones
    TableRef<LocationActorDesc> actors;
    TableRef<HiddenObjectDesc> hidden;
    TableRef<OverlaySpriteDesc> overlays;
    TableRef<ActiveZoneDesc> zones;
    TableRef<ActiveObjectDesc> objects;
    LocationCamera camera;
};

// The table sizes a location may have: the base's slots.
#define LOCATION_TABLE_FITS(table, slots)                                                                    \
    static_assert(std::size(table) <= (slots), #table " exceeds the slots")
// Active zones and active objects share the location's active-object slots.
#define LOCATION_ACTIVE_TABLES_FIT(zones, objects, slots)                                                    \
    static_assert(std::size(zones) + std::size(objects) <= size_t(slots), "active objects exceed the slots")
