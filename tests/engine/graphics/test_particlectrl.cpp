// The ten particle controllers: their effect on a particle over its life, their records in both
// file forms, and their writers.
#include "engine/ecore/cnewfile.h"
#include "engine/ecore/mathutils.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cparticlectrl.h"
#include "particle_fixture.h"
#include "tools/lib/sheetwriter.h"
#include "tools/lib/tgawriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

// Gives the controller tests an emitter to hang hand-made particles on. The controllers are then
// called directly on such a particle, so each effect can be checked without emission or movement
// mixing in.
class ParticleCtrlTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        // The lifetime of 1 second makes a particle's age in seconds equal to its life fraction,
        // which At depends on.
        m_pEmitter = Make(Plain(4, 1.0f));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the emitter goes before the base fixture is torn down.
        delete m_pEmitter;
        ParticleTest::TearDown();
    }
    // A particle of base size 2 and base speed 3, moving up, at life fraction t.
    CParticle At(float t)
    {
        // The particle points to m_pEmitter and is returned by value, so it may be used only while
        // the fixture's emitter lives. Its position is also its birth point.
        CParticle p(m_pEmitter, CVec3(1.0f, 2.0f, 3.0f), CVec3(0.0f, 1.0f, 0.0f));
        p.m_fSize = p.m_fBaseSize = 2.0f;
        p.m_fSpeed = p.m_fBaseSpeed = 3.0f;
        // Age and life fraction are the same number only because the emitter's lifetime is 1.
        // Another lifetime in SetUp would shift the cases that call this.
        p.m_fAge = t;
        return p;
    }
    CParticleEmitter* m_pEmitter = nullptr;
};

TEST_F(ParticleCtrlTest, EachControllerStartsWithItsDefaults)
{
    for (uint32_t type = 1; type <= 10; type++)
    {
        // The factory hands over a new object that the caller must delete. Types 1 to 10 are
        // valid; the neighbours 0 and 11 give null.
        std::unique_ptr<CParticleCtrl> c(CParticleEmitter::CreateController(type));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetType(), type);
    }
    EXPECT_EQ(CParticleEmitter::CreateController(0), nullptr);
    EXPECT_EQ(CParticleEmitter::CreateController(11), nullptr);
    CParticleCtrlSizer s;
    EXPECT_EQ(s.m_fBirth, 0.0f);
    EXPECT_EQ(s.m_fPeak, 1.0f);
    EXPECT_EQ(s.m_fPeakTime, 0.5f);
    CParticleCtrlColorer c;
    EXPECT_EQ(c.m_uPeak, 0xFFFFFFFFu);
    CParticleCtrlAlpha a;
    EXPECT_EQ(a.m_uPeak, 255u);
    EXPECT_EQ(a.m_fPeakDuration, 0.5f);
    CParticleCtrlAnimator an;
    EXPECT_EQ(an.m_uFps, 20u);
    EXPECT_STREQ(an.m_szName, "");
}

