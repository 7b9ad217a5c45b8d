// The stand-in's drawing: the vertex stage on the processor as Direct3D's software vertex
// processing defines it, and the pixel stage given to OpenGL.

#include "platform/d3d8/d3d8device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <utility>

namespace
{

// Byte offsets of a vertex's elements, worked out from its format code. Where a has flag is false,
// the matching offset stays 0 and must not be used, since 0 is also where the position starts.
// texSize counts floats, not bytes, and size is the whole vertex in bytes, which may be less than
// the stream's stride.
struct Layout
{
    bool rhw = false;
    UINT normal = 0, diffuse = 0, specular = 0;
    bool hasNormal = false, hasDiffuse = false, hasSpecular = false;
    UINT texCount = 0;
    UINT tex[8] = {};
    UINT texSize[8] = {};
    UINT size = 0;
};

// Element offsets in the order Direct3D lays out a flexible vertex.
bool ComputeLayout(DWORD fvf, Layout& l)
{
    // The position bits hold one value and not separate flags, so they are compared whole. With
    // none of them set there is nothing to draw from, and the format is refused.
    DWORD pos = fvf & D3DFVF_POSITION_MASK;
    if (pos == 0)
        return false;
    UINT off = 0;
    if (pos == D3DFVF_XYZRHW)
    {
        l.rhw = true;
        off = 16;
    }
    else if (pos == D3DFVF_XYZ)
        off = 12;
    else
        off = 12 + 4 * ((pos - 4) / 2); // XYZB1 to XYZB5: blend weights follow the position
    // From here each element present takes the current offset and moves it on, so the order of
    // these tests is the memory order. For example, XYZ with a normal, a diffuse colour and one 2D
    // texture set gives normal 12, diffuse 24, tex[0] 28 and size 36.
    if (fvf & D3DFVF_NORMAL)
    {
        l.hasNormal = true;
        l.normal = off;
        off += 12;
    }
    // The point size is stepped over to keep the later offsets right, but its value is not
    // recorded.
    if (fvf & D3DFVF_PSIZE)
        off += 4;
    if (fvf & D3DFVF_DIFFUSE)
    {
        l.hasDiffuse = true;
        l.diffuse = off;
        off += 4;
    }
    if (fvf & D3DFVF_SPECULAR)
    {
        l.hasSpecular = true;
        l.specular = off;
        off += 4;
    }
    l.texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field can hold up to 15, while tex and texSize have room for 8, so larger counts
    // are refused before the loop writes to them.
    if (l.texCount > 8)
        return false;
    // Each texture set has a two-bit size code from bit 16 upwards. Code 0 means two floats, so a
    // format that leaves these bits clear has plain 2D coordinates, and the one-float form is code
    // 3.
    static const UINT kSizes[4] = {2, 3, 4, 1};
    for (UINT i = 0; i < l.texCount; ++i)
    {
        l.tex[i] = off;
        l.texSize[i] = kSizes[(fvf >> (16 + 2 * i)) & 3];
        off += 4 * l.texSize[i];
    }
    l.size = off;
    return true;
}

// The layout of the last vertex format asked for; null for a format without position.
const Layout* FindLayout(DWORD fvf)
{
    // A one-entry cache, since draws tend to repeat a format. Refusals are cached too, through
    // s_ok. The pointer returned leads to this static, so a call with a different format
    // overwrites what earlier callers still hold, and two threads must not use it at once.
    static DWORD s_fvf = 0xFFFFFFFFu;
    static Layout s_layout;
    static bool s_ok = false;
    if (fvf != s_fvf)
    {
        s_layout = Layout();
        s_ok = ComputeLayout(fvf, s_layout);
        s_fvf = fvf;
    }
    return s_ok ? &s_layout : nullptr;
}

// Turns a primitive count into the number of vertices read and the OpenGL mode. For zero
// primitives the strips and the fan still report one or two vertices, so callers must deal with a
// zero count themselves. On false the outputs are left unset.
bool VertexCount(D3DPRIMITIVETYPE type, UINT prims, UINT& verts, GLenum& mode)
{
    // The limit keeps the sums below from overflowing: 3 * 2^24 is 50331648, well inside 32 bits.
    if (prims > (1u << 24))
        return false;
    switch (type)
    {
    case D3DPT_POINTLIST:
        verts = prims;
        mode = GL_POINTS;
        return true;
    case D3DPT_LINELIST:
        verts = prims * 2;
        mode = GL_LINES;
        return true;
    case D3DPT_LINESTRIP:
        verts = prims + 1;
        mode = GL_LINE_STRIP;
        return true;
    case D3DPT_TRIANGLELIST:
        verts = prims * 3;
        mode = GL_TRIANGLES;
        return true;
    case D3DPT_TRIANGLESTRIP:
        verts = prims + 2;
        mode = GL_TRIANGLE_STRIP;
        return true;
    case D3DPT_TRIANGLEFAN:
        verts = prims + 2;
        mode = GL_TRIANGLE_FAN;
        return true;
    }
    return false;
}

// Matrix product for row vectors: a vertex times out goes through a first and then b. The result
// is written while the inputs are still being read, so out must not be the same array as a or b.
void Mul(const float a[4][4], const float b[4][4], float out[4][4])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
}

struct Color
{
    float r, g, b, a;
};

// Splits a packed colour with alpha in the top byte, then red, green and blue. For example,
// 0x80FF0000 gives r = 1, g = b = 0 and a = 128/255, about 0.502.
Color FromD3DColor(DWORD c)
{
    return {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f,
            float(c >> 24) / 255.0f};
}

Color FromValue(const D3DCOLORVALUE& v)
{
    return {v.r, v.g, v.b, v.a};
}

// Clamps to 0..1 and rounds to the nearest byte, so 0.5 becomes 128. The first test is written as
// a negation so that a NaN from the lighting sums also ends up as 0 and does not reach the cast.
BYTE ToByte(float f)
{
    if (!(f > 0.0f))
        return 0;
    if (f >= 1.0f)
        return 255;
    return BYTE(f * 255.0f + 0.5f);
}

// Copied bytewise because a vertex may start at any address: the stride and a user pointer need
// not be multiples of four.
DWORD ReadDword(const BYTE* p)
{
    DWORD d;
    memcpy(&d, p, 4);
    return d;
}

// Reorders a packed colour into red, green, blue, alpha bytes, the order in which the colour
// arrays set up by SetArrays are read.
void ColorBytes(DWORD c, BYTE out[4])
{
    out[0] = BYTE(c >> 16);
    out[1] = BYTE(c >> 8);
    out[2] = BYTE(c);
    out[3] = BYTE(c >> 24);
}

float Dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A vector of length zero is left as it is, so there is no division by zero and later dot products
// with it give 0.
void Normalize3(float* v)
{
    float len = std::sqrt(Dot3(v, v));
    if (len > 0.0f)
    {
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
}

// Reinterprets the bits: Direct3D passes float render states, such as the point size, inside a
// DWORD.
float AsFloat(DWORD d)
{
    float f;
    memcpy(&f, &d, 4);
    return f;
}

// Both APIs list the eight comparisons in the same order, so an offset is enough: D3DCMP_LESSEQUAL
// is 4, three past NEVER, and GL_LEQUAL is GL_NEVER + 3. Values outside the range pass every
// pixel.
GLenum CmpFunc(DWORD f)
{
    if (f < D3DCMP_NEVER || f > D3DCMP_ALWAYS)
        return GL_ALWAYS;
    return GLenum(GL_NEVER + (f - D3DCMP_NEVER));
}

// Maps a single factor. The two BOTH modes set source and destination together, so they are not
// handled here but in ApplyPixelState; anything unknown becomes GL_ONE.
GLenum BlendFactor(DWORD b)
{
    switch (b)
    {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    }
    return GL_ONE;
}

// The names cross over: Direct3D's INCRSAT and DECRSAT stop at the limits as OpenGL's plain INCR
// and DECR do, while Direct3D's plain INCR and DECR wrap round. Unknown values keep the stencil.
GLenum StencilOp(DWORD op)
{
    switch (op)
    {
    case D3DSTENCILOP_ZERO:
        return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
        return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT:
        return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
        return GL_DECR;
    case D3DSTENCILOP_INVERT:
        return GL_INVERT;
    case D3DSTENCILOP_INCR:
        return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
        return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

} // namespace

// Rebuilds what ProcessVertices derives from the transforms, the viewport and the render target's
// size. The work is skipped until m_matricesDirty is set, so whatever changes one of those inputs
// has to set that flag.
void CD3D8Device::UpdateMatrices()
{
    if (!m_matricesDirty)
        return;
    Mul(m_world.m, m_view.m, m_wv);
    Mul(m_wv, m_proj.m, m_wvp);
    // Normals go through the inverse transpose of the world-view matrix.
    const float(*a)[4] = m_wv;
    // Cofactors of the first row, used both for the determinant and as the first column of the
    // inverse.
    float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    float inv[3][3];
    // A flattened world-view matrix has no inverse. Its own upper 3x3 part is used for normals
    // then, which keeps the values finite.
    if (std::fabs(det) < 1e-30f)
    {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m_normal[i][j] = a[i][j];
    }
    else
    {
        float id = 1.0f / det;
        inv[0][0] = c00 * id;
        inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * id;
        inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * id;
        inv[1][0] = c01 * id;
        inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * id;
        inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * id;
        inv[2][0] = c02 * id;
        inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * id;
        inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * id;
        // The indices are swapped here to transpose the inverse. A world matrix that stretches x
        // by 2 thus scales a normal's x by 0.5, which keeps the normal at right angles to the
        // stretched surface.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m_normal[i][j] = inv[j][i];
    }
    // Direct3D's viewport on the whole render target, with its pixel centres at integers:
    // window x = X + (1 + x/w) W/2 is drawn at OpenGL window x + 0.5, y likewise. The render
    // target holds Direct3D's rows top first, so OpenGL's rule for a pixel centre on a
    // horizontal edge (the lower row in its own terms) becomes Direct3D's top-left rule.
    float rw = float(m_width), rh = float(m_height);
    // With x/w = -1 and a viewport at X = 0 filling a 640 wide target, m_ax is 1 and m_bx is
    // 1/640, which lands at window x 0.5, the centre of the first pixel. m_ay is negative because
    // Direct3D's y points up in clip space and down on the screen. ProcessVertices multiplies the
    // two offsets by w, as the division comes later.
    m_ax = float(m_vp.Width) / rw;
    m_bx = (2.0f * float(m_vp.X) + float(m_vp.Width) + 1.0f) / rw - 1.0f;
    m_ay = -float(m_vp.Height) / rh;
    m_by = (2.0f * float(m_vp.Y) + float(m_vp.Height) + 1.0f) / rh - 1.0f;
    m_matricesDirty = false;
}

// Fills m_out[0] to m_out[count - 1] from source vertices first to first + count - 1, with
// position, colours and texture coordinates ready for OpenGL. The callers must already have
// checked that m_fvf has a layout and that the source range can be read, because neither is tested
// here.
void CD3D8Device::ProcessVertices(const BYTE* src, UINT first, UINT count, UINT stride)
{
    const Layout& l = *FindLayout(m_fvf);
    UpdateMatrices();
    // The buffer grows and does not shrink, at least doubling each time so that slowly rising
    // counts do not reallocate on every draw. Growing can move it, which SetArrays notices by
    // comparing the base pointer.
    if (m_out.size() < count)
        m_out.resize(std::max<size_t>(count, m_out.size() * 2));
    D3D8GlVertex* out = m_out.data();

    // Stages that run, and what they read.
    int stages = 0;
    // The first stage whose colour operation is DISABLE ends the chain, even if later stages are
    // set up. Coordinates of the stages past it are not written.
    while (stages < kD3D8GlStages && m_tss[stages][D3DTSS_COLOROP] != D3DTOP_DISABLE)
        ++stages;

    // Pre-transformed vertices are already in screen space, where lights make no sense, so the
    // lighting state is ignored for them.
    const bool lighting = !l.rhw && m_rs[D3DRS_LIGHTING];
    const bool specularOn = m_rs[D3DRS_SPECULARENABLE] != 0;

    // A light moved into view space once per call, so that the vertex loop need not transform it
    // again. l points into m_lights, which must not change while the vertices are processed.
    struct CamLight
    {
        const D3DLIGHT8* l;
        float pos[3], dir[3];
        float cosTheta, cosPhi;
    };
    CamLight lights[16];
    int lightCount = 0;
    Color ambient = FromD3DColor(m_rs[D3DRS_AMBIENT]);
    Color matDiffuse = FromValue(m_material.Diffuse), matAmbient = FromValue(m_material.Ambient);
    Color matSpecular = FromValue(m_material.Specular), matEmissive = FromValue(m_material.Emissive);
    if (lighting)
    {
        const float(*v)[4] = m_view.m;
        for (auto& it : m_lights)
        {
            // The first sixteen enabled lights in the order of m_lights are used; further ones are
            // ignored because the array is full.
            if (!it.second.enabled || lightCount == 16)
                continue;
            CamLight& cl = lights[lightCount++];
            const D3DLIGHT8& L = it.second.light;
            cl.l = &L;
            const float p[3] = {L.Position.x, L.Position.y, L.Position.z};
            const float d[3] = {L.Direction.x, L.Direction.y, L.Direction.z};
            for (int j = 0; j < 3; ++j)
            {
                // A position takes the view matrix's translation row, a direction does not, since
                // moving the camera leaves directions unchanged.
                cl.pos[j] = p[0] * v[0][j] + p[1] * v[1][j] + p[2] * v[2][j] + v[3][j];
                cl.dir[j] = d[0] * v[0][j] + d[1] * v[1][j] + d[2] * v[2][j];
            }
            Normalize3(cl.dir);
            // Theta and Phi are the full angles of the inner and outer cones, so half of each is
            // the angle from the axis. A Phi of 60 degrees gives cosPhi = cos 30, about 0.866.
            cl.cosTheta = std::cos(L.Theta * 0.5f);
            cl.cosPhi = std::cos(L.Phi * 0.5f);
        }
    }

    const float rw = float(m_width), rh = float(m_height);
    // Maps window coordinates to OpenGL's -1..1 range with the half-pixel shift built in: at a
    // width of 640, x = 0 gives 1/640 - 1, the centre of the first pixel. y is not flipped,
    // because the render target holds the top row first.
    const float sx = 2.0f / rw, tx = 1.0f / rw - 1.0f, sy = 2.0f / rh, ty = 1.0f / rh - 1.0f;
    const DWORD tfDiffuse = m_rs[D3DRS_DIFFUSEMATERIALSOURCE], tfAmbient = m_rs[D3DRS_AMBIENTMATERIALSOURCE];
    const DWORD tfSpecular = m_rs[D3DRS_SPECULARMATERIALSOURCE],
                tfEmissive = m_rs[D3DRS_EMISSIVEMATERIALSOURCE];
    const bool colorVertex = m_rs[D3DRS_COLORVERTEX] != 0;
    const bool normalize = m_rs[D3DRS_NORMALIZENORMALS] != 0;
    const bool localViewer = m_rs[D3DRS_LOCALVIEWER] != 0;

    for (UINT i = 0; i < count; ++i)
    {
        const BYTE* v = src + size_t(first + i) * stride;
        D3D8GlVertex& o = out[i];
        float p[4];
        memcpy(p, v, l.rhw ? 16 : 12);
        if (l.rhw)
        {
            // The fourth component is 1/w. Multiplying the finished coordinates by w lets OpenGL's
            // own division restore them while textures are still interpolated in perspective: an
            // rhw of 0.5 gives w = 2. Zero or non-finite values fall back to w = 1, which draws
            // flat.
            float w = (p[3] != 0.0f && std::isfinite(p[3])) ? 1.0f / p[3] : 1.0f;
            o.pos[0] = (p[0] * sx + tx) * w;
            o.pos[1] = (p[1] * sy + ty) * w;
            o.pos[2] = (2.0f * p[2] - 1.0f) * w;
            o.pos[3] = w;
        }
        else
        {
            const float(*m)[4] = m_wvp;
            float c[4];
            for (int j = 0; j < 4; ++j)
                c[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
            // Direct3D clips at 0 <= z <= w; OpenGL at -w <= z <= w.
            o.pos[0] = c[0] * m_ax + c[3] * m_bx;
            o.pos[1] = c[1] * m_ay + c[3] * m_by;
            // Stretches the depth interval: z = 0 becomes -w and z = w stays w.
            o.pos[2] = 2.0f * c[2] - c[3];
            o.pos[3] = c[3];
        }

        // A format without a diffuse colour counts as white and one without a specular colour as
        // black, so neither alters the result of the later stages.
        DWORD vDiffuse = l.hasDiffuse ? ReadDword(v + l.diffuse) : 0xFFFFFFFFu;
        DWORD vSpecular = l.hasSpecular ? ReadDword(v + l.specular) : 0u;
        if (!lighting)
        {
            ColorBytes(vDiffuse, o.color);
            ColorBytes(specularOn ? vSpecular : 0u, o.specular);
        }
        else
        {
            // Picks a material colour per vertex. The vertex colour is used when COLORVERTEX is
            // on, the source state names it and the format really has it; in the other cases the
            // material's own colour stands in.
            auto source = [&](DWORD which, const Color& mat) -> Color
            {
                if (colorVertex && which == D3DMCS_COLOR1 && l.hasDiffuse)
                    return FromD3DColor(vDiffuse);
                if (colorVertex && which == D3DMCS_COLOR2 && l.hasSpecular)
                    return FromD3DColor(vSpecular);
                return mat;
            };
            Color cd = source(tfDiffuse, matDiffuse), ca = source(tfAmbient, matAmbient);
            Color cs = source(tfSpecular, matSpecular), ce = source(tfEmissive, matEmissive);
            float pc[3];
            const float(*wv)[4] = m_wv;
            // The vertex in view space, with w taken as 1. The lights were moved to the same
            // space, and the camera sits at its origin.
            for (int j = 0; j < 3; ++j)
                pc[j] = p[0] * wv[0][j] + p[1] * wv[1][j] + p[2] * wv[2][j] + wv[3][j];
            float n[3] = {0, 0, 0};
            if (l.hasNormal)
            {
                float nv[3];
                memcpy(nv, v + l.normal, 12);
                for (int j = 0; j < 3; ++j)
                    n[j] = nv[0] * m_normal[0][j] + nv[1] * m_normal[1][j] + nv[2] * m_normal[2][j];
                if (normalize)
                    Normalize3(n);
            }
            float amb[3] = {0, 0, 0}, dif[3] = {0, 0, 0}, spe[3] = {0, 0, 0};
            for (int k = 0; k < lightCount; ++k)
            {
                const CamLight& cl = lights[k];
                const D3DLIGHT8& L = *cl.l;
                float ldir[3];
                float atten = 1.0f, spot = 1.0f;
                // ldir points from the vertex towards the light, so a directional light's own
                // direction is negated. Such a light has no distance, and its attenuation stays 1.
                if (L.Type == D3DLIGHT_DIRECTIONAL)
                {
                    ldir[0] = -cl.dir[0];
                    ldir[1] = -cl.dir[1];
                    ldir[2] = -cl.dir[2];
                }
                else
                {
                    float d[3] = {cl.pos[0] - pc[0], cl.pos[1] - pc[1], cl.pos[2] - pc[2]};
                    float dist = std::sqrt(Dot3(d, d));
                    // Beyond its range a light adds nothing at all, its ambient part included.
                    if (dist > L.Range)
                        continue;
                    // With factors 1, 0.1 and 0 at distance 10 the divisor is 2 and the light
                    // arrives at half strength. If all three are 0 the light is not weakened.
                    float denom = L.Attenuation0 + L.Attenuation1 * dist + L.Attenuation2 * dist * dist;
                    atten = denom > 0.0f ? 1.0f / denom : 1.0f;
                    // A light exactly on the vertex has no direction. The zero vector makes the
                    // later dot product 0, so no diffuse or specular light comes from it.
                    if (dist > 0.0f)
                        for (int j = 0; j < 3; ++j)
                            ldir[j] = d[j] / dist;
                    else
                        ldir[0] = ldir[1] = ldir[2] = 0.0f;
                    if (L.Type == D3DLIGHT_SPOT)
                    {
                        // Cosine of the angle between the spot's axis and the ray to the vertex;
                        // the sign turns ldir round, as it points the other way. Larger values lie
                        // nearer the axis.
                        float rho = -Dot3(cl.dir, ldir);
                        if (rho <= cl.cosPhi)
                            spot = 0.0f;
                        else if (rho <= cl.cosTheta)
                        {
                            // Between the cones the strength runs from 0 at the outer edge to 1 at
                            // the inner one. With cosPhi 0.7, cosTheta 0.9 and rho 0.8, t is 0.5,
                            // and a falloff of 2 makes it 0.25. The two tests before guarantee
                            // cosTheta > cosPhi here, so the divisor is positive.
                            float t = (rho - cl.cosPhi) / (cl.cosTheta - cl.cosPhi);
                            spot = L.Falloff == 1.0f ? t : std::pow(t, L.Falloff);
                        }
                    }
                }
                float f = atten * spot;
                amb[0] += L.Ambient.r * f;
                amb[1] += L.Ambient.g * f;
                amb[2] += L.Ambient.b * f;
                // Ambient light needs no normal and is already added; diffuse and specular light
                // cannot be worked out without one.
                if (!l.hasNormal)
                    continue;
                float ndl = Dot3(n, ldir);
                // The surface faces away from this light, so it gets neither diffuse nor specular
                // light. Skipping both also avoids a highlight on the unlit side.
                if (ndl <= 0.0f)
                    continue;
                dif[0] += L.Diffuse.r * ndl * f;
                dif[1] += L.Diffuse.g * ndl * f;
                dif[2] += L.Diffuse.b * ndl * f;
                if (specularOn)
                {
                    float h[3];
                    // The highlight depends on the vector halfway between the directions to the
                    // light and to the eye. With a local viewer the eye is the view-space origin
                    // seen from this vertex; otherwise it is taken as infinitely far away in
                    // direction (0, 0, -1), hence the 1 taken from z.
                    if (localViewer)
                    {
                        float e[3] = {-pc[0], -pc[1], -pc[2]};
                        Normalize3(e);
                        for (int j = 0; j < 3; ++j)
                            h[j] = e[j] + ldir[j];
                    }
                    else
                    {
                        h[0] = ldir[0];
                        h[1] = ldir[1];
                        h[2] = ldir[2] - 1.0f;
                    }
                    Normalize3(h);
                    float ndh = Dot3(n, h);
                    if (ndh > 0.0f)
                    {
                        float s = std::pow(ndh, m_material.Power) * f;
                        spe[0] += L.Specular.r * s;
                        spe[1] += L.Specular.g * s;
                        spe[2] += L.Specular.b * s;
                    }
                }
            }
            // Ambient light from the render state and the lights is scaled by the ambient colour,
            // and the diffuse sum by the diffuse colour. ToByte clamps sums above 1. Alpha comes
            // from the diffuse colour alone, and the specular part stays black when specular is
            // off, because spe was not added to.
            o.color[0] = ToByte(ce.r + ca.r * (ambient.r + amb[0]) + cd.r * dif[0]);
            o.color[1] = ToByte(ce.g + ca.g * (ambient.g + amb[1]) + cd.g * dif[1]);
            o.color[2] = ToByte(ce.b + ca.b * (ambient.b + amb[2]) + cd.b * dif[2]);
            o.color[3] = ToByte(cd.a);
            o.specular[0] = ToByte(cs.r * spe[0]);
            o.specular[1] = ToByte(cs.g * spe[1]);
            o.specular[2] = ToByte(cs.b * spe[2]);
            o.specular[3] = 0;
        }

        for (int s = 0; s < stages; ++s)
        {
            // The low half of the state names the vertex's texture set, so several stages can
            // share one. If the format lacks that set, the coordinates stay 0 and count as two.
            DWORD set = m_tss[s][D3DTSS_TEXCOORDINDEX] & 0xFFFFu;
            float in[4] = {0, 0, 0, 0};
            UINT n = 2;
            if (set < l.texCount)
            {
                n = l.texSize[set];
                memcpy(in, v + l.tex[set], 4 * n);
            }
            // Pre-transformed vertices take their coordinates as they are.
            DWORD flags = l.rhw ? 0 : m_tss[s][D3DTSS_TEXTURETRANSFORMFLAGS];
            // The low byte holds how many coordinates the transform gives, and the PROJECTED flag
            // lies above it. A count of 0 means no transform, and the first two inputs pass
            // unchanged.
            DWORD outCount = flags & 0xFF;
            if (outCount == 0)
            {
                o.tex[s][0] = in[0];
                o.tex[s][1] = in[1];
                continue;
            }
            // The coordinates are padded with a 1 after the last one, so a 2D transform keeps
            // its translation in the third row.
            if (n < 4)
                in[n] = 1.0f;
            const float(*m)[4] = m_texm[s].m;
            float t[4];
            for (int j = 0; j < 4; ++j)
                t[j] = in[0] * m[0][j] + in[1] * m[1][j] + in[2] * m[2][j] + in[3] * m[3][j];
            // A projected transform divides by its last coordinate: with a count of 3, t[0] and
            // t[1] are divided by t[2]. A zero divisor leaves them undivided.
            if ((flags & D3DTTFF_PROJECTED) && outCount >= 2 && outCount <= 4 && t[outCount - 1] != 0.0f)
            {
                t[0] /= t[outCount - 1];
                t[1] /= t[outCount - 1];
            }
            o.tex[s][0] = t[0];
            o.tex[s][1] = outCount >= 2 ? t[1] : 0.0f;
        }
    }
}

// Carries one stage's sampler states over to the texture bound to the active unit, which must be
// tex, since the glTexParameter calls act on that binding. OpenGL keeps these settings in the
// texture object, so each texture remembers its last values and only differences are sent.
void CD3D8Device::ApplySampler(CD3D8Texture* tex, DWORD stage)
{
    const DWORD* t = m_tss[stage];
    auto wrap = [](DWORD a) -> GLint
    {
        switch (a)
        {
        case D3DTADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP:
        case D3DTADDRESS_MIRRORONCE:
            return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER:
            return GL_CLAMP_TO_BORDER;
        }
        return GL_REPEAT;
    };
    // The filter values rise from none and point to linear and anisotropic, so this comparison
    // treats linear and everything above it as linear.
    bool magLinear = t[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR;
    bool minLinear = t[D3DTSS_MINFILTER] >= D3DTEXF_LINEAR;
    GLint minFilter;
    // OpenGL folds the filter within a level and the filter between levels into one setting, so
    // the two Direct3D states are combined here. Without a mip filter the base level alone is
    // sampled.
    switch (t[D3DTSS_MIPFILTER])
    {
    case D3DTEXF_POINT:
        minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        break;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC:
        minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        break;
    default:
        minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
        break;
    }
    GLint magFilter = magLinear ? GL_LINEAR : GL_NEAREST;
    GLint wrapS = wrap(t[D3DTSS_ADDRESSU]), wrapT = wrap(t[D3DTSS_ADDRESSV]);
    // MAXMIPLEVEL names the most detailed level that may be used. It is held to the last existing
    // level: a value of 9 on a texture with 4 levels gives 3.
    GLint base = GLint(std::min<DWORD>(t[D3DTSS_MAXMIPLEVEL], DWORD(tex->m_levels.size() - 1)));
    if (tex->m_minFilter != minFilter)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, tex->m_minFilter = minFilter);
    if (tex->m_magFilter != magFilter)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, tex->m_magFilter = magFilter);
    if (tex->m_wrapS != wrapS)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, tex->m_wrapS = wrapS);
    if (tex->m_wrapT != wrapT)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, tex->m_wrapT = wrapT);
    if (tex->m_baseLevel != base)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, tex->m_baseLevel = base);
    if (wrapS == GL_CLAMP_TO_BORDER || wrapT == GL_CLAMP_TO_BORDER)
    {
        DWORD b = t[D3DTSS_BORDERCOLOR];
        // m_borderSet marks whether a colour was sent at all, because every DWORD is a possible
        // border colour and none could stand for unset.
        if (!tex->m_borderSet || tex->m_border != b)
        {
            Color c = FromD3DColor(b);
            // The border is sampled as a texel and swapped back with them.
            if (tex->m_fmt->swapsRedBlue)
                std::swap(c.r, c.b);
            const float v[4] = {c.r, c.g, c.b, c.a};
            glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, v);
            tex->m_border = b;
            tex->m_borderSet = true;
        }
    }
}

