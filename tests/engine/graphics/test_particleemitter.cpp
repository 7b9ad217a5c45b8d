// Particle emitters loaded from both file forms, their emission over time on fixed seeds, the
// quads they build and the files they refuse.
#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/mathutils.h"
#include "engine/graphics/cparticlectrl.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/cvertexbuffer.h"
#include "particle_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Describes an emitter whose numbers nearly all differ, so that two fields swapped by a reader or
// writer show up. Its controllers cover a plain float record, one ending in a flag and one with a
// name.
vp3tools::EmtDesc Rich()
{
    vp3tools::EmtDesc d;
    d.frame = 3;
    d.width = 1.5f;
    d.height = 2.5f;
    d.depth = 3.5f;
    d.flags = 0x31;
    d.maxlifetime = 2.0f;
    d.maxspeed = 4.0f;
    d.widthscale = 0.5f;
    d.heightscale = 0.25f;
    d.startspeedfrom = 1.0f;
    d.startspeedto = 2.0f;
    d.startradiusfrom = 0.1f;
    d.startradiusto = 0.2f;
    d.startdirangle = 0.7f;
    d.maxparticles = 40;
    d.controllers = {vp3tools::EmtGravity(9.5f), vp3tools::EmtSizer(0.0f, 2.0f, 0.5f, 0.25f, true),
                     vp3tools::EmtAnimator(12, "spin")};
    return d;
}
} // namespace

TEST_F(ParticleTest, BothFormsLoadTheSameEmitter)
{
    // The same description goes through the binary and the XML form, and the checks are shared, so
    // the two loaders cannot drift apart.
    for (bool xml : {false, true})
    {
        CParticleEmitter* e = Make(Rich(), xml);
        EXPECT_STREQ(e->GetFileName(), "fx.emt");
        EXPECT_EQ(e->GetKind(), uint32_t(CRenderableObject::KIND_PARTICLE_EMITTER));
        const EmitterParams* p = e->GetParams();
        EXPECT_EQ(p->flags, 0x31u);
        EXPECT_FLOAT_EQ(p->maxlifetime, 2.0f);
        EXPECT_FLOAT_EQ(p->maxspeed, 4.0f);
        EXPECT_FLOAT_EQ(p->widthscale, 0.5f);
        EXPECT_FLOAT_EQ(p->heightscale, 0.25f);
        EXPECT_FLOAT_EQ(p->startspeedfrom, 1.0f);
        EXPECT_FLOAT_EQ(p->startspeedto, 2.0f);
        EXPECT_FLOAT_EQ(p->startradiusfrom, 0.1f);
        EXPECT_FLOAT_EQ(p->startradiusto, 0.2f);
        EXPECT_FLOAT_EQ(p->startdirangle, 0.7f);
        EXPECT_FLOAT_EQ(e->GetSize().x, 1.5f);
        EXPECT_FLOAT_EQ(e->GetSize().y, 2.5f);
        EXPECT_FLOAT_EQ(e->GetSize().z, 3.5f);
        EXPECT_EQ(e->GetMaxParticles(), 40u);
        EXPECT_EQ(e->GetFrame(), 3u);
        // The interval is lifetime / (maxparticles + 1), here 2 / 41. The extra one makes a slot
        // fall free before the next birth needs it.
        EXPECT_FLOAT_EQ(e->GetEmissionInterval(), 2.0f / 41.0f);
        ASSERT_EQ(e->GetControllerCount(), 3u);
        EXPECT_EQ(e->GetController(0)->GetType(), CParticleCtrl::TYPE_GRAVITY);
        EXPECT_FLOAT_EQ(static_cast<CParticleCtrlGravity*>(e->GetController(0))->m_fGravity, 9.5f);
        auto* sizer = static_cast<CParticleCtrlSizer*>(e->GetController(1));
        EXPECT_FLOAT_EQ(sizer->m_fPeak, 2.0f);
        EXPECT_FLOAT_EQ(sizer->m_fPeakTime, 0.25f);
        EXPECT_TRUE(sizer->m_bBlink);
        auto* animator = static_cast<CParticleCtrlAnimator*>(e->GetController(2));
        EXPECT_EQ(animator->m_uFps, 12u);
        EXPECT_STREQ(animator->m_szName, "spin");
        ASSERT_NE(e->GetVertexBuffer(), nullptr);
        // Six vertices for each of the 40 particles, reserved at load time.
        EXPECT_EQ(e->GetVertexBuffer()->GetVertexCount(), 240u);
        EXPECT_EQ(e->GetVertexBuffer()->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1));
        // Loading does not start emission; Start has to be called.
        EXPECT_FALSE(e->IsActive());
        // The emitter must not keep the file open once it has its data.
        EXPECT_FALSE(CFileSystem::FindFile("fx.emt")->IsOpen());
        delete e;
    }
}

