#pragma once
// Test fixture: plays a scene of the generated demo data headless, as a player would, from its
// start to the scene that follows. Each pass makes the first decision that applies: click a
// comics page on, answer a dialog, wait while the game is busy (fades, flights, locked input), play the
// mini-game through its solver (or skip it once the skip button unlocks), click a hidden object whose item is
// held, use a found item where the scene's script record pairs it with an active object, click
// an active object that offers something (question cursor). Everything is computed from the
// game's own state and tables; input goes in through the platform layer. With PLAYER_DEBUG set
// in the environment the player prints the scene's state while it waits; with DEMO_PNG=1 the
// per-scene runs draw, and write the first settled frame of each scene and of each mini-game as
// <scene>.png and <scene>_minigame.png into the test's frames folder for a person to look at.
//
//     class Lock07Play : public ScenePlayTest {};
//     TEST_F(Lock07Play, PlaysToTheNextScene)
//     {
//         ASSERT_TRUE(EnterScene("loc07"));
//         EXPECT_TRUE(PlayTo("com02", [this] { SolveStep(); }));
//         EXPECT_TRUE(LeftFor("loc07", "com02", true));
//     }

#include "engine/gui/cguiwindow.h"
#include "engine/gui/cimagebtnctrl.h"
#include "game/cactiveobject.h"
#include "game/cgamecursor.h"
#include "game/chidenobject.h"
#include "game/cscriptsystem.h"
#include "game/cvp3comicspage.h"
#include "game/cvp3dialogsystem.h"
#include "game/cvp3ininventory.h"
#include "game/cvp3ininventoryitem.h"
#include "game/cvp3location.h"
#include "game/cvp3minigame.h"
#include "support/gamefixture.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#ifdef VP3_DEMO_DIR

class ScenePlayTest : public GameTest
{
protected:
    using Solver = std::function<void()>;
    static constexpr float PASS_TIME = 0.04f;
    static constexpr float TOTAL_LIMIT = 900.0f; // seconds of game time a scene may take

    // The game started on the demo data, the scene entered through the script host. Drawing is
    // off unless draw is set (the window loses its focus), which keeps long plays fast.
    bool EnterScene(const char* scene, bool draw = false)
    {
        UseDemoData();
        if (!Start())
            return false;
        Pass();
        if (!draw && !DemoPng())
        {
            TestPushWindowEvent(Hwnd(), TEST_WINDOW_FOCUS_LOST);
            Pass();
        }
        Lua(std::string("StartLocation('") + scene + "')");
        Pass();
        CVP3Location* l = CGameApp::GetCurrentLocation();
        return l && std::string(l->GetName()) == scene;
    }

    // Whether a play can reach next: scenes end through their end dialog, so the game needs its
    // dialog system, and next its scene object.
    static bool CanPlayTo(const char* next)
    {
        if (!CGameApp::GetDialogSystem())
            return false;
        for (int i = 0; i < CGameApp::SCENE_COUNT; ++i)
            if (CVP3Location* scene = CGameApp::GetScene(i))
                if (std::string(scene->GetName()) == next)
                    return true;
        return false;
    }

    // Plays until the current location is next; the solver makes one step of the mini-game each
    // time it is asked (the player clicks the win screen away itself). With skip set the
    // mini-game is left through its skip button as soon as that unlocks.
    ::testing::AssertionResult PlayTo(const char* next, const Solver& solver, bool skip = false,
                                      float idleLimit = 60.0f, float miniGameLimit = 300.0f)
    {
        Progress progress;
        std::set<std::string> written;
        const float end = GameTime() + TOTAL_LIMIT;
        while (GameIsRunning())
        {
            if (GameTime() > end)
                return ::testing::AssertionFailure()
                       << "no next scene after " << TOTAL_LIMIT << " s, the last action " << progress.last;
            CVP3Location* l = CGameApp::GetCurrentLocation();
            if (CGameApp::GetState() != CGameApp::STATE_LOCATION || !l)
                return ::testing::AssertionFailure()
                       << "left the scenes for state " << CGameApp::GetState() << " after " << progress.last;
            if (std::string(l->GetName()) == next)
                return ::testing::AssertionSuccess();
            if (DemoPng())
                WriteDemoPng(l, written);
            ::testing::AssertionResult turn = Turn(l, solver, skip, progress, idleLimit, miniGameLimit);
            if (!turn)
                return turn;
        }
        return ::testing::AssertionFailure() << "the game ended after " << progress.last;
    }