// Returns the index in m_programs of the program for this key, building it on first use, or -1 if
// it cannot be built. An index is returned because adding a program can move the vector's
// elements. A failed build is not stored.
int CD3D8Device::FindProgram(const D3D8PixelKey& key)
{
    // The keys are compared byte for byte, padding included, so they must be filled in the same
    // way each time for equal settings to match.
    for (size_t i = 0; i < m_programs.size(); ++i)
        if (memcmp(&m_programs[i].key, &key, sizeof(key)) == 0)
            return int(i);
    const D3D8Gl& gl = g_d3d8Gl;
    auto compile = [&](GLenum kind, const std::string& text) -> GLuint
    {
        GLuint shader = gl.CreateShader(kind);
        const char* source = text.c_str();
        gl.ShaderSource(shader, 1, &source, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok)
        {
            char info[1024] = {};
            gl.GetShaderInfoLog(shader, sizeof(info) - 1, nullptr, info);
            fprintf(stderr, "CD3D8Device::FindProgram: a pixel-stage shader does not compile: %s\n", info);
            gl.DeleteShader(shader);
            return 0;
        }
        return shader;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, D3D8PixelVertexShader(key));
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, D3D8PixelFragmentShader(key)) : 0;
    GLuint program = 0;
    if (vs && fs)
    {
        program = gl.CreateProgram();
        gl.AttachShader(program, vs);
        gl.AttachShader(program, fs);
        gl.LinkProgram(program);
        GLint ok = 0;
        gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok)
        {
            char info[1024] = {};
            gl.GetProgramInfoLog(program, sizeof(info) - 1, nullptr, info);
            fprintf(stderr, "CD3D8Device::FindProgram: a pixel-stage program does not link: %s\n", info);
            gl.DeleteProgram(program);
            program = 0;
        }
    }
    // Once attached, a shader marked for deletion lives as long as its program, so both can be
    // released here whether or not the link succeeded.
    if (vs)
        gl.DeleteShader(vs);
    if (fs)
        gl.DeleteShader(fs);
    if (!program)
        return -1;
    PixelProgram p{
        key, program,    gl.GetUniformLocation(program, "tf"), gl.GetUniformLocation(program, "aref"),
        0,   0xFFFFFFFFu};
    // Uniform calls act on the current program, so the new one has to be made current before its
    // samplers and its texture factor are set.
    gl.UseProgram(program);
    for (int t = 0; t < kD3D8GlStages; ++t)
    {
        // Builds the names t0, t1 and so on, and ties each sampler to the texture unit of the same
        // number. A location of -1 means this program does not use that sampler.
        const char name[3] = {'t', char('0' + t), 0};
        GLint sampler = gl.GetUniformLocation(program, name);
        if (sampler >= 0)
            gl.Uniform1i(sampler, t);
    }
    // Uniforms start at zero, so the factor is set to white and p.tf records the matching packed
    // value. ApplyStages then sends it again only when the render state differs.
    gl.Uniform4f(p.tfLocation, 1.0f, 1.0f, 1.0f, 1.0f);
    p.tf = 0xFFFFFFFFu;
    m_programs.push_back(p);
    return int(m_programs.size() - 1);
}

