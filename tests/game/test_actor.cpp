// Actors from actor files written with the kit: loading and its failures, the idle and talk
// sets, animation names, events while idle and talking, the head bone and visibility.
#include "engine/ecore/crandom.h"
#include "engine/graphics/cheadcontroller.h"
#include "engine/graphics/cmeshcollector.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/csampletrack.h"
#include "engine/graphics/cskeleton.h"
#include "engine/graphics/ctexturesmanager.h"
#include "game/canimationset.h"
#include "game/cactor.h"
#include "support/datafolder.h"
#include "support/logcapture.h"
#include "tools/lib/actorfigure.h"
#include "tools/lib/actwriter.h"
#include "tools/lib/meawriter.h"
#include "tools/lib/meshinstancewriter.h"
#include "tools/lib/meshwriter.h"

#include <cstring>
#include <memory>
#include <string>

using vp3tools::ActAnimation;
using vp3tools::ActDesc;

namespace
{
// Each test puts its files in the data folder, calls Init, then loads actors from it with Load.
// Actors are held in ActorPtr, so they are gone when the test body ends, before TearDown counts
// the meshes.
class ActorTest : public DataFolderTest
{
protected:
    void TearDown() override
    {
        // The test body's locals are destroyed before TearDown runs, so a mesh still counted here
        // was not released by its actor. The count is taken before the base class tears down its
        // own part.
        EXPECT_EQ(CMeshCollector::GetMeshCount(), 0u) << "meshes left loaded";
        CTexturesManager::Shutdown();
        DataFolderTest::TearDown();
    }

    // The kit's figure "fig" (fig.act, fig.mei, fig_idle/talk/action.mea).
    void WriteFigure(const vp3tools::FigureDesc& desc)
    {
        for (const vp3tools::KitFile& f : vp3tools::BuildFigure(desc))
            WriteFile(f.name, f.bytes);
    }
    void WriteFigure()
    {
        vp3tools::FigureDesc d;
        d.name = "fig";
        WriteFigure(d);
    }
    // An actor file over the figure's mesh instance.
    ActDesc OverFigure()
    {
        // No head bone and no animations are set, so each test adds what it needs and everything
        // else in the file counts as a missing attribute.
        ActDesc d;
        d.meshInstance = "fig.mei";
        return d;
    }
    void WriteAct(const std::string& name, const ActDesc& d) { WriteFile(name, vp3tools::WriteAct(d)); }

    // unique_ptr does not call this for a null pointer, so a failed load needs no special case.
    struct Deleter
    {
        void operator()(CActor* a) const { delete a; }
    };
    using ActorPtr = std::unique_ptr<CActor, Deleter>;
    // The caller owns the actor. A failed load gives an empty pointer, so tests assert on the
    // result before using it.
    ActorPtr Load(const char* file, const char* name = "hero")
    {
        return ActorPtr(CActor::LoadFromFile(file, name));
    }