    static bool DemoPng()
    {
        const char* v = getenv("DEMO_PNG");
        return v && std::string(v) == "1";
    }
    // The scene's frame once it is playable and the mini-game's once it runs, each once; a few
    // passes first, so that the frame shows the mode it was taken for.
    void WriteDemoPng(CVP3Location* l, std::set<std::string>& written)
    {
#ifdef VP3_FRAMES_DIR
        const uint32_t mode = l->GetMode();
        std::string name = l->GetName();
        if (mode == CVP3Location::MODE_MINI_GAME)
            name += "_minigame";
        else if (mode != CVP3Location::MODE_SCENE)
            return;
        if (!written.insert(name).second)
            return;
        Step(2);
        std::filesystem::create_directories(VP3_FRAMES_DIR);
        const std::string png = std::string(VP3_FRAMES_DIR) + "/" + name + ".png";
        EXPECT_TRUE(TestD3DWritePng(png.c_str())) << png;
#else
        (void)l;
        (void)written;
#endif
    }

    // What a scene's play has come to: the game time spent waiting since the last action and
    // in the mini-game, and the last action.
    struct Progress
    {
        float idle = 0.0f;
        float inMiniGame = 0.0f;
        std::string last = "nothing yet";
    };
    // One decision of the player in the current location l; a failure, naming the scene and the
    // last action, once it has waited idleLimit seconds or played the mini-game miniGameLimit.
    ::testing::AssertionResult Turn(CVP3Location* l, const Solver& solver, bool skip, Progress& progress,
                                    float idleLimit = 60.0f, float miniGameLimit = 300.0f)
    {
        const std::string scene = l->GetName();
        const float before = GameTime();
        std::string action = Decide(l, solver, skip);
        // The scene object outlives a switch, so its mode may still be read.
        if (l->GetMode() == CVP3Location::MODE_MINI_GAME)
        {
            progress.inMiniGame += GameTime() - before;
            if (progress.inMiniGame > miniGameLimit)
                return ::testing::AssertionFailure()
                       << scene << ": the mini-game was not won in " << miniGameLimit << " s";
        }
        if (action.empty())
        {
            if (getenv("PLAYER_DEBUG") && int(progress.idle / 0.04f) % 100 == 0)
                DebugState(l);
            progress.idle += GameTime() - before;
            if (progress.idle > idleLimit)
                return ::testing::AssertionFailure()
                       << scene << ": nothing to do for " << idleLimit << " s after " << progress.last;
        }
        else
        {
            progress.idle = 0.0f;
            progress.last = action;
        }
        return ::testing::AssertionSuccess();
    }

    // After PlayTo: the next scene is current in mode 0, every target of the scene was taken,
    // a host's mini-game was won (unless skipped), and the players file holds the next scene.
    ::testing::AssertionResult LeftFor(const char* scene, const char* next, bool won)
    {
        CVP3Location* l = CGameApp::GetCurrentLocation();
        if (!l || std::string(l->GetName()) != next || l->GetMode() != CVP3Location::MODE_SCENE)
            return ::testing::AssertionFailure() << "the current scene is not " << next << " in mode 0";
        if (Eval(std::string("DEMO_STATE['") + scene + "'] ~= nil") != "true")
            return ::testing::AssertionFailure() << scene << " never started";
        const std::string missing =
            Eval("(function() local r, st = DEMO['" + std::string(scene) + "'], DEMO_STATE['" + scene +
                 "'] for _, n in ipairs(r.targets or {}) do if not st.found[n] then "
                 "return n end end return '' end)()");
        if (!missing.empty())
            return ::testing::AssertionFailure() << scene << ": target '" << missing << "' was not found";
        const bool wasWon = Eval(std::string("DEMO_WON['") + scene + "'] == true") == "true";
        if (wasWon != won)
            return ::testing::AssertionFailure()
                   << scene << ": the mini-game was " << (wasWon ? "" : "not ") << "won";
        const std::string saved = SavedLocation();
        if (saved != next)
            return ::testing::AssertionFailure() << "the players file holds '" << saved << "'";
        return ::testing::AssertionSuccess();
    }

