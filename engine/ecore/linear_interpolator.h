#pragma once
// Linear key-frame interpolation of a CVec2, extended linearly beyond the first and last keys.

#include "engine/ecore/cvec2.h"

#include <cstdint>

class linear_interpolator
{
public:
    struct Key
    {
        float time;
        CVec2 value;
    };

    linear_interpolator() = default;
    ~linear_interpolator();
    linear_interpolator(const linear_interpolator&) = delete;
    linear_interpolator& operator=(const linear_interpolator&) = delete;

    // Replaces the keys by copies (times ascending). False, with no keys, when out of memory.
    bool SetKeys(const float* times, const CVec2* values, uint32_t count);
    void Clear();
    // The last key's time, 0 without keys.
    float GetEndTime() const;
    // out is left as it was without keys; the key's value with one key.
    CVec2& GetValue(CVec2& out, float t) const;

    uint32_t GetCount() const { return m_Count; }

private:
    Key* m_pKeys = nullptr;
    uint32_t m_Count = 0;
};