TEST_F(ParticleTest, ParamsAreReadAndChangedThroughTheRecord)
{
    CParticleEmitter* e = Make(Plain(3, 2.0f));
    // A copy of the record is changed and handed back whole, so the fields not touched keep their
    // values.
    EmitterParams p = *e->GetParams();
    p.maxspeed = 0.5f;
    p.maxlifetime = 9.0f;
    e->SetParams(p);
    EXPECT_FLOAT_EQ(e->GetParams()->maxspeed, 0.5f);
    // The interval stays the one Load computed.
    EXPECT_FLOAT_EQ(e->GetEmissionInterval(), 0.5f);
    delete e;
}

TEST_F(ParticleTest, EmissionWaitsUntilTheTimerPassesTheInterval)
{
    // Three particles living 2 s give an interval of 2 / 4 = 0.5 s, a number the steps below can
    // hit exactly.
    CParticleEmitter* e = Make(Plain(3, 2.0f));
    e->Start(true);
    // A value the emitter could not give, so that a call which leaves n alone is noticed.
    uint32_t n = 99;
    // The timer equals the interval, which is not enough: it has to be greater.
    e->Update(0.5f, nullptr);
    e->GetParticles(n);
    EXPECT_EQ(n, 0u);
    // At 1.0 the timer passes the interval once. The 0.5 left over equals it again, so there is no
    // second birth.
    e->Update(0.5f, nullptr);
    e->GetParticles(n);
    EXPECT_EQ(n, 1u);
    EXPECT_FLOAT_EQ(e->GetEmissionTimer(), 0.5f);
    // Full: the timer is dropped.
    e->Update(1.2f, nullptr);
    e->GetParticles(n);
    // The timer reaches 0.5 + 1.2 = 1.7, enough for the two free slots. The 0.7 left over is
    // discarded, so a full emitter does not save up births for later.
    EXPECT_EQ(n, 3u);
    EXPECT_FLOAT_EQ(e->GetEmissionTimer(), 0.0f);
    delete e;
}

TEST_F(ParticleTest, ABurstFillsEverySlotAndStops)
{
    vp3tools::EmtDesc d = Plain(8, 2.0f);
    d.flags = CParticleEmitter::FLAG_BURST;
    CParticleEmitter* e = Make(d);
    e->Start(true);
    uint32_t n = 0;
    // A burst needs time to pass: with dt 0 it neither fires nor counts as done.
    e->Update(0.0f, nullptr);
    e->GetParticles(n);
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(e->IsActive());
    // The interval would be 2 / 9 s, but a burst ignores it and fills the eight slots on the first
    // positive step.
    e->Update(0.01f, nullptr);
    e->GetParticles(n);
    EXPECT_EQ(n, 8u);
    // Inactive means no further emission only; the eight particles are still alive.
    EXPECT_FALSE(e->IsActive());
    delete e;
}

TEST_F(ParticleTest, ParticlesAreBornFromTheSeedInTheGivenOrder)
{
    vp3tools::EmtDesc d = Plain(4, 10.0f);
    // The box has a different length on each axis, and the size and speed ranges start at
    // different values, so an exchanged draw or axis changes the results.
    d.width = 2.0f;
    d.height = 4.0f;
    d.depth = 8.0f;
    d.startradiusfrom = 1.0f;
    d.startradiusto = 3.0f;
    d.startspeedfrom = 5.0f;
    d.startspeedto = 7.0f;
    d.flags = CParticleEmitter::FLAG_BURST | CParticleEmitter::FLAG_RANDOM_ANGLE;
    CParticleEmitter* e = Make(d);
    e->SetPosition(CVec3(10.0f, 20.0f, 30.0f));

    CRandom::SetSeed(777);
    // The expected draws are taken first, then the same seed is set again for the emitter. One
    // more draw anywhere before the birth would shift them all.
    std::vector<float> r(7);
    for (float& f : r)
        f = CRandom::GetFloat();
    CRandom::SetSeed(777);
    e->Start(true);
    // The step is tiny but positive: enough to fire the burst, with hardly any movement or ageing.
    e->Update(1e-6f, nullptr);
    uint32_t n = 0;
    CParticle* const* live = e->GetParticles(n);
    ASSERT_EQ(n, 4u);
    // The first particle in the list is the first one born, so it used the first draws of the
    // seed.
    const CParticle* p = live[0];
    // The offset is drawn in the order z, y, x, and each draw is centred on the emitter: r - 0.5
    // times the box length gives at most 1 to either side in x.
    EXPECT_FLOAT_EQ(p->m_BirthPosition.x, 10.0f + (r[2] - 0.5f) * 2.0f);
    EXPECT_FLOAT_EQ(p->m_BirthPosition.y, 20.0f + (r[1] - 0.5f) * 4.0f);
    EXPECT_FLOAT_EQ(p->m_BirthPosition.z, 30.0f + (r[0] - 0.5f) * 8.0f);
    // A range is read as from + r * (to - from): 1 + r * 2 stays between 1 and 3.
    EXPECT_FLOAT_EQ(p->m_fBaseSize, 1.0f + r[3] * 2.0f);
    EXPECT_FLOAT_EQ(p->m_fBaseSpeed, 5.0f + r[4] * 2.0f);
    // The angle takes its draw after size and speed, and FLAG_RANDOM_ANGLE asks for it.
    EXPECT_FLOAT_EQ(p->m_fAngle, MATH_2PI * r[5]);
    EXPECT_EQ(p->m_Direction.y, 1.0f);
    EXPECT_EQ(p->m_Color.value, 0xFFFFFFFFu);
    delete e;
}

