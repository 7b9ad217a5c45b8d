#include "game/locations/cvp3lock31_minigame.h"

#include "engine/ecore/cmatrix4.h"
#include "engine/graphics/animationevent.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Lock31
{
const CVec2 BOARD_CORNER(115.0f, 218.0f);
const CVec3 FIREBALL_TARGET(-3.35f, 1.4f, -1.99f);

namespace
{
const uint32_t MIN_RUN = 3;
const uint32_t COMBO_LENGTH = 3; // longer than this: a combo
const char* const ANIM_ZELMO_ATTACK = "zelmo_loc31_attack.mea";
const char* const ANIM_ZELMO_DIE = "zelmo_loc31_die.mea";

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
            if (found < max)
                runs[found++] = DiceRun{uint8_t(first), uint8_t(n), 1, board[first].face};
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
    return Scan(const_cast<Cell*>(board), nullptr, 0, false) != 0;
}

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

uint32_t ApplyGravity(Cell board[CELLS], DiceFall falls[CELLS])
{
    uint32_t n = 0;
    for (int i = int(CELLS - COLUMNS) - 1; i >= 0; --i)
    {
        Cell& c = board[i];
        Cell& below = board[i + COLUMNS];
        if (c.face < 0 || !c.idle || below.face >= 0)
            continue;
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
    if (!(p.x >= 0.0f && p.x < BOARD_WIDTH && p.y >= 0.0f && p.y < BOARD_HEIGHT))
        return -1;
    const int c = int(p.x / CELL_SIZE), r = int(p.y / CELL_SIZE);
    // A point a hair inside the far edge may divide up to the next cell.
    if (c >= int(COLUMNS) || r >= int(ROWS))
        return -1;
    return r * int(COLUMNS) + c;
}

uint32_t CellDistance(int a, int b)
{
    return uint32_t(abs(a % int(COLUMNS) - b % int(COLUMNS)) + abs(a / int(COLUMNS) - b / int(COLUMNS)));
}

CVec2 CellDirection(int from, int to)
{
    CVec2 d(float(to % int(COLUMNS) - from % int(COLUMNS)), float(to / int(COLUMNS) - from / int(COLUMNS)));
    if (d.LengthSq() > 0.0f)
        d.Normalize();
    return d;
}

CVec2 CellCorner(int cell)
{
    return CVec2(float(cell % int(COLUMNS)) * CELL_SIZE, float(cell / int(COLUMNS)) * CELL_SIZE);
}

ClickAction Click(int selected, int cell, bool selectedHasDie)
{
    if (selected < 0 || !selectedHasDie)
        return CLICK_SELECT;
    const uint32_t d = CellDistance(selected, cell);
    if (d == 0)
        return CLICK_DESELECT;
    return d == 1 ? CLICK_SWAP : CLICK_SELECT;
}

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
    if (run.face == STRIKE_FACE)
        QueuePush(run.length > COMBO_LENGTH ? comboStrikes : heroStrikes);
    else if (!zelmoPending && fireballInHand)
        zelmoPending = 1;
}

DuelAction NextDuelAction(bool heroReady, bool zelmoReady, const uint8_t heroStrikes[QUEUE_SIZE],
                          const uint8_t comboStrikes[QUEUE_SIZE], bool zelmoPending)
{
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
    const int32_t left = lives - amount;
    return left < 0 ? 0 : left;
}

ZelmoReaction ReadZelmoEvents(const AnimationEvent* events, uint32_t count, int32_t lives, bool won)
{
    ZelmoReaction r = {false, false, false, false};
    bool tag = false;
    bool death = false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const AnimationEvent& e = events[i];
        const char* name = e.name ? e.name : "";
        if (strcmp(name, ANIM_ZELMO_DIE) == 0)
        {
            death = true;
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
    const float diff = float(lives) - shown;
    if (diff > 0.01f)
        shown += std::fmin(diff, 2.0f * dt);
    if (diff < 0.01f)
        shown += std::fmax(diff, -1.5f * dt);
    return shown;
}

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
    if (distance <= step)
    {
        position = target;
        return true;
    }
    position += d * (step / distance);
    return false;
}
} // namespace Lock31