TEST_F(ParticleCtrlTest, MotionControllersBendMoveAndBounce)
{
    CParticle p = At(0.1f);
    CParticleCtrlGravity g;
    g.m_fGravity = 2.0f;
    g.Update(&p, 0.25f);
    // The upward component loses gravity times dt: 1 - 2 * 0.25 = 0.5.
    EXPECT_FLOAT_EQ(p.m_Direction.y, 0.5f);

    CRandom::SetSeed(5);
    // Three numbers are drawn ahead and the seed is then set again, so that the controller draws
    // the same three.
    const float r1 = CRandom::GetFloat(), r2 = CRandom::GetFloat(), r3 = CRandom::GetFloat();
    p = At(0.1f);
    CRandom::SetSeed(5);
    CParticleCtrlChaotic ch;
    ch.m_fForce = 4.0f;
    ch.Update(&p, 0.5f);
    // The draws land in reverse order, the first in z and the third in x. Each is centred on 0 and
    // scaled by force times dt, 4 * 0.5 = 2.
    EXPECT_FLOAT_EQ(p.m_Direction.x, (r3 - 0.5f) * 2.0f);
    EXPECT_FLOAT_EQ(p.m_Direction.y, 1.0f + (r2 - 0.5f) * 2.0f);
    EXPECT_FLOAT_EQ(p.m_Direction.z, (r1 - 0.5f) * 2.0f);

    // Still at its birth point: rel.x becomes 0.1 first, so the circle starts at angle 0.
    p = At(0.1f);
    CParticleCtrlWhirl w;
    w.m_fRadius = 2.0f;
    w.m_fPeriod = 3.0f;
    w.Update(&p, 0.1f);
    // The period acts as an angular speed here: 3 * 0.1 = 0.3 radians on a circle of radius 2
    // around the birth point. The height does not change.
    EXPECT_NEAR(p.m_Position.x, 1.0f + 2.0f * std::cos(0.3f), 1e-5f);
    EXPECT_FLOAT_EQ(p.m_Position.y, 2.0f);
    EXPECT_NEAR(p.m_Position.z, 3.0f + 2.0f * std::sin(0.3f), 1e-5f);

    CParticleCtrlRotator r;
    r.m_fPeriod = 2.0f;
    r.Update(&p, 0.25f);
    // The angle also grows by period times dt, 2 * 0.25 = 0.5, and the particle left by the whirl
    // still had angle 0.
    EXPECT_FLOAT_EQ(p.m_fAngle, 0.5f);

    CParticleCtrlBouncer b;
    b.m_fAltitude = 5.0f;
    b.m_fForce = -0.5f;
    // The particle is at height 2, below the floor at 5, so only its direction decides whether it
    // bounces.
    p = At(0.1f);
    b.Update(&p, 0.1f); // moving up: untouched
    EXPECT_FLOAT_EQ(p.m_Direction.y, 1.0f);
    p.m_Direction = CVec3(2.0f, -4.0f, 0.0f);
    b.Update(&p, 0.1f);
    // The bounce turns y from -4 into -4 * -0.5 = 2. The sideways part is damped by the size of
    // the force but keeps its sign, 2 to 1.
    EXPECT_FLOAT_EQ(p.m_Direction.x, 1.0f);
    EXPECT_FLOAT_EQ(p.m_Direction.y, 2.0f);
    // Now falling but at height 6, over the floor at 5: both conditions are needed for a bounce.
    p.m_Position.y = 6.0f;
    p.m_Direction.y = -1.0f;
    b.Update(&p, 0.1f); // above the floor
    EXPECT_FLOAT_EQ(p.m_Direction.y, -1.0f);
}

TEST_F(ParticleCtrlTest, LifeControllersFollowTheLifeFraction)
{
    CParticleCtrlSpeeder sp;
    // The factors apply to the base speed of 3 and run linearly from birth to death: 2 gives 6 at
    // t = 0, and 1.5 gives 4.5 at t = 0.25.
    sp.m_fBirth = 2.0f;
    sp.m_fDeath = 0.0f;
    CParticleCtrlSizer si;
    CParticleCtrlSizer blink;
    blink.m_bBlink = true;
    CParticleCtrlAlpha al;
    struct Case
    {
        // A negative blinkSize marks a case in which the blinking sizer is not checked.
        float t, speed, size, blinkSize;
        uint32_t alpha;
    } cases[] = {
        {0.0f, 6.0f, 0.0f, 0.0f, 0},   {0.25f, 4.5f, 1.0f, 0.0f, 255}, {0.37f, 3.78f, 1.48f, 0.0f, 255},
        {0.5f, 3.0f, 2.0f, 2.0f, 255}, {0.75f, 1.5f, 1.0f, 0.0f, 255}, {0.875f, 0.75f, 0.5f, -1.0f, 127},
    };
    for (const Case& c : cases)
    {
        CParticle p = At(c.t);
        // The starting alpha 0x80 must be replaced, not scaled, while the colour bits 0x112233
        // must survive.
        p.m_Color = 0x80112233u;
        sp.Update(&p, 0.1f);
        EXPECT_NEAR(p.m_fSpeed, c.speed, 1e-5f) << c.t;
        // With the defaults the factor climbs from 0 to 1 at t = 0.5 and falls back to 0: at t =
        // 0.37 it is 0.74, and 0.74 * 2 = 1.48.
        si.Update(&p, 0.1f);
        EXPECT_NEAR(p.m_fSize, c.size, 1e-5f) << c.t;
        if (c.blinkSize >= 0.0f)
        {
            // The same particle can go through both sizers because each computes the size from the
            // base size and not from the last result.
            blink.Update(&p, 0.1f);
            EXPECT_NEAR(p.m_fSize, c.blinkSize, 1e-5f) << c.t;
        }
        al.Update(&p, 0.1f);
        // The alpha holds its peak from t = 0.25 to 0.75. At 0.875, halfway down to 0, 127.5 is
        // cut to 127.
        EXPECT_EQ(p.m_Color.value, c.alpha << 24 | 0x112233u) << c.t;
    }
    // With blink the size leaves 0 at about t = 0.376.
    CParticle p = At(0.38f);
    blink.Update(&p, 0.1f);
    EXPECT_GT(p.m_fSize, 0.0f);
}