    // With nothing playing the name is null, which must not be turned into a std::string. It
    // becomes "" here so that tests can compare with ==.
    static std::string Current(const CActor& a)
    {
        const char* n = a.GetCurrentAnimationName();
        return n ? n : "";
    }
};

TEST_F(ActorTest, FigureLoadsWithItsSetsHeadBoneAndMatrix)
{
    // Height 1 and feet at y = 0.5 put the neck at 0.5 + 0.75 * 1 = 1.25, the value expected of
    // the bind matrix below.
    vp3tools::FigureDesc fig;
    fig.name = "fig";
    fig.height = 1.0f;
    fig.feet = {2.0f, 0.5f, -1.0f};
    WriteFigure(fig);
    ASSERT_TRUE(Init());
    // Capturing starts after Init, so the check for no lines is about the load alone.
    LogCapture log;
    ActorPtr a = Load("fig.act", "a name longer than thirty-one characters");
    ASSERT_TRUE(a);
    // The streamed message is evaluated only if the check fails, that is when there is a first
    // line to show.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    // The name is cut to its first 31 characters; the load itself still succeeds.
    EXPECT_STREQ(a->GetName(), "a name longer than thirty-one c");
    // Idle, talk and action: the action track is counted here but is in neither of the two sets
    // below.
    EXPECT_EQ(a->GetAnimationCount(), 3u);
    EXPECT_EQ(a->GetIdleSet().GetCount(), 1u);
    EXPECT_EQ(a->GetTalkSet().GetCount(), 1u);
    EXPECT_STREQ(a->GetIdleSet().GetTrack(0)->GetName(), "fig_idle.mea");
    EXPECT_FLOAT_EQ(a->GetIdleSet().GetWeight(0), 1.0f);
    ASSERT_NE(a->GetHeadController(), nullptr);
    // The test sets no head values, so the bone and the angle limits are the ones the kit writes
    // for a figure.
    EXPECT_EQ(a->GetHeadController()->GetBoneIndex(), 2u);
    EXPECT_FLOAT_EQ(a->GetHeadController()->GetMinVertical(), -0.5f);
    EXPECT_FLOAT_EQ(a->GetHeadController()->GetMaxHorizontal(), 0.8f);
    // Pointers are compared: the controller must work on the very skeleton the mesh instance uses,
    // not on a copy.
    EXPECT_EQ(a->GetHeadController()->GetSkeleton(), a->GetMeshInstance()->GetSkeleton());
    // The mesh instance refers to the actor's own matrix, so a later SetTransform reaches it
    // without being passed on. The matrix must therefore stay at its address as long as the mesh
    // instance uses it.
    EXPECT_EQ(a->GetMeshInstance()->GetTransform(), &a->GetTransform());
    // The figure's bind pose: the head bone at the neck, 0.75 of the height above the feet.
    CSkeleton* s = a->GetMeshInstance()->GetSkeleton();
    ASSERT_EQ(s->GetBoneCount(), 3u);
    EXPECT_EQ(s->FindBone("head"), 2);
    CMatrix4 bind;
    // The skeleton stores the inverse bind matrix, so inverting it gives the bone's place in the
    // bind pose, with the translation in m[12] to m[14].
    bind.SetInverse(s->GetBone(2)->inverseBindMatrix);
    EXPECT_NEAR(bind.m[12], 2.0f, 1e-5f);
    EXPECT_NEAR(bind.m[13], 1.25f, 1e-5f);
    EXPECT_NEAR(bind.m[14], -1.0f, 1e-5f);
    EXPECT_TRUE(a->IsVisible());
    // Idle is the state from the start, even though no animation has been started yet and the
    // current name is null.
    EXPECT_EQ(a->GetState(), uint32_t(CActor::STATE_IDLE));
    EXPECT_EQ(a->GetCurrentAnimationName(), nullptr);
}

TEST_F(ActorTest, LoadFailuresAreLoggedAndGiveNoActor)
{
    WriteFigure();
    // The text stops inside a tag, so it fails in the parser. The next file is well formed but has
    // another root element, which takes the separate "no <actor> node" path.
    WriteFile("broken.act", "<actor meshinstance=\"fig.mei\"><animation");
    ActDesc noActor = OverFigure();
    noActor.rootName = "character";
    WriteAct("noroot.act", noActor);
    ActDesc noMesh;
    noMesh.meshInstance = "missing.mei";
    WriteAct("nomesh.act", noMesh);
    // Without the attribute the load goes on with an empty mesh name, hence the '' in the expected
    // line.
    WriteAct("nomeshattr.act", ActDesc());
    ASSERT_TRUE(Init());
    struct Case
    {
        const char* file;
        std::string line;
    } cases[] = {
        {"absent.act", "CActor::LoadFromFile: failed to find 'absent.act' file for actor 'hero'"},
        {"broken.act", "CActor::LoadFromFile: failed to parse file 'broken.act'"},
        {"noroot.act", "CActor::LoadFromFile: no <actor> node in file 'noroot.act'"},
        {"nomesh.act", "CActor::LoadFromFile: failed to load mesh instance 'missing.mei' for actor 'hero'"},
        {"nomeshattr.act", "CActor::LoadFromFile: failed to load mesh instance '' for actor 'hero'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // A new capture for each case keeps a line logged by an earlier case from satisfying this
        // one.
        LogCapture log;
        EXPECT_FALSE(Load(c.file));
        EXPECT_TRUE(log.Contains(c.line)) << (log.Lines().empty() ? "" : log.Lines().front());
    }
}

TEST_F(ActorTest, AnimationsThatFailAreLoggedAndTheOthersKept)
{
    WriteFigure();
    // The escape ends before the j, which is no hex digit, so the file holds the byte 2 followed
    // by "junk".
    WriteFile("bad.mea", std::string("\x02junk"));
    ActDesc d = OverFigure();
    // The missing idle track has weight 5: if it still counted, the good one would get 1/6 instead
    // of the 1 expected below.
    d.animations = {{"fig_idle.mea", "idle", "1"},
                    {"gone.mea", "idle", "5"},
                    {"bad.mea", "talk", "1"},
                    {"fig_talk.mea", "talk", "2"}};
    WriteAct("a.act", d);
    ASSERT_TRUE(Init());
    LogCapture log;
    ActorPtr a = Load("a.act");
    ASSERT_TRUE(a);
    EXPECT_EQ(log.Count("CActor::LoadFromFile: failed to load animation file 'gone.mea' for actor 'hero'"),
              1);
    EXPECT_EQ(log.Count("CActor::LoadFromFile: failed to load animation file 'bad.mea' for actor 'hero'"), 1);
    EXPECT_EQ(a->GetAnimationCount(), 2u);
    // A failed animation adds nothing to its set, so the others keep the whole weight.
    EXPECT_EQ(a->GetIdleSet().GetCount(), 1u);
    EXPECT_FLOAT_EQ(a->GetIdleSet().GetWeight(0), 1.0f);
    EXPECT_EQ(a->GetTalkSet().GetCount(), 1u);
    EXPECT_EQ(a->GetHeadController(), nullptr); // no headbone attribute
}

TEST_F(ActorTest, TypeAndWeightDecideTheSets)
{
    WriteFigure();
    ActDesc d = OverFigure();
    // All six load, but only four join a set. The weights of 9 would upset the shares at once if
    // the "walk" or the untyped track slipped into one.
    d.animations = {
        {"fig_idle.mea", "idle", "1"},
        {"fig_talk.mea", "idle", "3xyz"},       // converted up to the letters
        {"fig_action.mea", "walk", "9"},        // in no set
        {"fig_action.mea", std::nullopt, "9"},  // weight without a type
        {"fig_talk.mea", "talk", std::nullopt}, // weights of 0 share evenly
        {"fig_idle.mea", "talk", "0"},
    };
    WriteAct("a.act", d);
    ASSERT_TRUE(Init());
    ActorPtr a = Load("a.act");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetAnimationCount(), 6u);
    ASSERT_EQ(a->GetIdleSet().GetCount(), 2u);
    // The idle weights are 1 and 3, since "3xyz" reads as 3, and are divided by their sum: 1/4 and
    // 3/4.
    EXPECT_FLOAT_EQ(a->GetIdleSet().GetWeight(0), 0.25f);
    EXPECT_FLOAT_EQ(a->GetIdleSet().GetWeight(1), 0.75f);
    ASSERT_EQ(a->GetTalkSet().GetCount(), 2u);
    // A missing weight counts as 0, like the written "0", so the sum is 0 and the set falls back
    // to 1/2 each.
    EXPECT_FLOAT_EQ(a->GetTalkSet().GetWeight(0), 0.5f);
    EXPECT_FLOAT_EQ(a->GetTalkSet().GetWeight(1), 0.5f);
}

TEST_F(ActorTest, MoreThanThirtyTwoAnimationsKeepTheFirstThirtyTwo)
{
    WriteFigure();
    ActDesc d = OverFigure();
    // Only the last entry, index 33, is of type idle, so the idle set shows whether the entries
    // dropped were those at the end.
    for (int i = 0; i < 34; i++)
        d.animations.push_back(
            {"fig_action.mea", i == 33 ? std::optional<std::string>("idle") : std::nullopt, "1"});
    WriteAct("many.act", d);
    ASSERT_TRUE(Init());
    LogCapture log;
    ActorPtr a = Load("many.act");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetAnimationCount(), 32u);
    EXPECT_EQ(a->GetIdleSet().GetCount(), 0u); // the idle one came 34th
    // Two animations are over the limit, yet the message comes once for the file.
    EXPECT_EQ(log.Count("more than 32 animations in file 'many.act' for actor 'hero'"), 1);
}

