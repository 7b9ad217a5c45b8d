#pragma once
// Key-frame interpolation of a float along the natural cubic spline through the keys; each key
// holds the spline's expansion at its time, and the end segments extend their cubics outwards.

#include <cstdint>

class cubic_interpolator
{
public:
    struct Key
    {
        float value;
        float d1; // first derivative
        float d2; // second derivative
        float d3; // third derivative
        float time;
    };

    cubic_interpolator() = default;
    ~cubic_interpolator();
    cubic_interpolator(const cubic_interpolator&) = delete;
    cubic_interpolator& operator=(const cubic_interpolator&) = delete;

    // Replaces the keys (times ascending) and solves the spline. False, with no keys, when out
    // of memory.
    bool SetKeys(const float* times, const float* values, uint32_t count);
    void Clear();
    // 0 without keys; the key's value with one key.
    float GetValue(float t) const;

    uint32_t GetCount() const { return m_Count; }
    const Key* GetKeys() const { return m_pKeys; }

private:
    Key* m_pKeys = nullptr;
    uint32_t m_Count = 0;
};
