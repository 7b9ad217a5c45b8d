/*
 * Runs a dice-matching board whose matches drive an animated duel. Each frame UpdateBoard drops
 * and refills dice and turns runs into queued strikes or a pending cast, UpdateInput selects and
 * swaps, and UpdateDuel plays one queued action once both duellists are ready. The Lock31
 * functions hold the rules on a Cell snapshot of the board, so what they change there reaches the
 * dice only when the caller applies it. A false result from a raised event or from Win ends the
 * frame at once.
 */
#include "game/locations/cvp3lock31_minigame.h"

#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/ecore/crandom.h"
#include "engine/graphics/animationevent.h"
#include "engine/graphics/cdirectionallight.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/cskeleton.h"
#include "engine/graphics/renderitem.h"
#include "game/cactor.h"
#include "game/locations/directionallights.h"
#include "game/locations/locationtables.h"
#include "game/locations/minigameparts.h"
#include "game/locations/minigameutil.h"
#include "game/scriptvalue.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Lock31
{
// Measured from the control's origin. Input, dice, selection and the clipping viewport all add it,
// so the board moves as a whole.
const CVec2 BOARD_CORNER(115.0f, 218.0f);
const CVec3 FIREBALL_TARGET(-3.35f, 1.4f, -1.99f);

namespace
{
const uint32_t MIN_RUN = 3;
const uint32_t COMBO_LENGTH = 3; // longer than this: a combo
const char* const ANIM_ZELMO_ATTACK = "zelmo_loc31_attack.mea";
const char* const ANIM_ZELMO_DIE = "zelmo_loc31_die.mea";

// Face -1 marks an empty cell. Dice that are falling, sliding or shrinking are not idle and so
// match nothing.
bool Matches(const Cell& a, const Cell& b)
{
    return a.idle && b.idle && a.face >= 0 && a.face == b.face;
}

// The length of the run of equal idle faces from the cell along the step, `limit` cells at most.
uint32_t RunLength(const Cell board[CELLS], uint32_t first, uint32_t step, uint32_t limit)
{
    const Cell& c = board[first];
    if (!c.idle || c.face < 0)
        return 0;
    uint32_t n = 1;
    // The limit is tested first and keeps the run inside its line. Without it a row run would
    // continue into the first cell of the next row.
    while (n < limit && Matches(c, board[first + n * step]))
        ++n;
    return n;
}

// Runs in the rows (starting at columns 0 to 6), then in the columns (rows 0 to 2); with
// `runs` null only whether one exists. Found dice stop being idle when marking.
uint32_t Scan(Cell board[CELLS], DiceRun* runs, uint32_t max, bool mark)
{
    uint32_t found = 0;
    for (uint32_t r = 0; r < ROWS; ++r)
        for (uint32_t c = 0; c + MIN_RUN <= COLUMNS; ++c)
        {
            const uint32_t first = r * COLUMNS + c;
            const uint32_t n = RunLength(board, first, 1, COLUMNS - c);
            if (n < MIN_RUN)
                continue;
            if (!runs)
                return 1;
            // When `runs` is full the dice are still marked but the run is not recorded. A buffer
            // of CELLS entries cannot fill up, since every run uses at least three cells.
            if (found < max)
                runs[found++] = DiceRun{uint8_t(first), uint8_t(n), 1, board[first].face};
            // Marking during the scan stops a run of four from being found again as a run of three
            // one cell further on. It also gives rows precedence: a die taken by a row run can no
            // longer count for a column.
            if (mark)
                for (uint32_t k = 0; k < n; ++k)
                    board[first + k].idle = 0;
        }
    for (uint32_t c = 0; c < COLUMNS; ++c)
        for (uint32_t r = 0; r + MIN_RUN <= ROWS; ++r)
        {
            const uint32_t first = r * COLUMNS + c;
            const uint32_t n = RunLength(board, first, COLUMNS, ROWS - r);
            if (n < MIN_RUN)
                continue;
            if (!runs)
                return 1;
            // The step is stored with the run, so a caller visits its cells as first + n * step
            // for rows and columns alike.
            if (found < max)
                runs[found++] = DiceRun{uint8_t(first), uint8_t(n), uint8_t(COLUMNS), board[first].face};
            if (mark)
                for (uint32_t k = 0; k < n; ++k)
                    board[first + k * COLUMNS].idle = 0;
        }
    return found;
}
} // namespace

bool HasRun(const Cell board[CELLS])
{
    // The cast is sound because a null `runs` returns before anything is written and `mark` is
    // false.
    return Scan(const_cast<Cell*>(board), nullptr, 0, false) != 0;
}

// A run already on the board counts as a move. Otherwise every die is swapped with each side
// neighbour on a copy, and the first swap that yields a run decides.
bool HasMove(const Cell board[CELLS])
{
    if (HasRun(board))
        return true;
    Cell b[CELLS];
    memcpy(b, board, sizeof b);
    for (uint32_t i = 0; i < CELLS; ++i)
    {
        const int c = int(i % COLUMNS), r = int(i / COLUMNS);
        // Left, right, up, down.
        const int neighbours[4] = {c > 0 ? int(i) - 1 : -1, c + 1 < int(COLUMNS) ? int(i) + 1 : -1,
                                   r > 0 ? int(i - COLUMNS) : -1, r + 1 < int(ROWS) ? int(i + COLUMNS) : -1};
        for (int n : neighbours)
        {
            if (n < 0)
                continue;
            Cell t = b[i];
            b[i] = b[n];
            b[n] = t;
            const bool run = HasRun(b);
            // The swap is undone before the result is used, so each trial starts from the same
            // board.
            b[n] = b[i];
            b[i] = t;
            if (run)
                return true;
        }
    }
    return false;
}

uint32_t FindRuns(Cell board[CELLS], DiceRun* runs, uint32_t max)
{
    return Scan(board, runs, max, true);
}

// Moves dice down by one cell at most per call. Going from the bottom up lets a whole column shift
// together: once the lowest die has moved, the one above already finds its cell empty. The falls
// are listed in that order and must be applied in it, since each target may have been vacated by
// the entry before.
uint32_t ApplyGravity(Cell board[CELLS], DiceFall falls[CELLS])
{
    uint32_t n = 0;
    for (int i = int(CELLS - COLUMNS) - 1; i >= 0; --i)
    {
        Cell& c = board[i];
        Cell& below = board[i + COLUMNS];
        if (c.face < 0 || !c.idle || below.face >= 0)
            continue;
        // The moved die is no longer idle, so it neither matches nor falls again until its
        // animation has ended.
        below = Cell{c.face, 0};
        c = Cell{-1, 0};
        falls[n++] = DiceFall{uint8_t(i), uint8_t(i + COLUMNS)};
    }
    return n;
}

bool IsSettled(const Cell board[CELLS])
{
    for (uint32_t i = 0; i < CELLS; ++i)
        if (board[i].face < 0 || !board[i].idle)
            return false;
    return true;
}

int CellAt(const CVec2& p)
{
    // Checked before the conversion to int, which rounds toward zero and would put -0.5 into
    // column 0. The negated form also rejects NaN.
    if (!(p.x >= 0.0f && p.x < BOARD_WIDTH && p.y >= 0.0f && p.y < BOARD_HEIGHT))
        return -1;
    const int c = int(p.x / CELL_SIZE), r = int(p.y / CELL_SIZE);
    // A point a hair inside the far edge may divide up to the next cell.
    if (c >= int(COLUMNS) || r >= int(ROWS))
        return -1;
    return r * int(COLUMNS) + c;
}

// Adds column and row distance, so 1 means a side neighbour and a diagonal gives 2. With 9
// columns, cells 8 and 9 are 8 + 1 = 9 apart, although their indices are adjacent.
uint32_t CellDistance(int a, int b)
{
    return uint32_t(abs(a % int(COLUMNS) - b % int(COLUMNS)) + abs(a / int(COLUMNS) - b / int(COLUMNS)));
}

CVec2 CellDirection(int from, int to)
{
    CVec2 d(float(to % int(COLUMNS) - from % int(COLUMNS)), float(to / int(COLUMNS) - from / int(COLUMNS)));
    // The same cell twice gives a zero vector, which must not be normalised.
    if (d.LengthSq() > 0.0f)
        d.Normalize();
    return d;
}

CVec2 CellCorner(int cell)
{
    return CVec2(float(cell % int(COLUMNS)) * CELL_SIZE, float(cell / int(COLUMNS)) * CELL_SIZE);
}

// The selected die may have vanished since it was clicked; an empty selected cell therefore counts
// as no selection. A die further than one step away replaces the selection instead of being
// swapped.
ClickAction Click(int selected, int cell, bool selectedHasDie)
{
    if (selected < 0 || !selectedHasDie)
        return CLICK_SELECT;
    const uint32_t d = CellDistance(selected, cell);
    if (d == 0)
        return CLICK_DESELECT;
    return d == 1 ? CLICK_SWAP : CLICK_SELECT;
}

// Entries are ones packed at the front. A full queue refuses the push, and ScoreRun ignores that,
// so further strikes are lost.
bool QueuePush(uint8_t queue[QUEUE_SIZE])
{
    for (uint32_t i = 0; i < QUEUE_SIZE; ++i)
        if (!queue[i])
        {
            queue[i] = 1;
            return true;
        }
    return false;
}

bool QueuePop(uint8_t queue[QUEUE_SIZE])
{
    if (!queue[0])
        return false;
    // Shifting everything forward and clearing the last byte keeps the entries packed, which lets
    // NextDuelAction look at queue[0] alone.
    memmove(queue, queue + 1, QUEUE_SIZE - 1);
    queue[QUEUE_SIZE - 1] = 0;
    return true;
}

uint32_t QueueCount(const uint8_t queue[QUEUE_SIZE])
{
    uint32_t n = 0;
    while (n < QUEUE_SIZE && queue[n])
        ++n;
    return n;
}

void ScoreRun(const DiceRun& run, uint8_t heroStrikes[QUEUE_SIZE], uint8_t comboStrikes[QUEUE_SIZE],
              uint8_t& zelmoPending, bool fireballInHand)
{
    // A run of STRIKE_FACE with length 3 queues a plain strike, with length 4 a combo. Any other
    // face can only ask for a cast, and counts for nothing while one is pending or the fireball is
    // away.
    if (run.face == STRIKE_FACE)
        QueuePush(run.length > COMBO_LENGTH ? comboStrikes : heroStrikes);
    else if (!zelmoPending && fireballInHand)
        zelmoPending = 1;
}

DuelAction NextDuelAction(bool heroReady, bool zelmoReady, const uint8_t heroStrikes[QUEUE_SIZE],
                          const uint8_t comboStrikes[QUEUE_SIZE], bool zelmoPending)
{
    // Queued actions wait until both duellists have finished. After that combos go before strikes,
    // and strikes before a cast.
    if (!heroReady || !zelmoReady)
        return DUEL_WAIT;
    if (comboStrikes[0])
        return DUEL_COMBO;
    if (heroStrikes[0])
        return DUEL_STRIKE;
    return zelmoPending ? DUEL_CAST : DUEL_WAIT;
}

int32_t Damage(int32_t lives, int32_t amount)
{
    // Stops at 0: a combo of 2 against 1 remaining life leaves 0, not -1.
    const int32_t left = lives - amount;
    return left < 0 ? 0 : left;
}

// Turns one frame of animation events into decisions. A tag of the attack releases the fireball; a
// tag of another animation starts the death once no lives are left. Any event of the death
// animation reports the win. Other events mean that the track is over and he may idle.
ZelmoReaction ReadZelmoEvents(const AnimationEvent* events, uint32_t count, int32_t lives, bool won)
{
    ZelmoReaction r = {false, false, false, false};
    bool tag = false;
    bool death = false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const AnimationEvent& e = events[i];
        // A missing name becomes an empty string, because strcmp needs a valid pointer.
        const char* name = e.name ? e.name : "";
        if (strcmp(name, ANIM_ZELMO_DIE) == 0)
        {
            death = true;
            // The win is reported once, but `death` is set regardless, so he is never sent back to
            // idle from his death animation.
            r.win = !won;
            break;
        }
        if (e.type != AnimationEvent::TYPE_TAG)
            continue;
        tag = true;
        if (strcmp(name, ANIM_ZELMO_ATTACK) == 0)
            r.release = true;
        else if (lives <= 0 && !won && !r.die)
        {
            r.die = true;
            death = true;
        }
    }
    // Without any event he is still busy with what he plays.
    r.idle = count > 0 && !tag && !death;
    return r;
}

