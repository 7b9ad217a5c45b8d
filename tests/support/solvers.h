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
#include "game/locations/cvp3lock09.h"
#include "game/locations/cvp3lock11.h"
#include "game/locations/cvp3lock13.h"
#include "game/locations/cvp3lock19.h"
#include "game/locations/cvp3lock21.h"
#include "game/locations/cvp3lock23.h"
#include "game/locations/cvp3lock26.h"
#include "game/locations/cvp3lock28.h"
#include "game/locations/cvp3lock30.h"
#include "game/locations/minigameutil.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "support/sceneplayer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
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
        if (host == "loc09")
            return [this] { SolveLoc09(); };
        if (host == "loc11")
            return [this] { SolveLoc11(); };
        if (host == "loc13")
            return [this] { SolveLoc13(); };
        if (host == "loc19")
            return [this] { SolveLoc19(); };
        if (host == "loc21")
            return [this] { SolveLoc21(); };
        if (host == "loc23")
            return [this] { SolveLoc23(); };
        if (host == "loc26")
            return [this] { SolveLoc26(); };
        if (host == "loc28")
            return [this] { SolveLoc28(); };
        if (host == "loc30")
            return [this] { SolveLoc30(); };
        return [] {};
    }
    // Forgets what the solvers remember of a mini-game (for a new game in the same test).
    void ResetSolvers()
    {
        m_iFire = -1;
        m_uRouteNext = 1;
        m_Loc11 = Loc11Progress();
        m_Loc13Phase = LOC13_IDLE;
    }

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

    // loc09, the spider maze: picks the piece up at its start (a click: the release starts the
    // carry), then carries it along the route a few pixels per move; a death starts the route
    // again. The demo's route, in pixels from the play area's corner, passes each button and
    // stays clear of everything that moves (the rules' tests check that).
    inline static const CVec2 LOC09_ROUTE[] = {{65, 120},  {140, 120}, {140, 369}, {48, 369},
                                               {48, 430},  {548, 430}, {548, 375}, {564, 375},
                                               {564, 142}, {605, 142}, {605, 84},  {566, 84}};
    static constexpr float LOC09_STEP =
        16.0f; // pixels per move (two passes): every point on the way is clear
    void SolveLoc09(const CVec2* route = LOC09_ROUTE, size_t count = std::size(LOC09_ROUTE))
    {
        CVP3Lock09* l = dynamic_cast<CVP3Lock09*>(CGameApp::GetCurrentLocation());
        CVP3Lock09_MiniGame* g = l ? &l->GetLock09MiniGame() : nullptr;
        if (!g || !g->GetPiece())
            return;
        if (!g->IsCarrying())
        {
            m_uRouteNext = 1;
            ClickAt(g->GetPiece()->GetPosition());
            return;
        }
        if (m_uRouteNext >= count)
            return;
        const CVec2 at = g->GetPiece()->GetPosition();
        const CVec2 to = CVP3Lock09_MiniGame::GetOrigin() + route[m_uRouteNext];
        const CVec2 d = to - at;
        const float length = std::sqrt(d.LengthSq());
        if (length <= LOC09_STEP)
        {
            MoveTo(to);
            ++m_uRouteNext;
            return;
        }
        MoveTo(CVec2(at.x + d.x * LOC09_STEP / length, at.y + d.y * LOC09_STEP / length));
    }

    // loc11, the sarcophagus puzzle: one step of a solution in world axes (the key's fourth step
    // brings it to the exit, where it leaves by itself): select its piece by pointing through
    // the puzzle's camera, then click the arrow that slides it the right way; once it rests, on
    // to the next step.
    struct Loc11Move
    {
        uint32_t piece;
        CVec3 world; // the direction in the world
        int times;
    };
    inline static const Loc11Move LOC11_SOLUTION[] = {
        {1, {1, 0, 0}, 1},  {4, {0, 0, 1}, 1},  {3, {0, 0, 1}, 1},  {7, {-1, 0, 0}, 1},
        {2, {-1, 0, 0}, 3}, {6, {0, 0, -1}, 2}, {5, {0, 0, -1}, 2}, {Lock11::KEY, {1, 0, 0}, 4},
    };
    void SolveLoc11()
    {
        CVP3Lock11* l = dynamic_cast<CVP3Lock11*>(CGameApp::GetCurrentLocation());
        CVP3Lock11_MiniGame* g = l ? &l->GetLock11MiniGame() : nullptr;
        if (!g || g->IsWon() || AnySarcophagusMoving(*g) || m_Loc11.move >= std::size(LOC11_SOLUTION))
            return;
        const Loc11Move& m = LOC11_SOLUTION[m_Loc11.move];
        const CVP3Lock11_Sarcophagus& piece = g->GetSarcophagus(m.piece);
        if (m_Loc11.clicked)
        {
            m_Loc11.clicked = false;
            const CVec3 d = piece.GetPosition() - m_Loc11.target;
            if (std::fabs(d.x) < 0.1f && std::fabs(d.z) < 0.1f && ++m_Loc11.done == m.times)
                ++m_Loc11.move, m_Loc11.done = 0;
            return;
        }
        CVec2 pixel;
        if (g->GetSelected() != int(m.piece))
        {
            if (FindPuzzlePixel(
                    *g, piece.GetWorldBox(), [&](const CVec2& p) { return PickedAt(*g, p) == int(m.piece); },
                    pixel))
                MoveTo(pixel);
            return;
        }
        CVec3 axis(piece.GetTransform().m[8], 0.0f, piece.GetTransform().m[10]);
        const uint32_t arrow = axis.Dot(m.world) > 0.0f ? 0 : 1;
        if (!(arrow == 0 ? g->CanForward() : g->CanBack()) || !g->GetArrow(arrow))
            return;
        const CBBox box = g->GetArrow(arrow)->GetBBox();
        const CBBox other = g->GetArrow(1 - arrow) ? g->GetArrow(1 - arrow)->GetBBox() : CBBox();
        const bool otherShown = arrow == 1 && g->CanForward();
        auto onArrow = [&](const CVec2& p)
        {
            const CRay ray = g->CursorRay(p);
            return box.IntersectRay(ray, nullptr) > 0.0f && PickedAt(*g, p) == int(m.piece) &&
                   !(otherShown && other.IntersectRay(ray, nullptr) > 0.0f);
        };
        if (!FindPuzzlePixel(*g, box, onArrow, pixel))
            return;
        m_Loc11.target = piece.GetPosition() + m.world;
        ClickAt(pixel);
        m_Loc11.clicked = true;
    }
    static bool AnySarcophagusMoving(const CVP3Lock11_MiniGame& g)
    {
        for (uint32_t i = 0; i < Lock11::PIECE_COUNT; ++i)
            if (g.GetSarcophagus(i).IsMoving())
                return true;
        return false;
    }
    // The piece the ray through the pixel picks, as the game picks it.
    static int PickedAt(const CVP3Lock11_MiniGame& g, const CVec2& pixel)
    {
        const CRay ray = g.CursorRay(pixel);
        float d[Lock11::PIECE_COUNT];
        for (uint32_t i = 0; i < Lock11::PIECE_COUNT; ++i)
            d[i] = g.GetSarcophagus(i).IntersectRay(ray);
        return Lock11::NearestPiece(d);
    }
    // A pixel of the play area over the box (its corners projected through the camera) that
    // accept takes, searched from the centre outwards so that the pick is well inside; false
    // when there is none.
    template <class Accept>
    static bool FindPuzzlePixel(const CVP3Lock11_MiniGame& g, const CBBox& box, Accept accept, CVec2& out)
    {
        const CVec2 origin = ControlOrigin(g), extent = ControlSize(g);
        CVec3 corners[8];
        box.GetCorners(corners);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const CVec3& c : corners)
        {
            CVec2 f;
            CRenderQueue::GetCamera()->Project(f, c);
            const float px = origin.x + f.x * extent.x, py = origin.y + f.y * extent.y;
            x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
        x0 = std::max(x0, origin.x + 1), y0 = std::max(y0, origin.y + 1);
        x1 = std::min(x1, origin.x + extent.x - 1), y1 = std::min(y1, origin.y + extent.y - 1);
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        for (float r = 0; r <= std::max(x1 - x0, y1 - y0); r += 2)
            for (float dy = -r; dy <= r; dy += 2)
                for (float dx = -r; dx <= r; dx += 2)
                {
                    if (std::max(std::fabs(dx), std::fabs(dy)) != r)
                        continue;
                    const CVec2 p(std::round(cx + dx), std::round(cy + dy));
                    if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1)
                        continue;
                    if (accept(p))
                    {
                        out = p;
                        return true;
                    }
                }
        return false;
    }

    // loc13, the parts puzzle: rests on the top loose part until it is held; turns it upright
    // with the left button; presses on its centre, drags it onto its place and lets go. One
    // input a call, so that nothing more goes in once an event has switched the scene.
    void SolveLoc13()
    {
        CVP3Lock13* l = dynamic_cast<CVP3Lock13*>(CGameApp::GetCurrentLocation());
        CVP3Lock13_MiniGame* g = l ? &l->GetLock13MiniGame() : nullptr;
        if (!g || g->IsWon())
            return;
        const CSprite* held = g->GetHeld();
        switch (m_Loc13Phase)
        {
        case LOC13_PRESS_TURN:
            PressHere();
            m_Loc13Phase = LOC13_RELEASE;
            return;
        case LOC13_PRESS_DRAG:
            PressHere();
            Step(); // the press shows as held down from the next pass on: the drag starts
            m_Loc13Phase = LOC13_DRAG;
            return;
        case LOC13_DRAG:
            if (held)
            {
                const uint32_t k = held->GetFrame() - Lock13::FIRST_FRAME;
                MoveTo(ControlOrigin(*g) + Lock13::PLACES[k] + Lock13::HOT_POINTS[k]);
            }
            m_Loc13Phase = LOC13_RELEASE;
            return;
        case LOC13_RELEASE:
            ReleaseHere();
            m_Loc13Phase = LOC13_IDLE;
            return;
        default:
            break;
        }
        if (!held)
        {
            // A part under the pointer is held at the next update; else to the top loose part.
            const CVec2 cursor = CGameApp::GetCursor()->GetPosition();
            const CSprite* top = nullptr;
            for (uint32_t i = 0; i < Lock13::PART_COUNT; ++i)
                if (const CSprite* part = g->GetLoose(i))
                {
                    if (g->IsOnPart(*part, cursor))
                        return;
                    top = part;
                }
            if (top)
                MoveTo(top->GetPosition());
            return;
        }
        if (held->GetRotation() != 0.0f)
        {
            MoveTo(held->GetPosition() + CVec2(-37.0f, -20.0f) + CVec2(15.0f, 15.0f));
            m_Loc13Phase = LOC13_PRESS_TURN;
            return;
        }
        MoveTo(held->GetPosition());
        m_Loc13Phase = LOC13_PRESS_DRAG;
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

    // loc26, the ball puzzle: presses one ball of the shortest solution once every effect has
    // ended.
    void SolveLoc26()
    {
        const CVP3Lock27_MiniGame& g = BallPuzzle();
        if (g.GetState() != CVP3Lock27_MiniGame::STATE_PLAYING || !g.IsSettled())
            return;
        const uint32_t presses = BallPresses();
        if (presses)
            ClickAt(BallCentre(uint32_t(std::countr_zero(presses))));
    }
    static CVP3Lock27_MiniGame& BallPuzzle()
    {
        return static_cast<CVP3Lock26*>(CGameApp::GetScene(20))->GetLock27MiniGame();
    }
    static CVec2 BallCentre(uint32_t i)
    {
        const COverlaySprite* b = BallPuzzle().GetBall(i);
        return b->GetPosition() + CVec2(b->GetSize().x * 0.5f, b->GetSize().y * 0.5f);
    }
    // The fewest balls to press, as a mask, that light the grid as it stands; 0 when it is lit
    // or no set of presses lights it.
    static uint32_t BallPresses()
    {
        uint32_t dark = 0;
        for (uint32_t i = 0; i < Lock27::BALLS; ++i)
            if (!BallPuzzle().IsLit(i))
                dark |= 1u << i;
        uint32_t best = 0;
        int bestCount = 17;
        for (uint32_t presses = 1; presses < (1u << Lock27::BALLS); ++presses)
        {
            uint32_t flipped = 0;
            for (uint32_t i = 0; i < Lock27::BALLS; ++i)
                if (presses >> i & 1u)
                {
                    uint32_t out[5];
                    const uint32_t n = Lock27::ToggledBalls(i, out);
                    for (uint32_t k = 0; k < n; ++k)
                        flipped ^= 1u << out[k];
                }
            if (flipped == dark && std::popcount(presses) < bestCount)
            {
                best = presses;
                bestCount = std::popcount(presses);
            }
        }
        return best;
    }

    // loc28, the key order: turns the next key of the order; after a wrong press waits for the
    // reset.
    void SolveLoc28()
    {
        const CVP3Lock29_MiniGame& g = KeyOrder();
        if (!Lock29::PressesRight(g.GetPresses()))
            return;
        const uint32_t n = Lock29::PressCount(g.GetPresses());
        if (n < Lock29::KEYS)
            ClickAt(KeyCentre(uint32_t(Lock29::REQUIRED_ORDER[n])));
    }
    static CVP3Lock29_MiniGame& KeyOrder()
    {
        return static_cast<CVP3Lock28*>(CGameApp::GetScene(21))->GetLock29MiniGame();
    }
    static CVec2 KeyCentre(uint32_t i)
    {
        const COverlaySprite* k = KeyOrder().GetKey(i);
        return k->GetPosition() + CVec2(k->GetSize().x * 0.5f, k->GetSize().y * 0.5f);
    }

    // loc30, the dice duel: with the board settled, the swap that lines up the longest run of
    // strike faces, else any that makes a run; both cells are clicked.
    void SolveLoc30()
    {
        CVP3Lock31_MiniGame& g = DiceDuel();
        if (!DiceSettled())
            return;
        if (g.GetSelected() >= 0)
        {
            ClickAt(CellCentre(g.GetSelected()));
            return;
        }
        Lock31::Cell cells[Lock31::CELLS];
        g.GetCells(cells);
        const int count = int(Lock31::CELLS), columns = int(Lock31::COLUMNS);
        int bestA = -1, bestB = -1, bestScore = 0;
        for (int a = 0; a < count; ++a)
            for (int b : {a % columns + 1 < columns ? a + 1 : -1, a + columns < count ? a + columns : -1})
            {
                if (b < 0)
                    continue;
                Lock31::Cell trial[Lock31::CELLS];
                std::memcpy(trial, cells, sizeof trial);
                std::swap(trial[a], trial[b]);
                Lock31::DiceRun runs[Lock31::CELLS];
                const uint32_t n = Lock31::FindRuns(trial, runs, Lock31::CELLS);
                int score = 0;
                for (uint32_t k = 0; k < n; ++k)
                    score = std::max(score, runs[k].face == Lock31::STRIKE_FACE ? 100 + runs[k].length : 1);
                if (score > bestScore)
                    bestA = a, bestB = b, bestScore = score;
            }
        if (bestA < 0)
            return;
        ClickAt(CellCentre(bestA));
        // The selection's event may have left the duel.
        CVP3Location* l = CGameApp::GetCurrentLocation();
        if (l && l->GetMode() == CVP3Location::MODE_MINI_GAME && std::string(l->GetName()) == "loc30")
            ClickAt(CellCentre(bestB));
    }
    static CVP3Lock31_MiniGame& DiceDuel()
    {
        return static_cast<CVP3Lock30*>(CGameApp::GetScene(22))->GetLock31MiniGame();
    }
    static CVec2 CellCentre(int cell)
    {
        return DiceDuel().GetBoardOrigin() + Lock31::CellCorner(cell) +
               CVec2(Lock31::CELL_SIZE * 0.5f, Lock31::CELL_SIZE * 0.5f);
    }
    static bool DiceSettled()
    {
        Lock31::Cell cells[Lock31::CELLS];
        DiceDuel().GetCells(cells);
        return Lock31::IsSettled(cells);
    }

    // What the solvers remember of their mini-games.
    size_t m_uRouteNext = 1; // loc09: the next point of the route
    struct Loc11Progress
    {
        size_t move = 0; // the step of the solution
        int done = 0;    // its slides made
        bool clicked = false;
        CVec3 target{0.0f, 0.0f, 0.0f}; // where the clicked slide ends
    } m_Loc11;
    enum Loc13Phase
    {
        LOC13_IDLE,
        LOC13_PRESS_TURN,
        LOC13_PRESS_DRAG,
        LOC13_DRAG,
        LOC13_RELEASE,
    } m_Loc13Phase = LOC13_IDLE;

private:
    int m_iFire = -1; // loc03: the fire being put out
};

#endif
