#pragma once
// The dice duel of location 31, hosted by location 30: the hero against zelmo over a board of
// 5 x 9 dice. Swapping two neighbouring dice counts only when it lines up three or more equal
// faces; runs of the face 5 make the hero strike (four or more: a combo, twice as hard), other
// runs let zelmo cast a fireball. Matched dice shrink away, the dice above fall, new ones drop
// in. zelmo's death after his 5 lives wins; a board without a move refills and heals him.

#include "engine/ecore/cvec2.h"
#include "engine/ecore/cvec3.h"
#include "game/coverlaysprite.h"
#include "game/cvp3minigame.h"

#include <cstdint>

class CActor;
class CFramesHolder;
class CMatrix4;
class CParticleEmitter;
struct AnimationEvent;

// The rules, apart from sprites, actors and input.
namespace Lock31
{
const uint32_t ROWS = 5;
const uint32_t COLUMNS = 9;
const uint32_t CELLS = ROWS * COLUMNS;
const float CELL_SIZE = 46.0f;
const float BOARD_WIDTH = CELL_SIZE * float(COLUMNS);
const float BOARD_HEIGHT = CELL_SIZE * float(ROWS);
const uint32_t FACES = 6;
const int8_t STRIKE_FACE = 5;
const uint32_t QUEUE_SIZE = 16;
const int32_t LIVES = 5;
const float FIREBALL_SPEED = 3.0f;

// The board's top-left corner in pixels from the mini-game's corner.
extern const CVec2 BOARD_CORNER;
// Where the fireball flies: the hero's place in the world.
extern const CVec3 FIREBALL_TARGET;

// One cell as the rules see it: the face of its die (-1: no die) and whether the die is idle.
struct Cell
{
    int8_t face;
    uint8_t idle;
};

// A line of equal idle faces: the first cell, the cells it covers, and the index step between
// them (1 along a row, COLUMNS down a column).
struct DiceRun
{
    uint8_t first;
    uint8_t length;
    uint8_t step;
    int8_t face;
};

// A die moving down one cell.
struct DiceFall
{
    uint8_t from;
    uint8_t to;
};

// A row scan (runs starting at columns 0 to 6), then a column scan (rows 0 to 2).
bool HasRun(const Cell board[CELLS]);
// A run now, or one that exchanging some die with its left, right, upper or lower neighbour
// would make.
bool HasMove(const Cell board[CELLS]);
// Every run in scan order, rows first; the dice of each run stop being idle as it is found, so a
// die of a row run is not counted again in a column. Returns the number of runs (at most max).
uint32_t FindRuns(Cell board[CELLS], DiceRun* runs, uint32_t max);
// Gravity of one board update: for the cells above the bottom row, last first, an idle die over
// an empty cell moves down and falls (no longer idle). Returns the moves in that order.
uint32_t ApplyGravity(Cell board[CELLS], DiceFall falls[CELLS]);
// Every cell holds an idle die.
bool IsSettled(const Cell board[CELLS]);

// The cell under a point given from the board's corner, -1 outside the board.
int CellAt(const CVec2& point);
// |column difference| + |row difference|.
uint32_t CellDistance(int a, int b);
// The unit step from one cell to a neighbouring one.
CVec2 CellDirection(int from, int to);
// The top-left corner of a cell from the board's corner.
CVec2 CellCorner(int cell);

enum ClickAction
{
    CLICK_SELECT,   // the clicked cell becomes the selection
    CLICK_DESELECT, // the selected die was clicked again
    CLICK_SWAP,     // a neighbour of the selected die
};
// What a click on a cell holding a die does. A selected cell whose die has gone (it shrank away
// and nothing has fallen in yet) has nothing to exchange: the click selects afresh.
ClickAction Click(int selected, int cell, bool selectedHasDie);

// Queues of pending strikes, one entry per strike, packed to the front.
bool QueuePush(uint8_t queue[QUEUE_SIZE]);
bool QueuePop(uint8_t queue[QUEUE_SIZE]);
uint32_t QueueCount(const uint8_t queue[QUEUE_SIZE]);

// What a matched run starts: a run of 5s queues a strike (a combo when longer than 3); another
// run makes zelmo's strike pending while none is and the fireball sits in his hand.
void ScoreRun(const DiceRun& run, uint8_t heroStrikes[QUEUE_SIZE], uint8_t comboStrikes[QUEUE_SIZE],
              uint8_t& zelmoPending, bool fireballInHand);

enum DuelAction
{
    DUEL_WAIT,
    DUEL_COMBO,  // the hero's double strike
    DUEL_STRIKE, // a single strike
    DUEL_CAST,   // zelmo's fireball
};
// The next exchange once both duellists are ready: a combo first, then a single strike, then
// zelmo's pending cast.
DuelAction NextDuelAction(bool heroReady, bool zelmoReady, const uint8_t heroStrikes[QUEUE_SIZE],
                          const uint8_t comboStrikes[QUEUE_SIZE], bool zelmoPending);
// Lives after a strike, not below 0.
int32_t Damage(int32_t lives, int32_t amount);

// What zelmo's animation events of one update mean.
struct ZelmoReaction
{
    bool win;     // his death animation ended or reached a tag
    bool release; // the attack's tag: the fireball leaves his hand
    bool die;     // a tag of another animation with no lives left: he dies
    bool idle;    // events without tag or death: back to idle
};
ZelmoReaction ReadZelmoEvents(const AnimationEvent* events, uint32_t count, int32_t lives, bool won);

// The bar's value following the lives: up by at most 2, down by at most 1.5 per second.
float FollowLives(float shown, int32_t lives, float dt);
// Where the fireball sits in zelmo's right palm, from the bone's model matrix.
CVec3 PalmPoint(const CMatrix4& palm);
// One step of flight toward the target; true when it arrived (and stands on it).
bool FlyToward(CVec3& position, const CVec3& target, float dt);
} // namespace Lock31