float FollowLives(float shown, int32_t lives, float dt)
{
    // Taken once, before either branch. The shown value rises by 2 a second and falls by 1.5, and
    // fmin and fmax stop it at the target. With 10 shown, 8 lives and dt 0.1 it becomes 9.85. A
    // rise smaller than 0.01 is closed at once by the second branch.
    const float diff = float(lives) - shown;
    if (diff > 0.01f)
        shown += std::fmin(diff, 2.0f * dt);
    if (diff < 0.01f)
        shown += std::fmax(diff, -1.5f * dt);
    return shown;
}

// Reads the x axis, z axis and translation from the matrix. The offset is built on those axes, so
// it turns with the bone.
CVec3 PalmPoint(const CMatrix4& m)
{
    const CVec3 x(m.m[0], m.m[1], m.m[2]);
    const CVec3 z(m.m[8], m.m[9], m.m[10]);
    const CVec3 t(m.m[12], m.m[13], m.m[14]);
    return t - z * 0.1f + x * 0.05f;
}

bool FlyToward(CVec3& position, const CVec3& target, float dt)
{
    const float step = FIREBALL_SPEED * dt;
    CVec3 d = target - position;
    const float distance = d.Length();
    // Snaps to the target when one step would reach or pass it. This also catches a distance of 0,
    // which the division below could not take. With steps of 0.2 and 0.5 to go, it moves 0.2, 0.2
    // and then the last 0.1.
    if (distance <= step)
    {
        position = target;
        return true;
    }
    position += d * (step / distance);
    return false;
}
} // namespace Lock31

