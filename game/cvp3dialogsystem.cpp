/*
 * Plays chains of spoken lines in a window with text, voice and a portrait of the speaker. Start
 * shows one cue, Update waits for its voice or reading timer to end, and Next goes to the cue it
 * names or calls Stop, which tells the scripts. A non-null m_pCurrent marks a running dialog and
 * points into the cue table, so it must be cleared before the table is freed. The speaker belongs
 * to the current location and is only borrowed here.
 */
#include "game/cvp3dialogsystem.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cdirectionallight.h"
#include "engine/graphics/cheadcontroller.h"
#include "engine/graphics/cmaterial.h"
#include "engine/graphics/cmesh.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/corthocamera.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/cskeleton.h"
#include "engine/graphics/renderitem.h"
#include "engine/gui/ctextctrl.h"
#include "engine/sound/csound.h"
#include "engine/sound/csoundmanager.h"
#include "game/cactor.h"
#include "game/cgameapp.h"
#include "game/cscriptsystem.h"
#include "game/csvtext.h"
#include "game/portraitview.h"
#include "game/cvp3location.h"
#include "game/scriptevents.h"

#include <cmath>

namespace
{
const char* const WINDOW_FILE = "dialog_system.wnd";
const char* const CUES_FILE = "dialogs.csv";
const char* const VOICE_EXTENSION = ".ogg";
// Accepts null, which Stop relies on when a line has no speaker in the scene.
bool IsTalking(const CActor* actor)
{
    return actor && actor->GetState() == CActor::STATE_TALKING;
}
} // namespace

CVP3DialogSystem::CVP3DialogSystem()
    : CGuiWindow(WINDOW_FILE), m_uCueCount(0), m_pCurrent(nullptr), m_pVoice(nullptr), m_pSpeaker(nullptr),
      m_fHeadHeight(0.0f), m_bHeadHeight(0), m_fTimer(0.0f)
{
    m_pText = FindControlAs<CTextCtrl>("text");
    m_pOverlay = FindControl("overlay");
    LoadFromCSV(CUES_FILE);
}

CVP3DialogSystem::~CVP3DialogSystem()
{
    FreeCues();
}

void CVP3DialogSystem::FreeCues()
{
    // Cleared first, because it points to one of the cues about to be freed.
    m_pCurrent = nullptr;
    FreeDialogCues(m_Cues);
    m_uCueCount = 0;
}

// Replaces the whole table. The old cues are dropped before the file is read, so a failed load
// leaves no cues at all.
bool CVP3DialogSystem::LoadFromCSV(const char* fileName)
{
    static const char* const FUNC = "CVP3DialogSystem::LoadFromCSV";
    FreeCues();
    uint32_t size = 0;
    char* text = ReadCsvText(fileName, size);
    if (!text)
    {
        CLog::Print("%s: failed to find file: '%s'", FUNC, fileName ? fileName : "");
        return false;
    }
    const int stored = ReadDialogCues(text, size, fileName, m_Cues);
    ZONE_FREE(text);
    if (stored < 0)
        return false;
    m_uCueCount = uint32_t(stored);
    CLog::Print("%s: %i dialog cues loaded ok", FUNC, stored);
    return true;
}

void CVP3DialogSystem::SetIdle(CActor* actor)
{
    if (actor)
        actor->PlaySlot(CActor::SLOT_IDLE, false, true);
}

void CVP3DialogSystem::StopVoice()
{
    // While a scene unloads every sound has been released already (and at shutdown the sound
    // manager goes after the scenes): the voice is then only forgotten, never touched.
    if (m_pVoice && !CGameApp::IsTearingDown())
        m_pVoice->KillInstances();
    m_pVoice = nullptr;
}