TEST_F(ParticleCtrlTest, TheColorerMixesTowardsThePeakAndKeepsAlpha)
{
    CParticleCtrlColorer c;
    c.m_uBirth = 0xFF0000FFu;
    c.m_uPeak = 0xFF00FF00u;
    c.m_uDeath = 0xFFFF0000u;
    c.m_fPeakTime = 0.5f;
    struct Case
    {
        float t;
        uint32_t color;
    } cases[] = {
        {0.5f, 0x4000FF00u},  // n = 0: exactly the peak
        {0.0f, 0x400000FFu},  // n = 256: the birth colour
        {0.25f, 0x40007F7Fu}, // halfway: (255 * 128 + 128 * 0) >> 8
        {0.75f, 0x407F7F00u},
    };
    for (const Case& k : cases)
    {
        CParticle p = At(k.t);
        // The alpha 0x40 differs from the 0xFF in the three key colours, so finding it again shows
        // that only red, green and blue are mixed. The white start must leave no trace.
        p.m_Color = 0x40FFFFFFu;
        c.Update(&p, 0.1f);
        EXPECT_EQ(p.m_Color.value, k.color) << k.t;
    }
}

TEST_F(ParticleCtrlTest, TheAnimatorPlaysASheetAnimationAndForgetsUnknownNames)
{
    vp3tools::TgaDesc t;
    t.width = 16;
    t.height = 16;
    t.bitsPerPixel = 32;
    WriteFile("sparks.tga", vp3tools::WriteTga(t, std::vector<uint8_t>(16 * 16 * 4, 0xFF)));
    vp3tools::SheetDesc s;
    s.frames = {{0, 0, 8, 8, ""}, {8, 0, 8, 8, ""}, {0, 8, 8, 8, ""}};
    // The list is deliberately out of order, so that an index into the animation cannot be
    // mistaken for a sheet frame.
    s.animations = {{"glow", {2, 0, 1}, {}}, {"none", {}, {}}};
    WriteFile("sparks.dat", vp3tools::WriteSheet(s));
    vp3tools::EmtDesc d = Plain(4, 10.0f);
    d.framesHolder = "sparks.tga";
    d.frame = 1;
    Put("anim.emt", d, false);
    CParticleEmitter e;
    ASSERT_TRUE(e.Load("anim.emt"));
    ASSERT_NE(e.GetFramesHolder(), nullptr);
    EXPECT_EQ(e.GetFrame(), 1u);

    CParticle p(&e, CVec3(0, 0, 0), CVec3(0, 1, 0));
    CParticleCtrlAnimator a;
    StrCopyN(a.m_szName, "glow", 32);
    // The index is age times fps, cut to a whole number and wrapped at three: 0.26 * 4 = 1.04
    // picks entry 1, which is frame 0, and 0.8 * 4 = 3.2 wraps to entry 0, which is frame 2.
    a.m_uFps = 4;
    const struct
    {
        float age;
        uint32_t frame;
    } cases[] = {{0.0f, 2}, {0.26f, 0}, {0.5f, 1}, {0.8f, 2}, {1.0f, 0}};
    for (const auto& c : cases)
    {
        p.m_fAge = c.age;
        a.Update(&p, 0.1f);
        EXPECT_EQ(p.m_uFrame, c.frame) << c.age;
    }

    CParticleCtrlAnimator unknown;
    StrCopyN(unknown.m_szName, "Glow", 32); // exact comparison
    // The sheet has three frames, so 7 can only be left over from here.
    p.m_uFrame = 7;
    unknown.Update(&p, 0.1f);
    EXPECT_STREQ(unknown.m_szName, "");
    EXPECT_EQ(unknown.m_pAnimation, nullptr);
    EXPECT_EQ(p.m_uFrame, 7u);

    // An animation without frames never changes the frame.
    CParticleCtrlAnimator empty;
    // This name is found in the sheet, but its frame list is empty, so there is no entry to pick.
    StrCopyN(empty.m_szName, "none", 32);
    empty.Update(&p, 0.1f);
    EXPECT_EQ(p.m_uFrame, 7u);

    // A new sheet makes the emitter's animators look their animation up again.
    auto* own =
        static_cast<CParticleCtrlAnimator*>(CParticleEmitter::CreateController(CParticleCtrl::TYPE_ANIMATOR));
    StrCopyN(own->m_szName, "glow", 32);
    // From here the emitter holds the controller and the test does not delete it. Only animators
    // added like this are reached by SetFramesHolder; the ones on the stack are not.
    ASSERT_TRUE(e.AddController(own));
    p.m_fAge = 0.0f;
    own->Update(&p, 0.1f);
    ASSERT_NE(own->m_pAnimation, nullptr);
    // The animator caches a pointer into the old sheet. It has to be cleared on the change and is
    // looked up again by name on the next Update, so the name must be kept.
    e.SetFramesHolder("sparks.tga", 0);
    EXPECT_EQ(own->m_pAnimation, nullptr);
    own->Update(&p, 0.1f);
    EXPECT_EQ(own->m_pAnimation, e.GetFramesHolder()->FindAnimation("glow"));
    EXPECT_EQ(p.m_uFrame, 2u);

    // Without a sheet the name is forgotten too.
    CParticle q = At(0.5f);
    CParticleCtrlAnimator nosheet;
    StrCopyN(nosheet.m_szName, "glow", 32);
    nosheet.Update(&q, 0.1f);
    EXPECT_STREQ(nosheet.m_szName, "");
}

