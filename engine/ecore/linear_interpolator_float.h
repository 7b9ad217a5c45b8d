#pragma once
// Linear key-frame interpolation of a float, extended linearly beyond the first and last keys.

#include <cstdint>

class linear_interpolator_float
{
public:
    struct Key
    {
        float time;
        float value;
    };

    linear_interpolator_float() = default;
    ~linear_interpolator_float();
    linear_interpolator_float(const linear_interpolator_float&) = delete;
    linear_interpolator_float& operator=(const linear_interpolator_float&) = delete;

    // Replaces the keys by copies (times ascending). False, with no keys, when out of memory.
    bool SetKeys(const float* times, const float* values, uint32_t count);
    void Clear();
    // 0 without keys; the key's value with one key.
    float GetValue(float t) const;

    uint32_t GetCount() const { return m_Count; }

private:
    Key* m_pKeys = nullptr;
    uint32_t m_Count = 0;
};
