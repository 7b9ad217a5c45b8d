/*
 * Gives the controls their shared ground: a rectangle, a chain of parents, inherited flags, the
 * draw-once prologue and bounded reading of records. Positions are stored relative to the parent
 * and summed up the chain on demand, while sizes are fractions of the target that no parent
 * scales. The record readers compare against Remaining before they read, so a file that ends early
 * comes back as false. CGuiWindow writes the hover mark and clears the rendered mark that
 * BeginRender sets.
 */
#include "engine/gui/cctrl.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/cmouse.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/crenderdevice.h"

#include <cstring>

CCtrl::CCtrl(const char* name)
    : m_Position(0.0f, 0.0f), m_Size(1.0f, 1.0f), m_uType(TYPE_CTRL), m_uFlags(0), m_bRendered(0),
      m_bHovered(0), m_pParent(nullptr)
{
    StrCopyN(m_szName, name ? name : "", NAME_SIZE);
    m_szParentName[0] = 0;
}

CCtrl::~CCtrl() = default;

bool CCtrl::Load_Bin(CFile* file)
{
    if (!file || Remaining(file) < HEADER_SIZE)
        return false;
    // The && chain fixes the order of the fields in the file and stops at the first failure; 64 +
    // 64 + 8 + 8 bytes make up HEADER_SIZE.
    return ReadName(file, m_szName) && ReadName(file, m_szParentName) && ReadVec2(file, m_Position) &&
           ReadVec2(file, m_Size);
}

uint32_t CCtrl::GetDepth() const
{
    uint32_t depth = 0;
    for (const CCtrl* p = m_pParent; p; p = p->m_pParent)
        depth++;
    return depth;
}

void CCtrl::GetAbsolutePosition(CVec2& out) const
{
    out = m_Position;
    for (const CCtrl* p = m_pParent; p; p = p->m_pParent)
        out += p->m_Position;
}

void CCtrl::SetAbsolutePosition(const CVec2& point)
{
    m_Position = point;
    if (m_pParent)
    {
        CVec2 parent;
        m_pParent->GetAbsolutePosition(parent);
        // With the parent at 0.3, a point at 0.5 is stored as 0.2.
        m_Position -= parent;
    }
}

bool CCtrl::SetParent(CCtrl* parent)
{
    for (const CCtrl* p = parent; p; p = p->m_pParent)
        if (p == this)
            return false;
    // The absolute position must be taken while the old parent is still linked and applied after
    // the new one is, or the control would jump on screen.
    CVec2 absolute;
    GetAbsolutePosition(absolute);
    m_pParent = parent;
    SetAbsolutePosition(absolute);
    return true;
}

bool CCtrl::HitTest(const CVec2& point) const
{
    CVec2 a;
    GetAbsolutePosition(a);
    return a.x <= point.x && point.x < a.x + m_Size.x && a.y <= point.y && point.y < a.y + m_Size.y;
}

bool CCtrl::IsFlagSet(uint8_t mask) const
{
    // The mask is compared as a whole, so a combination such as FLAG_HIDDEN | FLAG_DISABLED gives
    // false even when both are set.
    if (mask == FLAG_IGNORES_MOUSE)
        return (m_uFlags & FLAG_IGNORES_MOUSE) != 0;
    if (mask != FLAG_HIDDEN && mask != FLAG_DISABLED)
        return false;
    for (const CCtrl* c = this; c; c = c->m_pParent)
        if (c->m_uFlags & mask)
            return true;
    return false;
}

void CCtrl::GetCursor(CVec2& out)
{
    uint32_t w = 0, h = 0;
    CRenderDevice::GetRenderTargetSize(w, h);
    out.x = w ? float(CMouse::GetX()) / float(w) : 0.0f;
    out.y = h ? float(CMouse::GetY()) / float(h) : 0.0f;
}

void CCtrl::GetViewportPixels(CVec2& out)
{
    CRenderDevice::GetViewportSize(out);
}

bool CCtrl::BeginRender()
{
    if (m_bRendered)
        return false;
    // Drawing the parent first puts the child on top of it. The mark then makes the parent's own
    // turn in the window's loop do nothing.
    if (m_pParent)
        m_pParent->Render();
    m_bRendered = 1;
    return true;
}

uint32_t CCtrl::Remaining(CFile* file)
{
    const int32_t size = file->GetSize();
    const uint32_t pos = file->GetPosition();
    // A size of zero or less and a position at or past the end both count as nothing left, so the
    // subtraction cannot wrap.
    return size > 0 && uint32_t(size) > pos ? uint32_t(size) - pos : 0;
}

bool CCtrl::ReadU8(CFile* file, uint8_t& out)
{
    return Remaining(file) >= 1 && file->Read(&out, 1);
}

bool CCtrl::ReadU32(CFile* file, uint32_t& out)
{
    uint8_t b[4];
    if (Remaining(file) < 4 || !file->Read(b, 4))
        return false;
    // Built byte by byte, lowest first, so the result does not depend on the host's byte order: 01
    // 02 00 00 gives 513.
    out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool CCtrl::ReadF32(CFile* file, float& out)
{
    uint32_t bits;
    if (!ReadU32(file, bits))
        return false;
    std::memcpy(&out, &bits, 4);
    return true;
}

bool CCtrl::ReadVec2(CFile* file, CVec2& out)
{
    return ReadF32(file, out.x) && ReadF32(file, out.y);
}

bool CCtrl::ReadName(CFile* file, char out[NAME_SIZE])
{
    if (Remaining(file) < uint32_t(NAME_SIZE) || !file->Read(out, NAME_SIZE))
    {
        // Emptied on failure, so that the caller is not left with an unterminated name.
        out[0] = 0;
        return false;
    }
    out[NAME_SIZE - 1] = 0;
    return true;
}

bool CCtrl::Skip(CFile* file, uint32_t n)
{
    if (Remaining(file) < n)
        return false;
    return n == 0 || file->Seek(file->GetPosition() + n);
}

bool CCtrl::ReadText(CFile* file, uint32_t n, WCHAR* out, uint32_t capacity)
{
    out[0] = 0;
    if (uint64_t(Remaining(file)) < uint64_t(n) * 2)
        return false;
    // One unit is kept free for the terminator: 5 units into a capacity of 4 keep 3 and skip 4
    // bytes.
    const uint32_t kept = n < capacity - 1 ? n : capacity - 1;
    uint32_t length = kept;
    for (uint32_t i = 0; i < kept; i++)
    {
        uint8_t b[2];
        if (!file->Read(b, 2))
            return false;
        out[i] = WCHAR(b[0] | b[1] << 8);
        // length == kept means that no zero unit was found yet, so the first one decides. The loop
        // reads on regardless, because the file must end up behind all n units.
        if (out[i] == 0 && length == kept)
            length = i;
    }
    out[length] = 0;
    return Skip(file, (n - kept) * 2);
}