// Makes the pixel-stage program, its uniforms and its textures match the current states. It has to
// run before ApplyPixelState, because it may clear m_fetch and so hand blending over to OpenGL. On
// false there is no usable program and the draw must be given up; the dirty flags stay set, so the
// next draw tries again.
bool CD3D8Device::ApplyStages(bool vertexSpecular)
{
    const D3D8Gl& gl = g_d3d8Gl;
    // Whether the vertices carry a specular colour is part of the program key, so a change forces
    // the key to be built again even if no state was touched.
    if (vertexSpecular != m_vertexSpecular)
    {
        m_vertexSpecular = vertexSpecular;
        m_programDirty = true;
    }
    if (m_stagesDirty || m_programDirty)
    {
        // One bit per stage: stages 0 and 2 with textures give bound = 5. The masks describe the
        // textures' formats to the key, so that the shader can correct what it samples.
        D3D8BoundTextures bound;
        for (int s = 0; s < kD3D8GlStages; ++s)
            if (m_tex[s])
            {
                bound.bound |= 1u << s;
                if (m_tex[s]->m_fmt->swapsRedBlue)
                    bound.swapRedBlue |= 1u << s;
                if (m_tex[s]->m_fmt->swapsRedBlue && !m_tex[s]->m_fmt->hasAlpha)
                    bound.opaque |= 1u << s;
            }
        D3D8PixelKey key = D3D8MakePixelKey(m_rs, m_tss, bound, vertexSpecular, m_fetch);
        const D3D8FormatInfo* fi = D3D8FindFormat(m_pp.BackBufferFormat);
        key.destAlpha = fi && fi->hasAlpha ? 1 : 0;
        // Consecutive draws often need the same program, so the current one is compared first and
        // the search and the program switch are skipped on a match.
        if (m_program < 0 || memcmp(&m_programs[size_t(m_program)].key, &key, sizeof(key)) != 0)
        {
            m_program = FindProgram(key);
            if (m_program < 0 && key.blend)
            {
                // The driver cannot read the colour buffer after all: OpenGL blends.
                m_fetch = false;
                m_pixelDirty = true;
                key = D3D8MakePixelKey(m_rs, m_tss, bound, vertexSpecular, false);
                key.destAlpha = fi && fi->hasAlpha ? 1 : 0;
                m_program = FindProgram(key);
            }
            if (m_program < 0)
                return false;
            gl.UseProgram(m_programs[size_t(m_program)].program);
        }
        // The reference is taken after FindProgram, which may have moved the vector. Uniform
        // values belong to a program, so each one remembers what it was last sent and is compared
        // with that.
        PixelProgram& p = m_programs[size_t(m_program)];
        if (p.tf != m_rs[D3DRS_TEXTUREFACTOR])
        {
            Color tf = FromD3DColor(m_rs[D3DRS_TEXTUREFACTOR]);
            gl.Uniform4f(p.tfLocation, tf.r, tf.g, tf.b, tf.a);
            p.tf = m_rs[D3DRS_TEXTUREFACTOR];
        }
        if (p.aref != (m_rs[D3DRS_ALPHAREF] & 0xFF))
        {
            p.aref = m_rs[D3DRS_ALPHAREF] & 0xFF;
            gl.Uniform1f(p.arefLocation, float(p.aref));
        }
        m_programDirty = false;
    }
    if (m_stagesDirty)
    {
        // The key's mask says which stages the program samples. m_tex is used for these without a
        // null test, so the key must set a bit only where a texture was bound.
        const unsigned textured = m_programs[size_t(m_program)].key.textured;
        for (int s = 0; s < kD3D8GlStages; ++s)
            if ((textured >> s) & 1)
            {
                gl.ActiveTexture(GLenum(GL_TEXTURE0 + s));
                // Waiting texel changes are sent first. The bind after it then makes sure that
                // this texture is the one ApplySampler works on.
                m_tex[s]->UploadPending();
                glBindTexture(GL_TEXTURE_2D, m_tex[s]->m_gl);
                ApplySampler(m_tex[s], DWORD(s));
            }
        gl.ActiveTexture(GL_TEXTURE0);
        m_stagesDirty = false;
    }
    return true;
}

