#include "game/canimationset.h"

#include "engine/ecore/crandom.h"

CAnimationSet::CAnimationSet() : m_pTracks(), m_fWeights()
{
}

bool CAnimationSet::Add(CAnimationTrack* track, float weight)
{
    if (!track)
        return false;
    for (int i = 0; i < MAX_ENTRIES; ++i)
    {
        if (m_pTracks[i])
            continue;
        m_pTracks[i] = track;
        // Not-a-number fails the comparison and counts as 0 too.
        m_fWeights[i] = weight > 0.0f ? weight : 0.0f;
        return true;
    }
    return false;
}

uint32_t CAnimationSet::GetCount() const
{
    uint32_t n = 0;
    for (CAnimationTrack* t : m_pTracks)
        if (t)
            ++n;
    return n;
}

void CAnimationSet::Normalize()
{
    float sum = 0.0f;
    for (int i = 0; i < MAX_ENTRIES; ++i)
        if (m_pTracks[i])
            sum += m_fWeights[i];
    const uint32_t n = GetCount();
    for (int i = 0; i < MAX_ENTRIES; ++i)
        if (m_pTracks[i])
            // A set without weights (all missing or 0) would never pick: its tracks share evenly.
            m_fWeights[i] = sum > 0.0f ? m_fWeights[i] / sum : 1.0f / float(n);
}

CAnimationTrack* CAnimationSet::Pick(const CAnimationTrack* current) const
{
    // The candidates are every track but the current one.
    float sum = 0.0f;
    uint32_t candidates = 0;
    for (int i = 0; i < MAX_ENTRIES; ++i)
        if (m_pTracks[i] && m_pTracks[i] != current)
        {
            sum += m_fWeights[i];
            ++candidates;
        }
    if (candidates == 0)
    {
        for (CAnimationTrack* t : m_pTracks)
            if (t)
                return t;
        return nullptr;
    }
    const float r = CRandom::GetFloat();
    if (!(sum > 0.0f))
    {
        uint32_t k = uint32_t(r * float(candidates));
        for (int i = 0; i < MAX_ENTRIES; ++i)
            if (m_pTracks[i] && m_pTracks[i] != current && k-- == 0)
                return m_pTracks[i];
    }
    float left = r * sum;
    CAnimationTrack* last = nullptr;
    for (int i = 0; i < MAX_ENTRIES; ++i)
    {
        if (!m_pTracks[i] || m_pTracks[i] == current)
            continue;
        last = m_pTracks[i];
        left -= m_fWeights[i];
        if (left < 0.0f && m_fWeights[i] > 0.0f)
            return m_pTracks[i];
    }
    // Rounding can leave r * sum at sum: the last candidate of weight takes it.
    for (int i = MAX_ENTRIES - 1; i >= 0; --i)
        if (m_pTracks[i] && m_pTracks[i] != current && m_fWeights[i] > 0.0f)
            return m_pTracks[i];
    return last;
}
