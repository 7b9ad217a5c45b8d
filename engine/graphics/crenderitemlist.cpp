/*
 * Appends items at the count, which becomes the returned index.
 */
#include "engine/graphics/crenderitemlist.h"

uint32_t CRenderItemList::Add(const RenderItem& item)
{
    if (m_count >= CAPACITY)
        return INVALID_INDEX;
    m_items[m_count] = item;
    return m_count++;
}