using namespace Lock31;

namespace
{
const char* const SHEET = "loc31.dat";
const char* const FIREBALL_FILE = "loc31_fireball.emt";
const char* const PALM_BONE = "Zelmo_RPalm";
const char* const EVENT_SELECT_DICE = "%s_SelectDice";
const char* const EVENT_MOVE_DICE = "%s_MoveDice";
const char* const EVENT_NO_STEPS = "%s_NoSteps";
const char* const EVENT_VARKO_KICK = "%s_VarkoKick";
const char* const EVENT_ZELMO_CAST = "%s_ZelmoCast";
const char* const EVENT_ZELMO_DIE = "%s_ZelmoDie";

const char* const ANIM_HERO_ATTACK = "varko_loc31_attack.mea";
const char* const ANIM_HERO_COMBO1 = "varko_loc31_combo_attack01.mea";
const char* const ANIM_HERO_COMBO2 = "varko_loc31_combo_attack02.mea";
const char* const ANIM_HERO_DODGE = "varko_loc31_uklon.mea";
const char* const ANIM_ZELMO_HURT = "zelmo_loc31_povrezhdenie.mea";
const char* const ANIM_ZELMO_HURT_COMBO1 = "zelmo_loc31_povrezhdenie_ot_combo1.mea";
const char* const ANIM_ZELMO_HURT_COMBO2 = "zelmo_loc31_povrezhdenie_ot_combo2.mea";

const OverlaySpriteDesc BAR_FRAME_RECORD = {2, {222.0f, 200.0f}, 1.0f, ""};
const OverlaySpriteDesc BAR_FILL_RECORD = {3, {222.0f, 200.0f}, 1.0f, ""};
const OverlaySpriteDesc SELECTION_RECORD = {6, {0.0f, 0.0f}, 1.0f, "select"};
const OverlaySpriteDesc BANNER_RECORD = {4, {0.0f, 0.0f}, 0.0f, ""};
const OverlaySpriteDesc DIE_RECORD = {7, {0.0f, 0.0f}, 1.0f, ""};

const float HALF_CELL = CELL_SIZE * 0.5f;
const float DIE_SPEED = 300.0f;
const float SHRINK_SPEED = 2.4f;
// Hovering adds 6 a second while an idle die loses 3, so the wobble grows by about 3 a second and
// reaches its maximum of 2 after roughly two thirds of a second. It fades in about the same time.
const float WOBBLE_GROWTH = 6.0f;
const float WOBBLE_MAX = 2.0f;
const float WOBBLE_DECAY = 3.0f;
const float WOBBLE_RATE = 10.0f;
const float BANNER_FADE = 0.3f;
const float BANNER_TIME = 1.0f;

const LocationCamera CAMERA = {CVec3(-2.57f, 1.46f, -9.56f), CVec3(-1.31f, 0.09f, -3.74f), 0.5754874f, 2.0f,
                               60.0f};

CVec2 Half(const CVec2& v)
{
    return CVec2(v.x * 0.5f, v.y * 0.5f);
}

// Plays the track once, without blending; nothing for a missing actor.
void PlayOnce(CActor* actor, const char* animation)
{
    PlayAnimation(actor, animation, false, false);
}

// Back to one idle animation, settled in place.
void BackToIdle(CActor* actor, bool blend)
{
    uint32_t n = 0;
    actor->PlaySlot(CActor::SLOT_IDLE, false, blend);
    // A zero-time update applies the new pose. Events it reports end in the local count and are
    // dropped, so they cannot be mistaken for the end of an action.
    actor->Update(0.0f, &n);
}
} // namespace

