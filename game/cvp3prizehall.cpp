/*
 * Draws the trophy room and finds the trophy under the cursor. There is no separate list of owned
 * trophies: the alpha of each overlay sprite holds that, written by SetMask and ShowItem and read
 * back by GetMask. Init leaves every trophy hidden, so a mask has to be set after it. Update moves
 * the parts on, leaves the hall on the button or Escape, and ends with UpdateHover, which picks
 * the trophy whose name the tooltip shows.
 */
#include "game/cvp3prizehall.h"

#include "engine/ecore/ckeyboard.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cfilebasedtexture.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"
#include "engine/gui/cguiwindow.h"
#include "game/cgameapp.h"
#include "game/cgamecursor.h"
#include "game/coverlaysprite.h"
#include "game/ctooltip.h"
#include "game/cvp3localizer.h"
#include "game/gamesound.h"

#include <cstdio>

namespace
{
const char* const WINDOW_FILE = "hall.wnd";
const char* const SHEET = "hall.dat";
const float SHOWN_ALPHA = 0.25f; // a trophy fainter than this is not hovered
const float OWNED_ALPHA = 0.1f;  // a trophy above this counts as the player's
const uint8_t OPAQUE_TEXEL = 64; // mask bytes above this belong to the picture

uint32_t MaskBit(int trophy)
{
    // The order is reversed: with 17 trophies, trophy 0 is bit 16 (0x10000) and trophy 16 is bit
    // 0.
    return 1u << (TROPHY_COUNT - 1 - trophy);
}

CFramesHolder* CopyOf(const CFramesHolder* sheet)
{
    // Without a sheet the sprite still gets an empty holder of its own, so the hall opens with its
    // window and no pictures.
    return sheet ? NEW CFramesHolder(*sheet) : NEW CFramesHolder(nullptr, 0, nullptr);
}
} // namespace

CVP3PrizeHall::CVP3PrizeHall()
    : m_pBackground(nullptr), m_pTrophies{}, m_pTooltip(nullptr), m_pWindow(nullptr), m_iHovered(-1)
{
}

CVP3PrizeHall::~CVP3PrizeHall()
{
    Release();
}

void CVP3PrizeHall::Init()
{
    // Frees an earlier set first, so Init can be called again without leaking.
    Release();
    m_pWindow = NEW CGuiWindow(WINDOW_FILE);
    m_pWindow->SetActive(true);
    CFramesHolder* sheet = CFramesHolder::Create(SHEET);
    if (!sheet)
        CLog::Print("%s: can't load '%s'", "CVP3PrizeHall::Init", SHEET);
    m_pBackground = NEW CSprite(CopyOf(sheet));
    m_pBackground->SetFrame(0);
    m_pBackground->SetPosition(CVec2(0.0f, 0.0f));
    m_pBackground->SetSize(CVec2(1024.0f, 768.0f));
    for (int i = 0; i < TROPHY_COUNT; i++)
    {
        m_pTrophies[i] = NEW COverlaySprite(CopyOf(sheet), g_TrophyTable[i]);
        m_pTrophies[i]->SetAlpha(0.0f);
    }
    delete sheet;
    m_pTooltip = NEW CTooltip;
    // Needs the trophies and the tooltip, since it ends in UpdateHover, so it comes after all of
    // them are made.
    Update(0.0f);
}

void CVP3PrizeHall::Release()
{
    delete m_pTooltip;
    m_pTooltip = nullptr;
    for (COverlaySprite*& trophy : m_pTrophies)
    {
        delete trophy;
        trophy = nullptr;
    }
    delete m_pBackground;
    m_pBackground = nullptr;
    delete m_pWindow;
    m_pWindow = nullptr;
    m_iHovered = -1;
}

void CVP3PrizeHall::SetMask(uint32_t mask)
{
    // Writes every trophy, so bits that are not set hide trophies shown before. Before Init there
    // are no sprites and the mask is lost.
    for (int i = TROPHY_COUNT - 1; i >= 0; i--)
        if (m_pTrophies[i])
            m_pTrophies[i]->SetAlpha(mask & MaskBit(i) ? 1.0f : 0.0f);
}

