/*
 * Blends the two float keys around the requested time, from an array the object owns. A nonzero
 * count implies that the array exists, so GetValue tests the count alone.
 */
#include "engine/ecore/linear_interpolator_float.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/keysegment.h"

linear_interpolator_float::~linear_interpolator_float()
{
    Clear();
}

bool linear_interpolator_float::SetKeys(const float* times, const float* values, uint32_t count)
{
    Clear();
    if (count == 0)
        return true;
    m_pKeys = MakeKeys<Key>(times, values, count);
    if (!m_pKeys)
    {
        CLog::Print("%s: failed to allocate %u keys", "linear_interpolator_float::SetKeys", count);
        return false;
    }
    m_Count = count;
    return true;
}

void linear_interpolator_float::Clear()
{
    // Resetting both fields lets SetKeys and the destructor call this repeatedly.
    delete[] m_pKeys;
    m_pKeys = nullptr;
    m_Count = 0;
}

float linear_interpolator_float::GetValue(float t) const
{
    if (m_Count == 0)
        return 0.0f;
    if (m_Count == 1)
        return m_pKeys[0].value;
    const uint32_t k = FindKeySegment(m_pKeys, m_Count, t);
    const Key& a = m_pKeys[k - 1];
    const Key& b = m_pKeys[k];
    // Falls below 0 before the first key: for values 10 and 20 at times 2 and 4, t = 1 gives f =
    // -0.5 and 5.
    const float f = (t - a.time) / (b.time - a.time);
    return a.value * (1.0f - f) + b.value * f;
}