// ---- CVP3Lock31_MiniGame_Dice --------------------------------------------------------------

CVP3Lock31_MiniGame_Dice::CVP3Lock31_MiniGame_Dice(const CFramesHolder& sheet)
    : m_CellCenter(HALF_CELL, HALF_CELL), m_Offset(0.0f, 0.0f), m_Direction(0.0f, 0.0f),
      m_Sprite(NEW CFramesHolder(sheet), DIE_RECORD), m_uState(STATE_IDLE), m_fWobbleClock(0.0f),
      m_fWobbleAmplitude(0.0f)
{
    // With the hot point in the middle, the position is the cell's centre and a shrinking die
    // closes in on it.
    m_Sprite.SetHotPoint(Half(m_Sprite.GetSize()));
    m_Sprite.SetFrame(CRandom::GetInt(FACES));
}

CVP3Lock31_MiniGame_Dice::~CVP3Lock31_MiniGame_Dice() = default;

void CVP3Lock31_MiniGame_Dice::SetCell(const CVec2& point)
{
    m_CellCenter = point + CVec2(HALF_CELL, HALF_CELL);
}

void CVP3Lock31_MiniGame_Dice::Fall()
{
    // The die must already belong to its new cell. An offset of one cell upward makes it appear
    // where it came from, and Update brings the offset to zero.
    m_Offset = CVec2(0.0f, -CELL_SIZE);
    m_Direction = CVec2(0.0f, 1.0f);
    m_uState = STATE_FALLING;
}

// Without a bounce the die already owns its new cell and starts one cell behind it. With a bounce
// it keeps its cell, travels one cell out and comes back, for a swap that was refused.
void CVP3Lock31_MiniGame_Dice::Slide(const CVec2& direction, bool bounce)
{
    m_Direction = direction;
    if (m_Direction.LengthSq() > 0.0f)
        m_Direction.Normalize();
    if (bounce)
    {
        m_Offset = CVec2(0.0f, 0.0f);
        m_uState = STATE_BOUNCING;
    }
    else
    {
        m_Offset = CVec2(-m_Direction.x * CELL_SIZE, -m_Direction.y * CELL_SIZE);
        m_uState = STATE_SLIDING;
    }
}

void CVP3Lock31_MiniGame_Dice::Vanish()
{
    m_uState = STATE_SHRINKING;
}

void CVP3Lock31_MiniGame_Dice::AddWobble(float dt)
{
    m_fWobbleAmplitude = std::fmin(m_fWobbleAmplitude + WOBBLE_GROWTH * dt, WOBBLE_MAX);
}

void CVP3Lock31_MiniGame_Dice::Update(float dt)
{
    const float step = DIE_SPEED * dt;
    CVec2 w(0.0f, 0.0f);
    switch (m_uState)
    {
    case STATE_FALLING:
    case STATE_SLIDING:
    {
        const float left = m_Offset.Length();
        // The last step is cut to the distance left, so the die does not overshoot. This works
        // because Fall, Slide and the turn of a bounce all leave the direction pointing at offset
        // zero.
        const float s = left < step ? left : step;
        m_Offset += CVec2(m_Direction.x * s, m_Direction.y * s);
        // The tolerance absorbs rounding, which could otherwise keep the die from ever becoming
        // idle and hold up the board.
        if (std::fabs(m_Offset.x) <= 0.1f && std::fabs(m_Offset.y) <= 0.1f)
        {
            m_Offset = CVec2(0.0f, 0.0f);
            m_uState = STATE_IDLE;
        }
        break;
    }
    case STATE_BOUNCING:
        m_Offset += CVec2(m_Direction.x * step, m_Direction.y * step);
        if (m_Offset.LengthSq() >= CELL_SIZE * CELL_SIZE)
        {
            // Set to exactly one cell before turning round, so overshoot from a long frame does
            // not lengthen the way back.
            m_Offset = CVec2(m_Direction.x * CELL_SIZE, m_Direction.y * CELL_SIZE);
            m_Direction = CVec2(-m_Direction.x, -m_Direction.y);
            m_uState = STATE_SLIDING;
        }
        break;
    case STATE_SHRINKING:
    {
        const float scale = m_Sprite.GetScale().x - SHRINK_SPEED * dt;
        // STATE_GONE only marks the die; UpdateBoard deletes it right after the updates of the
        // same frame.
        if (scale <= 0.0f)
            m_uState = STATE_GONE;
        m_Sprite.SetScale(CVec2(scale, scale));
        break;
    }
    case STATE_IDLE:
        m_fWobbleAmplitude = std::fmax(m_fWobbleAmplitude - WOBBLE_DECAY * dt, 0.0f);
        m_fWobbleClock += dt;
        // Sine and cosine of the same angle move the die on a small circle whose radius is the
        // amplitude.
        w = CVec2(std::sin(m_fWobbleClock * WOBBLE_RATE) * m_fWobbleAmplitude,
                  std::cos(m_fWobbleClock * WOBBLE_RATE) * m_fWobbleAmplitude);
        break;
    default:
        break;
    }
    m_Sprite.SetPosition(m_CellCenter + m_Offset + w);
    m_Sprite.Update(dt);
}

