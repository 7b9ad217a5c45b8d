#pragma once
// The mold-catching mini-game of location 05: blobs of mold grow on the arena's ceiling, drop,
// and are bounced with a paddle that follows the mouse until they fall into a jar; ten in the jar
// win, a blob that falls past the bottom is lost and makes room for another.

#include "engine/ecore/cvec2.h"
#include "engine/graphics/cparticleemitter.h"
#include "game/cvp3minigame.h"

#include <cstdint>

class CFramesHolder;
class CSprite;
struct RenderItem;

// The rules, apart from sprites and input.
namespace Lock05
{
const uint32_t FRAME_COUNT = 97;
const uint32_t LAST_GROWING = 40;
const uint32_t FALLING_FRAME = 41;
const uint32_t FIRST_RIPE = 66;
const uint32_t LAST_RIPE = 96;
const uint32_t RIPE_LOOP = 30; // a ripe blob that wobbles once more goes back this many frames
const float WOBBLE_CHANCE = 0.15f;
const float FRAME_TIME = 0.04f; // 25 frames per second
const float GRAVITY = 100.0f;   // pixels per second squared
const float FALL_SPEED = 3.0f;  // a falling blob's physics runs at three times the frame time
const float SPIN = 6.0f;        // radians per second of a falling blob
const float START_VY = -100.0f;
const float PADDLE_Y = 430.0f; // screen pixels
const float DEATH_Y = 550.0f;  // screen pixels: a blob below is lost
const uint32_t BLOB_SLOTS = 3;
const uint32_t GOAL = 10;
const float SPAWN_PAUSE = 3.0f;
const float SPAWN_RETRY = 0.5f;
const float JAR_INSET = 10.0f;

// The hot point of each frame while the blob hangs from the ceiling (the sprite then stands at
// the arena's top-left corner), so that every frame of the growth lands in the same place.
// Provisional: only frames 0, 8, 23, 41, 56 and 65 are the game's own; the growing frames between
// them are interpolated, and the ripe frames 66 to 96 keep within (-12..-13, -156..-159).
extern const CVec2 PLACEMENT[FRAME_COUNT];

// The horizontal speed of a new blob from a draw of 0, 1 or 2.
float StartSpeed(uint32_t draw);
// The sheet (0, 1 or 2) of a new blob from a random number in [0, 1).
uint32_t SheetFor(float r);

// A blob's position and velocity under one step of t seconds: the paddle's top edge (corner,
// width) bounces a blob within 5 above to 10 below it and strictly between its ends, and one whose
// step would jump over that window; gravity; the arena's side walls reflect. True when it
// bounced on the paddle.
bool MoveBlob(CVec2& pos, CVec2& velocity, float t, const CVec2& corner, float width, float left,
              float right);
// A blob at pos moving with vy lands in the jar (top-left, size).
bool InJar(const CVec2& pos, float vy, const CVec2& jar, const CVec2& jarSize);

// The frame offset of a scene mold patch by its timer: +1, +2, +1 for 0.05 s each once it runs
// out; reset tells that the twitch is over and the timer starts again.
uint32_t TwitchOffset(float timer, bool& reset);
} // namespace Lock05

// One blob: growing on the ceiling, ripe, then falling.
class CMoldBlob
{
public:
    enum
    {
        STATE_GROWING = 0,
        STATE_RIPE = 1,
        STATE_FALLING = 2,
    };

    // Takes over the sheet.
    explicit CMoldBlob(CFramesHolder* sheet);
    ~CMoldBlob();
    CMoldBlob(const CMoldBlob&) = delete;
    CMoldBlob& operator=(const CMoldBlob&) = delete;

    // False when an event switched the scene.
    bool Animate(float dt);
    bool Update(float dt, const CVec2& paddleCorner, float paddleWidth);
    bool Move(float t, const CVec2& corner, float width);
    void Render();

    uint32_t GetState() const { return m_uState; }
    uint32_t GetFrame() const { return m_uFrame; }
    const CVec2& GetVelocity() const { return m_Velocity; }
    const CVec2& GetPosition() const;
    const CSprite* GetSprite() const { return m_pSprite; }

private:
    uint32_t m_uState;
    CSprite* m_pSprite;
    uint32_t m_uFrame;
    float m_fFrameTimer;
    float m_fRotation;
    CVec2 m_Velocity;
};

class CVP3Lock05_MiniGame : public CVP3MiniGame
{
public:
    static const char* const MOLD_SHEETS[3];

    CVP3Lock05_MiniGame();
    ~CVP3Lock05_MiniGame() override;

    void Render() override;
    bool Update(float dt) override;
    void Start() override;
    void Stop() override;

    void SetupCamera();
    void SetupLights(RenderItem& item);
    void UpdateCursor();
    // False when the drop event switched the scene.
    bool SpawnMold(float dt);

    static void SetArenaOrigin(const CVec2& origin) { s_ArenaOrigin = origin; }
    static void SetArenaSize(const CVec2& size) { s_ArenaSize = size; }
    static const CVec2& GetArenaOrigin() { return s_ArenaOrigin; }
    static const CVec2& GetArenaSize() { return s_ArenaSize; }

    const CMoldBlob* GetBlob(uint32_t slot) const
    {
        return slot < Lock05::BLOB_SLOTS ? m_pBlobs[slot] : nullptr;
    }
    const CSprite* GetPaddle() const { return m_pPaddle; }
    const CSprite* GetJar() const { return m_pJar; }
    uint32_t GetCollected() const { return m_uCollected; }
    float GetSpawnTimer() const { return m_fSpawnTimer; }
    const CParticleEmitter& GetBubbles() const { return m_Bubbles; }

private:
    void DeleteObjects();
    // Deletes the blob of the slot and raises the event; false when it switched the scene.
    bool RemoveBlob(uint32_t slot, const char* event);

    CSprite* m_pPaddle;
    CSprite* m_pJar;
    CFramesHolder* m_pMoldSheets[3];
    CMoldBlob* m_pBlobs[Lock05::BLOB_SLOTS];
    float m_fSpawnTimer;
    uint32_t m_uCollected;
    CParticleEmitter m_Bubbles;

    static CVec2 s_ArenaOrigin;
    static CVec2 s_ArenaSize;
};
