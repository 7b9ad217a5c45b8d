#pragma once
// A text box on the control's rectangle, in a font of the font cache.

#include "engine/gui/cctrl.h"
#include "platform/wintypes.h"

#include <cstdint>

class CFont;
class CTextRenderer;

class CTextCtrl : public virtual CCtrl
{
public:
    // Record bytes after the header without the text's 2n.
    static constexpr uint32_t RECORD_SIZE = 88;
    static constexpr uint32_t MAX_TEXT = 2048;

    explicit CTextCtrl(const char* name);
    ~CTextCtrl() override;

    // Null sets an empty text.
    void SetText(const WCHAR* text);
    const WCHAR* GetText() const;
    void SetColor(uint32_t color) { m_uColor = color; }
    uint32_t GetColor() const { return m_uColor; }
    // The cached font of that name; none for an empty name.
    void SetFont(const char* name);
    CFont* GetFont() const { return m_pFont; }
    CTextRenderer* GetTextRenderer() const { return m_pTextRenderer; }

    void Render() override;
    bool Load_Bin(CFile* file) override;
    bool Update(float dt) override;

protected:
    bool LoadTextRecord(CFile* file);

    CTextRenderer* m_pTextRenderer;
    CFont* m_pFont;
    uint32_t m_uColor;
};