void CVP3Lock31_MiniGame_Dice::Render()
{
    m_Sprite.Render();
}

// ---- CVP3Lock31_MiniGame_Banner ------------------------------------------------------------

CVP3Lock31_MiniGame_Banner::CVP3Lock31_MiniGame_Banner() : m_pSprite(nullptr), m_fTime(0.0f)
{
    // The sheet is handed to the sprite and not deleted here, unlike in
    // CVP3Lock31_MiniGame::Start, where NewOverlaySprite makes the sprites and the sheet is
    // deleted afterwards.
    if (CFramesHolder* sheet = CFramesHolder::Create(SHEET))
        m_pSprite = NEW COverlaySprite(sheet, BANNER_RECORD);
}

CVP3Lock31_MiniGame_Banner::~CVP3Lock31_MiniGame_Banner()
{
    delete m_pSprite;
}

void CVP3Lock31_MiniGame_Banner::Hide()
{
    StartOverlayEffect(m_pSprite, COverlaySprite::EFFECT_DISAPPEAR, 0.0f);
    // A negative time means that no fade-out is due, so Update leaves a hidden banner alone.
    m_fTime = -1.0f;
}

void CVP3Lock31_MiniGame_Banner::Show(uint32_t frameOffset)
{
    SetOverlayFrame(m_pSprite, frameOffset);
    // Recomputed after each frame change, since the size it is taken from may differ between
    // frames.
    if (m_pSprite)
        m_pSprite->SetHotPoint(Half(m_pSprite->GetSize()));
    StartOverlayEffect(m_pSprite, COverlaySprite::EFFECT_APPEAR, BANNER_FADE);
    m_fTime = BANNER_TIME;
}

void CVP3Lock31_MiniGame_Banner::SetPosition(const CVec2& origin, const CVec2& size)
{
    if (m_pSprite)
        m_pSprite->SetPosition(origin + Half(size));
}

void CVP3Lock31_MiniGame_Banner::Update(float dt)
{
    UpdateOverlay(m_pSprite, dt);
    // True only in the frame in which the time crosses zero, so the fade-out starts once. The time
    // then keeps running below zero.
    if (m_fTime > 0.0f && m_fTime - dt <= 0.0f)
        StartOverlayEffect(m_pSprite, COverlaySprite::EFFECT_DISAPPEAR, BANNER_FADE);
    m_fTime -= dt;
}

void CVP3Lock31_MiniGame_Banner::Render()
{
    RenderOverlay(m_pSprite);
}

// ---- CVP3Lock31_MiniGame -------------------------------------------------------------------

CVP3Lock31_MiniGame::CVP3Lock31_MiniGame()
    : m_pHero(nullptr), m_bHeroReady(0), m_pZelmo(nullptr), m_bZelmoReady(0), m_pSelection(nullptr),
      m_pBarFrame(nullptr), m_pBarFill(nullptr), m_iLives(0), m_fShownLives(0.0f), m_pBoard(),
      m_iSelected(-1), m_pBanner(nullptr), m_HeroStrikes(), m_ComboStrikes(), m_bZelmoStrikePending(0),
      m_pFireball(nullptr), m_bFireballInHand(0)
{
}

CVP3Lock31_MiniGame::~CVP3Lock31_MiniGame()
{
    DeleteObjects();
}

void CVP3Lock31_MiniGame::DeleteDice()
{
    for (CVP3Lock31_MiniGame_Dice*& die : m_pBoard)
    {
        delete die;
        die = nullptr;
    }
}

// Clears each pointer and both ready flags, so it may run repeatedly and UpdateDuel cannot pick an
// action for actors that are gone.
void CVP3Lock31_MiniGame::DeleteObjects()
{
    DeleteDice();
    delete m_pFireball;
    m_pFireball = nullptr;
    delete m_pBanner;
    m_pBanner = nullptr;
    delete m_pBarFill;
    m_pBarFill = nullptr;
    delete m_pBarFrame;
    m_pBarFrame = nullptr;
    delete m_pSelection;
    m_pSelection = nullptr;
    delete m_pZelmo;
    m_pZelmo = nullptr;
    delete m_pHero;
    m_pHero = nullptr;
    m_bHeroReady = 0;
    m_bZelmoReady = 0;
}