// An unknown or null id returns before anything is changed, so a line already running goes on. For
// a known cue the old voice is stopped before m_pVoice is replaced, since afterwards nothing would
// refer to it.
void CVP3DialogSystem::Start(const char* cueId)
{
    if (CGameApp::IsTearingDown())
    {
        CLog::Print("%s: scene is being unloaded, dialog '%s' not started", "CVP3DialogSystem::Start",
                    cueId ? cueId : "");
        return;
    }
    DialogCue* cue = cueId ? m_Cues.Find(cueId) : nullptr;
    if (!cue)
        return;
    CVP3Location* location = CGameApp::GetCurrentLocation();
    CActor* speaker = location ? location->FindActor(cue->speaker) : nullptr;

    // A line still running gives way to the new one.
    StopVoice();
    // Only a different speaker is sent back to idle; the same one keeps talking without a break in
    // the animation.
    if (m_pSpeaker && m_pSpeaker != speaker && IsTalking(m_pSpeaker))
        SetIdle(m_pSpeaker);

    m_pCurrent = cue;
    if (m_pText)
    {
        m_pText->SetText(cue->text);
        m_pText->Update(0.0f);
    }

    m_fTimer = 0.0f;
    char voiceName[CFile::NAME_SIZE];
    // The comparison is strict to leave room for the terminating zero: an id of 5 characters needs
    // 5 + 4 + 1 = 10 bytes. A longer id is treated like a line without a voice.
    const bool nameFits = StrLen(cue->id) + StrLen(VOICE_EXTENSION) < CFile::NAME_SIZE;
    if (nameFits)
    {
        StrCopy(voiceName, cue->id);
        StrCat(voiceName, VOICE_EXTENSION);
    }
    CSoundManager* sounds = CGameApp::GetSoundManager();
    m_pVoice = nameFits && sounds ? sounds->GetSound(voiceName) : nullptr;
    // Without a voice the line stays for a time that grows with its length: 40 characters last 40
    // * READING_TIME.
    if (m_pVoice)
        m_pVoice->Play(1.0f, false, 0.0f, 0.0f);
    else
        m_fTimer = float(WStrLen(cue->text)) * READING_TIME;

    m_pSpeaker = speaker;
    // The head height is measured once per line and reused in each frame. The flag stays 0 when it
    // cannot be measured, and Render then leaves out the portrait.
    m_bHeadHeight = 0;
    if (m_pSpeaker)
    {
        if (!IsTalking(m_pSpeaker))
            m_pSpeaker->PlaySlot(CActor::SLOT_TALK, false, true);
        const CHeadController* head = m_pSpeaker->GetHeadController();
        if (head && ComputeHeadHeight(head->GetSkeleton(), head->GetBoneIndex(), m_fHeadHeight))
            m_bHeadHeight = 1;
    }
    SetActive(true);
}

// Both an empty next field and an id that is not in the table end the dialog.
void CVP3DialogSystem::Next()
{
    StopVoice();
    SetIdle(m_pSpeaker);
    DialogCue* next = m_pCurrent && m_pCurrent->next[0] ? m_Cues.Find(m_pCurrent->next) : nullptr;
    if (next)
        Start(next->id);
    else
        Stop();
}

// Does nothing when no dialog runs, so a second call raises no second event. All state is cleared
// before the script is called, because its handler may start another dialog, which clearing
// afterwards would wipe out.
void CVP3DialogSystem::Stop()
{
    if (!m_pCurrent)
        return;
    StopVoice();
    const char* id = m_pCurrent->id; // the table keeps it
    m_pCurrent = nullptr;
    if (IsTalking(m_pSpeaker))
        SetIdle(m_pSpeaker);
    m_pSpeaker = nullptr;
    m_bHeadHeight = 0;
    m_fTimer = 0.0f;
    SetActive(false);
    // Nothing reaches the scripts while a scene unloads or the game shuts down.
    if (CGameApp::IsTearingDown())
        return;
    ScriptValue value(id);
    CScriptSystem::CallEvent(SCRIPT_EVENT_STOP_DIALOG, &value, 1);
}

