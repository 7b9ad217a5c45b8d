/*
 * Plays one fixed animation on up to four sprites. Show sets the places and the time left, Update
 * turns the time left into elapsed time for Pose, which reads the key tracks, and Render draws the
 * result. A negative time left means idle, and Update and Render then do nothing visible. Missing
 * sprites are skipped throughout, so the timer runs even when there is nothing to draw.
 */
#include "game/chinteffect.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/mathutils.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"

const char* const CHintEffect::SHEET_NAME = "hint";

namespace
{
// These values index the sprites, the alpha tracks and the sheet's frames alike, and the ring
// loops run from RING_A to RING_C, so the rings must stay together at the front.
enum
{
    RING_A = 0,
    RING_B = 1,
    RING_C = 2,
    MARKER_D = 3,
};

// Parallel arrays of count keys: a new key means a change to both and to the count in
// ALPHA_TRACKS.
struct Track
{
    const float* times;
    const float* values;
    uint32_t count;
};

// Seconds against opacity. Ring A is half-way up at 0.933 s, between the keys at 0.8 and 1.066667,
// which White turns into 127.
const float ALPHA_A_T[] = {0.0f, 0.8f, 1.066667f, 2.2f, 2.866667f, 3.0f};
const float ALPHA_A_V[] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f};
const float ALPHA_B_T[] = {0.0f, 1.0f, 1.333333f, 2.466667f, 3.0f};
const float ALPHA_B_V[] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
const float ALPHA_C_T[] = {0.0f, 0.333333f, 1.0f, 1.333333f, 3.0f};
const float ALPHA_C_V[] = {0.0f, 1.0f, 1.0f, 0.0f, 0.0f};
const float ALPHA_D_T[] = {0.0f, 0.333333f, 2.666667f, 3.0f};
const float ALPHA_D_V[] = {0.0f, 1.0f, 1.0f, 0.0f};
const float ROTATION_T[] = {0.0f, 3.0f};
const float ROTATION_V[] = {0.0f, 17.278759f}; // 5.5 pi
const float SCALE_T[] = {0.0f, 0.8f, 1.8f, 2.666667f, 3.0f};
const float SCALE_V[] = {1.0f, 1.0f, 0.6f, 0.6f, 0.1f};

const Track ALPHA_TRACKS[CHintEffect::SPRITE_COUNT] = {{ALPHA_A_T, ALPHA_A_V, 6},
                                                       {ALPHA_B_T, ALPHA_B_V, 5},
                                                       {ALPHA_C_T, ALPHA_C_V, 5},
                                                       {ALPHA_D_T, ALPHA_D_V, 4}};

CColor White(float alpha)
{
    return CColor(ClampByte(int(alpha * 255.0f)), 255, 255, 255);
}
} // namespace

CHintEffect::CHintEffect() : m_fTimeLeft(-1.0f), m_Point(0.0f, 0.0f), m_uSecondPoint(0)
{
    for (int i = 0; i < SPRITE_COUNT; ++i)
    {
        m_pSprites[i] = nullptr;
        m_Alpha[i].SetKeys(ALPHA_TRACKS[i].times, ALPHA_TRACKS[i].values, ALPHA_TRACKS[i].count);
    }
    m_Rotation.SetKeys(ROTATION_T, ROTATION_V, 2);
    m_Scale.SetKeys(SCALE_T, SCALE_V, 5);

    CFramesHolder* sheet = CFramesHolder::Create(SHEET_NAME);
    if (!sheet)
        return; // the sheet's loader said why; the effect then draws nothing
    for (int i = SPRITE_COUNT - 1; i >= 0; --i)
    {
        // Every sprite owns a sheet of its own: copies first, the original last.
        CFramesHolder* own = i == 0 ? sheet : NEW CFramesHolder(*sheet);
        if (!own)
            continue;
        CSprite* sprite = NEW CSprite(own);
        if (!sprite)
        {
            // No sprite took this sheet over, so it is freed here. For i = 0 that is the original,
            // which no later step copies.
            delete own;
            continue;
        }
        sprite->SetFrame(uint32_t(i));
        if (const FrameRect* r = own->GetFrameRect(uint32_t(i)))
        {
            CVec2 size(float(r->width), float(r->height));
            sprite->SetSize(size);
            // With the hot point in the middle, the rings turn and shrink about the point given to
            // Show.
            sprite->SetHotPoint(CVec2(size.x * 0.5f, size.y * 0.5f));
        }
        sprite->SetColor(White(0.0f));
        m_pSprites[i] = sprite;
    }
}

CHintEffect::~CHintEffect()
{
    for (CSprite* sprite : m_pSprites)
        delete sprite;
}

void CHintEffect::Show(const CVec2& p, const CVec2* p2)
{
    m_Point = p;
    m_fTimeLeft = DURATION;
    for (int i = RING_A; i <= RING_C; ++i)
        if (m_pSprites[i])
            m_pSprites[i]->SetPosition(p);
    // Without a second point the marker keeps its old place and look; this flag alone stops it
    // from being updated and drawn.
    m_uSecondPoint = p2 ? 1 : 0;
    if (p2 && m_pSprites[MARKER_D])
        m_pSprites[MARKER_D]->SetPosition(*p2);
    // Posed at once, so a frame drawn before the next update shows the start (all invisible).
    Pose(0.0f);
}

void CHintEffect::Pose(float e)
{
    const float s = m_Scale.GetValue(e);
    const float r = m_Rotation.GetValue(e);
    struct Look
    {
        float scale;
        float rotation;
    };
    // At 1.3 s the scale track gives 0.8, so A, B and C get 0.8, 1.2 and 1.68; B and C turn
    // against A.
    const Look looks[3] = {{s, r}, {1.5f * s, -r}, {2.1f * s, -r}};
    for (int i = RING_A; i <= RING_C; ++i)
    {
        CSprite* sprite = m_pSprites[i];
        if (!sprite)
            continue;
        sprite->SetColor(White(m_Alpha[i].GetValue(e)));
        sprite->SetScale(CVec2(looks[i].scale, looks[i].scale));
        sprite->SetRotation(looks[i].rotation);
    }
    if (m_uSecondPoint && m_pSprites[MARKER_D])
    {
        m_pSprites[MARKER_D]->SetColor(White(m_Alpha[MARKER_D].GetValue(e)));
        // Two thirds of ring A's angle: 11.52 rad, or 1.83 turns, by the end. The marker's scale
        // is left alone.
        m_pSprites[MARKER_D]->SetRotation(2.0f * r / 3.0f);
    }
}

void CHintEffect::Update(float dt)
{
    // Runs on below zero while idle, which still reads as not running.
    m_fTimeLeft -= dt;
    if (m_fTimeLeft < 0.0f)
        return;
    Pose(DURATION - m_fTimeLeft);
    static const int ORDER[3] = {RING_C, RING_A, RING_B};
    for (int i : ORDER)
        if (m_pSprites[i])
            m_pSprites[i]->Update(dt);
    if (m_uSecondPoint && m_pSprites[MARKER_D])
        m_pSprites[MARKER_D]->Update(dt);
}

void CHintEffect::Render()
{
    if (m_fTimeLeft < 0.0f)
        return;
    for (int i = RING_A; i <= RING_C; ++i)
        if (m_pSprites[i])
            m_pSprites[i]->Render();
    if (m_uSecondPoint && m_pSprites[MARKER_D])
        m_pSprites[MARKER_D]->Render();
}
