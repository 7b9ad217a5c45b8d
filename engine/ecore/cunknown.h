#pragma once
// Base of objects shared by several holders: counts references, records who holds them, and
// deletes itself when the last holder lets go. Must be the first base of its derived classes,
// so the leak report finds it at the start of the block.

#include <cstddef>
#include <cstdint>

class CUnknown
{
public:
    static constexpr uint8_t MARKER = 0xBB;
    static constexpr uint32_t MAX_OWNERS = 64;
    enum
    {
        STATE_CREATED = 0,
        STATE_HELD = 1,
        STATE_RELEASED = 2
    };

    struct OwnerRecord
    {
        const char* file;
        int16_t line;
        uint16_t id;
    };

    CUnknown();
    virtual ~CUnknown();

    int AddRef(const char* file, int line, const void* owner);
    int Release(const void* owner);
    void DumpOwners() const;

    uint16_t GetRefCount() const { return m_RefCount; }
    uint8_t GetState() const { return m_State; }
    uint32_t GetOwnerCount() const { return m_OwnerCount; }
    const OwnerRecord& GetOwner(uint32_t i) const { return m_Owners[i]; }

    // Only the zone form exists, so every such object is allocated with NEW and marked.
    static void* operator new(size_t size, const char* file, int line) noexcept;
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, const char* file, int line) noexcept;

private:
    uint8_t m_Marker;
    uint8_t m_State;
    uint16_t m_RefCount;
    OwnerRecord m_Owners[MAX_OWNERS];
    uint32_t m_OwnerCount;
};
