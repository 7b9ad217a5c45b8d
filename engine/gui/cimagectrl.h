#pragma once
// A picture: one frame of a sprite sheet stretched over the control's rectangle.

#include "engine/gui/cctrl.h"

#include <cstdint>

class CFramesHolder;
class CSprite;

class CImageCtrl : public virtual CCtrl
{
public:
    // Record bytes after the common header.
    static constexpr uint32_t RECORD_SIZE = 76;

    explicit CImageCtrl(const char* name);
    ~CImageCtrl() override;

    virtual void SetFrame(uint32_t frame);
    virtual void SetColor(uint32_t color);
    uint32_t GetFrame() const { return m_uFrame; }
    uint32_t GetColor() const { return m_uColor; }

    // The sheet (or null) goes to a new sprite owned by the control; the old sprite is deleted.
    void SetFramesHolder(CFramesHolder* framesHolder);
    CSprite* GetSprite() const { return m_pSprite; }

    void Render() override;
    bool Load_Bin(CFile* file) override;
    // Places the sprite on the rectangle; never reports activation.
    bool Update(float dt) override;

protected:
    // The image record after the header.
    bool LoadImageRecord(CFile* file);

    CSprite* m_pSprite;
    uint32_t m_uColor;
    uint32_t m_uFrame;
};
