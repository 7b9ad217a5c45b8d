#pragma once
// Test fixture: the mini-game solvers of the generated demo data, one per host, each computing
// its next move from the mini-game's own state and playing it through the platform layer. A
// solver makes at most one move each time it is asked; the scene player asks while the host is
// in its mini-game and clicks the win screen away itself. The location tests and the whole
// playthrough share them.
//
//     class Lock07Play : public SolverPlayTest {};
//     TEST_F(Lock07Play, PlaysToTheNextScene)
//     {
//         ASSERT_TRUE(EnterScene("loc07"));
//         EXPECT_TRUE(PlayTo("com02", [this] { SolveLoc07(); }));
//     }

#include "engine/ecore/cmouse.h"
#include "game/cgamecursor.h"
#include "game/coverlaysprite.h"
#include "game/locations/cvp3lock01.h"
#include "game/locations/cvp3lock03.h"
#include "game/locations/cvp3lock05.h"
#include "game/locations/cvp3lock07.h"
#include "game/locations/cvp3lock19.h"
#include "game/locations/cvp3lock21.h"
#include "game/locations/cvp3lock23.h"
#include "game/locations/minigameutil.h"
#include "support/sceneplayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#ifdef VP3_DEMO_DIR

class SolverPlayTest : public ScenePlayTest
{
protected:
    // The solver of a host's mini-game; an empty one for a scene without a mini-game.
    Solver SolverOf(const std::string& host)
    {
        if (host == "loc01")
            return [this] { SolveLoc01(); };
        if (host == "loc03")
            return [this] { SolveLoc03(); };
        if (host == "loc05")
            return [this] { SolveLoc05(); };
        if (host == "loc07")
            return [this] { SolveLoc07(); };
        if (host == "loc19")
            return [this] { SolveLoc19(); };
        if (host == "loc21")
            return [this] { SolveLoc21(); };
        if (host == "loc23")
            return [this] { SolveLoc23(); };
        return [] {};
    }
    // Forgets what the solvers remember of a mini-game (for a new game in the same test).
    void ResetSolvers() { m_iFire = -1; }

    // loc01, the piece puzzle: with a piece held, put it down on its target; else pick the top
    // loose piece at its centre (pieces are opaque, so nothing above it takes the click).
    void SolveLoc01()
    {
        CVP3Lock01_MiniGame& g = static_cast<CVP3Lock01*>(CGameApp::GetScene(1))->GetLock01MiniGame();
        const CVec2 origin = ControlOrigin(g);
        if (const COverlaySprite* held = g.GetHeld())
        {
            MoveTo(origin + Lock01::TARGETS[held->GetFrameIndex()] + g.GetGrabOffset());
            PressHere();
            ReleaseHere();
            return;
        }
        for (int i = int(Lock01::PIECE_COUNT) - 1; i >= 0; --i)
            if (const COverlaySprite* piece = g.GetLoose(uint32_t(i)))
            {
                CVec2 centre = piece->GetSize();
                centre *= 0.5f;
                MoveTo(piece->GetPosition() + centre);
                PressHere();
                ReleaseHere();
                return;
            }
    }

