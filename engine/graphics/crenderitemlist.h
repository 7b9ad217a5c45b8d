#pragma once
// A frame's fixed list of render items, copied by value in the order of addition.

#include "engine/graphics/renderitem.h"

#include <cstdint>

class CRenderItemList
{
public:
    enum : uint32_t
    {
        CAPACITY = 1024,
        INVALID_INDEX = 0xFFFFFFFFu,
    };

    CRenderItemList() : m_count(0) {}

    // The copy's index, or INVALID_INDEX when the list is full.
    uint32_t Add(const RenderItem& item);
    RenderItem& Get(uint32_t i) { return m_items[i]; }
    const RenderItem& Get(uint32_t i) const { return m_items[i]; }
    uint32_t GetCount() const { return m_count; }
    void Clear() { m_count = 0; }

private:
    RenderItem m_items[CAPACITY];
    uint32_t m_count;
};
