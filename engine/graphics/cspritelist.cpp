#include "engine/graphics/cspritelist.h"

uint32_t CSpriteList::Add(CSprite* sprite, float depth)
{
    if (m_count >= CAPACITY)
        return INVALID_INDEX;
    m_entries[m_count].sprite = sprite;
    m_entries[m_count].depth = depth;
    return m_count++;
}

void CSpriteList::Sort()
{
    for (uint32_t i = 1; i < m_count; i++)
    {
        const Entry e = m_entries[i];
        uint32_t j = i;
        // Only a strictly greater depth moves ahead, so the sort is stable (and NaN never moves).
        while (j > 0 && e.depth > m_entries[j - 1].depth)
        {
            m_entries[j] = m_entries[j - 1];
            j--;
        }
        m_entries[j] = e;
    }
}
