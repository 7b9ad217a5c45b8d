/*
 * Moves four settings between the stored configuration and a window's controls, which are found by
 * name, so one window layout after another can use the same code. Fill goes from the settings to
 * the controls, and Apply goes back for the single control that is named. Nothing is kept between
 * calls. The full-screen box shows the opposite of the stored "scr_windowed", so both directions
 * negate it.
 */
#include "game/csettingscontrols.h"

#include "engine/ecore/ciniconfig.h"
#include "engine/ecore/strutils.h"
#include "engine/gui/ccheckboxctrl.h"
#include "engine/gui/cguiwindow.h"
#include "engine/gui/csliderctrl.h"
#include "engine/gui/ctextctrl.h"
#include "engine/sound/csoundmanager.h"
#include "game/cgameapp.h"
#include "game/cvp3localizer.h"
#include "game/gamesound.h"

namespace
{
struct Label
{
    const char* control;
    const char* key;
};
const Label kLabels[] = {
    {"$(SOUND)", "menu_sound"},
    {"$(MUSIC)", "menu_music"},
    {"$(FULL_SCREEN)", "menu_fullscreen"},
    {"$(GAME_CURSOR)", "menu_gamecursor"},
};
} // namespace

void CSettingsControls::Fill(CGuiWindow* window)
{
    if (!window)
        return;
    // The placeholder text, such as "$(SOUND)", serves as the control's name in the lookup.
    for (const Label& label : kLabels)
        if (CTextCtrl* text = window->FindControlAs<CTextCtrl>(label.control))
            text->SetText(CVP3Localizer::Get(label.key));
    if (CSliderCtrl* slider = window->FindControlAs<CSliderCtrl>("sound_volume"))
        slider->SetValue(CIniConfig::GetFloat("snd_volume"));
    if (CSliderCtrl* slider = window->FindControlAs<CSliderCtrl>("music_volume"))
        slider->SetValue(CIniConfig::GetFloat("mus_volume"));
    if (CCheckBoxCtrl* box = window->FindControlAs<CCheckBoxCtrl>("full_screen"))
        box->SetChecked(!CIniConfig::GetBool("scr_windowed"));
    if (CCheckBoxCtrl* box = window->FindControlAs<CCheckBoxCtrl>("game_cursor"))
        box->SetChecked(CIniConfig::GetBool("game_cursor"));
}

bool CSettingsControls::Apply(CGuiWindow* window, const char* name)
{
    if (!window || !name)
        return false;
    const bool sound = StrCompare(name, "sound_volume") == 0;
    if (sound || StrCompare(name, "music_volume") == 0)
    {
        // Reported on every update while hovered: no click here.
        CSliderCtrl* slider = window->FindControlAs<CSliderCtrl>(name);
        // The name was recognised, so the answer stays true even without a usable slider; false is
        // kept for foreign names.
        if (!slider)
            return true;
        const float value = slider->GetValue();
        CIniConfig::SetValue(sound ? "snd_volume" : "mus_volume", value);
        if (CSoundManager* manager = CGameApp::GetSoundManager())
        {
            if (sound)
                manager->SetSoundVolume(value);
            else
                manager->SetMusicVolume(value);
        }
        return true;
    }
    const bool fullScreen = StrCompare(name, "full_screen") == 0;
    if (fullScreen || StrCompare(name, "game_cursor") == 0)
    {
        // The click comes before the lookup, so it sounds even when the window has no such check
        // box.
        PlayClickSound();
        CCheckBoxCtrl* box = window->FindControlAs<CCheckBoxCtrl>(name);
        if (!box)
            return true;
        // A ticked box means full screen, so SetWindowed receives false for it.
        if (fullScreen)
            CGameApp::SetWindowed(!box->IsChecked());
        else
            CGameApp::SetGameCursor(box->IsChecked());
        return true;
    }
    return false;
}