TEST_F(ParticleTest, TheBirthDirectionIsTurnedByTheAngleAndFollowsTheWorldMatrix)
{
    vp3tools::EmtDesc d = Plain(1, 10.0f);
    d.flags = CParticleEmitter::FLAG_BURST;
    d.startdirangle = 0.5f;
    CParticleEmitter* e = Make(d);
    CMatrix4 world;
    // The turn makes the matrix's third row differ from the plain up direction, and the shift to x
    // = 5 shows whether the birth point follows the matrix too.
    world.SetRotationAxis(CVec3(1.0f, 0.0f, 0.0f), 0.3f);
    world.m[12] = 5.0f;
    e->SetTransform(&world);

    // Three draws for the offset, then three for the axis (s1 first, landing in z).
    CRandom::SetSeed(99);
    // The axis takes draws 3 to 5, the place where a birth without startdirangle draws its size,
    // speed and angle. The axis must therefore be drawn before those.
    float r[6];
    for (float& f : r)
        f = CRandom::GetFloat();
    CVec3 axis((r[5] - 0.5f) * 2.0f, (r[4] - 0.5f) * 2.0f, (r[3] - 0.5f) * 2.0f);
    axis.Normalize();
    CMatrix4 turn;
    turn.SetRotationAxis(axis, 0.5f);
    // Once a transform is set, the unturned direction is the matrix's third row and no longer the
    // y axis. It is then turned by startdirangle around the random axis.
    const CVec3 expected = turn.TransformPoint(CVec3(world.m[8], world.m[9], world.m[10]));

    CRandom::SetSeed(99);
    e->Start(true);
    e->Update(1e-6f, nullptr);
    uint32_t n = 0;
    CParticle* const* live = e->GetParticles(n);
    ASSERT_EQ(n, 1u);
    EXPECT_NEAR(live[0]->m_Direction.x, expected.x, 1e-5f);
    EXPECT_NEAR(live[0]->m_Direction.y, expected.y, 1e-5f);
    EXPECT_NEAR(live[0]->m_Direction.z, expected.z, 1e-5f);
    EXPECT_NEAR(live[0]->m_BirthPosition.x, 5.0f, 1e-5f);
    delete e;
}

TEST_F(ParticleTest, ADtOfZeroOnlyRebuildsTheQuads)
{
    CParticleEmitter* e = Make(Plain(4, 10.0f));
    e->Start(true);
    // The interval is 10 / 5 = 2 s, so this step gives birth to one particle.
    e->Update(3.0f, nullptr);
    uint32_t n = 0;
    CParticle* const* live = e->GetParticles(n);
    ASSERT_GT(n, 0u);
    const float age = live[0]->GetAge();
    const CVec3 pos = live[0]->GetPosition();
    // The size is set by hand after the step. It can reach the vertices only if the next Update
    // rebuilds the quads without recomputing the particle.
    live[0]->m_fSize = 4.0f;
    e->Update(0.0f, nullptr);
    EXPECT_EQ(live[0]->GetAge(), age);
    EXPECT_EQ(live[0]->GetPosition().y, pos.y);
    // The quad of size 4 facing the default camera (identity): corners at +-2.
    const CVec3* v = e->GetVertexBuffer()->GetPosition(0);
    // The first vertex is corner a, upper left: half the size, 2, to the left of the centre and 2
    // above it.
    EXPECT_FLOAT_EQ(v->x, pos.x - 2.0f);
    EXPECT_FLOAT_EQ(v->y, pos.y + 2.0f);
    delete e;
}

TEST_F(ParticleTest, MaxSpeedCapsTheStep)
{
    vp3tools::EmtDesc d = Plain(1, 100.0f);
    d.flags = CParticleEmitter::FLAG_BURST;
    // The speed of 10 would move the particle 2.5 in a quarter second; the cap of 2 allows 0.5.
    d.startspeedfrom = d.startspeedto = 10.0f;
    d.maxspeed = 2.0f;
    CParticleEmitter* e = Make(d);
    e->Start(true);
    e->Update(0.25f, nullptr);
    uint32_t n = 0;
    CParticle* const* live = e->GetParticles(n);
    ASSERT_EQ(n, 1u);
    // The burst particle already moves in the step in which it is born, so the first position is
    // not 0.
    const float y0 = live[0]->GetPosition().y;
    EXPECT_NEAR(y0, 0.5f, 5e-3f); // lengths use the fast inverse root
    e->Update(0.25f, nullptr);
    // The second step is measured by itself, which shows that the cap holds for later steps and
    // not just at birth.
    EXPECT_NEAR(live[0]->GetPosition().y - y0, 0.5f, 5e-3f);
    delete e;
}