// One die of the board.
class CVP3Lock31_MiniGame_Dice
{
public:
    enum
    {
        STATE_IDLE = 0,
        STATE_FALLING = 1,
        STATE_SLIDING = 2,
        STATE_BOUNCING = 3, // out toward the other cell and back
        STATE_SHRINKING = 4,
        STATE_GONE = 5,
    };

    // Over a copy of the sheet, with a random face.
    explicit CVP3Lock31_MiniGame_Dice(const CFramesHolder& sheet);
    virtual ~CVP3Lock31_MiniGame_Dice();
    CVP3Lock31_MiniGame_Dice(const CVP3Lock31_MiniGame_Dice&) = delete;
    CVP3Lock31_MiniGame_Dice& operator=(const CVP3Lock31_MiniGame_Dice&) = delete;

    uint32_t GetState() const { return m_uState; }
    int8_t GetFace() const { return int8_t(m_Sprite.GetFrameIndex()); }
    void SetFace(uint32_t face) { m_Sprite.SetFrame(face); }
    // The cell's top-left corner in screen pixels.
    void SetCell(const CVec2& point);
    void Fall();
    void Slide(const CVec2& direction, bool bounce);
    void Vanish();
    void AddWobble(float dt);
    void Update(float dt);
    void Render();

    const CVec2& GetOffset() const { return m_Offset; }
    const COverlaySprite& GetSprite() const { return m_Sprite; }

private:
    CVec2 m_CellCenter;
    CVec2 m_Offset;
    CVec2 m_Direction;
    COverlaySprite m_Sprite;
    uint32_t m_uState;
    float m_fWobbleClock;
    float m_fWobbleAmplitude;
};

// The message over the board: a combo strike, or a board without a move.
class CVP3Lock31_MiniGame_Banner
{
public:
    enum
    {
        SHOW_COMBO = 0,
        SHOW_NO_MOVES = 1,
    };

    CVP3Lock31_MiniGame_Banner();
    ~CVP3Lock31_MiniGame_Banner();
    CVP3Lock31_MiniGame_Banner(const CVP3Lock31_MiniGame_Banner&) = delete;
    CVP3Lock31_MiniGame_Banner& operator=(const CVP3Lock31_MiniGame_Banner&) = delete;

    void Hide();
    void Show(uint32_t frameOffset);
    // Centred in the rectangle.
    void SetPosition(const CVec2& origin, const CVec2& size);
    void Update(float dt);
    void Render();

    const COverlaySprite* GetSprite() const { return m_pSprite; }
    float GetTime() const { return m_fTime; }

private:
    COverlaySprite* m_pSprite;
    float m_fTime;
};

class CVP3Lock31_MiniGame : public CVP3MiniGame
{
public:
    CVP3Lock31_MiniGame();
    ~CVP3Lock31_MiniGame() override;

    void Render() override;
    bool Update(float dt) override;
    void Start() override;
    void Stop() override;

    // For tests and the headless player.
    const CVP3Lock31_MiniGame_Dice* GetDie(uint32_t cell) const
    {
        return cell < Lock31::CELLS ? m_pBoard[cell] : nullptr;
    }
    CVP3Lock31_MiniGame_Dice* GetDie(uint32_t cell)
    {
        return cell < Lock31::CELLS ? m_pBoard[cell] : nullptr;
    }
    // The board as the rules see it.
    void GetCells(Lock31::Cell board[Lock31::CELLS]) const;
    int32_t GetSelected() const { return m_iSelected; }
    int32_t GetLives() const { return m_iLives; }
    float GetShownLives() const { return m_fShownLives; }
    bool IsHeroReady() const { return m_bHeroReady != 0; }
    bool IsZelmoReady() const { return m_bZelmoReady != 0; }
    uint32_t GetHeroStrikes() const { return Lock31::QueueCount(m_HeroStrikes); }
    uint32_t GetComboStrikes() const { return Lock31::QueueCount(m_ComboStrikes); }
    bool IsZelmoStrikePending() const { return m_bZelmoStrikePending != 0; }
    bool IsFireballInHand() const { return m_bFireballInHand != 0; }
    const CParticleEmitter* GetFireball() const { return m_pFireball; }
    const CActor* GetHero() const { return m_pHero; }
    const CActor* GetZelmo() const { return m_pZelmo; }
    const CVP3Lock31_MiniGame_Banner* GetBanner() const { return m_pBanner; }
    // The board's corner in screen pixels.
    CVec2 GetBoardOrigin() const;

private:
    void DeleteDice();
    void DeleteObjects();
    // Each false when a script event switched the scene: return at once then.
    bool UpdateBoard(float dt, const CVec2& origin);
    bool UpdateInput(float dt, const CVec2& origin);
    bool UpdateDuel(float dt);
    void UpdateFireball(float dt);

    CActor* m_pHero;
    uint8_t m_bHeroReady;
    CActor* m_pZelmo;
    uint8_t m_bZelmoReady;
    COverlaySprite* m_pSelection;
    COverlaySprite* m_pBarFrame;
    COverlaySprite* m_pBarFill;
    int32_t m_iLives;
    float m_fShownLives;
    CVP3Lock31_MiniGame_Dice* m_pBoard[Lock31::CELLS];
    int32_t m_iSelected;
    CVP3Lock31_MiniGame_Banner* m_pBanner;
    uint8_t m_HeroStrikes[Lock31::QUEUE_SIZE];
    uint8_t m_ComboStrikes[Lock31::QUEUE_SIZE];
    uint8_t m_bZelmoStrikePending;
    CParticleEmitter* m_pFireball;
    uint8_t m_bFireballInHand;
};
