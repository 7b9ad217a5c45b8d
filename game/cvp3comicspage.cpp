#include "game/cvp3comicspage.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/gui/cguiwindow.h"
#include "engine/gui/cimagebtnctrl.h"
#include "game/cgameapp.h"
#include "game/coverlaysprite.h"
#include "game/cscriptsystem.h"
#include "game/scriptevents.h"

#include <cstdio>

const char* const CVP3ComicsPage::PAGE_WINDOW = "com_gui.wnd";

CVP3ComicsPage::CVP3ComicsPage(const char* name, const OverlaySpriteDesc* layout, uint32_t count)
    : CVP3Location(name), m_pLayout(layout), m_uRecordCount(count), m_fStepTimer(0.0f)
{
}

CVP3ComicsPage::~CVP3ComicsPage()
{
    CVP3ComicsPage::Unload();
}

bool CVP3ComicsPage::Load()
{
    static const char* const FUNC = "CVP3ComicsPage::Load";
    char fileName[NAME_SIZE + 8];
    std::snprintf(fileName, sizeof(fileName), "%s.lua", m_szName);
    const uint32_t changes = CGameApp::GetSceneChangeCount();
    CScriptSystem::AddScriptFile(fileName);
    if (CGameApp::GetSceneChangeCount() != changes)
        return false; // the script's own lines switched the scene, which unloaded this page
    std::snprintf(fileName, sizeof(fileName), "%s.dat", m_szName);
    // Every record shows a frame of the sheet: without it the page has no pictures.
    CFramesHolder* sheet = CFramesHolder::Create(fileName);
    if (!sheet)
        CLog::Print("%s: failed to load sheet '%s' of page '%s'", FUNC, fileName, m_szName);
    for (uint32_t i = 0; sheet && i < m_uRecordCount && i < uint32_t(MAX_OVERLAY_SPRITES); ++i)
        m_pOverlaySprites[i] = NEW COverlaySprite(NEW CFramesHolder(*sheet), m_pLayout[i]);
    delete sheet;

    delete m_pSceneWnd;
    m_pSceneWnd = NEW CGuiWindow(PAGE_WINDOW);
    m_pSceneWnd->SetActive(true);
    return true;
}

void CVP3ComicsPage::Unload()
{
    CVP3Location::Unload();
}

void CVP3ComicsPage::Start()
{
    m_uMode = MODE_SCENE; // the page has no fade or mini-game windows to switch
    if (!RaiseEvent(SCRIPT_EVENT_START, nullptr, 0))
        return;
    m_fStepTimer = FIRST_STEP_DELAY;
}

void CVP3ComicsPage::Update(float dt)
{
    m_fStepTimer -= dt;
    if (m_fStepTimer <= 0.0f)
    {
        char name[CScriptSystem::EVENT_NAME_SIZE];
        float next = 0.0f;
        const uint32_t changes = CGameApp::GetSceneChangeCount();
        // Without a number back the timer stays, and the step is asked for again next frame.
        if (CScriptSystem::MakeEventName(name, sizeof(name), SCRIPT_EVENT_NEXT_STEP) &&
            CScriptSystem::CallNumber(name, next))
        {
            if (CGameApp::GetSceneChangeCount() != changes)
                return; // the step started the next scene: this page is unloaded
            m_fStepTimer = next;
        }
        else if (CGameApp::GetSceneChangeCount() != changes)
            return;
    }

    for (COverlaySprite* sprite : m_pOverlaySprites)
        if (sprite)
            sprite->Update(dt);

    if (m_pSceneWnd && m_pSceneWnd->Update(dt))
    {
        auto* next = m_pSceneWnd->FindControlAs<CImageBtnCtrl>("next");
        if (next && next->GetState() == CImageBtnCtrl::STATE_PRESSED &&
            !RaiseEvent(SCRIPT_EVENT_SKIP_ALL, nullptr, 0))
            return;
    }
    else if (CMouse::HasEvent(CCtrl::EVENT_LEFT_PRESS))
    {
        CMouse::ConsumeEvent(CCtrl::EVENT_LEFT_PRESS);
        m_fStepTimer = 0.0f; // the next step comes in the next frame
    }
    UpdateCursor(dt);
}

void CVP3ComicsPage::Render()
{
    QueueOverlaySprites();
    CRenderQueue::RenderObjects();
    if (m_pSceneWnd)
        m_pSceneWnd->Render();
}