TEST_F(ParticleTest, APreRunLeavesParticlesOfEveryAge)
{
    // Nine particles living 1 s are born 1 / 10 = 0.1 s apart, so a settled emitter holds ages
    // spread over the whole life.
    vp3tools::EmtDesc d = Plain(9, 1.0f);
    d.flags = CParticleEmitter::FLAG_PRERUN;
    CParticleEmitter* e = Make(d);
    // The pre-run happens inside Start: the particles are there before any Update.
    e->Start(true);
    uint32_t n = 0;
    CParticle* const* live = e->GetParticles(n);
    ASSERT_GE(n, 8u);
    std::vector<float> ages;
    for (uint32_t i = 0; i < n; i++)
        ages.push_back(live[i]->GetAge());
    // The order of the live list is not relied on, so the ages are sorted before the youngest and
    // oldest are checked.
    std::sort(ages.begin(), ages.end());
    EXPECT_GE(ages.front(), 0.0f);
    EXPECT_LT(ages.front(), 0.2f);
    EXPECT_LT(ages.back(), 1.0f);
    EXPECT_GT(ages.back(), 0.75f);
    delete e;
}

TEST_F(ParticleTest, AutoStopEndsEmissionAfterTwiceTheLifetime)
{
    vp3tools::EmtDesc d = Plain(4, 2.0f);
    d.flags = CParticleEmitter::FLAG_AUTO_STOP;
    CParticleEmitter* e = Make(d);
    e->Start(true);
    // Steps of 0.5 add up without rounding, so the total is exactly twice the lifetime of 2 s and
    // the strict comparison can be tested.
    for (int i = 0; i < 8; i++)
        e->Update(0.5f, nullptr);
    EXPECT_TRUE(e->IsActive()); // exactly 4 s: not past it
    e->Update(0.1f, nullptr);
    EXPECT_FALSE(e->IsActive());
    // Live particles finish their lives.
    uint32_t n = 0;
    e->GetParticles(n);
    EXPECT_GT(n, 0u);
    // Another 2.5 s is longer than a whole lifetime, so even the last particle born before the
    // stop is gone.
    for (int i = 0; i < 5; i++)
        e->Update(0.5f, nullptr);
    e->GetParticles(n);
    EXPECT_EQ(n, 0u);
    delete e;
}

TEST_F(ParticleTest, TheRingNeverHandsOutALiveRecord)
{
    CParticleEmitter* e = Make(Plain(3, 2.0f));
    e->Start(true);
    // The interval is 0.5 s and the step 0.37 s, so births and deaths fall at changing places
    // within a step. The 22 s cover about eleven lifetimes, which reuses the three records many
    // times.
    for (int step = 0; step < 60; step++)
    {
        e->Update(0.37f, nullptr);
        uint32_t n = 0;
        CParticle* const* live = e->GetParticles(n);
        ASSERT_LE(n, 3u);
        // Each pair of live entries must be two different records; a record handed out while still
        // alive would be listed twice.
        for (uint32_t i = 0; i < n; i++)
            for (uint32_t j = i + 1; j < n; j++)
                ASSERT_NE(live[i], live[j]);
        // A particle that reaches its lifetime is removed in the same Update, so none is seen at 2
        // s or more.
        for (uint32_t i = 0; i < n; i++)
            ASSERT_LT(live[i]->GetAge(), 2.0f);
    }
    delete e;
}

TEST_F(ParticleTest, QuadsAreWrittenASixVertexFanOfTheirCorners)
{
    vp3tools::EmtDesc d = Plain(1, 100.0f);
    d.flags = CParticleEmitter::FLAG_BURST | CParticleEmitter::FLAG_FLAT;
    // Without speed the particle stays at the emitter, and the corners can be given as fixed
    // numbers.
    d.startspeedfrom = d.startspeedto = 0.0f;
    d.startradiusfrom = d.startradiusto = 2.0f;
    d.widthscale = 2.0f;
    CParticleEmitter* e = Make(d);
    e->SetPosition(CVec3(1.0f, 2.0f, 3.0f));
    e->Start(true);
    e->Update(0.1f, nullptr);
    CVertexBuffer* vb = e->GetVertexBuffer();
    // Flat: a = (-w, 0, h), b = (-w, 0, -h), c = (w, 0, h), d = (w, 0, -h); w = 2, h = 1.
    const CVec3 corners[4] = {CVec3(-1, 2, 4), CVec3(-1, 2, 2), CVec3(3, 2, 4), CVec3(3, 2, 2)};
    // Two triangles, a b c and c b d, that share the edge between b and c.
    const int order[6] = {0, 1, 2, 2, 1, 3};
    for (int k = 0; k < 6; k++)
    {
        const CVec3* v = vb->GetPosition(uint32_t(k));
        EXPECT_NEAR(v->x, corners[order[k]].x, 1e-5f) << k;
        EXPECT_NEAR(v->y, corners[order[k]].y, 1e-5f) << k;
        EXPECT_NEAR(v->z, corners[order[k]].z, 1e-5f) << k;
        // White is the colour at birth, and no controller changes it here.
        EXPECT_EQ(vb->GetDiffuseValue(uint32_t(k)), 0xFFFFFFFFu);
        EXPECT_EQ(vb->GetTexCoord(uint32_t(k))->x, 0.0f); // no sheet
    }
    // The box encloses the corners, not just the centre: x is 1 - 2 and 1 + 2, and z starts at 3 -
    // 1.
    EXPECT_FLOAT_EQ(e->GetBBox().min.x, -1.0f);
    EXPECT_FLOAT_EQ(e->GetBBox().max.x, 3.0f);
    EXPECT_FLOAT_EQ(e->GetBBox().min.z, 2.0f);
    delete e;
}

