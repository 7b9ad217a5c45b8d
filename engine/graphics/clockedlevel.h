#pragma once
// One level of a Direct3D texture, locked for as long as the object lives, and the copy of packed
// rows into it that the level's pitch and size bound, so a picture never runs past the level.

#include "platform/d3d8.h"

#include <cstdint>

class CLockedLevel
{
public:
    // A refused surface or lock is logged under function and leaves the level unlocked.
    CLockedLevel(IDirect3DTexture8* texture, uint32_t level, DWORD flags, const char* function);
    ~CLockedLevel();
    CLockedLevel(const CLockedLevel&) = delete;
    CLockedLevel& operator=(const CLockedLevel&) = delete;

    bool IsLocked() const { return bits != nullptr; }
    // Whether rows of rowBytes each, count of them, fit the level as it is laid out.
    bool Holds(uint32_t rowBytes, uint32_t count) const { return bits && pitch >= rowBytes && rows >= count; }
    // Copies rows of rowBytes each into the locked level. What the rows leave of a level locked
    // with DISCARD (whose bytes are undefined) is cleared.
    void CopyRows(const uint8_t* data, uint32_t rowBytes, uint32_t count) const;

    // Locks the level, copies the rows in and unlocks it; false when it cannot be locked.
    static bool Upload(IDirect3DTexture8* texture, uint32_t level, const uint8_t* data, uint32_t rowBytes,
                       uint32_t count, DWORD flags, const char* function);

    uint8_t* bits = nullptr;
    uint32_t pitch = 0;
    uint32_t rows = 0;

private:
    IDirect3DSurface8* m_pSurface = nullptr;
};