uint32_t CVP3PrizeHall::GetMask() const
{
    uint32_t mask = 0;
    // Trophies 0 and 16 alone at full alpha give 0x10001.
    for (int i = 0; i < TROPHY_COUNT; i++)
        if (m_pTrophies[i] && m_pTrophies[i]->GetAlpha() > OWNED_ALPHA)
            mask |= MaskBit(i);
    return mask;
}

void CVP3PrizeHall::ShowItem(const char* name)
{
    if (!name)
        return;
    for (COverlaySprite* trophy : m_pTrophies)
        if (trophy && StrCompare(trophy->GetName(), name) == 0)
        {
            trophy->SetAlpha(1.0f);
            return;
        }
}

void CVP3PrizeHall::Update(float dt)
{
    // The window is null before Init and after Release, so this return also keeps the loops below
    // and UpdateHover, which do not test the trophies, off null pointers.
    if (!m_pWindow)
        return;
    if (m_pWindow->Update(dt))
    {
        // The update carries on with the trophies and the tooltip after this call, so leaving must
        // not release the hall on the spot.
        CGameApp::LeaveTrophyHall();
        PlayClickSound();
    }
    if (m_pBackground)
        m_pBackground->Update(dt);
    for (COverlaySprite* trophy : m_pTrophies)
        trophy->Update(dt);
    if (CKeyboard::IsKeyPressed(VK_ESCAPE))
        CGameApp::LeaveTrophyHall();
    UpdateHover();
}

void CVP3PrizeHall::UpdateHover()
{
    CGameCursor* cursor = CGameApp::GetCursor();
    // Without a cursor the point lies outside the room, which starts at (0, 0).
    const CVec2 point = cursor ? cursor->GetPosition() : CVec2(-1.0f, -1.0f);
    // All trophies share the sheet's texture: one mask for all.
    const uint8_t* mask = nullptr;
    uint32_t width = 0, height = 0;
    if (CFramesHolder* sheet = m_pTrophies[0]->GetFramesHolder())
        if (CFileBasedTexture* texture = dynamic_cast<CFileBasedTexture*>(sheet->GetTexture()))
        {
            mask = texture->GetAlphaMask();
            width = texture->GetWidth();
            height = texture->GetHeight();
        }

    m_iHovered = -1;
    // The last drawn lies on top.
    for (int i = TROPHY_COUNT - 1; i >= 0 && m_iHovered < 0; i--)
    {
        const COverlaySprite* trophy = m_pTrophies[i];
        if (trophy->GetVisibleAlpha() < SHOWN_ALPHA || !trophy->HitTest(point))
            continue;
        // Without a mask, as when the texture is not file-based, the sprite's hit test alone
        // decides.
        if (!mask)
        {
            m_iHovered = i;
            break;
        }
        // A texel outside the texture (the frame touching its edge) is transparent.
        CVec2 texel;
        trophy->GetTexelPosition(texel, point);
        const int32_t x = int32_t(texel.x), y = int32_t(texel.y);
        // The sign is tested on the floats because the cast cuts toward zero: -0.5 would become
        // texel 0 and pass as inside. The mask is stored row by row, one byte per texel, so at
        // width 1024 texel (5, 2) is byte 2 * 1024 + 5 = 2053.
        if (texel.x >= 0.0f && texel.y >= 0.0f && uint32_t(x) < width && uint32_t(y) < height &&
            mask[size_t(y) * width + size_t(x)] > OPAQUE_TEXEL)
            m_iHovered = i;
    }

    if (m_iHovered < 0)
    {
        m_pTooltip->Hide();
        return;
    }
    char key[64];
    // A trophy named "cup" would look up "th_cup"; a longer key is cut to 63 characters.
    std::snprintf(key, sizeof(key), "th_%s", m_pTrophies[m_iHovered]->GetName());
    m_pTooltip->Show(CVP3Localizer::Get(key), point);
}

void CVP3PrizeHall::Render()
{
    if (m_pBackground)
        m_pBackground->Render();
    // Drawn in table order, so later trophies cover earlier ones; the search in UpdateHover runs
    // backwards to match and both must change together.
    for (COverlaySprite* trophy : m_pTrophies)
        if (trophy)
            trophy->Render();
    if (m_pWindow)
        m_pWindow->Render();
    if (m_pTooltip)
        m_pTooltip->Render();
}