void CVP3Lock31_MiniGame::Start()
{
    DeleteObjects();
    m_pHero = CActor::LoadFromFile("varko31.act", "varko");
    m_pZelmo = CActor::LoadFromFile("zelmo31.act", "zelmo");
    // A duellist that did not load never becomes ready: the board still plays and the skip
    // button still ends the duel.
    CActor* const duellists[] = {m_pHero, m_pZelmo};
    for (CActor* actor : duellists)
        if (actor)
            BackToIdle(actor, false);
    m_bHeroReady = m_pHero ? 1 : 0;
    m_bZelmoReady = m_pZelmo ? 1 : 0;
    DeleteDice();
    if (CFramesHolder* sheet = CFramesHolder::Create(SHEET))
    {
        m_pSelection = NewOverlaySprite(sheet, SELECTION_RECORD);
        m_pSelection->SetHotPoint(Half(m_pSelection->GetSize()));
        m_pBarFrame = NewOverlaySprite(sheet, BAR_FRAME_RECORD);
        m_pBarFill = NewOverlaySprite(sheet, BAR_FILL_RECORD);
        delete sheet;
    }
    m_pBanner = NEW CVP3Lock31_MiniGame_Banner();
    m_pBanner->Hide();
    m_iSelected = -1;
    m_iLives = LIVES;
    // Starts equal to the lives, so the bar is full at once instead of climbing.
    m_fShownLives = float(LIVES);
    memset(m_HeroStrikes, 0, sizeof m_HeroStrikes);
    memset(m_ComboStrikes, 0, sizeof m_ComboStrikes);
    // A strike left pending by an earlier duel has no place in this one.
    m_bZelmoStrikePending = 0;
    m_pFireball = NEW CParticleEmitter();
    m_pFireball->Load(FIREBALL_FILE);
    m_pFireball->Start(true);
    // The fireball must start in the hand: ScoreRun ignores runs of the other faces until it is
    // there.
    m_bFireballInHand = 1;
    CVP3MiniGame::Start();
}

void CVP3Lock31_MiniGame::Stop()
{
    DeleteObjects();
    CVP3MiniGame::Stop();
}

// Fills a snapshot with face -1 for empty cells and `idle` set only in STATE_IDLE. It has to be
// taken again after m_pBoard changes.
void CVP3Lock31_MiniGame::GetCells(Cell board[CELLS]) const
{
    for (uint32_t i = 0; i < CELLS; ++i)
    {
        const CVP3Lock31_MiniGame_Dice* die = m_pBoard[i];
        board[i] =
            die ? Cell{die->GetFace(), uint8_t(die->GetState() == CVP3Lock31_MiniGame_Dice::STATE_IDLE)}
                : Cell{-1, 0};
    }
}

CVec2 CVP3Lock31_MiniGame::GetBoardOrigin() const
{
    return ControlOrigin(*this) + BOARD_CORNER;
}

// The order matters: finished dice are removed first, so the hole they leave is open to gravity in
// the same frame, then the top row is refilled, and only then are runs sought.
bool CVP3Lock31_MiniGame::UpdateBoard(float dt, const CVec2& origin)
{
    const CVec2 corner = origin + BOARD_CORNER;
    for (uint32_t i = 0; i < CELLS; ++i)
        if (CVP3Lock31_MiniGame_Dice* die = m_pBoard[i])
        {
            die->SetCell(corner + CellCorner(int(i)));
            die->Update(dt);
        }
    for (CVP3Lock31_MiniGame_Dice*& die : m_pBoard)
        if (die && die->GetState() == CVP3Lock31_MiniGame_Dice::STATE_GONE)
        {
            delete die;
            die = nullptr;
        }

    Cell cells[CELLS];
    GetCells(cells);
    DiceFall falls[CELLS];
    const uint32_t fallCount = ApplyGravity(cells, falls);
    for (uint32_t k = 0; k < fallCount; ++k)
    {
        // The list runs from the bottom up, so each target is empty when its die arrives and no
        // pointer is overwritten.
        m_pBoard[falls[k].to] = m_pBoard[falls[k].from];
        m_pBoard[falls[k].from] = nullptr;
        m_pBoard[falls[k].to]->Fall();
    }

    // New dice come over the selection's sheet; without it the board cannot fill.
    if (m_pSelection)
        for (uint32_t c = 0; c < COLUMNS; ++c)
            if (!m_pBoard[c])
            {
                // New dice enter only in the top row, each with its own copy of the sheet. Once
                // one has landed and dropped a cell, the next can follow, and so a column fills.
                m_pBoard[c] = NEW CVP3Lock31_MiniGame_Dice(*m_pSelection->GetFramesHolder());
                m_pBoard[c]->Fall();
            }

    // Read again because dice have moved. Those that just started falling are not idle and cannot
    // form runs yet.
    GetCells(cells);
    DiceRun runs[CELLS];
    const uint32_t runCount = FindRuns(cells, runs, CELLS);
    for (uint32_t k = 0; k < runCount; ++k)
    {
        const DiceRun& run = runs[k];
        ScoreRun(run, m_HeroStrikes, m_ComboStrikes, m_bZelmoStrikePending, m_bFireballInHand != 0);
        // The dice keep their cells while they shrink, so nothing falls into the gap until they
        // are gone.
        for (uint32_t n = 0; n < run.length; ++n)
            m_pBoard[run.first + n * run.step]->Vanish();
    }

    // FindRuns has cleared `idle` for the dice it found, so a board with fresh runs does not count
    // as settled and HasMove is tried only on a full, resting board.
    if (!IsSettled(cells) || HasMove(cells))
        return true;
    if (m_pBanner)
        m_pBanner->Show(CVP3Lock31_MiniGame_Banner::SHOW_NO_MOVES);
    // A settled board has a die in every cell, so no null test is needed.
    for (CVP3Lock31_MiniGame_Dice* die : m_pBoard)
        die->Vanish();
    // Running out of moves costs the player the damage done so far: the lives return to full and
    // the bar climbs back.
    m_iLives = LIVES;
    return RaiseMiniGameEvent(EVENT_NO_STEPS);
}