namespace
{
// Values other than the constructor's in every field.
void Fill(CParticleCtrl* c)
{
    // The type number selects the cast, so each case must name the class that CreateController
    // builds for it. There is no default: a type without a case would go through the round trips
    // with its constructor values only.
    switch (c->GetType())
    {
    case 1:
        static_cast<CParticleCtrlGravity*>(c)->m_fGravity = 1.5f;
        break;
    case 2:
        static_cast<CParticleCtrlChaotic*>(c)->m_fForce = -2.25f;
        break;
    case 3:
        *static_cast<CParticleCtrlWhirl*>(c) = []
        {
            // Builds a whole controller and assigns it, which covers copying between controllers
            // as well.
            CParticleCtrlWhirl w;
            w.m_fRadius = 3;
            w.m_fPeriod = 0.5f;
            return w;
        }();
        break;
    case 4:
        static_cast<CParticleCtrlSpeeder*>(c)->m_fDeath = 0.125f;
        break;
    case 5:
        static_cast<CParticleCtrlSizer*>(c)->m_fDeath = 0.75f;
        static_cast<CParticleCtrlSizer*>(c)->m_bBlink = true;
        break;
    case 6:
        static_cast<CParticleCtrlRotator*>(c)->m_fPeriod = 1.25f;
        break;
    case 7:
        // XML reads unsigned values above 2^31 - 1 as 2^31 - 1, so these stay below.
        static_cast<CParticleCtrlColorer*>(c)->m_uBirth = 0x7F00FF00u;
        static_cast<CParticleCtrlColorer*>(c)->m_uPeak = 0x12345678u;
        static_cast<CParticleCtrlColorer*>(c)->m_uDeath = 0x00FF0000u;
        break;
    case 8:
        static_cast<CParticleCtrlAlpha*>(c)->m_fPeakDuration = 0.2f;
        break;
    case 9:
        StrCopyN(static_cast<CParticleCtrlAnimator*>(c)->m_szName, "burn", 32);
        break;
    case 10:
        static_cast<CParticleCtrlBouncer*>(c)->m_fAltitude = -1.0f;
        break;
    }
}
} // namespace

