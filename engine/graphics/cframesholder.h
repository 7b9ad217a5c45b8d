#pragma once
// A sprite sheet: the texture, the rectangles of its frames and its named animations (a .dat
// file beside the texture, or one frame of the whole texture without one).

#include "engine/ecore/cvec2.h"
#include "engine/graphics/sheetfile.h"

#include <cstdint>

class CTexture;

class CFramesHolder
{
public:
    // A new sheet owned by the caller, or null. name is a bare data file name with or without
    // extension; the texture is loaded by it as given.
    static CFramesHolder* Create(const char* name);

    // Takes over frames (a zone block of frameCount rectangles) and the texture reference.
    CFramesHolder(CTexture* texture, uint32_t frameCount, FrameRect* frames);
    // An independent copy with one more reference to the same texture.
    CFramesHolder(const CFramesHolder& other);
    CFramesHolder& operator=(const CFramesHolder&) = delete;
    virtual ~CFramesHolder();

    // Takes over the record; false (the record freed) when the sheet holds 22 already.
    bool AddAnimation(AnimationRecord* record);
    // The first record of that name (case-sensitive, within the 16-byte field), null when none.
    const AnimationRecord* FindAnimation(const char* name) const;
    uint32_t GetAnimationCount() const { return m_uAnimationCount; }
    const AnimationRecord* GetAnimation(uint32_t i) const
    {
        return i < m_uAnimationCount ? m_pAnimations[i] : nullptr;
    }

    CTexture* GetTexture() const { return m_pTexture; }
    uint32_t GetFrameCount() const { return m_uFrameCount; }
    // Null beyond the frame count.
    const FrameRect* GetFrameRect(uint32_t frame) const
    {
        return frame < m_uFrameCount ? &m_pFrames[frame] : nullptr;
    }
    // The frame's corners as fractions of the texture's size; (0, 0) for a frame beyond the
    // count or a texture without size.
    void GetFrameUVMin(CVec2& out, uint32_t frame) const;
    void GetFrameUVMax(CVec2& out, uint32_t frame) const;

protected:
    CTexture* m_pTexture;
    FrameRect* m_pFrames;
    uint32_t m_uFrameCount;
    AnimationRecord* m_pAnimations[SHEET_MAX_ANIMATIONS];
    uint32_t m_uAnimationCount;
};
