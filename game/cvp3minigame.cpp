/*
 * Runs what mini-games share: the skip countdown, the win event and the win screen. Start resets
 * the state and ends with a zero-step call of the derived Update. UpdateSkipButton then advances
 * m_fElapsed, which GetClockFraction turns into the width that RenderClock draws. Win sets m_uWon,
 * which freezes that time and opens UpdateWinScreen and RenderWinScreen; the closing click leads
 * to Stop, which raises m_bFinished. The three sprites are owned here, while the button and the
 * window are only pointed at.
 */
#include "game/cvp3minigame.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/csprite.h"
#include "engine/gui/cguiwindow.h"
#include "engine/gui/cimagebtnctrl.h"
#include "game/cgameapp.h"
#include "game/cscriptsystem.h"
#include "game/scriptevents.h"

const char* const CVP3MiniGame::CLOCK_SHEET = "minigames_interface.dat";
const char* const CVP3MiniGame::WIN_SHEET = "minigame_win.dat";

namespace
{
// The clock bar's picture: a fixed left part, then the part that fills in 60 s.
const float CLOCK_START = 16.0f / 131.0f;
// At 30 s the drawn width is 16/131 + 50/131 = 66/131 of the picture; at the full 60 s it is
// 116/131.
const float CLOCK_SPAN = 100.0f / 131.0f;
const CVec2 BANNER_OFFSET(117.0f, 141.0f);
const CVec2 SPARKLE_SIZE(641.0f, 458.0f);
const float WIN_FPS = 15.0f;
const CVec2 SCREEN_PIXELS(1024.0f, 768.0f);

// Multiplies by component, turning screen fractions into pixels: (0.5, 0.25) by (1024, 768) gives
// (512, 192).
CVec2 Scaled(const CVec2& a, const CVec2& b)
{
    return CVec2(a.x * b.x, a.y * b.y);
}

// A sprite on its own copy of the sheet showing the frame, sized to it.
CSprite* NewFrameSprite(const CFramesHolder& sheet, uint32_t frame)
{
    CSprite* sprite = NEW CSprite(NEW CFramesHolder(sheet));
    sprite->SetFrame(frame);
    // The frame is read back from the sprite, so the size fits the frame it really holds; a frame
    // without a rectangle gives a zero size.
    const FrameRect* r = sheet.GetFrameRect(sprite->GetFrame());
    sprite->SetSize(r ? CVec2(float(r->width), float(r->height)) : CVec2(0.0f, 0.0f));
    return sprite;
}
} // namespace

CVP3MiniGame::CVP3MiniGame()
    : CCtrl("mini_game"), m_fElapsed(0.0f), m_pSkipButton(nullptr), m_pClockBar(nullptr), m_pWindow(nullptr),
      m_bFinished(0), m_uWon(0), m_pBanner1(nullptr), m_pBanner2(nullptr), m_bArmed(0)
{
    m_Position = CVec2(0.0f, 0.0f);
    m_Size = CVec2(0.0f, 0.0f);
}

CVP3MiniGame::~CVP3MiniGame()
{
    DeleteSprites();
}

void CVP3MiniGame::DeleteSprites()
{
    delete m_pClockBar;
    delete m_pBanner1;
    delete m_pBanner2;
    // Stop and the destructor both come here, so without the nulls the second call would delete
    // the same sprites again.
    m_pClockBar = m_pBanner1 = m_pBanner2 = nullptr;
}

void CVP3MiniGame::SetParent(CCtrl* control)
{
    CCtrl::SetParent(control);
    m_Position = CVec2(0.0f, 0.0f);
    m_Size = control ? *control->GetSize() : CVec2(0.0f, 0.0f);
}

void CVP3MiniGame::DetachFromWindow()
{
    if (m_pWindow)
        m_pWindow->RemoveControl(this);
    m_pWindow = nullptr;
    m_pSkipButton = nullptr;
    // The base version is called directly, so the size stays; this class's own SetParent(nullptr)
    // would zero it.
    CCtrl::SetParent(nullptr);
}

void CVP3MiniGame::SetSkipButton(CImageBtnCtrl* button)
{
    m_pSkipButton = button;
    // The bar's frame, place and size come from the button, so the old bar goes even when the new
    // button is null.
    delete m_pClockBar;
    m_pClockBar = nullptr;
    if (!button)
        return;
    // A missing sheet gives no clock bar.
    CFramesHolder* sheet = CFramesHolder::Create(CLOCK_SHEET);
    if (!sheet)
        return;
    m_pClockBar = NEW CSprite(sheet);
    m_pClockBar->SetFrame(button->GetPressedFrame() + 1);
    CVec2 viewport, position;
    CRenderDevice::GetViewportSize(viewport);
    button->GetAbsolutePosition(position);
    m_pClockBar->SetPosition(Scaled(position, viewport));
    m_pClockBar->SetSize(Scaled(*button->GetSize(), viewport));
}

