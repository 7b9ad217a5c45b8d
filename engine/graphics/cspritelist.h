#pragma once
// The sprites a scene queues in one frame, each with its depth; sorted far to near before drawing.

#include <cstdint>

class CSprite;

class CSpriteList
{
public:
    enum : uint32_t
    {
        CAPACITY = 256,
        INVALID_INDEX = 0xFFFFFFFFu,
    };
    struct Entry
    {
        CSprite* sprite; // not owned
        float depth;
    };

    CSpriteList() : m_count(0) {}

    // The new entry's index, or INVALID_INDEX when the list is full.
    uint32_t Add(CSprite* sprite, float depth);
    const Entry& Get(uint32_t i) const { return m_entries[i]; }
    uint32_t GetCount() const { return m_count; }
    void Clear() { m_count = 0; }
    // Stable insertion sort, largest depth first: equal depths keep the order of addition.
    void Sort();

private:
    Entry m_entries[CAPACITY];
    uint32_t m_count;
};