// Sends the fixed per-pixel states to OpenGL, all together. This is skipped unless a state changed
// or the draw switched between pre-transformed and transformed vertices, as depth range and depth
// clamping depend on that.
void CD3D8Device::ApplyPixelState(bool pretransformed)
{
    if (!m_pixelDirty && m_lastPretransformed == int(pretransformed))
        return;
    const D3D8Gl& gl = g_d3d8Gl;
    const DWORD* rs = m_rs;
    // The positions are mapped to the whole render target, so OpenGL's clipping does not stop at
    // Direct3D's viewport; this rectangle marks its edges. Y needs no flip because the target's
    // first row is the top one.
    glScissor(GLint(m_vp.X), GLint(m_vp.Y), GLsizei(m_vp.Width), GLsizei(m_vp.Height));
    // Pre-transformed vertices carry their final depth, so it passes unchanged: 0.25 becomes -0.5
    // in ProcessVertices and 0.25 again here. Other vertices are spread over the viewport's own
    // depth range.
    if (pretransformed)
        glDepthRange(0.0, 1.0);
    else
        glDepthRange(m_vp.MinZ, m_vp.MaxZ);

    if (rs[D3DRS_ZENABLE] && m_pp.EnableAutoDepthStencil)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CmpFunc(rs[D3DRS_ZFUNC]));
        glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    }
    else
        glDisable(GL_DEPTH_TEST);

    // The alpha test runs in the pixel-stage program, and so does blending where the program
    // can read the colour buffer.
    if (rs[D3DRS_ALPHABLENDENABLE] && !m_fetch)
    {
        glEnable(GL_BLEND);
        GLenum src = BlendFactor(rs[D3DRS_SRCBLEND]), dst = BlendFactor(rs[D3DRS_DESTBLEND]);
        // These two modes fix both factors and override whatever DESTBLEND says.
        if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHSRCALPHA)
        {
            src = GL_SRC_ALPHA;
            dst = GL_ONE_MINUS_SRC_ALPHA;
        }
        else if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHINVSRCALPHA)
        {
            src = GL_ONE_MINUS_SRC_ALPHA;
            dst = GL_SRC_ALPHA;
        }
        glBlendFunc(src, dst);
        GLenum eq = GL_FUNC_ADD;
        switch (rs[D3DRS_BLENDOP])
        {
        case D3DBLENDOP_SUBTRACT:
            eq = GL_FUNC_SUBTRACT;
            break;
        case D3DBLENDOP_REVSUBTRACT:
            eq = GL_FUNC_REVERSE_SUBTRACT;
            break;
        case D3DBLENDOP_MIN:
            eq = GL_MIN;
            break;
        case D3DBLENDOP_MAX:
            eq = GL_MAX;
            break;
        }
        gl.BlendEquation(eq);
    }
    else
        glDisable(GL_BLEND);

    // Direct3D culls by winding as seen on its y-down screen. The render target is upside down
    // in OpenGL's terms, which reverses every winding: Direct3D's clockwise front faces are
    // OpenGL's counter-clockwise ones.
    glFrontFace(GL_CCW);
    switch (rs[D3DRS_CULLMODE])
    {
    // The mode names the winding to remove. Clockwise faces are OpenGL's front faces here, so
    // D3DCULL_CW removes GL_FRONT.
    case D3DCULL_CW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case D3DCULL_CCW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    default:
        glDisable(GL_CULL_FACE);
        break;
    }

    DWORD cw = rs[D3DRS_COLORWRITEENABLE];
    glColorMask((cw & D3DCOLORWRITEENABLE_RED) != 0, (cw & D3DCOLORWRITEENABLE_GREEN) != 0,
                (cw & D3DCOLORWRITEENABLE_BLUE) != 0, (cw & D3DCOLORWRITEENABLE_ALPHA) != 0);

    GLenum fill = rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                  : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                            : GL_FILL;
    glPolygonMode(GL_FRONT_AND_BACK, fill);
    glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);

    if (rs[D3DRS_STENCILENABLE] && m_hasStencil)
    {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(CmpFunc(rs[D3DRS_STENCILFUNC]), GLint(rs[D3DRS_STENCILREF] & 0xFF),
                      rs[D3DRS_STENCILMASK] & 0xFF);
        glStencilOp(StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                    StencilOp(rs[D3DRS_STENCILPASS]));
        glStencilMask(rs[D3DRS_STENCILWRITEMASK] & 0xFF);
    }
    else
        glDisable(GL_STENCIL_TEST);

    float ps = AsFloat(rs[D3DRS_POINTSIZE]);
    // The range test also turns down a NaN or an infinite size, and the size then falls back to
    // one pixel.
    glPointSize(ps > 0.0f && ps < 1024.0f ? ps : 1.0f);

    // Pre-transformed vertices are not clipped in depth.
    if (gl.hasDepthClamp)
    {
        if (pretransformed)
            glEnable(GL_DEPTH_CLAMP);
        else
            glDisable(GL_DEPTH_CLAMP);
    }
    m_pixelDirty = false;
    m_lastPretransformed = int(pretransformed);
}

