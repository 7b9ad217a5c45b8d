#pragma once
// What one motion update reports: the end of a track or a frame tag.

#include <cstdint>

struct AnimationEvent
{
    enum
    {
        TYPE_ENDED = 0,
        TYPE_TAG = 1,
    };
    uint32_t type;
    const char* name; // the track's name (the same pointer the track gives)
    int32_t value;    // the tag's value
};
