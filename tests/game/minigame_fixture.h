#pragma once
// Test fixture: a location's real class and its hosted mini-game, run headless on a small data
// folder in which the mini-game's actors are missing, so that nothing but the test drives their
// animation events (the mini-game skips a missing actor). The mini-game window has its "game"
// control at (191, 81) with the size 641 x 458 and the "skip" button; the mini-game's sheet has
// frames of one size. The scene's script records every event of the scene in EV (read with
// Events()).
//
//     class RodeoTest : public HostedMiniGameTest {};
//     TEST_F(RodeoTest, ...)
//     {
//         ASSERT_TRUE(Open("loc19", "loc20", 29, 120, 60));
//         ... Host<CVP3Lock19>().GetLock19MiniGame().OnRiderEvent(...); Pass(); Events() ...
//     }

#include "engine/ecore/cmouse.h"
#include "engine/ecore/crandom.h"
#include "game/cgamecursor.h"
#include "game/cvp3minigame.h"
#include "scene_fixture.h"
#include "tools/lib/wndwriter.h"

#include <functional>
#include <string>

class HostedMiniGameTest : public SceneTest
{
protected:
    static constexpr int GAME_X = 191, GAME_Y = 81, GAME_W = 641, GAME_H = 458;

    // Enters the scene and fades into its mini-game (the mini-game's Start has run); false when
    // that fails.
    bool Open(const std::string& scene, const std::string& miniGame, int frames, int w, int h)
    {
        WriteMinimalData();
        for (const char* screen : {"loading_screen", "loading_screen_1", "loading_screen_2",
                                   "loading_screen_3", "loading_screen_4"})
            WriteData(std::string(screen) + ".wnd", vp3tools::WriteWnd(vp3tools::WndDesc{}));
        WriteData(scene + ".lua", Recorder(scene));
        vp3tools::WndDesc play;
        play.controls = {Placed(vp3tools::WND_IMAGE, "game", GAME_X, GAME_Y, GAME_W, GAME_H),
                         Placed(vp3tools::WND_IMAGE_BUTTON, "skip", 852, 560, 131, 40)};
        play.controls[1].sheet = "minigames_interface";
        play.controls[1].frame = 0, play.controls[1].hoverFrame = 1, play.controls[1].pressedFrame = 2,
        play.controls[1].disabledFrame = 4;
        WriteData(miniGame + "_2.wnd", vp3tools::WriteWnd(play));
        WriteData(miniGame + "_1.wnd", vp3tools::WriteWnd(vp3tools::WndDesc{}));
        WriteSheet(miniGame, frames, w, h);
        WriteSheet("minigames_interface", 5, 131, 40);
        WriteSheet("minigame_win", 2, 64, 64, {{"win", {0, 1}, {}}});
        if (!Start())
            return false;
        Pass();
        Lua("StartLocation('" + scene + "')");
        Pass();
        CVP3Location* l = CGameApp::GetCurrentLocation();
        if (!l || scene != l->GetName())
            return false;
        Lua("StartMiniGame()");
        for (int i = 0; i < 40 && l->GetMode() != CVP3Location::MODE_MINI_GAME; ++i)
            Pass();
        Events();
        return l->GetMode() == CVP3Location::MODE_MINI_GAME;
    }

    template <class T> static T& Host() { return *static_cast<T*>(CGameApp::GetCurrentLocation()); }
    static CVP3Location* Current() { return CGameApp::GetCurrentLocation(); }

    // A point of the mini-game control in screen pixels.
    static CVec2 At(float x, float y) { return CVec2(float(GAME_X) + x, float(GAME_Y) + y); }
    void MoveTo(const CVec2& p) { Move(int(p.x + 0.5f), int(p.y + 0.5f)); }

    // Passes until the condition holds; false when it still does not after that many seconds.
    bool PassUntil(const std::function<bool()>& done, float seconds = 10.0f)
    {
        for (int i = 0; i < int(seconds / 0.04f) && !done(); ++i)
            Pass();
        return done();
    }
    // A press queued and the mini-game updated once without time passing: whether it took the
    // press (else it stays queued for the controls after it); then the release, in a pass.
    bool Takes(CVP3MiniGame& game)
    {
        TestPushMouseButtonEvent(Hwnd(), 0, true, m_X, m_Y);
        GamePumpMessages();
        game.Update(0.0f);
        const bool taken = !CMouse::HasEvent(CMouse::PRESS_BIT);
        CMouse::Update();
        Release();
        return taken;
    }

private:
    // Every global of the scene's name that the game calls is a recorder of its name and
    // arguments (without the scene's prefix); the global win event too.
    static std::string Recorder(const std::string& scene)
    {
        return "EV = {}\n"
               "local function rec(name, ...)\n"
               "  local t = {name}\n"
               "  for i = 1, select('#', ...) do t[#t + 1] = tostring((select(i, ...))) end\n"
               "  EV[#EV + 1] = table.concat(t, ',')\n"
               "end\n"
               "function onMiniGameWin() rec('onMiniGameWin') end\n"
               "setmetatable(_G, {__index = function(_, k)\n"
               "  if type(k) == 'string' and k:sub(1, " +
               std::to_string(scene.size() + 1) + ") == '" + scene +
               "_' then\n"
               "    return function(...) rec(k:sub(" +
               std::to_string(scene.size() + 2) +
               "), ...) end\n"
               "  end\n"
               "end})\n";
    }
    static vp3tools::WndControl Placed(uint8_t type, const char* name, int x, int y, int w, int h)
    {
        vp3tools::WndControl c;
        c.type = type;
        c.name = name;
        c.x = float(x) / 1024.0f, c.y = float(y) / 768.0f, c.width = float(w) / 1024.0f,
        c.height = float(h) / 768.0f;
        return c;
    }
};
