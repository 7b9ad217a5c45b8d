// Light records and the camera mappings that need no device.

#include "engine/graphics/cdirectionallight.h"
#include "engine/graphics/comnilight.h"
#include "engine/graphics/corthocamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(Lights, ColorIsOpaqueAndRecordsHoldItsChannels)
{
    COmniLight light;
    EXPECT_EQ(light.GetColor().value, 0x00FFFFFFu);
    light.SetColor(0x00336699);
    EXPECT_EQ(light.GetColor().value, 0xFF336699u);
    light.SetPosition(CVec3(1.0f, 2.0f, 3.0f));
    light.SetRange(10.0f);
    D3DLIGHT8 rec;
    memset(&rec, 0x7F, sizeof(rec));
    light.FillD3DLight(rec);
    EXPECT_EQ(rec.Type, D3DLIGHT_POINT);
    EXPECT_FLOAT_EQ(rec.Diffuse.r, 0.2f);
    EXPECT_FLOAT_EQ(rec.Diffuse.g, 0.4f);
    EXPECT_FLOAT_EQ(rec.Diffuse.b, 0.6f);
    EXPECT_FLOAT_EQ(rec.Diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(rec.Specular.g, 0.4f);
    EXPECT_FLOAT_EQ(rec.Specular.a, 1.0f);
    EXPECT_EQ(rec.Ambient.r, 0.0f);
    EXPECT_EQ(rec.Ambient.a, 0.0f);
    EXPECT_FLOAT_EQ(rec.Position.z, 3.0f);
    EXPECT_FLOAT_EQ(rec.Range, 10.0f);
    EXPECT_FLOAT_EQ(rec.Attenuation0, 1.0f);
    EXPECT_FLOAT_EQ(rec.Attenuation1, 0.1f);
    EXPECT_FLOAT_EQ(rec.Attenuation2, 0.01f);
    EXPECT_EQ(rec.Falloff, 0.0f);
    EXPECT_EQ(rec.Theta, 0.0f);
    EXPECT_EQ(rec.Phi, 0.0f);
    EXPECT_EQ(rec.Direction.x, 0.0f);
}

// A point light of range 0 keeps finite attenuations: it lights nothing.
TEST(Lights, ZeroRangeHasNoInfiniteAttenuation)
{
    COmniLight light;
    D3DLIGHT8 rec;
    light.FillD3DLight(rec);
    EXPECT_EQ(rec.Range, 0.0f);
    EXPECT_EQ(rec.Attenuation1, 0.0f);
    EXPECT_EQ(rec.Attenuation2, 0.0f);
}

TEST(Lights, DirectionalLightIsNormalized)
{
    CDirectionalLight light;
    EXPECT_EQ(light.GetDirection().x, 1.0f);
    light.SetDirection(CVec3(0.0f, 3.0f, 4.0f));
    light.SetColor(0xFF0000);
    D3DLIGHT8 rec;
    light.FillD3DLight(rec);
    EXPECT_EQ(rec.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_NEAR(rec.Direction.y, 0.6f, 0.01f);
    EXPECT_NEAR(rec.Direction.z, 0.8f, 0.01f);
    EXPECT_FLOAT_EQ(rec.Diffuse.r, 1.0f);
    EXPECT_EQ(rec.Diffuse.g, 0.0f);
    EXPECT_EQ(rec.Position.x, 0.0f);
    EXPECT_EQ(rec.Range, 0.0f);
}

// The orthographic projection maps depth near..far to 0..1; the look-at rows are right, up,
// forward and the eye; Unproject of the centre is the viewing direction.
TEST(Cameras, OrthographicProjectionAndLookAt)
{
    COrthoCamera cam;
    cam.SetSize(CVec2(8.0f, 4.0f));
    cam.SetDepthRange(CVec2(1.0f, 11.0f));
    cam.SetPosition(CVec3(0.0f, 0.0f, -5.0f));
    cam.SetTarget(CVec3(0.0f, 0.0f, 0.0f));
    cam.Update();
    const float* p = cam.GetProjectionMatrix().m;
    EXPECT_FLOAT_EQ(p[0], 0.25f);
    EXPECT_FLOAT_EQ(p[5], 0.5f);
    EXPECT_FLOAT_EQ(p[10], 0.1f);
    EXPECT_FLOAT_EQ(p[14], -0.1f);
    EXPECT_FLOAT_EQ(p[15], 1.0f);
    EXPECT_EQ(p[11], 0.0f);
    const float* w = cam.GetWorldMatrix().m;
    // Right (1, 0, 0), up (0, 1, 0), forward (0, 0, 1), eye (0, 0, -5).
    EXPECT_NEAR(w[0], 1.0f, 0.01f);
    EXPECT_NEAR(w[5], 1.0f, 0.01f);
    EXPECT_NEAR(w[10], 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(w[14], -5.0f);
    EXPECT_FLOAT_EQ(w[15], 1.0f);
    // The view matrix takes the eye to the origin and the target to (0, 0, 5).
    CVec3 t = cam.GetViewMatrix().TransformPoint(CVec3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(t.z, 5.0f, 0.05f);
    EXPECT_NEAR(t.x, 0.0f, 1e-4f);
    // Lengths go through the engine's fast inverse square root, good to about 0.5 %.
    // A world point at depth 6 in front of the eye lands at depth (6 - 1) / 10.
    CVec3 q = cam.GetViewProjectionMatrix().TransformPoint(CVec3(2.0f, 1.0f, 1.0f));
    EXPECT_NEAR(q.x, 0.5f, 0.01f);
    EXPECT_NEAR(q.y, 0.5f, 0.01f);
    EXPECT_NEAR(q.z, 0.5f, 0.01f);
}

TEST(Cameras, LookAtSideways)
{
    COrthoCamera cam;
    cam.SetSize(CVec2(2.0f, 2.0f));
    cam.SetDepthRange(CVec2(0.0f, 1.0f));
    cam.SetPosition(CVec3(1.0f, 2.0f, 3.0f));
    cam.SetTarget(CVec3(4.0f, 2.0f, 3.0f)); // looking along +x
    cam.Update();
    const float* w = cam.GetWorldMatrix().m;
    // right = up x forward = (0, 1, 0) x (1, 0, 0) = (0, 0, -1)
    EXPECT_NEAR(w[0], 0.0f, 0.01f);
    EXPECT_NEAR(w[2], -1.0f, 0.01f);
    EXPECT_NEAR(w[5], 1.0f, 0.01f);
    EXPECT_NEAR(w[8], 1.0f, 0.01f);
    CVec3 v = cam.GetViewMatrix().TransformPoint(CVec3(4.0f, 2.0f, 3.0f));
    EXPECT_NEAR(v.z, 3.0f, 0.05f);
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    // The inverse view-projection undoes the view-projection.
    CMatrix4 product;
    cam.GetViewProjectionMatrix().Multiply(product, cam.GetInverseViewProjectionMatrix());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-4f) << i;
}

} // namespace