TEST_F(ParticleTest, OrientationFlagsShapeTheQuad)
{
    CPerspectiveCamera camera;
    camera.SetPosition(CVec3(0.0f, 0.0f, -10.0f));
    camera.SetTarget(CVec3(0.0f, 0.0f, 0.0f));
    camera.Update();
    struct Case
    {
        uint32_t flags;
        float dx, dy, dz; // corner a minus the particle's position
    } cases[] = {
        {0, -1.0f, 1.0f, 0.0f},                              // faces the camera
        {CParticleEmitter::FLAG_FLAT, -1.0f, 0.0f, 1.0f},    // lies in x-z
        {CParticleEmitter::FLAG_UPRIGHT, -1.0f, 1.0f, 0.0f}, // stands up, turned to the camera
        {CParticleEmitter::FLAG_FLAT | CParticleEmitter::FLAG_UPRIGHT, -1.0f, 0.0f, 1.0f}, // flat wins
        {CParticleEmitter::FLAG_MOTION_ALIGNED, -1.0f, 1.0f, 0.0f}, // moving along the camera's up
    };
    for (const Case& c : cases)
    {
        vp3tools::EmtDesc d = Plain(1, 100.0f);
        d.flags = CParticleEmitter::FLAG_BURST | c.flags;
        d.startradiusfrom = d.startradiusto = 2.0f;
        // The particle stands still but keeps its upward direction, which is what the
        // motion-aligned case turns the quad by.
        d.startspeedfrom = d.startspeedto = 0.0f;
        CParticleEmitter* e = Make(d);
        // The scene camera is set on the class and so is shared by the emitters. The upright form
        // takes its facing from it and not from the camera passed in.
        CParticleEmitter::SetSceneCamera(&camera);
        e->Start(true);
        e->Update(0.1f, &camera);
        uint32_t n = 0;
        CParticle* const* live = e->GetParticles(n);
        ASSERT_EQ(n, 1u);
        CVec3 a, b, cc, dd;
        live[0]->GetQuad(a, b, cc, dd, &camera);
        const CVec3 rel = a - live[0]->GetPosition();
        // The camera looks along +z: its x axis may point either way; compare magnitudes and y.
        EXPECT_NEAR(std::fabs(rel.x), std::fabs(c.dx), 1e-2f) << c.flags;
        EXPECT_NEAR(rel.y, c.dy, 1e-2f) << c.flags;
        EXPECT_NEAR(std::fabs(rel.z), std::fabs(c.dz), 1e-2f) << c.flags;
        const CVec3 diag = cc - b; // c - b = 2 (P) in every form
        // At size 2 the half sides are 1 and 1, so the diagonal from b to c is 2 * sqrt(2). This
        // also catches a quad that is squashed while corner a is right.
        EXPECT_NEAR(diag.Length(), 2.0f * std::sqrt(2.0f), 2e-2f) << c.flags;
        delete e;
    }
}

TEST_F(ParticleTest, LocalSpaceDrawsThroughTheWorldMatrix)
{
    vp3tools::EmtDesc d = Plain(1, 100.0f);
    d.flags = CParticleEmitter::FLAG_BURST | CParticleEmitter::FLAG_LOCAL | CParticleEmitter::FLAG_FLAT;
    d.startspeedfrom = d.startspeedto = 0.0f;
    d.startradiusfrom = d.startradiusto = 2.0f;
    CParticleEmitter* e = Make(d);
    CMatrix4 world;
    world.SetIdentity();
    world.m[12] = 10.0f;
    world.m[13] = 20.0f;
    e->SetTransform(&world);
    // A position far away would be obvious in the vertices if it were used.
    e->SetPosition(CVec3(100.0f, 100.0f, 100.0f)); // not used in local space
    e->Start(true);
    e->Update(0.1f, nullptr);
    uint32_t n = 0;
    CParticle* const* live = e->GetParticles(n);
    ASSERT_EQ(n, 1u);
    // The particle's own record stays in local space; the matrix is applied only when the vertices
    // are written.
    EXPECT_FLOAT_EQ(live[0]->m_BirthPosition.x, 0.0f);
    const CVec3* v = e->GetVertexBuffer()->GetPosition(0);
    // The local corner (-1, 0, 1) shifted by (10, 20, 0) gives (9, 20, 1).
    EXPECT_FLOAT_EQ(v->x, 9.0f);
    EXPECT_FLOAT_EQ(v->y, 20.0f);
    EXPECT_FLOAT_EQ(v->z, 1.0f);
    delete e;
}