void CVP3MiniGame::Start()
{
    m_fElapsed = 0.0f;
    m_bFinished = 0;
    delete m_pBanner1;
    delete m_pBanner2;
    m_pBanner1 = m_pBanner2 = nullptr;
    // A missing sheet gives no banners; the win screen still waits for its click.
    if (CFramesHolder* sheet = CFramesHolder::Create(WIN_SHEET))
    {
        m_pBanner1 = NewFrameSprite(*sheet, 0);
        m_pBanner2 = NewFrameSprite(*sheet, 1);
        m_pBanner2->SetSize(SPARKLE_SIZE);
        m_pBanner2->SetFlags(CBaseSprite::FLAG_ADDITIVE);
        // Each banner holds its own copy of the sheet, so the original can go.
        delete sheet;
    }
    m_uWon = 0;
    m_bArmed = 0;
    // Must stay last: the derived Update runs here and has to find the flags and banners already
    // reset.
    Update(0.0f);
}

void CVP3MiniGame::Stop()
{
    // m_uWon is left alone, so after Stop IsWon still tells a win from another ending.
    m_bFinished = 1;
    DeleteSprites();
}

bool CVP3MiniGame::UpdateSkipButton(float dt)
{
    if (!m_uWon)
        m_fElapsed += dt;
    if (!m_pSkipButton)
        return false;
    CVec2 position;
    m_pSkipButton->GetAbsolutePosition(position);
    if (m_pClockBar)
        m_pClockBar->SetPosition(Scaled(position, SCREEN_PIXELS));
    if (m_fElapsed >= SKIP_TIME)
    {
        // The clamp keeps the clock fraction from passing 116/131.
        m_fElapsed = SKIP_TIME;
        m_pSkipButton->ClearFlag(FLAG_DISABLED);
    }
    else
        m_pSkipButton->SetFlag(FLAG_DISABLED);
    if (m_pClockBar)
        m_pClockBar->Update(dt);
    // Comes after the flag change, so the state read below follows an update that already saw the
    // lock or unlock.
    m_pSkipButton->Update(0.0f);
    return m_pSkipButton->GetState() == CImageBtnCtrl::STATE_PRESSED;
}

float CVP3MiniGame::GetClockFraction() const
{
    return CLOCK_START + CLOCK_SPAN * m_fElapsed / SKIP_TIME;
}

void CVP3MiniGame::RenderClock()
{
    if (m_pClockBar && m_pSkipButton && m_pSkipButton->GetState() == CImageBtnCtrl::STATE_DISABLED)
        m_pClockBar->RenderPart(CVec2(GetClockFraction(), 1.0f));
}

bool CVP3MiniGame::Win()
{
    const uint32_t changes = CGameApp::GetSceneChangeCount();
    CScriptSystem::Call(SCRIPT_EVENT_MINI_GAME_WIN, nullptr, 0);
    // The handler may have switched the scene, whose unload stopped this mini-game.
    if (CGameApp::GetSceneChangeCount() != changes || m_bFinished)
        return false;
    m_uWon = 1;
    if (m_pBanner2)
        m_pBanner2->PlayAnimation("win", WIN_FPS, false);
    return true;
}

void CVP3MiniGame::UpdateWinScreen(float dt)
{
    if (m_uWon != 1)
        return;
    CVec2 position;
    GetAbsolutePosition(position);
    const CVec2 p = Scaled(position, SCREEN_PIXELS);
    if (m_pBanner1)
    {
        m_pBanner1->SetPosition(p + BANNER_OFFSET);
        m_pBanner1->Update(dt);
    }
    if (m_pBanner2)
    {
        m_pBanner2->SetPosition(p);
        m_pBanner2->Update(dt);
    }
    // Until a press is seen here the release is not looked at, so letting go of the click that won
    // the game cannot close the screen.
    if (!m_bArmed)
    {
        if (CMouse::HasEvent(EVENT_LEFT_PRESS))
        {
            CMouse::ConsumeEvent(EVENT_LEFT_PRESS);
            m_bArmed = 1;
        }
        return;
    }
    if (CMouse::HasEvent(EVENT_LEFT_RELEASE))
    {
        CMouse::ConsumeEvent(EVENT_LEFT_RELEASE);
        Stop();
    }
}

void CVP3MiniGame::RenderWinScreen()
{
    if (m_uWon != 1)
        return;
    if (m_pBanner1)
        m_pBanner1->Render();
    if (m_pBanner2)
        m_pBanner2->Render();
}