// Points OpenGL's client arrays at m_out. OpenGL reads them when the draw is issued, so new vertex
// contents need no call here, but m_out must not be resized between this call and the draw.
void CD3D8Device::SetArrays(bool color, bool secondary, unsigned textured)
{
    // Without a colour array OpenGL takes the current colour: Direct3D's white.
    if (!color)
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const D3D8GlVertex* b = m_out.data();
    // The pointers still hold if the buffer has not moved and the same arrays are in use, which
    // saves the whole setup for runs of similar draws.
    if (b == m_pointerBase && color == m_colorArray && secondary == m_secondaryArray &&
        textured == m_texArrays)
        return;
    const D3D8Gl& gl = g_d3d8Gl;
    const GLsizei stride = sizeof(D3D8GlVertex);
    auto toggle = [](GLenum array, bool on)
    {
        if (on)
            glEnableClientState(array);
        else
            glDisableClientState(array);
    };
    glVertexPointer(4, GL_FLOAT, stride, b->pos);
    if (color != m_colorArray)
        toggle(GL_COLOR_ARRAY, color);
    if (color)
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, b->color);
    if (secondary != m_secondaryArray)
        toggle(GL_SECONDARY_COLOR_ARRAY, secondary);
    if (secondary)
        gl.SecondaryColorPointer(3, GL_UNSIGNED_BYTE, stride, b->specular);
    for (int t = 0; t < kD3D8GlStages; ++t)
    {
        const bool on = (textured >> t) & 1, was = (m_texArrays >> t) & 1;
        // Units that were on and are no longer needed must still be visited to switch them off;
        // those off before and now are skipped.
        if (!on && !was)
            continue;
        gl.ClientActiveTexture(GLenum(GL_TEXTURE0 + t));
        if (on != was)
            toggle(GL_TEXTURE_COORD_ARRAY, on);
        if (on)
            glTexCoordPointer(2, GL_FLOAT, stride, b->tex[t]);
    }
    gl.ClientActiveTexture(GL_TEXTURE0);
    m_colorArray = color;
    m_secondaryArray = secondary;
    m_texArrays = textured;
    m_pointerBase = b;
}

