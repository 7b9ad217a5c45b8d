#pragma once
// The piece puzzle of location 01: fifteen scattered pieces are picked up with one click and
// put down with the next; a piece dropped near its place snaps onto it, any other returns to the
// top of the pile. All fifteen placed win.

#include "engine/ecore/cvec2.h"
#include "game/cvp3minigame.h"

#include <cstdint>

class COverlaySprite;

// The rules, apart from sprites and input.
namespace Lock01
{
const uint32_t PIECE_COUNT = 15;
const float SNAP = 8.0f; // pixels on each axis
const uint32_t LOOSE_COLOR = 0xFFCFCFCFu;
const uint32_t PLACED_COLOR = 0xFFFFFFFFu;
const uint8_t TAKE_ALPHA = 16; // a piece takes a press where its texel's alpha is above this
const uint32_t SHUFFLE_SWAPS = 100;

// Where each piece's top-left corner belongs, in pixels from the mini-game's top-left corner.
extern const CVec2 TARGETS[PIECE_COUNT];

// A piece at p (relative to the mini-game) is placed on target t.
bool Snaps(const CVec2& p, const CVec2& t);
// Where piece i's centre lands, from two successive random numbers, in a mini-game of size
// (w, h) pixels, relative to its top-left corner.
CVec2 Scatter(uint32_t piece, float r1, float r2, float w, float h);
// Moves the pieces of the pile to its lowest slots, keeping their order.
template <class T> void Compact(T* (&pile)[PIECE_COUNT])
{
    uint32_t to = 0;
    for (uint32_t from = 0; from < PIECE_COUNT; ++from)
        if (pile[from])
        {
            T* p = pile[from];
            pile[from] = nullptr;
            pile[to++] = p;
        }
}
// The held piece's top-left corner: the cursor minus the grab offset, held so that the piece's
// centre stays inside the rectangle (left, top) to (right, bottom).
CVec2 HeldPosition(const CVec2& cursor, const CVec2& grab, const CVec2& half, const CVec2& topLeft,
                   const CVec2& bottomRight);
} // namespace Lock01

class CVP3Lock01_MiniGame : public CVP3MiniGame
{
public:
    CVP3Lock01_MiniGame();
    ~CVP3Lock01_MiniGame() override;

    void Render() override;
    bool Update(float dt) override;
    void Start() override;
    void Stop() override;

    void CreatePieces();
    // The top loose piece under the point with an opaque texel there, taken off the pile; null
    // when none. aborted: the take event switched the scene.
    COverlaySprite* TakePiece(const CVec2& point, bool& aborted);
    // False when the drop event switched the scene.
    bool DropPiece();

    const COverlaySprite* GetPlaced(uint32_t piece) const
    {
        return piece < Lock01::PIECE_COUNT ? m_pPlaced[piece] : nullptr;
    }
    const COverlaySprite* GetLoose(uint32_t slot) const
    {
        return slot < Lock01::PIECE_COUNT ? m_pLoose[slot] : nullptr;
    }
    const COverlaySprite* GetHeld() const { return m_pHeld; }
    const CVec2& GetGrabOffset() const { return m_GrabOffset; }
    const uint8_t* GetAlphaMask() const { return m_pAlphaMask; }

private:
    void DeletePieces();

    COverlaySprite* m_pPlaced[Lock01::PIECE_COUNT];
    COverlaySprite* m_pLoose[Lock01::PIECE_COUNT];
    COverlaySprite* m_pHeld;
    CVec2 m_GrabOffset;
    const uint8_t* m_pAlphaMask;
};