TEST_F(ParticleTest, AnUnknownControllerKeepsTheOnesBeforeIt)
{
    for (bool xml : {false, true})
    {
        vp3tools::EmtDesc d = Plain(2, 1.0f);
        // The third record has a type for which there is no class. Loading stops there, so the
        // chaotic controller after it is not loaded, although its type is known.
        d.controllers = {
            vp3tools::EmtGravity(1.0f), vp3tools::EmtRotator(2.0f), {42, {}}, vp3tools::EmtChaotic(1.0f)};
        // Make loads the file, so the log has to be emptied before it for the count of 1 to mean
        // this load.
        m_Log.Clear();
        CParticleEmitter* e = Make(d, xml);
        // The emitter stays usable with the gravity and rotator controllers that were read before
        // the unknown one.
        EXPECT_EQ(e->GetControllerCount(), 2u) << xml;
        EXPECT_EQ(m_Log.Count(xml ? "CParticleEmitter::LoadCtrls_Xml: unknown controller type: 42"
                                  : "CParticleEmitter::LoadCtrls_Bin: unknown controller type: 42"),
                  1)
            << xml;
        delete e;
    }
}

TEST_F(ParticleTest, ControllersBeyondTheSixteenthAreReadAndDropped)
{
    for (bool xml : {false, true})
    {
        vp3tools::EmtDesc d = Plain(2, 1.0f);
        // The period carries the index, so the check below can tell which rotators were kept.
        for (int i = 0; i < 18; i++)
            d.controllers.push_back(vp3tools::EmtRotator(float(i)));
        d.controllers.push_back(vp3tools::EmtGravity(3.0f));
        CParticleEmitter* e = Make(d, xml);
        ASSERT_EQ(e->GetControllerCount(), 16u);
        // Of the 19 controllers the first 16 stay, in file order, so the last one kept is rotator
        // 15.
        EXPECT_FLOAT_EQ(static_cast<CParticleCtrlRotator*>(e->GetController(15))->m_fPeriod, 15.0f);
        delete e;
    }
}

TEST_F(ParticleTest, AShortControllerRecordEndsTheControllers)
{
    vp3tools::EmtDesc d = Plain(2, 1.0f);
    d.controllers = {vp3tools::EmtGravity(1.0f), vp3tools::EmtAlpha(0, 255, 0, 0.5f, 0.5f)};
    std::vector<uint8_t> bytes = vp3tools::WriteEmtBinary(d);
    // Cuts into the last record, the alpha one, and leaves the gravity record whole.
    bytes.resize(bytes.size() - 3);
    WriteFile("cut.emt", bytes);
    Rescan();
    CParticleEmitter e;
    // A cut in the controllers does not fail the load: the complete ones are kept and the partial
    // one is dropped.
    EXPECT_TRUE(e.Load("cut.emt"));
    EXPECT_EQ(e.GetControllerCount(), 1u);
}

TEST_F(ParticleTest, MoreThanTheLiveTableHoldsIsCutTo512)
{
    vp3tools::EmtDesc d = Plain(100000, 1.0f);
    d.flags = CParticleEmitter::FLAG_BURST;
    CParticleEmitter* e = Make(d);
    EXPECT_EQ(e->GetMaxParticles(), 512u);
    // The interval follows the number kept, 1 / 513, and not the number asked for.
    EXPECT_FLOAT_EQ(e->GetEmissionInterval(), 1.0f / 513.0f);
    EXPECT_EQ(m_Log.Count("CParticleEmitter::Load: file 'fx.emt' asks for 100000 particles, 512 kept"), 1);
    e->Start(true);
    e->Update(0.1f, nullptr);
    uint32_t n = 0;
    e->GetParticles(n);
    // The burst fills exactly the 512 entries the live table has.
    EXPECT_EQ(n, 512u);
    delete e;
}

