#pragma once
// A drawable sprite: one frame of its sheet as a textured quad in render-target pixels, and
// geometric hit tests against that quad.

#include "engine/graphics/cbasesprite.h"

#include <cstdint>

// The pre-transformed vertex of sprite quads (format 0x144).
struct SpriteVertex
{
    float x, y, z;
    float rhw;
    uint32_t diffuse;
    float u, v;

    SpriteVertex() : x(0), y(0), z(0), rhw(0), diffuse(0), u(0), v(0) {}
};
static_assert(sizeof(SpriteVertex) == 28, "sprite vertices are 28 bytes");

constexpr uint32_t SPRITE_VERTEX_FORMAT = 0x144; // XYZRHW | DIFFUSE | TEX1

class CSprite : public CBaseSprite
{
public:
    explicit CSprite(CFramesHolder* framesHolder) : CBaseSprite(framesHolder) {}
    ~CSprite() = default;

    // Without depth test.
    void Render();
    // Depth-tested and written at depth (0 near, 1 far).
    void RenderAtDepth(float depth);
    // The left and top part of the sprite, fraction of its width and height, with the picture cut
    // rather than squeezed.
    void RenderPart(const CVec2& fraction);

    // A render-target point in the sprite's local pixels.
    void ScreenToLocal(CVec2& out, const CVec2& point) const;
    // Bounds included.
    bool HitTest(const CVec2& point) const;
    bool HitTestWithMargin(const CVec2& point, int32_t margin) const;
    // The texel of the sheet's texture under a render-target point: the frame's top-left texel
    // plus the local point (mirroring and a size other than the frame's are not considered).
    void GetTexelPosition(CVec2& out, const CVec2& point) const;

private:
    enum DrawMode
    {
        DRAW_FLAT,
        DRAW_DEPTH,
        DRAW_PART,
    };
    void Draw(DrawMode mode, float depth, const CVec2& fraction);
};
