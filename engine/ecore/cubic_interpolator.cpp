/*
 * Fits a natural cubic spline with one forward and one backward sweep, then evaluates it. SetKeys
 * solves for the second derivatives, derives the first and third from them, and installs the array
 * only when it is complete. GetValue expands from the end key of the segment.
 */
#include "engine/ecore/cubic_interpolator.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/keysegment.h"

cubic_interpolator::~cubic_interpolator()
{
    Clear();
}

bool cubic_interpolator::SetKeys(const float* times, const float* values, uint32_t count)
{
    Clear();
    if (count == 0)
        return true;
    Key* keys = NEW Key[count];
    float* u = count > 2 ? NEW float[count - 1] : nullptr;
    float* z = count > 2 ? NEW float[count - 1] : nullptr;
    if (!keys || (count > 2 && (!u || !z)))
    {
        CLog::Print("%s: failed to allocate %u keys", "cubic_interpolator::SetKeys", count);
        delete[] keys;
        delete[] u;
        delete[] z;
        return false;
    }

    for (uint32_t i = 0; i < count; ++i)
    {
        keys[i].value = values[i];
        keys[i].time = times[i];
        keys[i].d1 = 0.0f;
        keys[i].d2 = 0.0f;
        keys[i].d3 = 0.0f;
    }

    // Natural ends: the second derivative is 0 at the first and last key.
    if (count > 2)
    {
        u[0] = 0.0f;
        z[0] = 0.0f;
        for (uint32_t i = 1; i + 1 < count; ++i)
        {
            const float h0 = times[i] - times[i - 1];
            const float h1 = times[i + 1] - times[i];
            const float r = 6.0f * ((values[i + 1] - values[i]) / h1 - (values[i] - values[i - 1]) / h0);
            // Elimination step for h0 * d2[i-1] + 2 * (h0 + h1) * d2[i] + h1 * d2[i+1] = r,
            // leaving d2[i] = u[i] * d2[i+1] + z[i].
            const float p = h0 * u[i - 1] + 2.0f * (h0 + h1);
            u[i] = -h1 / p;
            z[i] = (r - h0 * z[i - 1]) / p;
        }
        // Runs backwards because each d2 needs the one after it.
        for (uint32_t i = count - 2; i >= 1; --i)
            keys[i].d2 = u[i] * keys[i + 1].d2 + z[i];
    }

    // Key 0 is left out: FindKeySegment returns at least 1, so its derivatives are not evaluated.
    for (uint32_t i = count - 1; i >= 1; --i)
    {
        const float h = times[i] - times[i - 1];
        keys[i].d3 = (keys[i].d2 - keys[i - 1].d2) / h;
        keys[i].d1 = (2.0f * keys[i].d2 + keys[i - 1].d2) * h / 6.0f + (values[i] - values[i - 1]) / h;
    }

    delete[] u;
    delete[] z;
    m_pKeys = keys;
    m_Count = count;
    return true;
}

void cubic_interpolator::Clear()
{
    delete[] m_pKeys;
    m_pKeys = nullptr;
    m_Count = 0;
}

float cubic_interpolator::GetValue(float t) const
{
    if (m_Count == 0)
        return 0.0f;
    if (m_Count == 1)
        return m_pKeys[0].value;
    const Key& k = m_pKeys[FindKeySegment(m_pKeys, m_Count, t)];
    // Negative inside the segment. With value 0 at time 0 and 10 at time 2, d1 is 5, so t = 1
    // gives 10 - 5 = 5.
    const float dt = t - k.time;
    return k.value + (k.d1 + (k.d2 / 2.0f + k.d3 * dt / 6.0f) * dt) * dt;
}