// The common end of the three draw calls: vertices, then program and textures, then pixel state,
// then arrays, then the draw itself. The callers have checked the scene, the format, a non-zero
// count and the buffer bounds. With indices, vertexCount is not used.
HRESULT CD3D8Device::Draw(D3DPRIMITIVETYPE type, UINT, const BYTE* vertices, UINT vertexCount, UINT stride,
                          const BYTE* indices, UINT indexSize, UINT indexCount)
{
    GLenum mode = GL_POINTS;
    UINT dummy = 0;
    // Called with zero primitives just to get the OpenGL mode; the vertex count is thrown away.
    VertexCount(type, 0, dummy, mode);
    // Nothing can be drawn without the context.
    if (!MakeCurrent())
        return D3DERR_INVALIDCALL;
    PrepareBackBuffer(false);
    const Layout& l = *FindLayout(m_fvf);
    if (!indices)
    {
        ProcessVertices(vertices, 0, vertexCount, stride);
    }
    else
    {
        // Only the vertices the indices reach are processed.
        UINT lo = 0xFFFFFFFFu, hi = 0;
        for (UINT i = 0; i < indexCount; ++i)
        {
            UINT idx = indexSize == 2 ? UINT(reinterpret_cast<const WORD*>(indices)[i])
                                      : reinterpret_cast<const DWORD*>(indices)[i];
            // Finds the range in use. Indices 100, 102, 101 give lo = 100 and hi = 102, so three
            // vertices are processed and the indices become 0, 2, 1, to match m_out starting at 0.
            // With no indices the range would be meaningless, which is why the callers return
            // early on a zero count.
            lo = std::min(lo, idx);
            hi = std::max(hi, idx);
        }
        if (m_outIndices.size() < indexCount)
            m_outIndices.resize(indexCount);
        for (UINT i = 0; i < indexCount; ++i)
        {
            UINT idx = indexSize == 2 ? UINT(reinterpret_cast<const WORD*>(indices)[i])
                                      : reinterpret_cast<const DWORD*>(indices)[i];
            m_outIndices[i] = idx - lo;
        }
        ProcessVertices(vertices, lo, hi - lo + 1, stride);
    }
    // Lit vertices get both colours computed even if the format holds neither, so lighting counts
    // as having a colour and a specular part in the calls below.
    const bool lit = !l.rhw && m_rs[D3DRS_LIGHTING];
    if (!ApplyStages(l.hasSpecular || lit))
        return D3DERR_INVALIDCALL;
    ApplyPixelState(l.rhw);
    // Only the arrays the vertex format and the pixel stage use.
    const D3D8PixelKey& key = m_programs[size_t(m_program)].key;
    SetArrays(l.hasDiffuse || lit, key.secondary != 0, key.textured);
    if (g_d3d8.captureDraws)
        CaptureDraw(mode, indices ? indexCount : vertexCount, indices != nullptr);
    if (indices)
        glDrawElements(mode, GLsizei(indexCount), GL_UNSIGNED_INT, m_outIndices.data());
    else
        glDrawArrays(mode, 0, GLsizei(vertexCount));
    return D3D_OK;
}