    // Enters the scene, makes the handler of the event start another scene, starts the mini-game
    // and plays it with the solver until the event switched the scene; then runs on a while, so
    // that anything of the unloaded host still in use shows (under the sanitizers).
    ::testing::AssertionResult SwitchesInside(const char* scene, const std::string& event,
                                              const Solver& solver, const char* other = "loc03",
                                              float limit = 300.0f)
    {
        if (!EnterScene(scene))
            return ::testing::AssertionFailure() << "could not enter " << scene;
        DismissDialogs();
        Lua("function " + event + "(...) StartLocation('" + other + "') end");
        Lua("StartMiniGame()");
        const float end = GameTime() + limit;
        while (GameIsRunning() && GameTime() < end)
        {
            CVP3Location* l = CGameApp::GetCurrentLocation();
            if (!l || std::string(l->GetName()) != scene)
                break;
            if (l->GetMode() != CVP3Location::MODE_MINI_GAME)
            {
                Step();
                continue;
            }
            CVP3MiniGame* game = MiniGameOf(l);
            if (game && game->IsWon())
            {
                MoveTo(512, 300);
                PressHere();
                ReleaseHere();
                continue;
            }
            const uint32_t before = s_uPasses;
            solver();
            if (s_uPasses == before)
                Step();
        }
        CVP3Location* l = CGameApp::GetCurrentLocation();
        if (!l || std::string(l->GetName()) != other)
            return ::testing::AssertionFailure() << event << " did not switch to " << other;
        Step(25);
        l = CGameApp::GetCurrentLocation();
        if (!l || std::string(l->GetName()) != other || CGameApp::GetState() != CGameApp::STATE_LOCATION)
            return ::testing::AssertionFailure() << "the game left " << other << " after " << event;
        return ::testing::AssertionSuccess();
    }

    // The scene entered, its dialogs clicked away, the script run (handlers that record the
    // mini-game's events), then the mini-game started and passes made until its mode has come.
    ::testing::AssertionResult EnterMiniGameOf(const char* scene, const std::string& script = "",
                                               bool draw = false)
    {
        if (!EnterScene(scene, draw))
            return ::testing::AssertionFailure() << "could not enter " << scene;
        DismissDialogs();
        if (!script.empty())
            Lua(script);
        Lua("StartMiniGame()");
        for (int i = 0; i < 200; ++i)
        {
            CVP3Location* l = CGameApp::GetCurrentLocation();
            if (!l || std::string(l->GetName()) != scene)
                return ::testing::AssertionFailure() << scene << " was left before its mini-game";
            if (l->GetMode() == CVP3Location::MODE_MINI_GAME)
                return ::testing::AssertionSuccess();
            Step();
        }
        return ::testing::AssertionFailure() << "the mini-game of " << scene << " did not start";
    }

    // Clicks running dialogs away (a dialog takes every click).
    void DismissDialogs()
    {
        for (int i = 0; i < 20; ++i)
        {
            CVP3DialogSystem* dialog = CGameApp::GetDialogSystem();
            if (!dialog || !dialog->IsActive())
                return;
            ClickAt(CVec2(512.0f, 300.0f));
        }
    }

    // ---- State and input helpers ------------------------------------------------------------