TEST_F(ParticleTest, FailedLoadsAreReportedAndLeaveAnEmptyEmitter)
{
    vp3tools::EmtDesc d = Plain(4, 1.0f);
    d.signatureField = 0x746D6600u;
    WriteFile("wrongsig.emt", vp3tools::WriteEmtBinary(d));
    // Six bytes end inside the header, before the fields can be read.
    WriteFile("short.emt", std::vector<uint8_t>{0, 'e', 'm', 't', 0, 0});
    // The text stops in the middle of a tag, which the XML parser rejects. The next file parses
    // well but has the wrong root node.
    WriteFile("broken.emt", std::string("<emitter maxparticles=\"3\"><controller"));
    WriteFile("other.emt", std::string("<particles maxparticles=\"3\"/>"));
    vp3tools::EmtDesc good = Plain(4, 1.0f);
    good.controllers = {vp3tools::EmtGravity(2.0f)};
    WriteFile("fx.emt", vp3tools::WriteEmtBinary(good));
    Rescan();
    struct Case
    {
        const char* name;
        // Null means that only the general message from Load is expected, without a more exact
        // one.
        const char* line;
    } cases[] = {
        {"wrongsig.emt", nullptr},
        {"short.emt", nullptr},
        {"broken.emt", "CParticleEmitter::Load_Xml: failed to parse file 'broken.emt'"},
        {"other.emt", "CParticleEmitter::Load_Xml: no <emitter> node in file 'other.emt'"},
    };
    CParticleEmitter e;
    for (const Case& c : cases)
    {
        // A good emitter first: the failed load must leave nothing of it.
        ASSERT_TRUE(e.Load("fx.emt"));
        ASSERT_EQ(e.GetMaxParticles(), 4u);
        ASSERT_EQ(e.GetControllerCount(), 1u);
        m_Log.Clear();
        EXPECT_FALSE(e.Load(c.name)) << c.name;
        // A failed load clears the name, the particle count and the controllers of the earlier
        // emitter instead of leaving a mixture.
        EXPECT_EQ(e.GetFileName(), nullptr) << c.name;
        EXPECT_EQ(e.GetMaxParticles(), 0u) << c.name;
        EXPECT_EQ(e.GetControllerCount(), 0u) << c.name;
        EXPECT_EQ(m_Log.Count(std::string("CParticleEmitter::Load: failed to load file '") + c.name + "'"), 1)
            << c.name;
        if (c.line)
        {
            EXPECT_EQ(m_Log.Count(c.line), 1) << c.name;
        }
        // An empty emitter must still accept Start and Update, since callers may run it after a
        // failed load.
        e.Start(true);
        e.Update(1.0f, nullptr); // nothing to emit into
        uint32_t n = 0;
        e.GetParticles(n);
        EXPECT_EQ(n, 0u);
    }
    m_Log.Clear();
    EXPECT_FALSE(e.Load("missing.emt"));
    // A file that cannot be found fails without a log line, unlike one that is found and refused.
    EXPECT_TRUE(m_Log.Lines().empty());
}

TEST_F(ParticleTest, WhateverRoomTheZoneHasALoadedEmitterRunsSafely)
{
    vp3tools::EmtDesc d = Plain(4, 1.0f);
    d.controllers = {vp3tools::EmtGravity(9.5f), vp3tools::EmtSizer(0.0f, 2.0f, 0.5f, 0.25f, true)};
    Put("fx.emt", d, false);
    bool partial = false, whole = false;
    // The room grows by 16 bytes a round until a load succeeds in full, so an allocation failure
    // is tried at many different points of Load.
    for (uint32_t room = 0; room < 16384 && !whole; room += 16)
    {
        SCOPED_TRACE(room);
        // Allocated before the zone is filled, so that the emitter object itself exists in each
        // round and only Load runs short.
        CParticleEmitter* e = NEW CParticleEmitter;
        void* filler = LeaveRoom(room);
        m_Log.Clear();
        // A refused load is a valid result when there is little room. What is tested is that a
        // load reporting success can be run, even if it got fewer controllers or particles than
        // the file asks for.
        if (e->Load("fx.emt"))
        {
            e->Start(true);
            e->Update(0.5f, nullptr);
            e->Update(0.5f, nullptr);
            uint32_t live = 0;
            e->GetParticles(live);
            EXPECT_LE(live, e->GetMaxParticles());
            whole = e->GetControllerCount() == 2 && e->GetMaxParticles() == 4;
            partial = partial || !whole;
        }
        // Running out of memory while creating a controller must not be reported as an unknown
        // type, though neither case yields a controller.
        EXPECT_EQ(m_Log.Count("unknown controller type"), 0) << "a known type the zone had no room for";
        // The filler is returned before the emitter is deleted, so that the next round starts from
        // the same zone.
        if (filler)
            ZONE_FREE(filler);
        delete e;
    }
    // Both outcomes have to occur. Without a partial load the loop would have missed the shortage,
    // and without a whole one it would have ended too early.
    EXPECT_TRUE(partial);
    EXPECT_TRUE(whole);
}