TEST_F(ActorTest, HeadControllerOnlyForABoneInsideTheSkeleton)
{
    WriteFigure();
    // The figure has three bones, so 0 to 2 are valid and 3 is the first index refused. A negative
    // index ends as bone 0 instead of being refused, while a huge one is refused. The bone field
    // is not read where no controller is expected.
    struct Case
    {
        const char* headBone; // null: no attribute
        bool controller;
        uint32_t bone;
    } cases[] = {{nullptr, false, 0}, {"0", true, 0},  {"2", true, 2},
                 {"3", false, 0},     {"-1", true, 0}, {"4000000000", false, 0}};
    ASSERT_TRUE(Init());
    int i = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.headBone ? c.headBone : "none");
        ActDesc d = OverFigure();
        if (c.headBone)
            d.headBone = c.headBone;
        d.maxAngV = "0.25";
        const std::string name = "h" + std::to_string(i++) + ".act";
        WriteAct(name, d);
        // This case's actor file was written after the previous Init, so the file system is closed
        // and opened again before the load. The other tests write everything first and need one
        // Init.
        CFileSystem::Deinitialize();
        ASSERT_TRUE(Init());
        LogCapture log;
        ActorPtr a = Load(name.c_str());
        ASSERT_TRUE(a);
        // The two sides must agree before going on, as the block below uses the controller without
        // another check.
        ASSERT_EQ(a->GetHeadController() != nullptr, c.controller);
        if (c.controller)
        {
            EXPECT_EQ(a->GetHeadController()->GetBoneIndex(), c.bone);
            EXPECT_FLOAT_EQ(a->GetHeadController()->GetMaxVertical(), 0.25f);
            EXPECT_FLOAT_EQ(a->GetHeadController()->GetMinHorizontal(), 0.0f); // maxangh missing
        }
        else if (c.headBone)
        {
            EXPECT_TRUE(log.Contains("is outside the skeleton of actor 'hero'"));
        }
    }
}