// Records a draw as OpenGL will receive it: six floats per vertex, the clip-space position and the
// first stage's coordinates. Indexed draws are written out in index order, so a shared vertex
// appears once per use. Without a texture the texture fields stay 0.
void CD3D8Device::CaptureDraw(GLenum mode, UINT count, bool indexed)
{
    TestD3DDraw d{};
    d.mode = mode;
    if (const CD3D8Texture* tex = m_tex[0]; tex && !tex->m_levels.empty())
    {
        d.texture = tex->Id();
        d.texWidth = tex->m_levels[0].width;
        d.texHeight = tex->m_levels[0].height;
    }
    d.blend = m_rs[D3DRS_ALPHABLENDENABLE] != 0;
    d.vertices.reserve(size_t(count) * 6);
    for (UINT i = 0; i < count; ++i)
    {
        const D3D8GlVertex& v = m_out[indexed ? m_outIndices[i] : i];
        d.vertices.insert(d.vertices.end(),
                          {v.pos[0], v.pos[1], v.pos[2], v.pos[3], v.tex[0][0], v.tex[0][1]});
    }
    g_d3d8.draws.push_back(std::move(d));
}

HRESULT CD3D8Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count)
{
    D3D8Log("DrawPrimitive %u %u %u", type, start, count);
    // A lost device takes every draw and does nothing.
    if (m_loss != LossState::None)
        return m_inScene ? D3D_OK : D3DERR_INVALIDCALL;
    UINT verts;
    GLenum mode;
    const Layout* l = nullptr;
    // The checks run from left to right, and verts and mode have values only once VertexCount has
    // succeeded. The layout comes last, and its pointer is used for the bounds below.
    if (!m_inScene || !VertexCount(type, count, verts, mode) || !m_stream || m_streamStride == 0 ||
        !(l = FindLayout(m_fvf)))
        return D3DERR_INVALIDCALL;
    // Tested after the checks, so a bad state is still reported for an empty draw.
    if (count == 0)
        return D3D_OK;
    // The last vertex read must lie inside the buffer.
    ULONGLONG end = (ULONGLONG(start) + verts - 1) * m_streamStride + l->size;
    if (end > m_stream->m_data.size())
        return D3DERR_INVALIDCALL;
    return Draw(type, count, m_stream->m_data.data() + size_t(start) * m_streamStride, verts, m_streamStride,
                nullptr, 0, 0);
}

// minIndex and numVertices are just logged. The range of vertices is taken from the indices
// themselves, here for the bounds and again in Draw.
HRESULT CD3D8Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                          UINT startIndex, UINT count)
{
    D3D8Log("DrawIndexedPrimitive %u %u %u %u %u", type, minIndex, numVertices, startIndex, count);
    // A lost device takes every draw and does nothing.
    if (m_loss != LossState::None)
        return m_inScene ? D3D_OK : D3DERR_INVALIDCALL;
    UINT verts;
    GLenum mode;
    const Layout* l = nullptr;
    if (!m_inScene || !VertexCount(type, count, verts, mode) || !m_stream || m_streamStride == 0 ||
        !m_indices || !(l = FindLayout(m_fvf)))
        return D3DERR_INVALIDCALL;
    if (count == 0)
        return D3D_OK;
    UINT indexSize = m_indices->m_format == D3DFMT_INDEX16 ? 2 : 4;
    // The whole run of indices must lie inside the index buffer before the loop below reads any of
    // them.
    if ((ULONGLONG(startIndex) + verts) * indexSize > m_indices->m_data.size())
        return D3DERR_INVALIDCALL;
    const BYTE* idx = m_indices->m_data.data() + size_t(startIndex) * indexSize;
    // Every vertex an index reaches must lie inside the buffer.
    ULONGLONG limit = m_stream->m_data.size();
    for (UINT i = 0; i < verts; ++i)
    {
        ULONGLONG v =
            indexSize == 2 ? reinterpret_cast<const WORD*>(idx)[i] : reinterpret_cast<const DWORD*>(idx)[i];
        if ((v + m_baseVertex) * m_streamStride + l->size > limit)
            return D3DERR_INVALIDCALL;
    }
    // The base vertex is added to the data pointer, so the indices go to Draw unchanged and its
    // lowest index counts from that base, as in the check above.
    return Draw(type, count, m_stream->m_data.data() + size_t(m_baseVertex) * m_streamStride, 0,
                m_streamStride, idx, indexSize, verts);
}

// Draws from the caller's memory. Its size is not known here, so the caller must provide all the
// vertices that the primitive count implies, at the given stride.
HRESULT CD3D8Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride)
{
    D3D8Log("DrawPrimitiveUP %u %u %u", type, count, stride);
    UINT verts;
    GLenum mode;
    const Layout* l = nullptr;
    if (!m_inScene || !VertexCount(type, count, verts, mode) || !data || stride == 0 ||
        !(l = FindLayout(m_fvf)))
        return D3DERR_INVALIDCALL;
    HRESULT hr = D3D_OK;
    // A lost device or an empty draw skips the drawing but still goes on to unbind the stream
    // below, so later calls find the same state either way.
    if (count != 0 && m_loss == LossState::None)
        hr = Draw(type, count, static_cast<const BYTE*>(data), verts, stride, nullptr, 0, 0);
    // As in Direct3D, a user-pointer draw leaves stream 0 unbound.
    Rebind(m_stream, static_cast<CD3D8VertexBuffer*>(nullptr));
    m_streamStride = 0;
    return hr;
}
