#pragma once
// Fixture of the menu tests: the whole game on the demo data set, with the sound device held
// still (voices stay playing until the test counts them), clicks at the centres of the controls
// the menus look up, and the script's "StartGame" calls recorded.

#include "engine/ecore/ciniconfig.h"
#include "engine/gui/cguiwindow.h"
#include "engine/gui/ctextctrl.h"
#include "engine/sound/csound.h"
#include "engine/sound/csoundmanager.h"
#include "game/cchangeusermenu.h"
#include "game/ccreditsmenu.h"
#include "game/cdialogbox.h"
#include "game/cgameapp.h"
#include "game/cgamemenu.h"
#include "game/cmainmenu.h"
#include "game/cnewusername.h"
#include "game/coptionsmenu.h"
#include "game/cscriptsystem.h"
#include "game/ctitlemenu.h"
#include "game/cvp3localizer.h"
#include "support/gamefixture.h"
#include "support/logcapture.h"

#include <filesystem>
#include <string>
#include <vector>

class MenuGameTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        HoldSound(true); // the voices a click starts are still there to be counted
        LinkDemoPaks();
    }

    // The demo data set's paks linked into the data folder: game.ini stays the test's own, and
    // no logos show.
    void LinkDemoPaks()
    {
        for (const auto& entry : std::filesystem::directory_iterator(DemoDir() / "data"))
            std::filesystem::create_symlink(entry.path(), m_Data / entry.path().filename());
    }
    // Started into the main menu, with StartGame's arguments kept in the script table "started".
    void StartMenu(bool windowed = true)
    {
        ASSERT_TRUE(Start(windowed));
        Pass();
        ASSERT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
        ASSERT_TRUE(CScriptSystem::AddScript("started = {} local inner = StartGame "
                                             "function StartGame(last) started[#started + 1] = last "
                                             "if inner then inner(last) end end"));
        Playing("10.ogg");
        // The cursor away from every control.
        Move(1010, 5);
    }

    static CMainMenu* Menu() { return CGameApp::GetMainMenu(); }
    static CDialogBox* Box() { return CGameApp::GetMessageBox(); }
    static CTitleMenu* Title() { return Menu()->GetTitle(); }
    static CChangeUserMenu* PlayersPage() { return Menu()->GetChangeUser(); }

    // The centre of a control in client pixels.
    static POINT Centre(const CGuiWindow* window, const char* name)
    {
        POINT p = {-1, -1};
        CCtrl* c = window ? window->FindControl(name) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        if (!c)
            return p;
        CVec2 a;
        c->GetAbsolutePosition(a);
        p.x = LONG((a.x + c->GetSize()->x * 0.5f) * float(CGameWnd::CLIENT_WIDTH));
        p.y = LONG((a.y + c->GetSize()->y * 0.5f) * float(CGameWnd::CLIENT_HEIGHT));
        return p;
    }
    // A click on the control: moved there, pressed and released, one pass each.
    void ClickOn(const CGuiWindow* window, const char* name)
    {
        const POINT p = Centre(window, name);
        Click(int(p.x), int(p.y));
    }
    // A message-box button, and the pass in which its owner answers.
    void Answer(const char* name)
    {
        ClickOn(Box(), name);
        Pass();
    }

    // Voices of the sound that play now; they are stopped, so the next call counts new ones.
    static uint32_t Playing(const char* name)
    {
        CSoundManager* manager = CGameApp::GetSoundManager();
        CSound* sound = manager ? manager->GetSound(name) : nullptr;
        if (!sound)
            return 0;
        const uint32_t n = sound->GetPlayingCount();
        sound->KillInstances();
        return n;
    }
    static uint32_t Clicks() { return Playing("button.ogg"); }

    // The colour presented at a point of the last frame, without alpha.
    static uint32_t Pixel(POINT p)
    {
        std::vector<DWORD> frame;
        UINT w = 0, h = 0;
        if (!TestD3DReadFrame(frame, w, h) || p.x < 0 || p.y < 0 || UINT(p.x) >= w || UINT(p.y) >= h)
            return 0xDEADBEEFu;
        return frame[size_t(p.y) * w + size_t(p.x)] & 0xFFFFFFu;
    }
    static std::u16string Text(const CGuiWindow* window, const char* name)
    {
        const CTextCtrl* t = window ? window->FindControlAs<CTextCtrl>(name) : nullptr;
        return t ? std::u16string(t->GetText()) : u"<missing>";
    }
    static bool Hidden(const CGuiWindow* window, const char* name)
    {
        return window->FindControl(name)->IsFlagSet(CCtrl::FLAG_HIDDEN);
    }
    static bool Disabled(const CGuiWindow* window, const char* name)
    {
        return window->FindControl(name)->IsFlagSet(CCtrl::FLAG_DISABLED);
    }
    // The file names of the active pages.
    static std::vector<std::string> ActivePages()
    {
        std::vector<std::string> out;
        const CGuiWindow* pages[] = {Menu()->GetTitle(), Menu()->GetOptions(), Menu()->GetChangeUser(),
                                     Menu()->GetCredits()};
        for (const CGuiWindow* p : pages)
            if (p && p->IsActive())
                out.push_back(p->GetName());
        return out;
    }
    // The localized text with "$(PLAYER_NAME)" replaced by the name.
    static std::u16string Localized(const char* key, const std::u16string& name = u"")
    {
        std::u16string text = CVP3Localizer::Get(key);
        const std::u16string marker = u"$(PLAYER_NAME)";
        for (size_t at = text.find(marker); at != std::u16string::npos;
             at = text.find(marker, at + name.size()))
            text.replace(at, marker.size(), name);
        return text;
    }
    static std::u16string BoxText()
    {
        return Box()->GetText() ? std::u16string(Box()->GetText()) : u"<none>";
    }

    static std::vector<std::string> Started() { return LuaStrings("started"); }

    // Players replace the table before the menu shows them; the first is current.
    static void SetPlayers(const std::vector<std::u16string>& names, uint32_t current = 0)
    {
        for (uint32_t i = 0; i < CGameApp::GetMaxPlayers(); i++)
            CGameApp::GetPlayers()[i].Clear();
        for (const std::u16string& n : names)
            CGameApp::AddPlayer(n.c_str());
        CGameApp::SetCurrentPlayer(current);
    }
    static std::vector<std::u16string> PlayerNames()
    {
        std::vector<std::u16string> out;
        for (uint32_t i = 0; i < CGameApp::GetMaxPlayers(); i++)
            if (!CGameApp::GetPlayers()[i].IsEmpty())
                out.emplace_back(CGameApp::GetPlayers()[i].GetName());
        return out;
    }

    LogCapture m_Log;
};