TEST_F(ActorTest, WithoutSkeletonNothingPlaysAndNoHeadIsMade)
{
    vp3tools::MeshDesc m;
    m.flags = 0x01;
    vp3tools::MeshVertex v;
    // The three vertices may coincide: the mesh has to load, not to look like anything.
    m.vertices = {v, v, v};
    m.subsets = {{3, 0, 3, 0, 1}};
    WriteFile("rigid.msh", vp3tools::WriteMesh(m));
    vp3tools::MeshInstanceDesc inst;
    inst.meshName = "rigid.msh";
    WriteFile("rigid.mei", vp3tools::WriteMeshInstance(inst));
    WriteFigure();
    ActDesc d;
    d.meshInstance = "rigid.mei";
    // Bone 0 would be valid in any skeleton that has bones, so the missing controller comes from
    // the missing skeleton and not from the index.
    d.headBone = "0";
    d.animations = {{"fig_idle.mea", "idle", "1"}};
    WriteAct("rigid.act", d);
    ASSERT_TRUE(Init());
    ActorPtr a = Load("rigid.act");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetHeadController(), nullptr);
    EXPECT_FALSE(a->PlaySlot(CActor::SLOT_IDLE, true, true));
    EXPECT_FALSE(a->PlayAnimation("fig_idle", true, true));
    // Starting from 99 shows that Update writes the count itself, even when there is nothing to
    // report.
    uint32_t n = 99;
    a->Update(0.5f, &n);
    EXPECT_EQ(n, 0u);
}

