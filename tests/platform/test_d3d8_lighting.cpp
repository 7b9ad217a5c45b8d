// Fixed-function lighting against the Direct3D 8 lighting equation, computed here on its own.

#include "d3d8_fixture.h"

namespace
{

// Draws single-pixel points through the fixed-function pipeline and compares the pixels read back
// with colours worked out in double precision on the CPU. The first test places probes by pixel,
// moves them into model space, draws them in one call and then evaluates the lighting equation in
// world space for each. The second switches lighting, vertex colour and normals case by case
// against precomputed colours. Device states must be set before the draw they affect, and pixels
// are read after Present.
struct LitVertex
{
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR color;
};
// The flags must describe LitVertex exactly: position, normal, then diffuse colour, in that order
// and without gaps.
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;

struct V3
{
    double x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The vector must not be zero, as its length is the divisor.
V3 Norm(V3 a) { return a * (1.0 / std::sqrt(Dot(a, a))); }

// PixelToWorld inverts the viewport mapping, so it holds only while view and projection leave x
// and y unchanged. No half pixel is added because Direct3D 8 pixel centres lie on whole
// coordinates.
class D3D8Lighting : public D3D8Test
{
protected:
    // Pixel (px, py) as a world position on the plane z.
    static V3 PixelToWorld(int px, int py, double z) { return {(px + 0.0) / (kW / 2.0) - 1.0, 1.0 - py / (kH / 2.0), z}; }
};

// One directional and one point light with range and attenuation, material colours, global
// ambient and specular with power, on points drawn one pixel each, through a world rotation.
TEST_F(D3D8Lighting, DirectionalAndPointLightMatchTheEquation)
{
    D3DMATERIAL8 mat{};
    mat.Diffuse = {0.6f, 0.5f, 0.4f, 0.7f};
    mat.Ambient = {0.2f, 0.3f, 0.1f, 1.0f};
    mat.Specular = {0.5f, 0.4f, 0.6f, 1.0f};
    mat.Emissive = {0.05f, 0.02f, 0.0f, 0.0f};
    mat.Power = 8.0f;
    const DWORD ambient = 0x00203040;

    D3DLIGHT8 dir{};
    dir.Type = D3DLIGHT_DIRECTIONAL;
    dir.Diffuse = {0.8f, 0.7f, 0.6f, 1.0f};
    dir.Specular = {0.6f, 0.6f, 0.6f, 1.0f};
    V3 dirDirection = Norm({0.3, -0.5, 0.8});
    dir.Direction = {float(dirDirection.x), float(dirDirection.y), float(dirDirection.z)};

    D3DLIGHT8 point{};
    point.Type = D3DLIGHT_POINT;
    point.Diffuse = {0.9f, 0.3f, 0.5f, 1.0f};
    point.Specular = {0.4f, 0.5f, 0.3f, 1.0f};
    point.Ambient = {0.05f, 0.05f, 0.1f, 1.0f};
    V3 pointPos = {0.1, 0.2, -0.4};
    point.Position = {float(pointPos.x), float(pointPos.y), float(pointPos.z)};
    // Some probes lie beyond this range: the one at pixel (5, 40) is about 1.46 from the light and
    // must get nothing from it, while (32, 24) is about 0.73 away and is lit.
    point.Range = 1.2f;
    point.Attenuation0 = 0.3f;
    point.Attenuation1 = 0.5f;
    point.Attenuation2 = 0.2f;

    // World: a quarter turn about z; model (x, y, z) goes to world (-y, x, z).
    D3DMATRIX world = Identity();
    world._11 = 0;
    world._12 = 1;
    world._21 = -1;
    world._22 = 0;
    // Inverse of the world rotation: world (1, 0, 0) becomes model (0, -1, 0), which the matrix
    // turns back into (1, 0, 0). Being a pure rotation, it serves normals as well as positions.
    auto toModel = [](V3 w) { return V3{w.y, -w.x, w.z}; };

    struct Probe
    {
        int px, py;
        V3 normal; // world space, not normalised
    };
    // Normal (0, 0, 1) faces away from both lights, leaving only emissive and ambient terms.
    // Normal (1, 0, 0) faces away from the directional light but is still reached by the point
    // light.
    const Probe probes[] = {
        {10, 10, {0, 0, -1}}, {32, 24, {0.2, 0.1, -1}}, {36, 20, {-0.5, 0.4, -0.7}}, {50, 30, {0.3, -0.6, -0.5}},
        {5, 40, {0, 0, -1}},  {60, 2, {0.1, 0.1, -1}},  {30, 26, {0, 0, 1}},          {20, 30, {1, 0, 0}},
    };
    std::vector<LitVertex> verts;
    for (const Probe& p : probes)
    {
        V3 m = toModel(PixelToWorld(p.px, p.py, 0.3)), n = toModel(p.normal);
        // The green vertex colour must not show in the result, because COLORVERTEX is off and the
        // material supplies the colours.
        verts.push_back({float(m.x), float(m.y), float(m.z), float(n.x), float(n.y), float(n.z), 0xFF00FF00});
    }

    m_dev->SetTransform(D3DTS_WORLD, &world);
    m_dev->SetMaterial(&mat);
    m_dev->SetLight(0, &dir);
    m_dev->LightEnable(0, TRUE);
    m_dev->SetLight(1, &point);
    m_dev->LightEnable(1, TRUE);
    m_dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_dev->SetRenderState(D3DRS_AMBIENT, ambient);
    m_dev->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    // The probe normals are not unit length, so without this N.L would scale with their length and
    // differ from the reference, which normalises them.
    m_dev->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    // With no local viewer the half vector uses one fixed view direction, matching the constant
    // (0, 0, -1) in addLight.
    m_dev->SetRenderState(D3DRS_LOCALVIEWER, FALSE);
    m_dev->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    m_dev->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_dev->SetVertexShader(kLitFvf);
    m_dev->BeginScene();
    Clear(0);
    ASSERT_EQ(m_dev->DrawPrimitiveUP(D3DPT_POINTLIST, UINT(verts.size()), verts.data(), sizeof(LitVertex)), D3D_OK);
    Present();

    const double ga[3] = {0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0};
    auto ch = [](const D3DCOLORVALUE& c, int k) { return k == 0 ? double(c.r) : k == 1 ? double(c.g) : double(c.b); };
    for (const Probe& p : probes)
    {
        V3 pos = PixelToWorld(p.px, p.py, 0.3), n = Norm(p.normal);
        double diffuse[3] = {0, 0, 0}, specular[3] = {0, 0, 0}, lightAmbient[3] = {0, 0, 0};
        // Ambient is added before the facing test, so a light's ambient also reaches surfaces
        // turned away from it. Diffuse and specular need a positive N.L.
        auto addLight = [&](const D3DLIGHT8& l, V3 toLight, double atten) {
            for (int k = 0; k < 3; ++k)
                lightAmbient[k] += ch(l.Ambient, k) * atten;
            double ndl = Dot(n, toLight);
            if (ndl <= 0)
                return;
            V3 h = Norm(toLight + V3{0, 0, -1}); // viewer at infinity behind the screen
            double ndh = std::max(0.0, Dot(n, h));
            for (int k = 0; k < 3; ++k)
            {
                diffuse[k] += ch(l.Diffuse, k) * ndl * atten;
                specular[k] += ch(l.Specular, k) * std::pow(ndh, double(mat.Power)) * atten;
            }
        };
        // Direction is the way the light travels, so it is negated to point towards the light. A
        // directional light has no attenuation.
        addLight(dir, dirDirection * -1.0, 1.0);
        V3 d = pointPos - pos;
        double dist = std::sqrt(Dot(d, d));
        // Attenuation may exceed 1: at pixel (32, 24) the distance is about 0.735, giving 1 / (0.3
        // + 0.367 + 0.108), about 1.29.
        if (dist <= point.Range)
            addLight(point, d * (1.0 / dist), 1.0 / (point.Attenuation0 + point.Attenuation1 * dist + point.Attenuation2 * dist * dist));
        DWORD want = 0;
        for (int k = 0; k < 3; ++k)
        {
            double c = ch(mat.Emissive, k) + ch(mat.Ambient, k) * (ga[k] + lightAmbient[k]) + ch(mat.Diffuse, k) * diffuse[k];
            // The lit colour and the specular colour saturate separately before they are added,
            // and the sum saturates again below.
            c = std::min(1.0, c) + std::min(1.0, ch(mat.Specular, k) * specular[k]);
            want |= DWORD(std::lround(std::min(1.0, c) * 255.0)) << (16 - 8 * k);
        }
        EXPECT_LE(RgbDistance(Px(p.px, p.py), want), 2) << "probe " << p.px << "," << p.py << std::hex << " got " << Px(p.px, p.py) << " want "
                                                        << want;
    }
}

// The colour sources: LIGHTING FALSE passes the vertex colour; COLORVERTEX with the diffuse
// source COLOR1 lights the vertex colour; a vertex without a normal gets emissive and ambient.
TEST_F(D3D8Lighting, ColorSourcesAndUnlitVertices)
{
    D3DMATERIAL8 mat{};
    mat.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    mat.Ambient = {0.5f, 0.5f, 0.5f, 1.0f};
    mat.Emissive = {0.1f, 0.0f, 0.0f, 0.0f};
    D3DLIGHT8 dir{};
    dir.Type = D3DLIGHT_DIRECTIONAL;
    dir.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    dir.Direction = {0.0f, 0.0f, 1.0f}; // straight into the screen: N.L = 1 for normals facing us
    m_dev->SetMaterial(&mat);
    m_dev->SetLight(0, &dir);
    m_dev->LightEnable(0, TRUE);
    m_dev->SetRenderState(D3DRS_AMBIENT, 0x00404040);
    m_dev->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_dev->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    // With a 64 x 48 target this lands on pixel (16, 12) and the vertex below on (48, 12), the
    // places read after each draw.
    LitVertex lit = {-0.5f, 0.5f, 0.5f, 0, 0, -1, 0xFF336699};
    ColorVertex plain = {0.5f, 0.5f, 0.5f, 0xFF336699};
    // The vertex colour case works out as red 0.425, green 0.525 and blue 0.725, or 108, 134 and
    // 185. The case without a normal gives 57, 32 and 32.
    struct Case
    {
        BOOL lighting, colorVertex;
        bool normal;
        DWORD want;
    } cases[] = {
        {FALSE, FALSE, true, 0x336699},
        {FALSE, FALSE, false, 0x336699},
        // emissive 0.1 + ambient 0.5 * 0.25 + diffuse 1 * 1
        {TRUE, FALSE, true, 0xFFFFFF},
        // the vertex colour as diffuse: 0.1 + 0.125 + 0.2 etc.
        {TRUE, TRUE, true, DWORD(std::lround((0.1 + 0.125 + 0x33 / 255.0) * 255)) << 16 | DWORD(std::lround((0.125 + 0x66 / 255.0) * 255)) << 8 |
                               DWORD(std::lround((0.125 + 0x99 / 255.0) * 255))},
        // no normal: emissive and ambient only
        {TRUE, FALSE, false, DWORD(std::lround(0.225 * 255)) << 16 | DWORD(std::lround(0.125 * 255)) << 8 | DWORD(std::lround(0.125 * 255))},
    };
    for (const Case& c : cases)
    {
        m_dev->SetRenderState(D3DRS_LIGHTING, c.lighting);
        m_dev->SetRenderState(D3DRS_COLORVERTEX, c.colorVertex);
        // This source counts only while COLORVERTEX is on, which is why the lit case with it off
        // still takes the white material diffuse.
        m_dev->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
        m_dev->BeginScene();
        // Clearing to black for each case keeps a point that was not drawn from passing on the
        // previous case's colour.
        Clear(0);
        if (c.normal)
        {
            m_dev->SetVertexShader(kLitFvf);
            ASSERT_EQ(m_dev->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &lit, sizeof(lit)), D3D_OK);
        }
        else
        {
            m_dev->SetVertexShader(kColorFvf);
            ASSERT_EQ(m_dev->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &plain, sizeof(plain)), D3D_OK);
        }
        Present();
        int px = c.normal ? 16 : 48, py = 12;
        EXPECT_LE(RgbDistance(Px(px, py), c.want), 2) << "lighting " << c.lighting << " colorvertex " << c.colorVertex << " normal " << c.normal
                                                       << std::hex << " got " << Px(px, py) << " want " << c.want;
    }
}

} // namespace