    static float GameTime()
    {
        return float(s_uPasses) * PASS_TIME;
    }
    void Step(int count = 1)
    {
        Pass(count);
        s_uPasses += uint32_t(count);
    }
    void MoveTo(const CVec2& p)
    {
        MoveTo(int(std::lround(p.x)), int(std::lround(p.y)));
    }
    void MoveTo(int x, int y)
    {
        Move(x, y);
        s_uPasses += 2;
    }
    // Moves the pointer by (dx, dy) from where it stands: as relative motion while the platform
    // reports it so (a lock where the pointer cannot be warped), else as a move to the new point.
    void MoveBy(int dx, int dy)
    {
        if (TestPointerRelative())
            TestPushMouseRelativeEvent(Hwnd(), dx, dy);
        else
        {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(Hwnd(), &p);
            TestPushMouseMotionEvent(Hwnd(), p.x + dx, p.y + dy);
        }
        Step();
    }
    void PressHere()
    {
        Press();
        ++s_uPasses;
    }
    void ReleaseHere()
    {
        Release();
        ++s_uPasses;
    }
    void ClickAt(const CVec2& p)
    {
        MoveTo(p);
        PressHere();
        ReleaseHere();
    }
    // A control's centre in screen pixels.
    static CVec2 Centre(const CCtrl& c)
    {
        CVec2 p;
        c.GetAbsolutePosition(p);
        const CVec2 s = *c.GetSize();
        return CVec2((p.x + s.x * 0.5f) * 1024.0f, (p.y + s.y * 0.5f) * 768.0f);
    }
    static CVP3MiniGame* MiniGameOf(CVP3Location* l)
    {
        CGuiWindow* w = l ? l->GetMiniGameWindow() : nullptr;
        return w ? dynamic_cast<CVP3MiniGame*>(w->FindControl("mini_game")) : nullptr;
    }

    void DebugState(CVP3Location* l)
    {
        CVP3Inventory* inv = CGameApp::GetInventory();
        fprintf(stderr, "mode %u locked %d busy %d\n", l->GetMode(), l->IsInputLocked(), InventoryBusy());
        const std::string s = l->GetName();
        fprintf(stderr, "%s\n",
                Eval("(function() local st = DEMO_STATE['" + s +
                     "'] local t = {} for k, v in pairs(st) do if type(v) == 'table' then local u = {} for "
                     "a, b in pairs(v) do u[#u + 1] = tostring(a) .. '=' .. tostring(b) end t[#t + 1] = k .. "
                     "':{' .. table.concat(u, ',') .. '}' else t[#t + 1] = k .. '=' .. tostring(v) end end "
                     "return table.concat(t, ' ') end)()")
                    .c_str());
        for (uint32_t i = 0; inv && i < 8; ++i)
        {
            const CVP3Inventory::Slot& s = inv->GetSlot(i);
            fprintf(stderr, " slot %u item %s found %d fly %d appear %.2f leaving %p\n", i,
                    s.item ? s.item->GetName() : "-", s.item ? s.item->IsFound() : 0,
                    s.item ? s.item->IsFlying() : 0, s.appear, (void*)s.leaving);
        }
    }

private:
    // One decision; the action taken, empty when the player waited a pass.
    std::string Decide(CVP3Location* l, const Solver& solver, bool skip)
    {
        CVP3DialogSystem* dialog = CGameApp::GetDialogSystem();
        if (dialog && dialog->IsActive())
        {
            ClickAt(CVec2(512.0f, 300.0f));
            return "a click on the dialog";
        }
        if (dynamic_cast<CVP3ComicsPage*>(l))
        {
            // A click shows the next step at once; the pass after it lets the step come.
            ClickAt(CVec2(512.0f, 300.0f));
            Step();
            return "a click on the page";
        }
        const uint32_t mode = l->GetMode();
        if (mode == CVP3Location::MODE_FADE_IN || mode == CVP3Location::MODE_FADE_OUT || l->IsInputLocked() ||
            InventoryBusy())
        {
            Step();
            return "";
        }
        if (mode == CVP3Location::MODE_MINI_GAME)
            return PlayMiniGame(l, solver, skip);
        CVP3Inventory* inventory = CGameApp::GetInventory();
        for (int i = 0; i < CVP3Location::MAX_HIDDEN_OBJECTS; ++i)
        {
            CHidenObject* h = l->GetHiddenObject(i);
            if (h && h->IsIdle() && h->IsShown() && !h->IsLocked() && inventory &&
                inventory->FindItem(h->GetItemName()))
            {
                ClickAt(h->GetCenter());
                return std::string("a click on '") + h->GetName() + "'";
            }
        }
        std::string item, object;
        if (PendingUse(l->GetName(), item, object))
        {
            CVP3InInventoryItem* held = inventory ? inventory->FindItem(item.c_str()) : nullptr;
            CActiveObject* target = l->FindActiveObject(object.c_str());
            if (held && target && target->IsActive())
            {
                ClickAt(held->GetPosition());
                ClickAt(target->GetCenter());
                return "the use of '" + item + "' on '" + object + "'";
            }
        }
        for (int i = 0; i < CVP3Location::MAX_ACTIVE_OBJECTS; ++i)
        {
            CActiveObject* a = l->GetActiveObject(i);
            if (a && a->IsActive() && a->GetCursorType() == CActiveObject::CURSOR_QUESTION)
            {
                ClickAt(a->GetCenter());
                return std::string("a click on '") + a->GetName() + "'";
            }
        }
        Step();
        return "";
    }

