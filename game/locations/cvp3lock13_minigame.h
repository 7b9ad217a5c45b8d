#pragma once
// The parts puzzle of location 13: eight parts of a picture lie turned by random quarter turns
// in two columns beside the play area; the player drags each to its place and turns it with two
// buttons that follow it; a part dropped upright within 8 pixels of its place snaps there.

#include "engine/ecore/cvec2.h"
#include "game/cvp3minigame.h"

#include <cstdint>

class CGuiWindow;
class CImageBtnCtrl;
class CSprite;

// The rules, apart from sprites and input. Pixels; a part's position is its hot point.
namespace Lock13
{
const uint32_t PART_COUNT = 8;
const uint32_t FIRST_FRAME = 2; // part k shows frame k + 2
const float QUARTER = 1.5707964f;
const float SNAP_DISTANCE = 8.0f;
const float UPRIGHT = 0.01f;
const uint32_t SHUFFLE_SWAPS = 100;
const uint8_t MASK_SOLID = 16; // a part is under a point whose alpha is above this
const uint32_t LOOSE_COLOR = 0xFFE7E7E7u;
const uint32_t PLACED_COLOR = 0xFFFFFFFFu;

// By part (frame - 2): the centre it turns about, and its place's top-left corner from the
// control's top-left corner.
extern const CVec2 HOT_POINTS[PART_COUNT];
extern const CVec2 PLACES[PART_COUNT];

// Where the parts lie at the start, from CRandom: each part's turn, its place in the two
// columns of the control's rectangle (pixels), then 100 swaps of two parts' positions.
void LooseLayout(const CVec2& origin, const CVec2& size, CVec2 positions[PART_COUNT],
                 float rotations[PART_COUNT]);
// A quarter turn, -1 to the left and +1 to the right, in [0, 2 pi); upright stays exactly 0.
float Turned(float rotation, int direction);
// A part showing the frame, at the position with the hot point and the rotation, fits its
// place: upright and within 8 pixels on both axes.
bool FitsPlace(uint32_t frame, const CVec2& position, const CVec2& hotPoint, float rotation,
               const CVec2& origin);
// A dragged part's position, kept inside the control's rectangle.
CVec2 KeepInside(const CVec2& position, const CVec2& origin, const CVec2& size);

// The loose parts in drawing order, non-null entries first: take one out (the others close
// up), or put one back last; false when there is no room.
CSprite* TakeLoose(CSprite* loose[PART_COUNT], uint32_t index);
bool PutLoose(CSprite* loose[PART_COUNT], CSprite* part);
} // namespace Lock13

class CVP3Lock13_MiniGame : public CVP3MiniGame
{
public:
    CVP3Lock13_MiniGame();
    ~CVP3Lock13_MiniGame() override;

    void Render() override;
    bool Update(float dt) override;
    void Start() override;
    void Stop() override;

    void CreateParts();
    void UpdateSelection();
    // False when an event switched the scene.
    bool UpdateHeld();
    void PlaceButtons();
    bool TryDrop();

    // A render-target point lies on the part: inside its quad, and opaque where it has a mask.
    bool IsOnPart(const CSprite& part, const CVec2& point) const;

    const CSprite* GetPlaced(uint32_t i) const { return i < Lock13::PART_COUNT ? m_pPlaced[i] : nullptr; }
    const CSprite* GetLoose(uint32_t i) const { return i < Lock13::PART_COUNT ? m_pFree[i] : nullptr; }
    const CSprite* GetHeld() const { return m_pHeld; }
    bool IsDragging() const { return m_bDragging != 0; }
    const CImageBtnCtrl* GetLeft() const { return m_pLeft; }
    const CImageBtnCtrl* GetRight() const { return m_pRight; }
    const CGuiWindow* GetTurnWindow() const { return m_pTurnWindow; }

private:
    void DeleteParts();

    CSprite* m_pPlaced[Lock13::PART_COUNT];
    CSprite* m_pFree[Lock13::PART_COUNT];
    CSprite* m_pHeld;
    uint8_t m_bDragging;
    CVec2 m_vGrab;
    CImageBtnCtrl* m_pLeft;
    CImageBtnCtrl* m_pRight;
    CGuiWindow* m_pTurnWindow;
    const uint8_t* m_pAlphaMask;
};
