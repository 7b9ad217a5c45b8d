#pragma once
// Test fixture: the whole game of the generated demo data played headless as a player plays it,
// from the logos through the main menu and every scene of the game's order back to the main
// menu. The scene player decides in the scenes (comics pages, dialogs, hidden objects, uses,
// givers, each mini-game through its solver); here come the logos (a click skips each), the
// players page (a new player), the title page ("btn_play", and "mb_btn_restart" when a
// finished player is asked) and the bookkeeping of the scenes met. A run that gets stuck fails
// with the scene's name and the last action there.
//
//     class Playthrough : public GamePlayTest {};
//     TEST_F(Playthrough, ToTheEnd)
//     {
//         ASSERT_TRUE(Boot());
//         ASSERT_TRUE(NewPlayer("Tester"));
//         EXPECT_TRUE(PlayGame());
//     }

#include "game/cchangeusermenu.h"
#include "game/cdialogbox.h"
#include "game/cmainmenu.h"
#include "game/cnewusername.h"
#include "game/ctitlemenu.h"
#include "game/cvp3localizer.h"
#include "support/solvers.h"

#include <functional>
#include <string>
#include <vector>

#ifdef VP3_DEMO_DIR

class GamePlayTest : public SolverPlayTest
{
protected:
    static constexpr float GAME_LIMIT = 7200.0f; // seconds of game time the whole game may take

    // The game started on the demo data's paks (or its loose files) with its logo folder,
    // drawing until told otherwise.
    bool Boot(bool loose = false)
    {
        UseDemoData(loose);
        if (!Start())
            return false;
        Step();
        return true;
    }
    // Drawing on or off: the window gains or loses the focus (a lost focus draws nothing, which
    // keeps the long run fast).
    void SetDrawing(bool draw)
    {
        TestPushWindowEvent(Hwnd(), draw ? TEST_WINDOW_FOCUS_GAINED : TEST_WINDOW_FOCUS_LOST);
        Step();
    }

    // A control's centre in screen pixels; false when the window or the control is missing.
    static bool ControlCentre(const CGuiWindow* window, const char* name, CVec2& at)
    {
        const CCtrl* c = window ? window->FindControl(name) : nullptr;
        if (!c)
            return false;
        at = Centre(*c);
        return true;
    }
    bool ClickControl(const CGuiWindow* window, const char* name)
    {
        CVec2 at;
        if (!ControlCentre(window, name, at))
            return false;
        ClickAt(at);
        return true;
    }

    // Through the logos into the main menu.
    ::testing::AssertionResult SkipLogos()
    {
        for (int i = 0; i < 20 && CGameApp::GetState() == CGameApp::STATE_LOGOS; ++i)
            ClickAt(CVec2(512.0f, 384.0f));
        if (CGameApp::GetState() != CGameApp::STATE_MAIN_MENU)
            return ::testing::AssertionFailure() << "the logos did not lead to the main menu";
        return ::testing::AssertionSuccess();
    }

    // A new player, typed into the new-name window of the title page's players page, who
    // becomes current; back on the title page.
    ::testing::AssertionResult NewPlayer(const char* name)
    {
        ::testing::AssertionResult logos = SkipLogos();
        if (!logos)
            return logos;
        CMainMenu* menu = CGameApp::GetMainMenu();
        if (!menu || !ClickControl(menu->GetTitle(), "btn_change_player"))
            return ::testing::AssertionFailure() << "the title page has no players button";
        CChangeUserMenu* players = menu->GetChangeUser();
        if (!players || !players->IsActive() || !ClickControl(players, "btn_new_user"))
            return ::testing::AssertionFailure() << "the players page has no new-player button";
        if (!players->GetNewUserName() || !players->GetNewUserName()->IsActive())
            return ::testing::AssertionFailure() << "the new-name window did not open";
        Type(name);
        Key("Return");
        if (!ClickControl(players, "btn_close") || !menu->GetTitle()->IsActive())
            return ::testing::AssertionFailure() << "the players page did not close";
        const CPlayerInfo* player = CGameApp::GetCurrentPlayer();
        if (!player || PlayerName(*player) != name)
            return ::testing::AssertionFailure() << "the new player is not current";
        return ::testing::AssertionSuccess();
    }
    static std::string PlayerName(const CPlayerInfo& player)
    {
        std::string s;
        for (const char16_t* c = player.GetName(); *c; ++c)
            s += char(*c);
        return s;
    }