TEST_F(ParticleCtrlTest, BinaryRecordsRoundTripWithTheirSizes)
{
    // Payload bytes indexed by type; entry 0 is unused. Type 5 has four floats and a one-byte
    // flag, 4 * 4 + 1 = 17, and type 9 a four-byte fps and a 32-byte name, 36.
    const uint32_t sizes[11] = {0, 4, 4, 8, 8, 17, 4, 16, 20, 36, 8};
    for (uint32_t type = 1; type <= 10; type++)
    {
        std::unique_ptr<CParticleCtrl> c(CParticleEmitter::CreateController(type));
        Fill(c.get());
        const std::string name = "ctrl" + std::to_string(type) + ".bin";
        {
            CNewFile out;
            ASSERT_TRUE(out.Create((m_Root / name).c_str()));
            ASSERT_TRUE(c->Save_Bin(&out));
            // The file is closed before the rescan, so that its full size is on disk when it is
            // looked up.
            out.Close();
        }
        Rescan();
        CFile* file = CFileSystem::FindFile(name.c_str());
        ASSERT_NE(file, nullptr);
        // The extra byte is the type, which Save_Bin writes in front of the payload.
        EXPECT_EQ(file->GetSize(), int32_t(1 + sizes[type])) << type;
        ASSERT_TRUE(file->Open());
        uint8_t t = 0;
        // Load_Bin expects the type to be consumed already: the caller needs it first to choose
        // the class.
        ASSERT_TRUE(file->Read(&t, 1));
        EXPECT_EQ(t, type);
        std::unique_ptr<CParticleCtrl> back(CParticleEmitter::CreateController(t));
        EXPECT_TRUE(back->Load_Bin(file)) << type;
        // Nothing is left, and the next read would be refused.
        EXPECT_EQ(file->GetPosition(), uint32_t(file->GetSize()));
        EXPECT_FALSE(back->Load_Bin(file) && type != 0) << type;
        file->Close();

        pugi::xml_document a, b;
        // The XML text serves as the comparison of all saved fields, since the controllers are
        // compared in no other way here.
        c->Save_Xml(a.append_child("controller"));
        pugi::xml_document reread;
        std::unique_ptr<CParticleCtrl> again(CParticleEmitter::CreateController(type));
        CFile* f2 = CFileSystem::FindFile(name.c_str());
        ASSERT_TRUE(f2->Open());
        // The reopened file starts at the type byte again, which has to be skipped before
        // Load_Bin.
        f2->Read(&t, 1);
        again->Load_Bin(f2);
        f2->Close();
        again->Save_Xml(b.append_child("controller"));
        std::ostringstream sa, sb;
        a.save(sa);
        b.save(sb);
        EXPECT_EQ(sa.str(), sb.str()) << type;
    }
}

