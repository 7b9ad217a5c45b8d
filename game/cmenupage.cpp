/*
 * Drives the storm and the activation report that the menu pages share. The lightning timer counts
 * down through zero to -1.1 and then starts over with a new bolt; LightningColor turns its
 * negative part into brightness for the bolt and the sky. Update clears the stored name before the
 * window's update, during which OnCommand may store a new one, so a name lasts until the next
 * update or activation change.
 */
#include "game/cmenupage.h"

#include "engine/ecore/crandom.h"
#include "engine/ecore/mathutils.h"
#include "engine/ecore/strutils.h"
#include "engine/gui/cimagectrl.h"
#include "engine/gui/ctextctrl.h"
#include "game/cgameapp.h"
#include "game/cvp3localizer.h"
#include "game/gamesound.h"

#include <cstdio>

namespace
{
// Thunder falls on the bolt's peak at -0.4. The lit sky runs 0.1 s behind, so its flash ends at
// -1.1 and not at -1.0; restarting sooner would cut it off.
const float kThunderTime = -0.4f;
const float kNextLightningTime = -1.1f;

uint32_t Grey(float a)
{
    const uint32_t b = ClampByte(int(a));
    return b << 24 | b << 16 | b << 8 | b;
}
} // namespace

const CPlayerInfo* GetMenuPlayer()
{
    const CPlayerInfo* player = CGameApp::GetCurrentPlayer();
    return player && !player->IsEmpty() ? player : nullptr;
}

void ExpandPlayerName(WCHAR* out, uint32_t capacity, const WCHAR* text)
{
    if (!out || capacity == 0)
        return;
    static const WCHAR kMarker[] = u"$(PLAYER_NAME)";
    const int markerLength = WStrLen(kMarker);
    const CPlayerInfo* player = CGameApp::GetCurrentPlayer();
    const WCHAR* name = player ? player->GetName() : nullptr;
    uint32_t n = 0;
    for (const WCHAR* p = text; p && *p && n + 1 < capacity;)
    {
        bool marker = true;
        // The text's terminator matches no marker character, so the comparison never reads past
        // the end.
        for (int i = 0; i < markerLength && marker; i++)
            marker = p[i] == kMarker[i];
        if (!marker)
        {
            out[n++] = *p++;
            continue;
        }
        // A name that does not fit is cut, with one unit kept for the terminator. It is not
        // searched for markers itself.
        for (const WCHAR* q = name; q && *q && n + 1 < capacity; q++)
            out[n++] = *q;
        p += markerLength;
    }
    out[n] = 0;
}

CMenuPage::CMenuPage(const char* fileName)
    : CGuiWindow(fileName), m_pBackgroundLit(nullptr), m_pLightning(nullptr), m_fLightningTimer(0.0f),
      m_bDoubleFlash(0)
{
    m_szLastActivated[0] = 0;
    m_pBackgroundLit = FindControlAs<CImageCtrl>("background_l");
    StartLightning();
}

// The first flash of a double peaks at -0.1 and is dark again at -0.3; from there both kinds rise
// to 255 at -0.4 and fade until -1.0. At -0.7 the fade gives (1 - 0.3 / 0.6) * 255, about 127.
// Outside the flashes the result is 0.
uint32_t CMenuPage::LightningColor(float t, bool doubleFlash)
{
    if (doubleFlash && t >= -0.1f)
        return Grey(t > 0.0f ? 0.0f : t / -0.1f * 255.0f);
    if (doubleFlash && t >= -0.3f)
        return Grey((1.0f - (t + 0.1f) / -0.2f) * 255.0f);
    if (t >= -0.4f && (doubleFlash ? t < -0.3f : t <= -0.3f))
        return Grey((t + 0.3f) / -0.1f * 255.0f);
    if (t >= -1.0f && t < -0.4f)
        return Grey((1.0f - (t + 0.4f) / -0.6f) * 255.0f);
    return 0;
}

void CMenuPage::StartLightning()
{
    char name[NAME_SIZE];
    std::snprintf(name, sizeof(name), "lightning_%i", int(CRandom::GetInt(4)) + 1);
    m_pLightning = FindControlAs<CImageCtrl>(name);
    if (m_pLightning)
        m_pLightning->SetColor(0);
    // For random numbers from 0 to 1 this waits 3 to 5 seconds, and one flash in four is double.
    m_fLightningTimer = 3.0f + 2.0f * CRandom::GetFloat();
    m_bDoubleFlash = CRandom::GetFloat() < 0.25f ? 1 : 0;
}

void CMenuPage::UpdateLightning(float dt)
{
    const float before = m_fLightningTimer;
    m_fLightningTimer -= dt;
    const bool doubleFlash = m_bDoubleFlash != 0;
    if (m_pLightning)
        m_pLightning->SetColor(LightningColor(m_fLightningTimer, doubleFlash));
    // Testing both ends of the step plays the thunder once, however long dt is: -0.39 to -0.41
    // triggers it, and the next step already starts below.
    if (m_fLightningTimer <= kThunderTime && before > kThunderTime)
        PlayGameSound("thunder.wav", 1.0f, false);
    // The sky lights up a tenth of a second after the bolt.
    if (m_pBackgroundLit)
        m_pBackgroundLit->SetColor((LightningColor(m_fLightningTimer + 0.1f, doubleFlash) & 0xFF000000u) |
                                   0x00FFFFFFu);
    if (m_fLightningTimer < kNextLightningTime)
        StartLightning();
}

bool CMenuPage::Update(float dt)
{
    m_szLastActivated[0] = 0;
    if (!IsActive())
        return false;
    UpdateLightning(dt);
    return CGuiWindow::Update(dt);
}

void CMenuPage::StoreActivated(const char* name)
{
    StrCopyN(m_szLastActivated, name ? name : "", NAME_SIZE);
}

void CMenuPage::OnCommand(const char* name)
{
    StoreActivated(name);
}

void CMenuPage::OnActivate(bool active)
{
    // Cleared on closing too, so a reopened page does not report the control that closed it.
    m_szLastActivated[0] = 0;
    if (active)
    {
        if (CTextCtrl* welcome = FindControlAs<CTextCtrl>("$(MENU_WELCOME)"))
        {
            // Emptied first, so without a player no old name stays.
            welcome->SetText(nullptr);
            if (GetMenuPlayer())
            {
                WCHAR text[EXPANDED_SIZE];
                ExpandPlayerName(text, EXPANDED_SIZE, CVP3Localizer::Get("menu_welcome"));
                welcome->SetText(text);
            }
        }
    }
    CGuiWindow::OnActivate(active);
}
