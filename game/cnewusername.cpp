/*
 * Edits a new player's name in m_Name. The keyboard path in Update and the button path in
 * OnCommand both end in Confirm, which trusts that its caller has just asked CanConfirm. A change
 * to m_Name must be followed by Refresh, since the text field and the OK button's state are
 * derived from it there.
 */
#include "game/cnewusername.h"

#include "engine/ecore/ckeyboard.h"
#include "engine/ecore/strutils.h"
#include "engine/gui/ctextctrl.h"
#include "game/cgameapp.h"
#include "game/cvp3localizer.h"
#include "game/gamesound.h"

CNewUserName::CNewUserName() : CGuiWindow("menu_new_user_name.wnd")
{
    m_Name[0] = 0;
}

bool CNewUserName::CanConfirm() const
{
    return m_Name[0] != 0 && !CGameApp::IsNameTaken(m_Name) &&
           CGameApp::CountPlayers() < CGameApp::GetMaxPlayers();
}

void CNewUserName::Refresh()
{
    if (CTextCtrl* field = FindControlAs<CTextCtrl>("user_name"))
    {
        // The free places show as underscores: "Bob" becomes "Bob" and nine of them, 12 units in
        // all before the terminator.
        WCHAR shown[MAX_NAME + 1];
        int n = 0;
        for (; m_Name[n]; n++)
            shown[n] = m_Name[n];
        for (; n < MAX_NAME; n++)
            shown[n] = u'_';
        shown[n] = 0;
        field->SetText(shown);
    }
    if (CCtrl* ok = FindControl("btn_ok"))
    {
        if (CanConfirm())
            ok->ClearFlag(FLAG_DISABLED);
        else
            ok->SetFlag(FLAG_DISABLED);
    }
}

void CNewUserName::Confirm()
{
    const uint32_t index = CGameApp::AddPlayer(m_Name);
    CGameApp::SetCurrentPlayer(index);
    SetActive(false);
}

bool CNewUserName::Update(float dt)
{
    if (!IsActive())
        return false;
    if (CKeyboard::IsKeyPressed(VK_RETURN) && CanConfirm())
    {
        Confirm();
        return false;
    }
    if (CKeyboard::IsKeyPressed(VK_ESCAPE))
    {
        SetActive(false);
        return false;
    }
    int length = WStrLen(m_Name);
    if (CKeyboard::IsKeyPressed(VK_BACK) && length > 0)
    {
        m_Name[--length] = 0;
        Refresh();
    }
    // Backspace, Enter and Escape arrive as characters too: only printable ones are typed.
    for (uint16_t ch = CKeyboard::GetChar(); ch; ch = CKeyboard::GetChar())
    {
        // A character that does not fit is skipped, but the loop goes on: stopping here would
        // leave the rest waiting to be read in a later frame.
        if (ch < 32 || length >= MAX_NAME)
            continue;
        m_Name[length++] = WCHAR(ch);
        m_Name[length] = 0;
        Refresh();
    }
    return CGuiWindow::Update(dt);
}

void CNewUserName::OnCommand(const char* name)
{
    PlayClickSound();
    // A disabled text button still reports its clicks: the name is checked again here.
    if (StrCompare(name, "btn_ok") == 0)
    {
        if (CanConfirm())
            Confirm();
    }
    else if (StrCompare(name, "btn_cancel") == 0)
        SetActive(false);
}

void CNewUserName::OnActivate(bool active)
{
    if (active)
    {
        // Must come before Refresh, so that the window opens with twelve underscores and OK
        // disabled.
        m_Name[0] = 0;
        // Nothing else reads the typed characters: drop what was typed before the window opened.
        while (CKeyboard::GetChar())
        {
        }
        if (CTextCtrl* prompt = FindControlAs<CTextCtrl>("$(TEXT)"))
            prompt->SetText(CVP3Localizer::Get("mb_text_new_user"));
        Refresh();
    }
    CGuiWindow::OnActivate(active);
}