    std::string PlayMiniGame(CVP3Location* l, const Solver& solver, bool skip)
    {
        CVP3MiniGame* game = MiniGameOf(l);
        if (!game)
        {
            Step();
            return "";
        }
        if (game->IsWon())
        {
            MoveTo(512, 300);
            PressHere();
            ReleaseHere();
            return "a click on the win screen";
        }
        if (skip)
        {
            CImageBtnCtrl* button = game->GetSkipButton();
            if (button && game->GetElapsed() >= CVP3MiniGame::SKIP_TIME)
            {
                ClickAt(Centre(*button));
                return "a click on skip";
            }
            Step();
            return "the wait for the skip button";
        }
        const uint32_t before = s_uPasses;
        solver();
        if (s_uPasses == before)
            Step();
        return "a mini-game step";
    }

    // Inventory items flying or leaving their slots.
    static bool InventoryBusy()
    {
        CVP3Inventory* inventory = CGameApp::GetInventory();
        if (!inventory)
            return false;
        for (uint32_t i = 0; i < CVP3Inventory::SLOT_COUNT; ++i)
        {
            const CVP3Inventory::Slot& s = inventory->GetSlot(i);
            if ((s.leaving && s.fade > 0.0f) || (s.item && (s.item->IsFlying() || s.appear < 1.0f)))
                return true;
        }
        for (uint32_t i = 0; i < CVP3Inventory::FLIGHT_COUNT; ++i)
            if (inventory->GetFlight(i))
                return true;
        return false;
    }

    // The first use of the scene's record still to do whose item is found and whose object is
    // active.
    bool PendingUse(const char* scene, std::string& item, std::string& object)
    {
        const std::string s = scene;
        const std::string found = Eval(
            "(function() local r, st = DEMO['" + s + "'], DEMO_STATE['" + s +
            "'] if not r or not st then return '' end for i, u in ipairs(r.use or {}) do if not st.used[i] "
            "and "
            "InventoryIsItemActive(u.item) then return u.item .. '|' .. u.object end end return '' end)()");
        const size_t bar = found.find('|');
        if (bar == std::string::npos)
            return false;
        item = found.substr(0, bar);
        object = found.substr(bar + 1);
        return true;
    }

    inline static uint32_t s_uPasses = 0;
};

#endif
