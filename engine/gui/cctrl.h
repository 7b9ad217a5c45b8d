#pragma once
// The base of every GUI control: a rectangle in fractions of the render target, relative to an
// optional parent, a type, flags and a name; a window draws and updates its controls through it.

#include "engine/ecore/cvec2.h"
#include "platform/wintypes.h"

#include <cstdint>

class CFile;
class CGuiWindow;

class CCtrl
{
public:
    static constexpr int NAME_SIZE = 64;
    // The common header of a control record in a .wnd file.
    static constexpr uint32_t HEADER_SIZE = 144;

    enum
    {
        TYPE_CTRL = 0,
        TYPE_WINDOW = 1,
        TYPE_IMAGE = 2,
        TYPE_TEXT = 3,
        TYPE_IMAGE_BUTTON = 4,
        TYPE_TEXT_BUTTON = 5,
        TYPE_CHECK_BOX = 6,
        TYPE_SLIDER = 7,
        TYPE_DRAG_BUTTON = 8,
        TYPE_3D = 9,
        TYPE_DRAG_3D = 10,
        TYPE_DRAG = 11,
    };
    enum
    {
        FLAG_HIDDEN = 1,
        FLAG_DISABLED = 2,
        FLAG_IGNORES_MOUSE = 4,
    };
    // Mouse events of the left button.
    static constexpr uint8_t EVENT_LEFT_PRESS = 0x80;
    static constexpr uint8_t EVENT_LEFT_RELEASE = 0x00;

    explicit CCtrl(const char* name);
    virtual ~CCtrl();
    CCtrl(const CCtrl&) = delete;
    CCtrl& operator=(const CCtrl&) = delete;

    virtual void Render() = 0;
    // Reads the record; false when the file ends inside it.
    virtual bool Load_Bin(CFile* file);
    // True when the control was activated in this update.
    virtual bool Update(float dt) = 0;

    const char* GetName() const { return m_szName; }
    const char* GetParentName() const { return m_szParentName; }
    CCtrl* GetParent() const { return m_pParent; }
    uint8_t GetType() const { return m_uType; }
    const CVec2& GetPosition() const { return m_Position; }
    void SetPosition(const CVec2& position) { m_Position = position; }
    CVec2* GetSize() { return &m_Size; }
    const CVec2* GetSize() const { return &m_Size; }
    void SetSize(const CVec2& size) { m_Size = size; }
    uint32_t GetDepth() const;
    void GetAbsolutePosition(CVec2& out) const;
    void SetAbsolutePosition(const CVec2& point);
    // Keeps the absolute position. A parent that is this control or one of its descendants is
    // refused (false, nothing changes): a cycle would make every walk up the parents endless.
    bool SetParent(CCtrl* parent);
    // Right and bottom edges outside.
    bool HitTest(const CVec2& point) const;

    void SetFlag(uint8_t mask) { m_uFlags = uint8_t(m_uFlags | mask); }
    void ClearFlag(uint8_t mask) { m_uFlags = uint8_t(m_uFlags & ~mask); }
    // Hidden and disabled are inherited from the ancestors; ignoring the mouse is the control's
    // own; any other mask is false.
    bool IsFlagSet(uint8_t mask) const;
    uint8_t GetFlags() const { return m_uFlags; }

    bool IsRendered() const { return m_bRendered != 0; }
    bool IsHovered() const { return m_bHovered != 0; }

    // The mouse in fractions of the render target (0 without a render target).
    static void GetCursor(CVec2& out);
    // The viewport size in pixels, by which fractions become sprite pixels.
    static void GetViewportPixels(CVec2& out);

protected:
    // The render prologue of every control: false when it was drawn already in this window
    // render; else the parent is drawn first and the control marked.
    bool BeginRender();

    // Field readers of records; each fails when the file has fewer bytes left.
    static uint32_t Remaining(CFile* file);
    static bool ReadU8(CFile* file, uint8_t& out);
    static bool ReadU32(CFile* file, uint32_t& out);
    static bool ReadF32(CFile* file, float& out);
    static bool ReadVec2(CFile* file, CVec2& out);
    // A 64-byte NUL-padded name, terminated at byte 63 whatever the file holds.
    static bool ReadName(CFile* file, char out[NAME_SIZE]);
    static bool Skip(CFile* file, uint32_t n);
    // n UTF-16 units of which at most capacity - 1 are kept, up to the first zero unit; the
    // rest is skipped. out is always terminated.
    static bool ReadText(CFile* file, uint32_t n, WCHAR* out, uint32_t capacity);

    CVec2 m_Position;
    CVec2 m_Size;
    uint8_t m_uType;
    uint8_t m_uFlags;
    uint8_t m_bRendered;
    uint8_t m_bHovered;
    CCtrl* m_pParent;
    char m_szName[NAME_SIZE];
    char m_szParentName[NAME_SIZE];

    friend class CGuiWindow;
};