TEST_F(ActorTest, AnimationNamesMayLeaveOutTheEnding)
{
    WriteFigure();
    vp3tools::FigureDesc other;
    other.name = "x";
    // The index relies on the order in which BuildFigure returns its files, with the idle track
    // third.
    WriteFile("x.mea", vp3tools::BuildFigure(other)[2].bytes); // an idle track under a short name
    ActDesc d = OverFigure();
    d.animations = {{"fig_action.mea", std::nullopt, std::nullopt}, {"x.mea", std::nullopt, std::nullopt}};
    WriteAct("a.act", d);
    ASSERT_TRUE(Init());
    ActorPtr a = Load("a.act");
    ASSERT_TRUE(a);
    // GetAnimation goes by the order in the actor file, so both spellings must lead to the same
    // track object.
    EXPECT_EQ(a->GetAnim("fig_action"), a->GetAnimation(0));
    EXPECT_EQ(a->GetAnim("fig_action.mea"), a->GetAnimation(0));
    EXPECT_EQ(a->GetAnim("x.mea"), a->GetAnimation(1)); // five characters ending in ".mea": unchanged
    EXPECT_EQ(a->GetAnim("x"), a->GetAnimation(1));
    LogCapture log;
    EXPECT_EQ(a->GetAnim(".mea"), nullptr); // becomes ".mea.mea"
    EXPECT_EQ(a->GetAnim("FIG_ACTION"), nullptr);
    // A name far longer than a usual one must simply not be found. The log check below matches
    // just its first letters and so does not fix how much of it is logged.
    EXPECT_EQ(a->GetAnim(std::string(300, 'q').c_str()), nullptr);
    EXPECT_EQ(log.Count("CActor::GetAnim: failed to find animation '.mea' for actor 'hero'"), 1);
    EXPECT_EQ(log.Count("CActor::GetAnim: failed to find animation 'FIG_ACTION' for actor 'hero'"), 1);
    EXPECT_EQ(log.Count("failed to find animation 'qqqq"), 1);
    EXPECT_FALSE(a->PlayAnimation("walk", false, false));
}

TEST_F(ActorTest, IdleActionReportsItsTagAndItsEnd)
{
    WriteFigure();
    ASSERT_TRUE(Init());
    ActorPtr a = Load("fig.act");
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->PlayAnimation("fig_action", false, true));
    EXPECT_EQ(Current(*a), "fig_action.mea");
    // 11 samples at 10 fps; the tag of value 1 sits on frame 5 (0.5 s).
    uint32_t n = 0;
    a->Update(0.3f, &n);
    EXPECT_EQ(n, 0u);
    // The clock goes from 0.3 s to 0.6 s and passes the tag at 0.5 s, so the tag is reported in
    // this step and not in the one before.
    const AnimationEvent* e = a->Update(0.3f, &n);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(e[0].type, uint32_t(AnimationEvent::TYPE_TAG));
    EXPECT_EQ(e[0].value, 1);
    EXPECT_STREQ(e[0].name, "fig_action.mea");
    // Eleven samples at 10 fps span ten intervals, or 1.0 s. This step reaches 1.1 s, past the
    // end.
    e = a->Update(0.5f, &n);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(e[0].type, uint32_t(AnimationEvent::TYPE_ENDED));
    EXPECT_STREQ(e[0].name, "fig_action.mea");
    EXPECT_EQ(a->GetCurrentAnimationName(), nullptr);
    // The end is reported once; with nothing playing, further updates stay silent.
    a->Update(1.0f, &n);
    EXPECT_EQ(n, 0u);
}

