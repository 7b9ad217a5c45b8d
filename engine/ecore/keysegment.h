#pragma once
// The segment search shared by the key-frame interpolators: keys ascend in time, count >= 2.

#include "engine/ecore/cmemmanager.h"

#include <cstdint>

// A new zone array of keys from parallel time and value arrays, or null when the zone is full.
template <class Key, class Value> Key* MakeKeys(const float* times, const Value* values, uint32_t count)
{
    Key* keys = NEW Key[count];
    if (keys)
        for (uint32_t i = 0; i < count; ++i)
        {
            keys[i].time = times[i];
            keys[i].value = values[i];
        }
    return keys;
}

// The index k of the segment's end key (the segment runs from k - 1 to k): the first key whose
// time is at least t, clamped to 1 .. count - 1 so the end segments extend outwards.
template <class Key> uint32_t FindKeySegment(const Key* keys, uint32_t count, float t)
{
    if (t <= keys[0].time)
        return 1;
    if (t >= keys[count - 1].time)
        return count - 1;
    uint32_t lo = 1;
    uint32_t hi = count - 1;
    while (lo < hi)
    {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (keys[mid].time >= t)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}
