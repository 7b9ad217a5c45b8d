/*
 * Keeps one text box and turns it into glyph quads in two steps. The setters store their value and
 * raise m_bDirty, Update has TextLayout write the quads into the vertex buffer's system copy, and
 * Render draws the quads of the last layout. Render never lays out, so a change shows only once
 * Update has run. Font texture and vertex buffer are created on demand, so Render can pick up
 * again after the device was away.
 */
#include "engine/graphics/ctextrenderer.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cfont.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/ctexture.h"
#include "engine/graphics/cvertexbuffer.h"
#include "engine/graphics/textlayout.h"

namespace
{
// By CVertexBuffer's layout this is 12 + 4 + 4 + 8 = 28 bytes a vertex, with one texture
// coordinate set.
constexpr uint32_t TEXT_VERTEX_FLAGS = CVertexBuffer::VF_POSITION | CVertexBuffer::VF_RHW |
                                       CVertexBuffer::VF_DIFFUSE | (1u << CVertexBuffer::VF_TEXCOUNT_SHIFT);

// Exact comparison: the smallest change counts, and a NaN never equals itself, so it marks the
// layout dirty at each call.
bool SameVec(const CVec2& a, const CVec2& b)
{
    return a.x == b.x && a.y == b.y;
}

// A failed creation is not reported here; Render asks IsCreated again before it draws.
void EnsureCreated(CTexture* texture)
{
    if (texture && !texture->IsCreated())
        texture->Create();
}
} // namespace

CTextRenderer::CTextRenderer(CFont* font)
    : m_pFont(nullptr), m_uColor(0xFFFFFFFFu), m_Position(0.0f, 0.0f), m_Size(0.0f, 0.0f),
      m_Spacing(0.0f, 0.0f), m_uAlignment(0), m_uWrapMode(0), m_bDirty(1), m_szText{}, m_uLength(0),
      m_pVertexBuffer(nullptr), m_uQuadCount(0)
{
    m_pVertexBuffer = NEW CVertexBuffer(TEXT_VERTEX_FLAGS, VERTEX_COUNT, true);
    if (m_pVertexBuffer)
    {
        if (uint8_t* v = static_cast<uint8_t*>(m_pVertexBuffer->Lock(0, 0)))
        {
            MemSet(v, 0, m_pVertexBuffer->GetLockedSize());
            for (uint32_t i = 0; i < m_pVertexBuffer->GetVertexCount(); i++)
                *m_pVertexBuffer->GetRhw(i) = 1.0f;
            m_pVertexBuffer->Unlock();
        }
        // Comes after the fill, so that the first upload already carries it. Without a device the
        // buffer stays uncreated and Render tries again.
        m_pVertexBuffer->Create();
    }
    // The font goes first because SetSpacing reads its height.
    SetFont(font);
    SetSpacing(CVec2(0.0f, 0.0f));
}

CTextRenderer::~CTextRenderer()
{
    if (m_pVertexBuffer)
    {
        m_pVertexBuffer->Release();
        delete m_pVertexBuffer;
    }
}

// m_Spacing is left alone: the line step keeps the height of the earlier font until SetSpacing is
// called again.
void CTextRenderer::SetFont(CFont* font)
{
    if (font == m_pFont)
        return;
    m_pFont = font;
    if (m_pFont)
        EnsureCreated(m_pFont->GetTexture());
    m_bDirty = 1;
}

void CTextRenderer::SetText(const WCHAR* text)
{
    // Stops at 2048 characters, which leaves the last element of m_szText for the terminator. A
    // null text becomes an empty one, and the layout is marked dirty even when the text is the
    // same.
    uint32_t n = 0;
    if (text)
        while (n < MAX_LENGTH && text[n])
        {
            m_szText[n] = text[n];
            n++;
        }
    m_szText[n] = 0;
    m_uLength = n;
    m_bDirty = 1;
}