TEST_F(ActorTest, TalkingGoesOnWithoutEndEventsUntilSetBackToIdle)
{
    WriteFigure();
    ASSERT_TRUE(Init());
    ActorPtr a = Load("fig.act");
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->PlaySlot(CActor::SLOT_TALK, false, true));
    EXPECT_EQ(a->GetState(), uint32_t(CActor::STATE_TALKING));
    EXPECT_EQ(Current(*a), "fig_talk.mea");
    uint32_t n = 9;
    // Five steps of 0.7 s make 3.5 s of talk, with the count checked after each so that no end
    // event can go unnoticed.
    for (int i = 0; i < 5; i++)
    {
        a->Update(0.7f, &n);
        EXPECT_EQ(n, 0u);
        // The only talk animation is picked again as soon as it ends.
        EXPECT_EQ(Current(*a), "fig_talk.mea");
        EXPECT_EQ(a->GetState(), uint32_t(CActor::STATE_TALKING));
    }
    // Playing the idle slot is what ends the talking: it changes the state along with the track.
    ASSERT_TRUE(a->PlaySlot(CActor::SLOT_IDLE, false, false));
    EXPECT_EQ(a->GetState(), uint32_t(CActor::STATE_IDLE));
    const AnimationEvent* e = a->Update(2.5f, &n);
    ASSERT_EQ(n, 1u); // an idle actor hears the end
    EXPECT_EQ(e[0].type, uint32_t(AnimationEvent::TYPE_ENDED));
    EXPECT_STREQ(e[0].name, "fig_idle.mea");
    // A number that is no slot is refused with false.
    EXPECT_FALSE(a->PlaySlot(7, false, false));
}

TEST_F(ActorTest, InvisibleActorAnimatesButItsMeshStaysPut)
{
    WriteFigure();
    ASSERT_TRUE(Init());
    ActorPtr a = Load("fig.act");
    ASSERT_TRUE(a);
    // Taken before the move, as the reference for both checks: unchanged while hidden, shifted by
    // 5 once shown.
    const float x0 = a->GetMeshInstance()->GetBBox().min.x;
    CMatrix4 moved;
    moved.SetIdentity();
    moved.m[12] = 5.0f;
    a->SetTransform(moved);
    a->SetVisible(false);
    ASSERT_TRUE(a->PlayAnimation("fig_action", false, false));
    uint32_t n = 0;
    a->Update(0.6f, &n);
    EXPECT_EQ(n, 1u); // the tag
    // The tag above shows that animation time went on, while the new transform has not reached the
    // mesh's box.
    EXPECT_FLOAT_EQ(a->GetMeshInstance()->GetBBox().min.x, x0);
    a->SetVisible(true);
    // An update of zero seconds is enough to bring the mesh to the actor's place, here from x0 to
    // x0 + 5, without moving the animation on.
    a->Update(0.0f, &n);
    EXPECT_FLOAT_EQ(a->GetMeshInstance()->GetBBox().min.x, x0 + 5.0f);
}

// The sets on their own, with tracks that need no file.
class AnimationSetTest : public ZoneTest
{
protected:
    void TearDown() override
    {
        // The fixture owns the tracks, not the sets: a test may put one track into several sets,
        // or many times into one, and it must be deleted once.
        for (CSampleTrack* t : m_Tracks)
            delete t;
        ZoneTest::TearDown();
    }
    CSampleTrack* Track()
    {
        m_Tracks.push_back(NEW CSampleTrack(2, 1, 10.0f));
        return m_Tracks.back();
    }
    // How often each of the tracks is picked in 1000 picks after current.
    std::vector<int> Counts(const CAnimationSet& set, const CAnimationTrack* current,
                            const std::vector<CSampleTrack*>& tracks)
    {
        // A pick that is none of the given tracks, null included, is counted nowhere, so the sum
        // falls below 1000 if that happens.
        std::vector<int> counts(tracks.size(), 0);
        for (int i = 0; i < 1000; i++)
        {
            // The same current track is passed each time, so these are 1000 independent picks and
            // not a chain in which each follows the last.
            const CAnimationTrack* p = set.Pick(current);
            for (size_t k = 0; k < tracks.size(); k++)
                if (p == tracks[k])
                    counts[k]++;
        }
        return counts;
    }
    std::vector<CSampleTrack*> m_Tracks;
};

