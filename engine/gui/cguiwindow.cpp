/*
 * Loads a window's controls from a binary file, owns them in one ordered list and draws and
 * updates them from it. Load creates and fills the controls, and LinkParents then turns parent
 * names into pointers. Update finds the one control under the cursor, updates the visible ones in
 * list order and hands the name of the hovered control that acted to OnCommand. Since a control's
 * update may delete the window, m_pDeleted points to a flag on the stack of the running Update,
 * which the destructor sets.
 */
#include "engine/gui/cguiwindow.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/gui/c3dctrl.h"
#include "engine/gui/ccheckboxctrl.h"
#include "engine/gui/cdrag3dctrl.h"
#include "engine/gui/cdragbtnctrl.h"
#include "engine/gui/cimagebtnctrl.h"
#include "engine/gui/cimagectrl.h"
#include "engine/gui/csliderctrl.h"
#include "engine/gui/ctextbtnctrl.h"
#include "engine/gui/ctextctrl.h"

#include <cstring>

CGuiWindow::CGuiWindow(const char* fileName)
    : CCtrl(fileName), m_uControlCount(0), m_bActive(0), m_pDeleted(nullptr)
{
    m_uType = TYPE_WINDOW;
    Load(fileName);
}

CGuiWindow::~CGuiWindow()
{
    if (m_pDeleted)
        *m_pDeleted = true;
    for (uint32_t i = 0; i < m_uControlCount; i++)
        delete m_pControls[i];
    m_uControlCount = 0;
}

CCtrl* CGuiWindow::CreateControl(uint8_t type)
{
    switch (type)
    {
    case TYPE_IMAGE:
        return NEW CImageCtrl("");
    case TYPE_TEXT:
        return NEW CTextCtrl("");
    case TYPE_IMAGE_BUTTON:
        return NEW CImageBtnCtrl("");
    case TYPE_TEXT_BUTTON:
        return NEW CTextBtnCtrl("");
    case TYPE_CHECK_BOX:
        return NEW CCheckBoxCtrl("");
    case TYPE_SLIDER:
        return NEW CSliderCtrl("");
    case TYPE_DRAG_BUTTON:
        return NEW CDragBtnCtrl("");
    case TYPE_3D:
        return NEW C3DCtrl("");
    case TYPE_DRAG_3D:
        return NEW CDrag3DCtrl("");
    // TYPE_WINDOW, TYPE_CTRL and TYPE_DRAG end here as well, so a file that holds them is refused
    // like one with an unknown type.
    default:
        return nullptr;
    }
}

void CGuiWindow::Load(const char* fileName)
{
    const char* function = "CGuiWindow::CGuiWindow";
    CFile* file = CFileSystem::FindFile(fileName);
    if (!file || !file->Open())
    {
        CLog::Print("%s: failed to load file '%s'", function, fileName ? fileName : "");
        return;
    }
    uint8_t version = 0, count = 0;
    // The count is read only for versions 0 and 1, so a newer file is reported as unsupported even
    // when it ends after its first byte.
    if (!ReadU8(file, version) || (version <= 1 && !ReadU8(file, count)))
    {
        CLog::Print("%s: truncated file '%s'", function, fileName);
        file->Close();
        return;
    }
    if (version > 1)
    {
        CLog::Print("%s: unsupported file version: %i", function, int(version));
        file->Close();
        return;
    }
    for (uint32_t i = 0; i < count; i++)
    {
        uint8_t type = 0;
        if (!ReadU8(file, type))
        {
            CLog::Print("%s: truncated file '%s'", function, fileName);
            file->Close();
            return;
        }
        CCtrl* control = CreateControl(type);
        // Without a known type the length of the record is unknown too, so nothing behind it can
        // be found. As with the other early returns, the controls read so far stay in the window,
        // but unlinked.
        if (!control)
        {
            CLog::Print("%s: unknown control type: %i", function, int(type));
            file->Close();
            return;
        }
        if (!control->Load_Bin(file))
        {
            CLog::Print("%s: truncated record of control %u (type %i) in '%s'", function, i, int(type),
                        fileName);
            delete control;
            file->Close();
            return;
        }
        // Past the 254th the control is read and dropped.
        if (!AddControl(control, nullptr, true))
            delete control;
    }
    file->Close();
    // Linking waits for the last record, because a control may name a parent that comes later in
    // the file.
    LinkParents();
}

void CGuiWindow::LinkParents()
{
    for (uint32_t i = 0; i < m_uControlCount; i++)
    {
        // SetParent keeps the absolute position, so the positions in the file count as absolute
        // and become relative to the parent here.
        CCtrl* c = m_pControls[i];
        if (c->m_szParentName[0] == 0)
            continue;
        // A parent that is the control itself or one of its children is refused, as an
        // unknown one is: the control stays top-level.
        c->SetParent(FindControl(c->m_szParentName));
        // The name has served its purpose; clearing it makes a second call pass over this control.
        c->m_szParentName[0] = 0;
    }
}

void CGuiWindow::Render()
{
    if (m_uFlags & FLAG_HIDDEN)
        return;
    // The marks of the last render must go first, or BeginRender would turn each control away.
    ClearRenderedMarks();
    for (uint32_t i = 0; i < m_uControlCount; i++)
        if (!m_pControls[i]->IsFlagSet(FLAG_HIDDEN))
            m_pControls[i]->Render();
}