void CTextRenderer::SetColor(uint32_t color)
{
    if (color != m_uColor)
    {
        m_uColor = color;
        m_bDirty = 1;
    }
}

void CTextRenderer::SetAlignment(uint32_t alignment)
{
    if (alignment != m_uAlignment)
    {
        m_uAlignment = alignment;
        m_bDirty = 1;
    }
}

void CTextRenderer::SetWrapMode(uint32_t wrapMode)
{
    if (wrapMode != m_uWrapMode)
    {
        m_uWrapMode = wrapMode;
        m_bDirty = 1;
    }
}

void CTextRenderer::SetPosition(const CVec2& position)
{
    if (!SameVec(position, m_Position))
    {
        m_Position = position;
        m_bDirty = 1;
    }
}

void CTextRenderer::SetSize(const CVec2& size)
{
    if (!SameVec(size, m_Size))
    {
        m_Size = size;
        m_bDirty = 1;
    }
}

void CTextRenderer::SetSpacing(const CVec2& px)
{
    // With a font 16 pixels high, (8, 4) becomes 8 / 1280 = 0.00625 across and (4 + 16) / 1024 =
    // 0.01953125 down.
    const float height = m_pFont ? float(m_pFont->GetHeight()) : 0.0f;
    const CVec2 spacing(px.x / TEXT_REFERENCE_WIDTH, (px.y + height) / TEXT_REFERENCE_HEIGHT);
    if (!SameVec(spacing, m_Spacing))
    {
        m_Spacing = spacing;
        m_bDirty = 1;
    }
}

void CTextRenderer::Update()
{
    if (!m_pFont || !m_bDirty)
        return;
    m_bDirty = 0;
    // The old quads and bounds go before the early returns, so that an empty text leaves Render
    // nothing to draw.
    m_uQuadCount = 0;
    m_Bounds.Reset();
    if (m_uLength == 0 || !m_pVertexBuffer)
        return;
    // Room for one quad per character. An empty text must have returned by now, since a count of 0
    // would ask Lock for the whole buffer.
    TextVertex* v = static_cast<TextVertex*>(m_pVertexBuffer->Lock(0, TEXT_VERTICES_PER_GLYPH * m_uLength));
    if (!v)
        return;
    TextBox box{m_Position, m_Size, m_Spacing, m_uColor, m_uAlignment, m_uWrapMode};
    m_uQuadCount = TextLayout(*m_pFont, box, m_szText, m_uLength, v, m_uLength, &m_Bounds);
    m_pVertexBuffer->Unlock();
}

void CTextRenderer::Render()
{
    if (!m_pFont || m_uQuadCount == 0 || !m_pVertexBuffer || !CRenderDevice::GetDevice())
        return;
    if (!m_pVertexBuffer->IsCreated() && !m_pVertexBuffer->Create())
        return;
    CTexture* texture = m_pFont->GetTexture();
    EnsureCreated(texture);
    if (!texture || !texture->IsCreated())
        return;
    // Uploads what Update wrote and sets the vertex format, so it has to come before the draw.
    m_pVertexBuffer->SetStream();
    texture->SetupToRender(0);

    CRenderDevice::SetTextureTimesDiffuseStages();
    CRenderDevice::SetTransformIdentity(CRenderDevice::TRANSFORM_TEXTURE0);
    CRenderDevice::SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    CRenderDevice::SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    CRenderDevice::SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    CRenderDevice::SetRenderState(D3DRS_ALPHAREF, 1);
    CRenderDevice::SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    CRenderDevice::SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Without a depth test, texts cover each other in the order they are drawn. None of these
    // states is put back afterwards.
    CRenderDevice::SetRenderState(D3DRS_ZENABLE, FALSE);
    // Two triangles a quad: 10 quads are 20 triangles, or 60 vertices.
    CRenderDevice::Draw(CRenderDevice::PRIM_TRIANGLELIST, 0, 2 * m_uQuadCount);
}