TEST_F(AnimationSetTest, TheCurrentTrackIsNeverPickedWhileAnotherExists)
{
    // A fixed seed makes the counts below the same in every run; the tolerances allow for the
    // spread of random picks.
    CRandom::SetSeed(12345);
    CAnimationSet set;
    CSampleTrack* a = Track();
    CSampleTrack* b = Track();
    CSampleTrack* c = Track();
    ASSERT_TRUE(set.Add(a, 1.0f));
    ASSERT_TRUE(set.Add(b, 3.0f));
    // Normalize comes after the last Add and before picking. Here it turns 1 and 3 into 0.25 and
    // 0.75, hence about 750 of 1000 picks for b.
    set.Normalize();
    EXPECT_EQ(Counts(set, a, {a, b}), (std::vector<int>{0, 1000}));
    EXPECT_EQ(Counts(set, b, {a, b}), (std::vector<int>{1000, 0}));
    // Without a current one (or one outside the set) the weights decide among all.
    std::vector<int> first = Counts(set, nullptr, {a, b});
    EXPECT_EQ(first[0] + first[1], 1000);
    EXPECT_NEAR(first[1], 750, 50);
    // At this point c is not yet in the set, so passing it as current excludes nothing.
    EXPECT_NEAR(Counts(set, c, {a, b})[1], 750, 50);
    // Among three, the weights of the two others decide.
    ASSERT_TRUE(set.Add(c, 4.0f));
    // The set is normalized a second time, which keeps a and b at 1 to 3. With c left out, b still
    // gets 3/4 of the picks, although c has the largest weight.
    set.Normalize();
    std::vector<int> others = Counts(set, c, {a, b, c});
    EXPECT_EQ(others[2], 0);
    EXPECT_NEAR(others[1], 750, 50);
}

TEST_F(AnimationSetTest, SingleZeroAndFullSets)
{
    CRandom::SetSeed(7);
    CSampleTrack* a = Track();
    CSampleTrack* b = Track();
    CAnimationSet empty;
    // An empty set gives null, so a caller must be ready for no track at all.
    EXPECT_EQ(empty.Pick(nullptr), nullptr);
    CAnimationSet one;
    one.Add(a, 2.0f);
    one.Normalize();
    EXPECT_EQ(one.Pick(a), a); // the only one restarts
    EXPECT_EQ(one.Pick(nullptr), a);
    // Weights of 0 or below share evenly.
    CAnimationSet zero;
    zero.Add(a, 0.0f);
    // The negative weight has to count as 0: dividing 0 and -2 by their sum of -2 would give 0 and
    // 1 instead of equal shares.
    zero.Add(b, -2.0f);
    zero.Normalize();
    EXPECT_FLOAT_EQ(zero.GetWeight(0), 0.5f);
    EXPECT_FLOAT_EQ(zero.GetWeight(1), 0.5f);
    EXPECT_NEAR(Counts(zero, nullptr, {a, b})[0], 500, 60);
    EXPECT_EQ(Counts(zero, a, {a, b})[1], 1000);
    // A candidate of weight 0 beside the current one is still picked.
    CAnimationSet lopsided;
    lopsided.Add(a, 1.0f);
    lopsided.Add(b, 0.0f);
    lopsided.Normalize();
    // With a left out the remaining weights add up to 0, and the pick must still return b rather
    // than null or a.
    EXPECT_EQ(Counts(lopsided, a, {a, b})[1], 1000);
    EXPECT_EQ(Counts(lopsided, nullptr, {a, b})[0], 1000);
    CAnimationSet full;
    // The same track may be added again and again; each time takes up a place, so the set fills
    // with a single track.
    for (int i = 0; i < CAnimationSet::MAX_ENTRIES; i++)
        EXPECT_TRUE(full.Add(a, 1.0f));
    EXPECT_FALSE(full.Add(b, 1.0f));
    EXPECT_FALSE(full.Add(nullptr, 1.0f));
}
} // namespace