bool CVP3DialogSystem::Update(float dt)
{
    if (m_pCurrent)
    {
        bool ended;
        // A voiced line ends when no instance of the sound is playing any more, so the timer
        // matters only for lines without a voice.
        if (m_pVoice)
            ended = m_pVoice->GetPlayingCount() == 0;
        else
        {
            m_fTimer -= dt;
            ended = m_fTimer <= 0.0f;
        }
        if (ended)
        {
            const uint32_t changes = CGameApp::GetSceneChangeCount();
            Next();
            // The stop event may have switched the scene: the window waits for the next frame.
            if (CGameApp::GetSceneChangeCount() != changes)
                return false;
        }
    }
    return CGuiWindow::Update(dt);
}

void CVP3DialogSystem::OnCommand(const char* name)
{
    if (StrCompare(name, "screen") == 0)
    {
        if (m_pCurrent)
            Next();
    }
    else if (StrCompare(name, "close") == 0 && m_pCurrent)
    {
        // To the chain's last line, as if the dialog had run to its end; a chain that runs in
        // a cycle ends after as many steps as there are lines.
        for (uint32_t steps = 0; steps < m_uCueCount && m_pCurrent->next[0]; ++steps)
        {
            DialogCue* next = m_Cues.Find(m_pCurrent->next);
            if (!next)
                break;
            // With A, B and C chained, closing at A moves on to C, so the stop event carries C's
            // id. If the table holds only A and B pointing at each other, two steps lead back to A
            // and the loop ends.
            m_pCurrent = next;
        }
        Stop();
    }
}

void CVP3DialogSystem::Render()
{
    if (!CGuiWindow::IsActive())
        return;
    CGuiWindow::Render();
    if (m_pSpeaker && m_bHeadHeight)
        RenderPortrait();
}

// Draws the speaker's mesh into the overlay control's rectangle with a camera of its own, after
// the window has been drawn.
void CVP3DialogSystem::RenderPortrait()
{
    const CHeadController* head = m_pSpeaker->GetHeadController();
    CMeshInstance* instance = m_pSpeaker->GetMeshInstance();
    if (!head || !instance || !instance->GetMesh() || !m_pOverlay)
        return;
    CVec3 eye, target;
    if (!ComputePortraitView(head->GetSkeleton(), head->GetBoneIndex(), m_fHeadHeight,
                             instance->GetTransform(), eye, target))
        return;

    CVec2 from, size = *m_pOverlay->GetSize();
    m_pOverlay->GetAbsolutePosition(from);
    // The viewport is given in fractions of the screen, as the full one restored below runs from
    // (0, 0) to (1, 1).
    CRenderDevice::SetViewport(from, from + size);

    COrthoCamera camera;
    camera.SetPosition(eye);
    camera.SetTarget(target);
    camera.SetSize(CVec2(PORTRAIT_VIEW_SIZE, PORTRAIT_VIEW_SIZE));
    camera.SetDepthRange(CVec2(PORTRAIT_NEAR, PORTRAIT_FAR));
    camera.Update();
    CDirectionalLight light;
    light.SetColor(0x00FFFFFFu);
    // The light shines from the eye towards the target, so the side facing the camera is lit.
    light.SetDirection(target - eye);

    CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_VIEW, camera.GetViewMatrix());
    CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_PROJECTION, camera.GetProjectionMatrix());
    // Only the depth buffer is cleared: the window's picture stays, but depth left from earlier
    // drawing cannot hide the head.
    CRenderDevice::Clear(D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    RenderItem item(instance, &light, nullptr, nullptr, nullptr);
    const uint32_t subsets = instance->GetMesh()->GetSubsetCount();
    for (uint32_t i = 0; i < subsets; ++i)
    {
        CMaterial* material = instance->GetMaterial(i);
        // A subset without a material is left out, and the rest are still drawn.
        if (!material)
            continue;
        item.subset = i;
        material->Apply(item);
        instance->RenderSubsets(i, 1);
    }

    CRenderDevice::SetViewport(CVec2(0.0f, 0.0f), CVec2(1.0f, 1.0f));
    // The overlay is drawn once more so that it lies over the portrait; its mark from the window's
    // own pass has to be cleared first.
    ClearRenderedMark(m_pOverlay);
    m_pOverlay->Render();
}
