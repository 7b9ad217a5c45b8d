/*
 * Draws one frame of a sprite sheet as a screen-space quad and maps screen points back into the
 * sprite. The three public render calls differ only in the mode they hand to Draw, which computes
 * corners and texture coordinates, sets the render states and submits the quad. The hit tests and
 * the texel lookup go through ScreenToLocal, the inverse of the transform Draw uses, but without
 * its pixel snapping.
 */
#include "engine/graphics/csprite.h"

#include "engine/graphics/cframesholder.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/ctexture.h"

#include <cmath>
#include <utility>

namespace
{
// Corners land on whole pixels, then half a pixel up and left, so that texel centres meet pixel
// centres.
float SnapToPixel(float v)
{
    // For example, 10.3 becomes 9.5.
    return std::round(v) - 0.5f;
}
} // namespace

void CSprite::Render()
{
    Draw(DRAW_FLAT, 0.0f, CVec2(1.0f, 1.0f));
}

void CSprite::RenderAtDepth(float depth)
{
    Draw(DRAW_DEPTH, depth, CVec2(1.0f, 1.0f));
}

void CSprite::RenderPart(const CVec2& fraction)
{
    Draw(DRAW_PART, 0.0f, fraction);
}

void CSprite::Draw(DrawMode mode, float depth, const CVec2& fraction)
{
    IDirect3DDevice8* device = CRenderDevice::GetDevice();
    CTexture* texture = m_pFramesHolder ? m_pFramesHolder->GetTexture() : nullptr;
    // The top byte of the colour is its alpha, so a fully transparent sprite is skipped before its
    // texture is even created.
    if ((m_Color.value >> 24) == 0 || !texture || !device)
        return;
    if (!texture->IsCreated())
        texture->Create();
    // A texture the device refused is never drawn as an untextured quad.
    if (!texture->IsCreated())
        return;
    texture->SetupToRender(0);

    CVec2 uvMin, uvMax;
    m_pFramesHolder->GetFrameUVMin(uvMin, m_uFrameIndex);
    m_pFramesHolder->GetFrameUVMax(uvMax, m_uFrameIndex);
    // Swapping the two edges mirrors the picture while the quad stays in place.
    if (m_uFlags & FLAG_MIRROR_X)
        std::swap(uvMin.x, uvMax.x);
    if (m_uFlags & FLAG_MIRROR_Y)
        std::swap(uvMin.y, uvMax.y);

    CMatrix3 m;
    GetTransform(m);
    const float w = mode == DRAW_PART ? m_Size.x * fraction.x : m_Size.x;
    const float h = mode == DRAW_PART ? m_Size.y * fraction.y : m_Size.y;
    const CVec2 corners[4] = {CVec2(0.0f, 0.0f), CVec2(w, 0.0f), CVec2(0.0f, h), CVec2(w, h)};
    SpriteVertex v[4];
    for (int i = 0; i < 4; i++)
    {
        CVec2 p = m.TransformPoint(corners[i]);
        v[i].x = SnapToPixel(p.x);
        v[i].y = SnapToPixel(p.y);
        v[i].z = mode == DRAW_DEPTH ? depth : 0.0f;
        // With pre-transformed vertices, an rhw of 1 means no perspective correction across the
        // quad.
        v[i].rhw = 1.0f;
        v[i].diffuse = m_Color.value;
    }
    if (mode == DRAW_PART)
    {
        // The texture is cut by the drawn extent, so the picture keeps its scale.
        if (m_Size.x != 0.0f)
            uvMax.x = uvMin.x + (uvMax.x - uvMin.x) * (v[3].x - v[0].x) / m_Size.x;
        if (m_Size.y != 0.0f)
            uvMax.y = uvMin.y + (uvMax.y - uvMin.y) * (v[3].y - v[0].y) / m_Size.y;
    }
    // The corners run top left, top right, bottom left, bottom right, the order the triangle strip
    // needs.
    v[0].u = uvMin.x, v[0].v = uvMin.y;
    v[1].u = uvMax.x, v[1].v = uvMin.y;
    v[2].u = uvMin.x, v[2].v = uvMax.y;
    v[3].u = uvMax.x, v[3].v = uvMax.y;

    CRenderDevice::SetTextureTimesDiffuseStages();
    if (mode == DRAW_PART)
    {
        D3DMATRIX identity{};
        identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
        device->SetTransform(D3DTS_TEXTURE0, &identity);
    }
    else
        CRenderDevice::SetTransformIdentity(CRenderDevice::TRANSFORM_TEXTURE0);
    CRenderDevice::SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    CRenderDevice::SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    CRenderDevice::SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // Pixels with alpha 0 to 7 are rejected. In depth mode this also keeps the nearly invisible
    // parts of the quad from writing depth and hiding what is drawn later.
    CRenderDevice::SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    CRenderDevice::SetRenderState(D3DRS_ALPHAREF, 7);
    CRenderDevice::SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    // Additive sprites add their alpha-weighted colour to the target, while others replace it in
    // proportion to alpha.
    CRenderDevice::SetRenderState(D3DRS_DESTBLEND,
                                  (m_uFlags & FLAG_ADDITIVE) ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    if (mode == DRAW_DEPTH)
    {
        // Less-or-equal lets a later sprite of the same depth draw over an earlier one.
        CRenderDevice::SetRenderState(D3DRS_ZENABLE, TRUE);
        CRenderDevice::SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        CRenderDevice::SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    }
    else
        CRenderDevice::SetRenderState(D3DRS_ZENABLE, FALSE);

    device->SetVertexShader(SPRITE_VERTEX_FORMAT);
    // Four strip vertices make two triangles. Direct3D unbinds vertex stream 0 after this call, so
    // a later draw from a vertex buffer has to set its stream again.
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(SpriteVertex));
    // Only the destination blend is put back, so an additive sprite does not affect later
    // blending; the other states stay as set above.
    CRenderDevice::SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

void CSprite::ScreenToLocal(CVec2& out, const CVec2& point) const
{
    CMatrix3 m, inverse;
    GetTransform(m);
    inverse.SetInverse(m);
    out = inverse.TransformPoint(point);
}

bool CSprite::HitTest(const CVec2& point) const
{
    return HitTestWithMargin(point, 0);
}

bool CSprite::HitTestWithMargin(const CVec2& point, int32_t margin) const
{
    CVec2 local;
    ScreenToLocal(local, point);
    const float d = float(margin);
    // The margin is in local pixels, so it scales and turns with the sprite. A width of 64 with
    // margin 4 accepts x from -4 to 68, and a negative margin shrinks the area.
    return local.x >= -d && local.x <= m_Size.x + d && local.y >= -d && local.y <= m_Size.y + d;
}

void CSprite::GetTexelPosition(CVec2& out, const CVec2& point) const
{
    CVec2 local, uvMin;
    ScreenToLocal(local, point);
    // Unlike Draw, this needs a frames holder. With a texture 256 wide, a left edge at u = 0.25
    // and a local x of 10, the result is 64 + 10 = 74; without a texture it is just the local
    // point.
    m_pFramesHolder->GetFrameUVMin(uvMin, m_uFrameIndex);
    CTexture* texture = m_pFramesHolder->GetTexture();
    const float tw = texture ? float(texture->GetWidth()) : 0.0f;
    const float th = texture ? float(texture->GetHeight()) : 0.0f;
    out = CVec2(tw * uvMin.x + local.x, th * uvMin.y + local.y);
}