bool CVP3Lock31_MiniGame::UpdateInput(float dt, const CVec2& origin)
{
    const int cell = CellAt(MiniGameCursorPoint() - origin - BOARD_CORNER);
    if (cell < 0 || !m_pBoard[cell])
        return true;
    if (!CMouse::HasEvent(EVENT_LEFT_PRESS))
    {
        m_pBoard[cell]->AddWobble(dt);
        return true;
    }
    CMouse::ConsumeEvent(EVENT_LEFT_PRESS);
    const int selected = m_iSelected;
    // The test for a negative index comes first and guards the array access when nothing is
    // selected.
    switch (Click(selected, cell, selected >= 0 && m_pBoard[selected]))
    {
    case CLICK_SELECT:
        m_iSelected = cell;
        return RaiseMiniGameEvent(EVENT_SELECT_DICE);
    case CLICK_DESELECT:
        m_iSelected = -1;
        return true;
    case CLICK_SWAP:
        break;
    }
    CVP3Lock31_MiniGame_Dice*& a = m_pBoard[selected];
    CVP3Lock31_MiniGame_Dice*& b = m_pBoard[cell];
    // The dice trade places before the test, so HasRun sees the board as it would be. UpdateBoard
    // ran earlier in the frame and set all existing runs shrinking, so a run found here comes from
    // this swap.
    std::swap(a, b);
    Cell cells[CELLS];
    GetCells(cells);
    const bool run = HasRun(cells);
    const CVec2 d = CellDirection(selected, cell);
    const CVec2 back(-d.x, -d.y);
    if (run)
    {
        // After the swap `b` holds the die that was selected, which travels in direction `d`,
        // while `a` holds the clicked one going the other way.
        b->Slide(d, false);
        a->Slide(back, false);
    }
    else
    {
        // Without a run the pointers are put back, and both dice only act out the move and return.
        std::swap(a, b);
        b->Slide(back, true);
        a->Slide(d, true);
    }
    m_iSelected = -1;
    const ScriptValue value(run);
    return RaiseMiniGameEvent(EVENT_MOVE_DICE, &value, 1);
}

bool CVP3Lock31_MiniGame::UpdateDuel(float dt)
{
    switch (NextDuelAction(m_bHeroReady != 0, m_bZelmoReady != 0, m_HeroStrikes, m_ComboStrikes,
                           m_bZelmoStrikePending != 0))
    {
    case DUEL_COMBO:
    {
        QueuePop(m_ComboStrikes);
        PlayOnce(m_pHero, ANIM_HERO_COMBO2);
        PlayOnce(m_pZelmo, ANIM_ZELMO_HURT_COMBO2);
        m_iLives = Damage(m_iLives, 2);
        if (m_pBanner)
            m_pBanner->Show(CVP3Lock31_MiniGame_Banner::SHOW_COMBO);
        // Both flags stay clear until each actor's own animation reports its end, so at most one
        // action plays at a time.
        m_bHeroReady = m_bZelmoReady = 0;
        // A strike by the hero also cancels a waiting cast; a new run is needed to ask for
        // another. The same holds for the plain strike below.
        m_bZelmoStrikePending = 0;
        const ScriptValue combo(true);
        if (!RaiseMiniGameEvent(EVENT_VARKO_KICK, &combo, 1))
            return false;
        break;
    }
    case DUEL_STRIKE:
    {
        QueuePop(m_HeroStrikes);
        // Chosen once for both actors, so that the blow and the reaction to it belong together.
        const bool plain = CRandom::GetFloat() < 0.5f;
        PlayOnce(m_pHero, plain ? ANIM_HERO_ATTACK : ANIM_HERO_COMBO1);
        PlayOnce(m_pZelmo, plain ? ANIM_ZELMO_HURT : ANIM_ZELMO_HURT_COMBO1);
        m_iLives = Damage(m_iLives, 1);
        m_bHeroReady = m_bZelmoReady = 0;
        m_bZelmoStrikePending = 0;
        const ScriptValue combo(false);
        if (!RaiseMiniGameEvent(EVENT_VARKO_KICK, &combo, 1))
            return false;
        break;
    }
    case DUEL_CAST:
        m_bZelmoStrikePending = 0;
        PlayOnce(m_pHero, ANIM_HERO_DODGE);
        PlayOnce(m_pZelmo, ANIM_ZELMO_ATTACK);
        if (m_pFireball)
            m_pFireball->Start(true);
        // The fireball still counts as in hand here. It leaves only when the attack animation
        // sends its tag, handled further down as `release`.
        m_bHeroReady = m_bZelmoReady = 0;
        if (!RaiseMiniGameEvent(EVENT_ZELMO_CAST))
            return false;
        break;
    case DUEL_WAIT:
        break;
    }

    if (m_pHero)
    {
        uint32_t n = 0;
        m_pHero->Update(dt, &n);
        // Any event from the hero is taken as the end of his track.
        if (n > 0)
        {
            BackToIdle(m_pHero, true);
            m_bHeroReady = 1;
        }
    }

    if (!m_pZelmo)
        return true;
    uint32_t n = 0;
    const AnimationEvent* events = m_pZelmo->Update(dt, &n);
    // The events are evaluated before BackToIdle updates the actor a second time.
    const ZelmoReaction r = ReadZelmoEvents(events, n, m_iLives, IsWon());
    if (r.release)
        m_bFireballInHand = 0;
    if (r.die)
    {
        // Only starts the death. The win follows in a later frame, when this animation sends its
        // own event, and until then the cleared flag holds back further strikes.
        m_pZelmo->PlayAnimation(ANIM_ZELMO_DIE, false, true);
        m_bZelmoReady = 0;
        if (!RaiseMiniGameEvent(EVENT_ZELMO_DIE))
            return false;
    }
    if (r.win && !Win())
        return false;
    if (r.idle)
    {
        BackToIdle(m_pZelmo, true);
        m_bZelmoReady = 1;
    }
    return true;
}

