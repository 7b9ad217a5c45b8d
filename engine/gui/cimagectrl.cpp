/*
 * Keeps a frame and a colour and pushes them, with the rectangle in pixels, into an owned sprite
 * on each update; rendering only draws that sprite. A frame or colour set in between therefore
 * shows after the next Update. Without a sprite the control still loads and updates but draws no
 * picture.
 */
#include "engine/gui/cimagectrl.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"

CImageCtrl::CImageCtrl(const char* name) : CCtrl(name), m_pSprite(nullptr), m_uColor(0xFFFFFFFFu), m_uFrame(0)
{
    m_uType = TYPE_IMAGE;
    SetFlag(FLAG_IGNORES_MOUSE);
}

CImageCtrl::~CImageCtrl()
{
    delete m_pSprite;
}

void CImageCtrl::SetFrame(uint32_t frame)
{
    m_uFrame = frame;
}

void CImageCtrl::SetColor(uint32_t color)
{
    m_uColor = color;
}

void CImageCtrl::SetFramesHolder(CFramesHolder* framesHolder)
{
    delete m_pSprite;
    m_pSprite = framesHolder ? NEW CSprite(framesHolder) : nullptr;
}

bool CImageCtrl::LoadImageRecord(CFile* file)
{
    if (Remaining(file) < RECORD_SIZE)
        return false;
    char sheet[NAME_SIZE];
    uint8_t spriteFlags = 0;
    uint32_t frame = 0, color = 0;
    // Read into locals first, so a failed read leaves the sprite, frame and colour as they were.
    if (!ReadName(file, sheet) || !ReadU8(file, spriteFlags) || !Skip(file, 3) || !ReadU32(file, frame) ||
        !ReadU32(file, color))
        return false;
    // An empty sheet name keeps the present sprite, which still takes the new flags.
    if (sheet[0])
        SetFramesHolder(CFramesHolder::Create(sheet));
    if (m_pSprite)
        m_pSprite->SetFlags(spriteFlags);
    m_uFrame = frame;
    m_uColor = color;
    return true;
}

bool CImageCtrl::Load_Bin(CFile* file)
{
    return CCtrl::Load_Bin(file) && LoadImageRecord(file);
}

bool CImageCtrl::Update(float dt)
{
    if (!m_pSprite)
        return false;
    CVec2 viewport, absolute;
    GetViewportPixels(viewport);
    GetAbsolutePosition(absolute);
    // Size and position are fractions of the viewport: a width of 0.25 on 800 pixels gives 200.
    m_pSprite->SetSize(CVec2(m_Size.x * viewport.x, m_Size.y * viewport.y));
    m_pSprite->SetPosition(CVec2(absolute.x * viewport.x, absolute.y * viewport.y));
    m_pSprite->SetFrame(m_uFrame);
    m_pSprite->SetColor(CColor(m_uColor));
    m_pSprite->Update(dt);
    return false;
}

void CImageCtrl::Render()
{
    if (!BeginRender())
        return;
    if (m_pSprite)
        m_pSprite->Render();
}