bool CGuiWindow::Update(float dt)
{
    if (!m_bActive || (m_uFlags & FLAG_HIDDEN))
        return false;
    CVec2 cursor;
    GetCursor(cursor);

    CCtrl* hovered = nullptr;
    uint32_t bestDepth = 0;
    for (uint32_t i = 0; i < m_uControlCount; i++)
    {
        CCtrl* c = m_pControls[i];
        // Disabled controls still take part, so they can be hovered and cover what lies below
        // them.
        if (c->IsFlagSet(FLAG_HIDDEN) || c->IsFlagSet(FLAG_IGNORES_MOUSE) || !c->HitTest(cursor))
            continue;
        const uint32_t depth = c->GetDepth();
        // The deepest control wins, and >= gives a tie to the later one in the list. Depths 0, 1,
        // 0 under the cursor pick the second control; 0, 0 pick the last.
        if (depth >= bestDepth)
        {
            hovered = c;
            bestDepth = depth;
        }
    }

    char command[NAME_SIZE];
    command[0] = 0;
    bool haveCommand = false;
    bool deleted = false;
    bool* const outer = m_pDeleted; // an update of this window further up the stack
    // The flag lives outside the window so that it can still be read after a deletion. A nested
    // update puts the outer pointer back when it ends, or passes the deletion on to it.
    m_pDeleted = &deleted;
    for (uint32_t i = 0; i < m_uControlCount; i++)
    {
        CCtrl* c = m_pControls[i];
        // The mark is set just before the control's own update, which may read it; controls
        // further down the list still carry the mark of the previous update at that moment.
        c->m_bHovered = c == hovered ? 1 : 0;
        if (c->IsFlagSet(FLAG_HIDDEN))
            continue;
        const bool acted = c->Update(dt);
        // Tested before c or a member is used again, since both may be gone by now.
        if (deleted)
        {
            if (outer)
                *outer = true;
            return false;
        }
        if (acted && c->m_bHovered)
        {
            // A copy is taken because the name belongs to a control that OnCommand may delete
            // along with the window.
            std::memcpy(command, c->m_szName, NAME_SIZE);
            haveCommand = true;
        }
    }
    m_pDeleted = outer;
    if (!haveCommand)
        return false;
    // Nothing of the window may be touched after this: game code may delete it.
    OnCommand(command);
    return true;
}

void CGuiWindow::OnCommand(const char*)
{
}

void CGuiWindow::OnActivate(bool)
{
}

CCtrl* CGuiWindow::FindControl(const char* name) const
{
    if (!name)
        return nullptr;
    for (uint32_t i = 0; i < m_uControlCount; i++)
        if (std::strcmp(m_pControls[i]->m_szName, name) == 0)
            return m_pControls[i];
    return nullptr;
}

// A given after overrides append, and one that is not in the list means the end; with neither, the
// control goes to the front. On success the window owns the control, on false it stays with the
// caller.
bool CGuiWindow::AddControl(CCtrl* control, CCtrl* after, bool append)
{
    if (!control || m_uControlCount >= MAX_CONTROLS)
        return false;
    uint32_t at = append ? m_uControlCount : 0;
    if (after)
    {
        at = m_uControlCount;
        for (uint32_t i = 0; i < m_uControlCount; i++)
            if (m_pControls[i] == after)
            {
                at = i + 1;
                break;
            }
    }
    // Shifting runs from the end down so that no entry is overwritten before it has moved:
    // inserting X after A in A, B, C moves C, then B, and gives A, X, B, C.
    for (uint32_t i = m_uControlCount; i > at; i--)
        m_pControls[i] = m_pControls[i - 1];
    m_pControls[at] = control;
    m_uControlCount++;
    return true;
}

// Takes the control out of the list without deleting it, so the destructor no longer frees it and
// ownership passes to the caller. Children keep their pointer to it as their parent.
void CGuiWindow::RemoveControl(CCtrl* control)
{
    for (uint32_t i = 0; i < m_uControlCount; i++)
        if (m_pControls[i] == control)
        {
            for (uint32_t j = i + 1; j < m_uControlCount; j++)
                m_pControls[j - 1] = m_pControls[j];
            m_uControlCount--;
            return;
        }
}

void CGuiWindow::SetActive(bool active)
{
    const uint8_t value = active ? 1 : 0;
    // OnActivate reports changes only; setting the same state again has no effect.
    if (value == m_bActive)
        return;
    m_bActive = value;
    OnActivate(active);
}

void CGuiWindow::ClearRenderedMarks()
{
    for (uint32_t i = 0; i < m_uControlCount; i++)
        m_pControls[i]->m_bRendered = 0;
}

// Lets one control be drawn again within the same window render; its parent keeps its mark and is
// not drawn a second time.
void CGuiWindow::ClearRenderedMark(CCtrl* control)
{
    for (uint32_t i = 0; i < m_uControlCount; i++)
        if (m_pControls[i] == control)
        {
            m_pControls[i]->m_bRendered = 0;
            return;
        }
}