TEST_F(ParticleCtrlTest, XmlRecordsRoundTripAndMissingAttributesReadAsZero)
{
    for (uint32_t type = 1; type <= 10; type++)
    {
        std::unique_ptr<CParticleCtrl> c(CParticleEmitter::CreateController(type));
        Fill(c.get());
        pugi::xml_document a;
        pugi::xml_node node = a.append_child("controller");
        c->Save_Xml(node);
        EXPECT_EQ(node.attribute("type").as_uint(), type);
        std::unique_ptr<CParticleCtrl> back(CParticleEmitter::CreateController(type));
        back->Load_Xml(node);
        pugi::xml_document b;
        back->Save_Xml(b.append_child("controller"));
        std::ostringstream sa, sb;
        a.save(sa);
        b.save(sb);
        // Equal text before and after the reload shows that no saved attribute was lost or
        // changed.
        EXPECT_EQ(sa.str(), sb.str()) << type;
    }
    pugi::xml_document doc;
    // Three sibling nodes: one without attributes, one with numbers outside the range or form of
    // an unsigned value, and one with a flag given as a word.
    ASSERT_TRUE(
        doc.load_string("<c/><c birth=\"4294967295\" peak=\"-5\" death=\"12.9\"/><c blink=\"Yes\"/>"));
    CParticleCtrlGravity g;
    g.Load_Xml(doc.first_child());
    EXPECT_EQ(g.m_fGravity, 0.0f);
    CParticle p = At(0.5f);
    g.Update(&p, 1.0f);
    EXPECT_EQ(p.m_Direction.y, 1.0f);
    CParticleCtrlSizer s;
    s.Load_Xml(doc.first_child());
    // Loading writes 0 over the constructor's 1 and 0.5; a missing attribute does not keep the
    // default.
    EXPECT_EQ(s.m_fPeak, 0.0f);
    EXPECT_EQ(s.m_fPeakTime, 0.0f);
    s.Load_Xml(doc.first_child().next_sibling().next_sibling());
    // pugixml judges a bool by its first character, and a Y counts as true.
    EXPECT_TRUE(s.m_bBlink);
    CParticleCtrlColorer col;
    col.Load_Xml(doc.first_child().next_sibling());
    // Values are clamped to 0 .. 2^31 - 1 and fractions are cut: 4294967295 becomes 2147483647, -5
    // becomes 0 and 12.9 becomes 12.
    EXPECT_EQ(col.m_uBirth, 2147483647u);
    EXPECT_EQ(col.m_uPeak, 0u);
    EXPECT_EQ(col.m_uDeath, 12u);
    CParticleCtrlAnimator an;
    an.Load_Xml(doc.first_child());
    EXPECT_EQ(an.m_uFps, 0u);
    EXPECT_STREQ(an.m_szName, "");
}

TEST_F(ParticleCtrlTest, TheRotatorWritesItsPeriodWithThreeDecimals)
{
    CParticleCtrlRotator r;
    r.m_fPeriod = 1.23456f;
    pugi::xml_document doc;
    pugi::xml_node n = doc.append_child("controller");
    r.Save_Xml(n);
    // The text itself is compared, since reading it back as a float would hide the rounding from
    // 1.23456.
    EXPECT_STREQ(n.attribute("period").value(), "1.235");
    EXPECT_STREQ(n.attribute("type").value(), "6");
}

TEST_F(ParticleCtrlTest, AnAnimatorNameFillingItsFieldIsTerminated)
{
    vp3tools::EmtDesc d = Plain(2, 1.0f);
    // 40 characters overfill the 32-byte name. The gravity record behind it shows whether the
    // reader still finds the next record at the right place.
    d.controllers = {vp3tools::EmtAnimator(5, std::string(40, 'n')), vp3tools::EmtGravity(2.0f)};
    Put("long.emt", d, false);
    CParticleEmitter e;
    ASSERT_TRUE(e.Load("long.emt"));
    ASSERT_EQ(e.GetControllerCount(), 2u);
    auto* a = static_cast<CParticleCtrlAnimator*>(e.GetController(0));
    // 31 characters remain, because the last byte of the field is given up for the terminator.
    EXPECT_EQ(std::string(a->m_szName), std::string(31, 'n'));
    EXPECT_FLOAT_EQ(static_cast<CParticleCtrlGravity*>(e.GetController(1))->m_fGravity, 2.0f);
}