    using Until = std::function<bool()>;
    using Watch = std::function<void()>;
    // Plays on from where the game stands until it is back in the main menu after a scene (the
    // finish), or until until() is true. watch() runs before every decision. The scenes met are
    // kept in m_Visited in their order.
    ::testing::AssertionResult PlayGame(const Until& until = {}, const Watch& watch = {})
    {
        Progress progress;
        const float end = GameTime() + GAME_LIMIT;
        float sceneEnd = 0.0f;
        int idleMenus = 0;
        std::string scene = "the main menu";
        while (GameIsRunning())
        {
            if (until && until())
                return ::testing::AssertionSuccess();
            if (watch)
                watch();
            if (GameTime() > end)
                return ::testing::AssertionFailure() << "the game did not end in " << GAME_LIMIT << " s";
            switch (CGameApp::GetState())
            {
            case CGameApp::STATE_LOGOS:
                ClickAt(CVec2(512.0f, 384.0f));
                continue;
            case CGameApp::STATE_MAIN_MENU:
            {
                if (!m_Visited.empty())
                    return ::testing::AssertionSuccess();
                ::testing::AssertionResult menu = PlayMenu(idleMenus);
                if (!menu)
                    return menu;
                continue;
            }
            case CGameApp::STATE_LOCATION:
                break;
            default:
                return ::testing::AssertionFailure() << scene << ": the game went to state "
                                                     << CGameApp::GetState() << " after " << progress.last;
            }
            CVP3Location* l = CGameApp::GetCurrentLocation();
            if (!l)
                return ::testing::AssertionFailure() << "in the location state without a location";
            if (scene != l->GetName())
            {
                scene = l->GetName();
                m_Visited.push_back(scene);
                progress = Progress();
                sceneEnd = GameTime() + TOTAL_LIMIT;
            }
            if (GameTime() > sceneEnd)
                return ::testing::AssertionFailure()
                       << scene << ": not left in " << TOTAL_LIMIT << " s, the last action " << progress.last;
            ::testing::AssertionResult turn = Turn(l, SolverOf(scene), false, progress);
            if (!turn)
                return turn;
        }
        return ::testing::AssertionFailure() << "the game ended in " << scene << " after " << progress.last;
    }

    std::vector<std::string> m_Visited;

private:
    // The title page's play button, or the restart of the question it may ask.
    ::testing::AssertionResult PlayMenu(int& idleMenus)
    {
        CMainMenu* menu = CGameApp::GetMainMenu();
        CDialogBox* box = CGameApp::GetMessageBox();
        if (box && box->IsActive())
        {
            if (!box->FindControl("mb_btn_restart") ||
                std::u16string(box->GetText() ? box->GetText() : u"") !=
                    CVP3Localizer::Get("mb_text_restart_game"))
                return ::testing::AssertionFailure() << "the main menu asks an unexpected question";
            ClickControl(box, "mb_btn_restart");
        }
        else if (!menu || !ClickControl(menu->GetTitle(), "btn_play"))
            return ::testing::AssertionFailure() << "the main menu has no play button";
        Step();
        if (CGameApp::GetState() == CGameApp::STATE_MAIN_MENU && ++idleMenus > 3)
            return ::testing::AssertionFailure() << "the main menu: play starts nothing";
        return ::testing::AssertionSuccess();
    }
};

#endif