void CVP3Lock31_MiniGame::UpdateFireball(float dt)
{
    if (!m_pFireball || !m_pFireball->IsActive())
        return;
    if (m_bFireballInHand)
    {
        // Without zelmo or his palm bone the fireball stays where it is.
        const CMeshInstance* mesh = m_pZelmo ? m_pZelmo->GetMeshInstance() : nullptr;
        const CSkeleton* skeleton = mesh ? mesh->GetSkeleton() : nullptr;
        // The bone is looked up by name each frame, and -1 stands for any missing link from the
        // actor to the bone.
        const int32_t bone = skeleton ? skeleton->FindBone(PALM_BONE) : -1;
        if (bone >= 0)
            m_pFireball->SetPosition(PalmPoint(skeleton->GetBone(uint32_t(bone))->modelMatrix));
    }
    else
    {
        CVec3 p = m_pFireball->GetPosition();
        // On arrival the fireball counts as in hand again. It jumps to the palm in the next frame,
        // and from then on a run can ask for a new cast.
        if (FlyToward(p, FIREBALL_TARGET, dt))
            m_bFireballInHand = 1;
        m_pFireball->SetPosition(p);
    }
    m_pFireball->Update(dt, CRenderQueue::GetCamera());
}

// Returns false on every path. The board runs before the input so that a click works on dice
// already moved and matched, and the duel before the bar so that new damage shows in the same
// frame.
bool CVP3Lock31_MiniGame::Update(float dt)
{
    if (UpdateSkipButton(dt))
    {
        Stop();
        return false;
    }
    PlaceCamera(CAMERA);

    const CVec2 origin = ControlOrigin(*this);
    if (!UpdateBoard(dt, origin))
        return false;
    // After a win clicks are ignored, but the board and the duel go on moving.
    if (!IsWon() && !UpdateInput(dt, origin))
        return false;
    if (m_pSelection && m_iSelected >= 0)
    {
        m_pSelection->SetPosition(origin + BOARD_CORNER + CVec2(HALF_CELL, HALF_CELL) +
                                  CellCorner(m_iSelected));
        m_pSelection->Update(dt);
    }
    if (!UpdateDuel(dt))
        return false;
    if (m_pBanner)
    {
        m_pBanner->SetPosition(origin, ControlSize(*this));
        m_pBanner->Update(dt);
    }
    m_fShownLives = FollowLives(m_fShownLives, m_iLives, dt);
    COverlaySprite* const bars[] = {m_pBarFrame, m_pBarFill};
    for (COverlaySprite* bar : bars)
        if (bar)
        {
            // Both bars use the frame's position, so the fill cannot drift away from its frame.
            bar->SetPosition(BAR_FRAME_RECORD.position + origin);
            bar->Update(dt);
        }
    UpdateFireball(dt);
    UpdateWinScreen(dt);
    return false;
}

void CVP3Lock31_MiniGame::Render()
{
    if (!BeginRender())
        return;
    SetControlViewport(*this);
    static CDirectionalLight light;
    RenderItem item;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_19);
    QueueActor(item, m_pHero);
    QueueActor(item, m_pZelmo);
    if (m_pFireball)
    {
        item.object = m_pFireball;
        CRenderQueue::AddRenderItem(item);
    }
    // Draws the queued duellists and the fireball before the sprites, which therefore lie over
    // them.
    CRenderQueue::RenderObjects();

    // Dice falling in from above are cut at the board's top edge.
    const CVec2 corner = ControlOrigin(*this) + BOARD_CORNER;
    // The viewport takes fractions of the screen, so pixel positions are divided by
    // MINI_GAME_SCREEN.
    const CVec2 from(corner.x / MINI_GAME_SCREEN.x, corner.y / MINI_GAME_SCREEN.y);
    const CVec2 to((corner.x + BOARD_WIDTH) / MINI_GAME_SCREEN.x,
                   (corner.y + BOARD_HEIGHT) / MINI_GAME_SCREEN.y);
    CRenderDevice::SetViewport(from, to);
    for (CVP3Lock31_MiniGame_Dice* die : m_pBoard)
        if (die)
            die->Render();
    // Back to the control's area; otherwise the selection, bar and banner would be cut at the
    // board's edges too.
    SetControlViewport(*this);

    if (m_pSelection && m_iSelected >= 0)
        m_pSelection->Render();
    if (m_pBarFrame)
        m_pBarFrame->Render();
    // The first component runs from 0 at full lives to 1 at none; half the lives give 0.5. It uses
    // the shown value, so the bar glides instead of jumping.
    if (m_pBarFill)
        m_pBarFill->RenderPart(CVec2(1.0f - m_fShownLives / float(LIVES), 1.0f));
    if (m_pBanner)
        m_pBanner->Render();
    RenderWinScreen();
    // Must stay last, so that the narrowed viewport does not affect what is drawn afterwards.
    RestoreViewport();
}
