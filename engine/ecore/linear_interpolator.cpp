/*
 * Keeps its own copy of the keys and blends the two that bound the requested time. SetKeys clears
 * first and sets the count only after the allocation succeeded, so a failure leaves a valid empty
 * object.
 */
#include "engine/ecore/linear_interpolator.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/keysegment.h"

linear_interpolator::~linear_interpolator()
{
    Clear();
}

bool linear_interpolator::SetKeys(const float* times, const CVec2* values, uint32_t count)
{
    Clear();
    if (count == 0)
        return true;
    m_pKeys = MakeKeys<Key>(times, values, count);
    if (!m_pKeys)
    {
        CLog::Print("%s: failed to allocate %u keys", "linear_interpolator::SetKeys", count);
        return false;
    }
    m_Count = count;
    return true;
}

void linear_interpolator::Clear()
{
    delete[] m_pKeys;
    m_pKeys = nullptr;
    m_Count = 0;
}

float linear_interpolator::GetEndTime() const
{
    return m_Count ? m_pKeys[m_Count - 1].time : 0.0f;
}

CVec2& linear_interpolator::GetValue(CVec2& out, float t) const
{
    if (m_Count == 0)
        return out;
    if (m_Count == 1)
    {
        out = m_pKeys[0].value;
        return out;
    }
    const uint32_t k = FindKeySegment(m_pKeys, m_Count, t);
    const Key& a = m_pKeys[k - 1];
    const Key& b = m_pKeys[k];
    // Not clamped, which is what extends the line: for values 10 and 20 at times 2 and 4, t = 5
    // gives f = 1.5 and 25.
    const float f = (t - a.time) / (b.time - a.time);
    out.x = a.value.x * (1.0f - f) + b.value.x * f;
    out.y = a.value.y * (1.0f - f) + b.value.y * f;
    return out;
}