TEST_F(ParticleTest, MissingXmlNumbersReadAsZero)
{
    // Both numbers are too big for their fields: 65539 is 65536 + 3 and leaves frame 3, and 257 is
    // 256 + 1 and leaves type 1.
    WriteFile(
        "bare.emt",
        std::string("<emitter maxparticles=\"5\" frame=\"65539\"><controller type=\"257\"/></emitter>"));
    Rescan();
    CParticleEmitter e;
    ASSERT_TRUE(e.Load("bare.emt"));
    EXPECT_EQ(e.GetMaxParticles(), 5u);
    EXPECT_EQ(e.GetFrame(), 3u);                // low 16 bits
    EXPECT_EQ(e.GetParams()->widthscale, 0.0f); // not the constructor's 1
    EXPECT_EQ(e.GetParams()->maxlifetime, 0.0f);
    ASSERT_EQ(e.GetControllerCount(), 1u); // type 257 keeps its low byte: gravity
    EXPECT_EQ(static_cast<CParticleCtrlGravity*>(e.GetController(0))->m_fGravity, 0.0f);
    // A lifetime of 0 gives no interval: nothing happens.
    e.Start(true);
    // The interval would be 0 / 6 = 0. Births must not be repeated for it, or this call would fill
    // the emitter or not come back.
    e.Update(1.0f, nullptr);
    uint32_t n = 0;
    e.GetParticles(n);
    EXPECT_EQ(n, 0u);
}

TEST_F(ParticleTest, AFramesHolderNameFillingItsFieldIsTerminated)
{
    vp3tools::EmtDesc d = Plain(2, 1.0f);
    d.framesHolder = std::string(64, 'f'); // no terminator in the file
    d.controllers = {vp3tools::EmtGravity(1.0f)};
    CParticleEmitter* e = Make(d);
    EXPECT_EQ(e->GetFramesHolder(), nullptr); // no such sheet: untextured
    // The gravity record follows the unterminated name, so finding it shows that the reader took
    // exactly the field's length.
    EXPECT_EQ(e->GetControllerCount(), 1u);
    e->Start(true);
    // With an interval of 1 / 3 s, 0.6 s allows one birth and leaves about 0.27 s, too little for
    // a second. The missing sheet does not hinder emission.
    e->Update(0.6f, nullptr);
    uint32_t n = 0;
    e->GetParticles(n);
    EXPECT_EQ(n, 1u);
    delete e;
}

TEST_F(ParticleTest, MotionAlignedQuadsLieAlongTheDirectionAndUprightOnesFaceTheSceneCamera)
{
    CPerspectiveCamera front;
    front.SetPosition(CVec3(0.0f, 0.0f, -10.0f));
    front.SetTarget(CVec3(0.0f, 0.0f, 0.0f));
    front.Update();
    CPerspectiveCamera side;
    // This camera looks along x and the front one along z. A quad facing one of them is seen
    // edge-on by the other, so the result shows which camera was used.
    side.SetPosition(CVec3(-10.0f, 0.0f, 0.0f));
    side.SetTarget(CVec3(0.0f, 0.0f, 0.0f));
    side.Update();

    vp3tools::EmtDesc d = Plain(1, 100.0f);
    d.flags = CParticleEmitter::FLAG_BURST | CParticleEmitter::FLAG_MOTION_ALIGNED;
    d.startradiusfrom = d.startradiusto = 2.0f;
    // Unequal half sides, w = 2 and h = 1, tell the direction along the motion from the one across
    // it.
    d.widthscale = 2.0f;
    CParticleEmitter* e = Make(d);
    e->Start(true);
    e->Update(0.1f, &front);
    uint32_t n = 0;
    CParticle* p = e->GetParticles(n)[0];
    ASSERT_EQ(n, 1u);
    // Moving along x under a camera whose up is y: P = w along y, Q = h along x.
    p->m_Direction = CVec3(3.0f, 0.0f, 0.0f);
    CVec3 a, b, c, dd;
    p->GetQuad(a, b, c, dd, &front);
    CVec3 rel = a - p->GetPosition();
    // The signs depend on which way the camera's side axis points, so only the sizes are compared.
    EXPECT_NEAR(std::fabs(rel.x), 1.0f, 1e-2f);
    EXPECT_NEAR(std::fabs(rel.y), 2.0f, 1e-2f);
    EXPECT_NEAR(rel.z, 0.0f, 1e-2f);
    delete e;

    d.flags = CParticleEmitter::FLAG_BURST | CParticleEmitter::FLAG_UPRIGHT;
    d.widthscale = 1.0f;
    e = Make(d);
    // The side camera becomes the scene camera while Update and GetQuad are still given the front
    // one, which sets the two against each other.
    CParticleEmitter::SetSceneCamera(&side);
    e->Start(true);
    e->Update(0.1f, &front);
    p = e->GetParticles(n)[0];
    p->GetQuad(a, b, c, dd, &front);
    rel = a - p->GetPosition();
    // The scene camera looks along x, so the quad spans z whatever camera is passed.
    EXPECT_NEAR(rel.x, 0.0f, 1e-2f);
    EXPECT_NEAR(std::fabs(rel.z), 1.0f, 1e-2f);
    // An upright quad keeps its height along the world's y axis, so corner a is 1 above the centre
    // for either camera.
    EXPECT_NEAR(rel.y, 1.0f, 1e-2f);
    delete e;
}