    // loc03, the water hose: holds the button and steers the aim onto the first fire still
    // burning, well below 0 before the next.
    void SolveLoc03()
    {
        CVP3Lock03_MiniGame& g = static_cast<CVP3Lock03*>(CGameApp::GetScene(2))->GetLock03MiniGame();
        if (!CMouse::IsButtonDown(0))
        {
            PressHere();
            return;
        }
        if (m_iFire < 0 || g.GetFire(uint32_t(m_iFire)).strength <= -0.3f)
        {
            m_iFire = -1;
            for (uint32_t i = 0; i < Lock03::FIRE_COUNT && m_iFire < 0; ++i)
                if (g.GetFire(i).strength > 0.0f)
                    m_iFire = int(i);
            if (m_iFire < 0)
            {
                Step();
                return;
            }
        }
        const CRect& r = Lock03::FIRES[m_iFire].hit;
        const CVec2 target = ControlOrigin(g) + CVec2((r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f);
        const CVec2 ahead = g.GetAimPoint() + CVec2(g.GetAimVelocity().x * 0.5f, g.GetAimVelocity().y * 0.5f);
        auto push = [](float e) { return int(std::lround(std::clamp(0.5f * e, -15.0f, 15.0f))); };
        MoveBy(push(target.x - ahead.x), push(target.y - ahead.y));
    }

    // loc05, the mold catching: the paddle under the falling blob nearest its line.
    void SolveLoc05()
    {
        if (const CMoldBlob* b = DescendingBlob())
            MoveTo(int(b->GetPosition().x), 300);
    }
    // The falling blob nearest the paddle's line on its way down, or null.
    static const CMoldBlob* DescendingBlob()
    {
        CVP3Lock05_MiniGame& g = static_cast<CVP3Lock05*>(CGameApp::GetScene(3))->GetLock05MiniGame();
        const CMoldBlob* best = nullptr;
        for (uint32_t i = 0; i < Lock05::BLOB_SLOTS; ++i)
        {
            const CMoldBlob* b = g.GetBlob(i);
            if (b && b->GetState() == CMoldBlob::STATE_FALLING && b->GetVelocity().y > 0.0f &&
                (!best || b->GetPosition().y > best->GetPosition().y))
                best = b;
        }
        return best;
    }

    // loc07, the rat swatting: the first rat out is swatted at its hit point.
    void SolveLoc07()
    {
        CVP3Lock07_MiniGame& g = static_cast<CVP3Lock07*>(CGameApp::GetScene(4))->GetLock07MiniGame();
        for (uint32_t i = 0; i < Lock07::HOLE_COUNT; ++i)
        {
            const CRat* rat = g.GetRat(i);
            if (rat && rat->GetState() == CRat::STATE_OUT)
            {
                MoveTo(CVP3Lock07_MiniGame::GetOrigin() + Lock07::HIT_POINTS[i]);
                PressHere();
                ReleaseHere();
                return;
            }
        }
    }

    // loc19, the rodeo: starts the ride; then the cursor waits on the button that will light and
    // presses once the press counts.
    void SolveLoc19()
    {
        CVP3Lock19_MiniGame& g = static_cast<CVP3Lock19*>(CGameApp::GetScene(14))->GetLock19MiniGame();
        if (g.GetState() == CVP3Lock19_MiniGame::STATE_READY)
        {
            ClickAt(CVec2(512.0f, 200.0f));
            return;
        }
        if (g.GetState() != CVP3Lock19_MiniGame::STATE_RIDING)
            return;
        const COverlaySprite* b = g.GetButton(g.IsLeftExpected());
        const CVec2 target(b->GetPosition().x + b->GetSize().x * 0.5f,
                           b->GetPosition().y + b->GetSize().y * 0.5f);
        const CVec2 cursor = CGameApp::GetCursor()->GetPosition();
        if (std::fabs(cursor.x - target.x) > 1.0f || std::fabs(cursor.y - target.y) > 1.0f)
            MoveTo(target);
        else if (Lock19::InPressWindow(g.IsPromptGood(), g.GetPromptTime()))
        {
            PressHere();
            ReleaseHere();
        }
    }

    // loc21, the scarecrow shooting: starts the shooting, then shoots each scarecrow at its
    // area's centre while it may be hit.
    void SolveLoc21()
    {
        CVP3Lock21_MiniGame& g = static_cast<CVP3Lock21*>(CGameApp::GetScene(15))->GetLock21MiniGame();
        const CVec2 origin = ControlOrigin(g);
        if (g.GetState() == CVP3Lock21_MiniGame::STATE_READY)
        {
            ClickAt(origin + CVec2(320.0f, 440.0f));
            return;
        }
        const CVP3Lock21_MiniGame_Scarecrows* s = g.GetScarecrows();
        if (!s || s->GetState() != CVP3Lock21_MiniGame_Scarecrows::STATE_STANDING || !s->MayBeHit())
            return;
        const CRect& r = Lock21::HIT_AREAS[s->GetIndex()];
        MoveTo(origin + CVec2((r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f));
        PressHere();
        ReleaseHere();
    }

    // loc23, the bull duel: presses when the marker will stand inside the centre third after
    // the next step.
    void SolveLoc23()
    {
        CVP3Lock24_MiniGame& g = static_cast<CVP3Lock23*>(CGameApp::GetScene(17))->GetLock24MiniGame();
        if (g.GetState() != CVP3Lock24_MiniGame::STATE_WAITING)
            return;
        float p = g.GetMarkerPosition(), v = g.GetMarkerSpeed();
        Lock24::MoveMarker(p, v, PASS_TIME);
        if (p >= 90.0f && p <= 148.0f)
        {
            PressHere();
            ReleaseHere();
        }
    }

private:
    int m_iFire = -1; // loc03: the fire being put out
};

#endif
