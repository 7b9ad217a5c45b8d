// The render queue: the split of mesh subsets into opaque and blended items, the order of the
// depth bands and passes on the device, the lists' capacities and their emptying each frame.

#include "engine/ecore/cprofiler.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cmaterial.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/comnilight.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderitemlist.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/cspritelist.h"
#include "mesh_fixture.h"
#include "tools/lib/emtwriter.h"

#include <cmath>
#include <limits>
#include <map>

namespace
{
// Exercises the static render queue: sprites and render items go in through AddSprite and
// AddRenderItem, RenderObjects draws them and empties the lists, and the checks look at the lists
// before drawing or at what reached the device. Device traffic is read as a text log of calls,
// switched on around the call under test, and in places as render states or frame pixels. Tests
// that need textures or meshes write the files first, then call Init, then create sprites and the
// mesh instance. The queue is global state, so the fixture drains it after each of its tests. The
// list and item types are also tested alone, without the fixture.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Owns the sprites and the single mesh instance a test creates; the queue itself only refers to
// them by pointer.
class RenderQueueTest : public MeshDeviceTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the queue and torn down after it, so the two methods
        // mirror each other.
        MeshDeviceTest::SetUp();
        CRenderQueue::Initialize();
    }
    // The order matters: the queue's lists hold raw pointers to the sprites and the instance, so
    // they are emptied by RenderObjects before those objects are deleted, and the queue is shut
    // down before the base fixture goes.
    void TearDown() override
    {
        // Nothing may stay queued into the next test, and the ambient colour is global.
        CRenderQueue::RenderObjects();
        *CRenderQueue::GetAmbientColor() = CColor(CRenderQueue::DEFAULT_AMBIENT);
        for (CSprite* s : m_sprites)
            delete s;
        delete m_inst;
        CRenderQueue::Shutdown();
        MeshDeviceTest::TearDown();
    }

    // A solid 16 x 16 sprite at pos, of the texture "<name>.tga" written before the file
    // system was initialised.
    CSprite* MakeSprite(const std::string& name, CVec2 pos = CVec2(0.0f, 0.0f))
    {
        CFramesHolder* sheet = CFramesHolder::Create((name + ".tga").c_str());
        EXPECT_NE(sheet, nullptr);
        CSprite* s = NEW CSprite(sheet);
        s->SetSize(CVec2(16.0f, 16.0f));
        s->SetPosition(pos);
        // Hands the sprite over to the fixture, which deletes it in TearDown; a test must not
        // delete it itself.
        m_sprites.push_back(s);
        return s;
    }
    void WriteSprite(const std::string& name, uint32_t bgra) { WriteTexture(name + ".tga", 16, 16, bgra); }
    // The resource id the stand-in gives the sprite's texture.
    std::string TextureId(CSprite* s)
    {
        // Without the reset, a texture that is still bound from an earlier draw could be skipped
        // by the stage cache, and the log would hold no SetTexture line to read the id from. The
        // sprite is really rendered here, so the caller opens the scene first.
        CTexture::ResetStageCache();
        TestD3DCallLogEnable(true);
        s->Render();
        std::vector<std::string> log = TestD3DCallLogTake();
        TestD3DCallLogEnable(false);
        for (const std::string& l : log)
            if (l.rfind("SetTexture 0 ", 0) == 0)
                return l.substr(13);
        // A non-fatal failure, because the fatal ASSERT macros return void and cannot be used in a
        // function that returns a value.
        ADD_FAILURE() << "sprite binds no texture";
        return "";
    }
    // "queue.msh": a quad of count subsets, subset i drawing the index range i % 3 of three
    // distinct ones.
    void WriteQueueMesh(uint32_t count)
    {
        vp3tools::MeshDesc d = Quad();
        d.subsets.clear();
        // Subset 0 starts at index 0 with 1 triangle, subset 1 at index 3 with 1, subset 2 at
        // index 0 with 2, and subset 3 repeats subset 0. A test that tells subsets apart by their
        // draw lines can therefore use three at most.
        const uint32_t start[3] = {0, 3, 0}, triangles[3] = {1, 1, 2};
        for (uint32_t i = 0; i < count; i++)
            d.subsets.push_back({3, 0, 4, start[i % 3], triangles[i % 3]});
        WriteMesh("queue.msh", d);
        vp3tools::MeshInstanceDesc mi;
        mi.meshName = "queue.msh";
        // One material for each subset, so that MakeInstance can give every subset its own flags.
        mi.materials.resize(count);
        WriteFile("queue.mei", vp3tools::WriteMeshInstance(mi));
    }
    // An instance of "queue.msh" whose subset materials get the flags given.
    CMeshInstance* MakeInstance(const std::vector<uint32_t>& flags)
    {
        // One instance per test: a second call would overwrite the pointer and TearDown would
        // delete only the last one.
        EXPECT_EQ(m_inst, nullptr);
        m_inst = CMeshInstance::Load("queue.mei");
        EXPECT_NE(m_inst, nullptr);
        if (!m_inst)
            return nullptr;
        // flags must not be longer than the subset count given to WriteQueueMesh, since entry i
        // goes to the material of subset i.
        for (size_t i = 0; i < flags.size(); i++)
        {
            EXPECT_NE(m_inst->GetMaterial(uint32_t(i)), nullptr);
            if (CMaterial* m = m_inst->GetMaterial(uint32_t(i)))
                m->SetFlags(flags[i]);
        }
        return m_inst;
    }
    // The draw line of subset i as RenderSubsets(i, 1) issues it.
    std::string SubsetDraw(uint32_t i)
    {
        // Opens and closes a scene of its own, so it has to be called before the test begins its
        // scene. It needs the instance from MakeInstance and goes round the queue, which makes the
        // returned line an independent reference for what the queue draws later.
        CRenderDevice::BeginScene();
        TestD3DCallLogEnable(true);
        m_inst->RenderSubsets(i, 1);
        std::vector<std::string> log = TestD3DCallLogTake();
        TestD3DCallLogEnable(false);
        CRenderDevice::EndScene();
        for (const std::string& l : log)
            if (l.rfind("DrawIndexedPrimitive", 0) == 0)
                return l;
        ADD_FAILURE() << "subset " << i << " draws nothing";
        return "";
    }

    std::vector<CSprite*> m_sprites;
    // Stays null in tests without a mesh, where the delete in TearDown does nothing.
    CMeshInstance* m_inst = nullptr;
    // Captures the log messages, so that the overflow test can count the queue's warnings.
    LogCapture m_log;
};

// The pass-relevant calls of a log: sprite draws by the name of their texture, mesh draws as
// their draw line, and the scene states the queue sets.
std::vector<std::string> Passes(const std::vector<std::string>& log,
                                const std::map<std::string, std::string>& names,
                                const std::map<std::string, std::string>& draws)
{
    std::vector<std::string> out;
    // The name of the texture last set on stage 0. A sprite's draw line does not say which sprite
    // it is, so the draw is credited to the texture bound before it.
    std::string bound;
    for (const std::string& l : log)
    {
        if (l.rfind("SetTexture 0 ", 0) == 0)
        {
            // 13 is the length of the prefix "SetTexture 0 "; the rest is the resource id in the
            // same form as TextureId returns it.
            auto it = names.find(l.substr(13));
            // A texture outside the map clears the name, so its sprite shows up as "sprite?" and
            // is not mistaken for the one drawn before.
            bound = it == names.end() ? "" : it->second;
        }
        else if (l.rfind("DrawPrimitiveUP", 0) == 0)
            out.push_back(bound.empty() ? "sprite?" : bound);
        else if (l.rfind("DrawIndexedPrimitive", 0) == 0)
        {
            auto it = draws.find(l);
            // An unknown mesh draw is kept as its raw line, which makes the comparison fail with
            // the actual call in the message.
            out.push_back(it == draws.end() ? l : it->second);
        }
        else if (l == "SetTransform 2")
            out.push_back("view");
        else if (l == "SetTransform 3")
            out.push_back("projection");
        else if (l.rfind("SetRenderState 139 ", 0) == 0)
            out.push_back("ambient " + l.substr(19));
        else if (l.rfind("SetRenderState 28 ", 0) == 0)
            out.push_back("fog " + l.substr(18));
    }
    return out;
}

// Keeps log order. rfind with position 0 can match only at the start of the line, so the prefix
// "Draw" catches every kind of draw call but no line that merely contains the word.
std::vector<std::string> Matching(const std::vector<std::string>& log, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& l : log)
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l);
    return out;
}
} // namespace

TEST(SpriteListTest, SortsLargestDepthFirstAndKeepsEqualDepthsInOrder)
{
    // Made-up addresses that must not be dereferenced: the list is asked only to store and order
    // them, and distinct values are enough to recognise each entry.
    CSprite* const p[6] = {
        reinterpret_cast<CSprite*>(uintptr_t(16)), reinterpret_cast<CSprite*>(uintptr_t(32)),
        reinterpret_cast<CSprite*>(uintptr_t(48)), reinterpret_cast<CSprite*>(uintptr_t(64)),
        reinterpret_cast<CSprite*>(uintptr_t(80)), reinterpret_cast<CSprite*>(uintptr_t(96))};
    CSpriteList list;
    const float depths[6] = {0.5f, 2.0f, 0.5f, -1.0f, 2.0f, 0.5f};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(list.Add(p[i], depths[i]), uint32_t(i));
    list.Sort();
    // Indices into p after sorting: depth 2.0 was added as 1 and 4, depth 0.5 as 0, 2 and 5, and
    // depth -1.0 as 3. An unstable sort could swap entries within the first two groups.
    const int order[6] = {1, 4, 0, 2, 5, 3};
    ASSERT_EQ(list.GetCount(), 6u);
    for (int i = 0; i < 6; i++)
    {
        EXPECT_EQ(list.Get(uint32_t(i)).sprite, p[order[i]]) << i;
        EXPECT_EQ(list.Get(uint32_t(i)).depth, depths[order[i]]) << i;
    }
}

TEST(SpriteListTest, HoldsTwoHundredFiftySixAndRefusesMore)
{
    CSpriteList list;
    for (uint32_t i = 0; i < CSpriteList::CAPACITY; i++)
        ASSERT_EQ(list.Add(nullptr, float(i)), i);
    EXPECT_EQ(CSpriteList::CAPACITY, 256u);
    // The refused depth is larger than all the stored ones, so if it had got in, it would come
    // first after Sort and the check for 255 below would fail.
    EXPECT_EQ(list.Add(nullptr, 1000.0f), uint32_t(CSpriteList::INVALID_INDEX));
    EXPECT_EQ(list.GetCount(), 256u);
    list.Sort();
    EXPECT_EQ(list.Get(0).depth, 255.0f) << "the refused entry took no place";
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    // Indices start again from 0 once the list is cleared, and a list that was full accepts
    // entries again.
    EXPECT_EQ(list.Add(nullptr, 0.0f), 0u);
}

TEST(RenderItemListTest, CopiesItemsAndRefusesThe1025th)
{
    CRenderItemList list;
    COmniLight light;
    for (uint32_t i = 0; i < CRenderItemList::CAPACITY; i++)
    {
        // The item dies at the end of each round, so the values read back after the loop can only
        // come from a copy. The light is the third argument, which is slot 1, as the object comes
        // first.
        RenderItem item(nullptr, nullptr, &light, nullptr, nullptr);
        item.subset = i;
        ASSERT_EQ(list.Add(item), i);
    }
    EXPECT_EQ(CRenderItemList::CAPACITY, 1024u);
    // Item 1024, counted from 0, gets the invalid index and leaves the count and the last stored
    // item as they were.
    EXPECT_EQ(list.Add(RenderItem()), uint32_t(CRenderItemList::INVALID_INDEX));
    EXPECT_EQ(list.GetCount(), 1024u);
    EXPECT_EQ(list.Get(1023).subset, 1023u);
    EXPECT_EQ(list.Get(1023).light[1], &light);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(RenderItemTest, DefaultAndBuiltItems)
{
    RenderItem d;
    EXPECT_EQ(d.object, nullptr);
    EXPECT_EQ(d.subset, 0u);
    for (CBaseLightSource* l : d.light)
        EXPECT_EQ(l, nullptr);
    COmniLight a, b;
    CRenderableObject o(CRenderableObject::KIND_MESH_INSTANCE);
    // A null between two lights stays a gap: b is given fourth and must be found in slot 3, not
    // moved up to slot 1 or 2.
    RenderItem i(&o, &a, nullptr, nullptr, &b);
    EXPECT_EQ(i.object, &o);
    EXPECT_EQ(i.light[0], &a);
    EXPECT_EQ(i.light[1], nullptr);
    EXPECT_EQ(i.light[3], &b);
    EXPECT_EQ(i.subset, 0u);
}

TEST_F(RenderQueueTest, SubsetsGoToTheListTheirMaterialAsksFor)
{
    WriteQueueMesh(5);
    ASSERT_TRUE(Init());
    // Bit 0x20 sends a subset to the blended list unless 0x40 is set too: 0x20 and 0x28 are
    // blended, while 0x00, 0x60 and 0x40 are opaque. The 0x08 bit has no say in the split.
    CMeshInstance* inst = MakeInstance({0x00, 0x20, 0x60, 0x28, 0x40});
    RenderItem item(inst, nullptr, nullptr, nullptr, nullptr);
    item.subset = 7; // ignored
    CRenderQueue::AddRenderItem(item);
    const CRenderItemList& opaque = CRenderQueue::GetOpaqueList();
    const CRenderItemList& blended = CRenderQueue::GetBlendedList();
    // One mesh item became five, one for each subset, and each list keeps the subsets in ascending
    // order.
    ASSERT_EQ(opaque.GetCount(), 3u);
    EXPECT_EQ(opaque.Get(0).subset, 0u);
    EXPECT_EQ(opaque.Get(1).subset, 2u);
    EXPECT_EQ(opaque.Get(2).subset, 4u);
    ASSERT_EQ(blended.GetCount(), 2u);
    EXPECT_EQ(blended.Get(0).subset, 1u);
    EXPECT_EQ(blended.Get(1).subset, 3u);
    EXPECT_EQ(blended.Get(0).object, inst);
}

TEST_F(RenderQueueTest, EmittersGoWholeToTheBlendedListAndOtherKindsNowhere)
{
    CParticleEmitter emitter;
    RenderItem e(&emitter, nullptr, nullptr, nullptr, nullptr);
    // Unlike a mesh instance, an emitter is not split, so the subset of the queued item must come
    // through unchanged.
    e.subset = 5;
    CRenderQueue::AddRenderItem(e);
    // A kind that is neither a mesh instance nor an emitter; like the item with a null object
    // below, it must be dropped without an entry in either list.
    CRenderableObject other(7);
    CRenderQueue::AddRenderItem(RenderItem(&other, nullptr, nullptr, nullptr, nullptr));
    CRenderQueue::AddRenderItem(RenderItem());
    EXPECT_EQ(CRenderQueue::GetOpaqueList().GetCount(), 0u);
    ASSERT_EQ(CRenderQueue::GetBlendedList().GetCount(), 1u);
    EXPECT_EQ(CRenderQueue::GetBlendedList().Get(0).object, &emitter);
    EXPECT_EQ(CRenderQueue::GetBlendedList().Get(0).subset, 5u);
    CRenderDevice::BeginScene();
    CRenderQueue::RenderObjects(); // an emitter without particles draws nothing
    CRenderDevice::EndScene();
    EXPECT_EQ(CRenderQueue::GetBlendedList().GetCount(), 0u);
}

TEST_F(RenderQueueTest, BandsAndPassesComeInTheirOrder)
{
    WriteQueueMesh(2);
    // Each sprite needs a texture of its own, because the log tells sprites apart only by the
    // texture bound for them.
    const std::pair<const char*, uint32_t> textures[] = {{"far2", 0xFF0000FFu},   {"far1", 0xFF00FF00u},
                                                         {"middle", 0xFFFF0000u}, {"near0", 0xFFFFFF00u},
                                                         {"near1", 0xFF00FFFFu},  {"nan", 0xFFFFFFFFu}};
    for (auto [n, c] : textures)
        WriteSprite(n, c);
    ASSERT_TRUE(Init());
    CMeshInstance* inst = MakeInstance({0x00, 0x20});
    // Taken before the scene is opened, as SubsetDraw opens its own. Equal draw lines would
    // collapse into one key, which the size check catches.
    const std::map<std::string, std::string> draws = {{SubsetDraw(0), "opaque mesh"},
                                                      {SubsetDraw(1), "blended mesh"}};
    ASSERT_EQ(draws.size(), 2u);
    CSprite* far2 = MakeSprite("far2");
    CSprite* far1 = MakeSprite("far1");
    CSprite* middle = MakeSprite("middle");
    CSprite* near0 = MakeSprite("near0");
    CSprite* near1 = MakeSprite("near1");
    CSprite* nan = MakeSprite("nan");
    // Opened ahead of the id lookup, because TextureId renders each sprite once to learn its
    // texture.
    CRenderDevice::BeginScene();
    std::map<std::string, std::string> names;
    for (auto [s, n] : {std::pair{far2, "far2"},
                        {far1, "far1"},
                        {middle, "middle"},
                        {near0, "near0"},
                        {near1, "near1"},
                        {nan, "nan"}})
        names[TextureId(s)] = n;
    // Two sprites with the same id would share a key, and the pass list could no longer name them.
    ASSERT_EQ(names.size(), 6u);

    // Queued out of order; the states start elsewhere so that each reaches the device.
    CRenderQueue::AddSprite(near0, 0.0f);
    CRenderQueue::AddSprite(middle, 0.5f);
    CRenderQueue::AddSprite(nan, kNaN);
    CRenderQueue::AddSprite(far1, 1.0f);
    CRenderQueue::AddRenderItem(RenderItem(inst, nullptr, nullptr, nullptr, nullptr));
    CRenderQueue::AddSprite(near1, -3.0f);
    CRenderQueue::AddSprite(far2, 2.0f);
    *CRenderQueue::GetAmbientColor() = CColor(0xFF336699u);
    CRenderDevice::SetRenderState(D3DRS_AMBIENT, 0);
    CRenderDevice::SetRenderState(D3DRS_FOGENABLE, TRUE);
    // Forgets the textures bound by the lookups above, so that the first sprite's SetTexture is
    // logged even if its texture was still bound.
    CTexture::ResetStageCache();
    TestD3DCallLogEnable(true);
    CRenderQueue::RenderObjects();
    std::vector<std::string> log = TestD3DCallLogTake();
    TestD3DCallLogEnable(false);
    CRenderDevice::EndScene();

    // Depths 2.0 and 1.0 form the far band, drawn before the camera is set; 0.5 falls between the
    // opaque and the blended meshes; 0.0 and -3.0 come last, after fog is switched off. The limits
    // belong to the outer bands: exactly 1 is far and exactly 0 is near. Within a band the larger
    // depth is drawn first, and the NaN sprite is missing because it belongs to no band.
    const std::vector<std::string> expected = {
        "far2",        "far1",   "view",         "projection", "ambient " + std::to_string(0xFF336699u),
        "opaque mesh", "middle", "blended mesh", "fog 0",      "near0",
        "near1"};
    EXPECT_EQ(Passes(log, names, draws), expected);
}

TEST_F(RenderQueueTest, SpritesOfEqualDepthDrawInTheOrderAdded)
{
    // Red, then green at depth 0 overlap; blue, queued last but farther, lies under both.
    WriteSprite("red", 0xFFFF0000u);
    WriteSprite("green", 0xFF00FF00u);
    WriteSprite("blue", 0xFF0000FFu);
    WriteSprite("white", 0xFFFFFFFFu);
    ASSERT_TRUE(Init());
    // Positions are top left corners, so red covers x 20 to 35 and y 20 to 35, green x 28 to 43
    // with the same y, and blue x 24 to 39 and y 16 to 31.
    CSprite* red = MakeSprite("red", CVec2(20.0f, 20.0f));
    CSprite* green = MakeSprite("green", CVec2(28.0f, 20.0f));
    CSprite* blue = MakeSprite("blue", CVec2(24.0f, 16.0f));
    CSprite* white = MakeSprite("white", CVec2(100.0f, 100.0f));
    CRenderDevice::BeginScene();
    CRenderDevice::Clear(1, 0x404040, 1.0f, 0);
    CRenderQueue::AddSprite(red, 0.0f);
    CRenderQueue::AddSprite(green, 0.0f);
    CRenderQueue::AddSprite(white, kNaN);
    CRenderQueue::AddSprite(blue, 3.0f);
    CRenderQueue::RenderObjects();
    CRenderDevice::EndScene();
    CRenderDevice::Present(&m_wnd);
    std::vector<DWORD> frame;
    UINT w = 0, h = 0;
    ASSERT_TRUE(TestD3DReadFrame(frame, w, h));
    // Drops the top byte, so that only the colour is compared.
    auto px = [&](uint32_t x, uint32_t y) { return frame[size_t(y) * w + x] & 0xFFFFFFu; };
    // This pixel lies in all three squares, and green, added last at depth 0, is on top. The next,
    // (25, 30), lies in red and blue but left of green, so red must win although blue was queued
    // later. (38, 17) is above red and green and shows blue alone.
    EXPECT_EQ(px(30, 22), 0x00FF00u);
    EXPECT_EQ(px(25, 30), 0xFF0000u);
    EXPECT_EQ(px(38, 17), 0x0000FFu);
    EXPECT_EQ(px(105, 105), 0x404040u) << "a sprite of depth NaN is drawn in no pass";
}

TEST_F(RenderQueueTest, BlendedCulledSubsetDrawsBackFacesFirst)
{
    WriteQueueMesh(3);
    ASSERT_TRUE(Init());
    // Subsets 0 and 1 go to the blended list and subset 2 to the opaque one, so the opaque draw
    // comes first although its subset is the last.
    CMeshInstance* inst = MakeInstance({0x28, 0x20, 0x08});
    const std::string d0 = SubsetDraw(0), d1 = SubsetDraw(1), d2 = SubsetDraw(2);
    CRenderQueue::AddRenderItem(RenderItem(inst, nullptr, nullptr, nullptr, nullptr));
    CRenderDevice::BeginScene();
    // The SubsetDraw calls above leave a cull mode of their own behind. Starting from no culling
    // makes the opaque subset's switch to counter-clockwise a real change that appears in the log.
    CRenderDevice::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    TestD3DCallLogEnable(true);
    CRenderQueue::RenderObjects();
    std::vector<std::string> log = TestD3DCallLogTake();
    TestD3DCallLogEnable(false);
    CRenderDevice::EndScene();
    std::vector<std::string> seq;
    for (const std::string& l : log)
        if (l.rfind("SetRenderState 22 ", 0) == 0)
            seq.push_back("cull " + l.substr(18));
        else if (l.rfind("DrawIndexedPrimitive", 0) == 0)
            seq.push_back(l == d0 ? "s0" : l == d1 ? "s1" : l == d2 ? "s2" : l);
    // Opaque s2 culled counter-clockwise by its material; blended s0, whose material asks for
    // the same, twice: clockwise, then counter-clockwise; then s1 unculled.
    const std::vector<std::string> expected = {"cull 3", "s2", "cull 2", "s0",
                                               "cull 3", "s0", "cull 1", "s1"};
    EXPECT_EQ(seq, expected);
}

TEST_F(RenderQueueTest, BlendedCulledSubsetLeavesCounterClockwise)
{
    WriteQueueMesh(1);
    ASSERT_TRUE(Init());
    CMeshInstance* inst = MakeInstance({0x28});
    CRenderQueue::AddRenderItem(RenderItem(inst, nullptr, nullptr, nullptr, nullptr));
    CRenderDevice::BeginScene();
    CRenderQueue::RenderObjects();
    CRenderDevice::EndScene();
    // The second of the two draws sets the mode back, so the clockwise culling of the first does
    // not leak into whatever is drawn next.
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
}

TEST_F(RenderQueueTest, AnEmptyQueueStillSetsTheSceneStates)
{
    CPerspectiveCamera* cam = CRenderQueue::GetCamera();
    ASSERT_NE(cam, nullptr);
    // The planes are static and shared by all cameras, so the old values are kept and put back at
    // the end. The only fatal check stands before the change, so a failed expectation cannot skip
    // the restoring.
    const float nearPlane = CCamera::GetNearPlane(), farPlane = CCamera::GetFarPlane();
    CCamera::SetNearPlane(0.1f);
    CCamera::SetFarPlane(100.0f);
    cam->SetFov(1.0471976f);
    cam->SetPosition(CVec3(1.0f, 2.0f, -5.0f));
    cam->SetTarget(CVec3(0.0f, 0.0f, 0.0f));
    cam->Update();
    CMatrix4 other;
    other.SetIdentity();
    // A matrix that differs from the camera's, put on the device for both transforms, so that the
    // comparison below passes only if RenderObjects really replaced them.
    other.m[12] = 9.0f;
    CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_VIEW, other);
    CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_PROJECTION, other);
    // Ambient and fog also start from values other than those expected, so leaving them untouched
    // would fail the checks.
    CRenderDevice::SetRenderState(D3DRS_AMBIENT, 0);
    CRenderDevice::SetRenderState(D3DRS_FOGENABLE, TRUE);
    CRenderDevice::BeginScene();
    TestD3DCallLogEnable(true);
    CRenderQueue::RenderObjects();
    std::vector<std::string> log = TestD3DCallLogTake();
    TestD3DCallLogEnable(false);
    CRenderDevice::EndScene();
    EXPECT_TRUE(Matching(log, "Draw").empty());
    EXPECT_EQ(RenderState(D3DRS_AMBIENT), DWORD(CRenderQueue::DEFAULT_AMBIENT));
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), DWORD(FALSE));
    D3DMATRIX v{}, p{};
    CRenderDevice::GetDevice()->GetTransform(D3DTS_VIEW, &v);
    CRenderDevice::GetDevice()->GetTransform(D3DTS_PROJECTION, &p);
    // Compared float by float and without tolerance: the camera's matrices must arrive on the
    // device exactly as they are.
    for (int i = 0; i < 16; i++)
    {
        EXPECT_EQ(reinterpret_cast<const float*>(&v)[i], cam->GetViewMatrix().m[i]) << i;
        EXPECT_EQ(reinterpret_cast<const float*>(&p)[i], cam->GetProjectionMatrix().m[i]) << i;
    }
    // Rules out an empty match, where the device and the camera would both hold a matrix of zeros.
    EXPECT_NE(cam->GetProjectionMatrix().m[0], 0.0f);
    CCamera::SetNearPlane(nearPlane);
    CCamera::SetFarPlane(farPlane);
    EXPECT_EQ(CRenderQueue::GetSpriteList().GetCount(), 0u);
    EXPECT_EQ(CRenderQueue::GetOpaqueList().GetCount(), 0u);
    EXPECT_EQ(CRenderQueue::GetBlendedList().GetCount(), 0u);
}

TEST_F(RenderQueueTest, ListsAreEmptyAfterRenderObjectsSoTheNextFrameDrawsNothing)
{
    WriteQueueMesh(2);
    WriteSprite("one", 0xFF808080u);
    ASSERT_TRUE(Init());
    CMeshInstance* inst = MakeInstance({0x00, 0x20});
    CSprite* s = MakeSprite("one", CVec2(10.0f, 10.0f));
    CRenderQueue::AddSprite(s, 0.0f);
    CRenderQueue::AddRenderItem(RenderItem(inst, nullptr, nullptr, nullptr, nullptr));
    CRenderDevice::BeginScene();
    TestD3DCallLogEnable(true);
    CRenderQueue::RenderObjects();
    // One draw for the sprite, one for the opaque subset and one for the blended subset. Taking
    // the log also empties it while logging stays on, so the next take covers only the second
    // RenderObjects call.
    EXPECT_EQ(Matching(TestD3DCallLogTake(), "Draw").size(), 3u);
    EXPECT_EQ(CRenderQueue::GetSpriteList().GetCount(), 0u);
    EXPECT_EQ(CRenderQueue::GetOpaqueList().GetCount(), 0u);
    EXPECT_EQ(CRenderQueue::GetBlendedList().GetCount(), 0u);
    CRenderQueue::RenderObjects();
    EXPECT_TRUE(Matching(TestD3DCallLogTake(), "Draw").empty());
    TestD3DCallLogEnable(false);
    CRenderDevice::EndScene();
}

TEST_F(RenderQueueTest, ExcessSpritesAndItemsAreDroppedWithOneLinePerFrame)
{
    WriteQueueMesh(2);
    WriteSprite("many", 0xFF808080u);
    ASSERT_TRUE(Init());
    CMeshInstance* inst = MakeInstance({0x00, 0x20});
    CSprite* s = MakeSprite("many");
    // The second round shows that the warning is given again in the next frame: a queue that
    // warned once per run would log nothing there and the counts of 1 would fail.
    for (int frame = 0; frame < 2; frame++)
    {
        SCOPED_TRACE(frame);
        m_log.Clear();
        // Sprites 256 to 299, 44 in all, find no room, yet they may cause a single log line.
        for (uint32_t i = 0; i < 300; i++)
            CRenderQueue::AddSprite(s, float(i));
        // Each call adds one opaque and one blended item, so both lists fill up at the same call
        // and the last 6 calls are refused by both.
        for (uint32_t i = 0; i < 1030; i++)
            CRenderQueue::AddRenderItem(RenderItem(inst, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(CRenderQueue::GetSpriteList().GetCount(), 256u);
        // Still in the order added, as sorting is left to RenderObjects; sorted, the last place
        // would hold depth 0.
        EXPECT_EQ(CRenderQueue::GetSpriteList().Get(255).depth, 255.0f) << "the first 256 are kept";
        EXPECT_EQ(CRenderQueue::GetOpaqueList().GetCount(), 1024u);
        EXPECT_EQ(CRenderQueue::GetBlendedList().GetCount(), 1024u);
        EXPECT_EQ(m_log.Count("CRenderQueue::AddSprite: the sprite list is full"), 1);
        EXPECT_EQ(m_log.Count("CRenderQueue::AddRenderItem: the opaque list is full"), 1);
        EXPECT_EQ(m_log.Count("CRenderQueue::AddRenderItem: the blended list is full"), 1);
        CRenderDevice::BeginScene();
        CRenderQueue::RenderObjects();
        CRenderDevice::EndScene();
        EXPECT_EQ(CRenderQueue::GetSpriteList().GetCount(), 0u);
    }
}

TEST_F(RenderQueueTest, ItemsCarryTheirLightsToTheDevice)
{
    WriteQueueMesh(1);
    ASSERT_TRUE(Init());
    CMeshInstance* inst = MakeInstance({0x00});
    COmniLight a, b;
    a.SetRange(4.0f);
    b.SetRange(8.0f);
    // The lights sit in slots 1 and 3, with slots 0 and 2 left null on purpose.
    CRenderQueue::AddRenderItem(RenderItem(inst, nullptr, &a, nullptr, &b));
    ASSERT_EQ(CRenderQueue::GetOpaqueList().GetCount(), 1u);
    EXPECT_EQ(CRenderQueue::GetOpaqueList().Get(0).light[1], &a);
    EXPECT_EQ(CRenderQueue::GetOpaqueList().Get(0).light[3], &b);
    CRenderDevice::BeginScene();
    TestD3DCallLogEnable(true);
    CRenderQueue::RenderObjects();
    std::vector<std::string> log = TestD3DCallLogTake();
    TestD3DCallLogEnable(false);
    CRenderDevice::EndScene();
    // The slot number is the device's light index, and null slots are switched off explicitly, so
    // a light enabled by an earlier draw cannot shine on this item.
    EXPECT_EQ(Matching(log, "LightEnable"), (std::vector<std::string>{"LightEnable 0 0", "LightEnable 1 1",
                                                                      "LightEnable 2 0", "LightEnable 3 1"}));
}

TEST_F(RenderQueueTest, AmbientColourStartsDimGreyAndIsTheCallers)
{
    CColor* ambient = CRenderQueue::GetAmbientColor();
    ASSERT_NE(ambient, nullptr);
    EXPECT_EQ(ambient->value, 0xFF1F1F1Fu);
    // The pointer leads to the queue's own colour, and RenderObjects reads it when it draws, so
    // writing through it is enough. TearDown sets the default again for the next test.
    ambient->value = 0xFF102030u;
    CRenderDevice::BeginScene();
    CRenderQueue::RenderObjects();
    CRenderDevice::EndScene();
    EXPECT_EQ(RenderState(D3DRS_AMBIENT), DWORD(0xFF102030u));
    EXPECT_EQ(CRenderQueue::GetAmbientColor()->value, 0xFF102030u) << "the colour survives the frame";
}

TEST_F(RenderQueueTest, AdvanceTimeRunsTheMaterialClock)
{
    // The clock is global and may have advanced already, so the checks are relative to its value
    // at the start: 0.04 + 0.25 adds 0.29.
    const float t0 = CMaterial::GetTime();
    CRenderQueue::AdvanceTime(0.04f);
    CRenderQueue::AdvanceTime(0.25f);
    EXPECT_FLOAT_EQ(CMaterial::GetTime(), t0 + 0.29f);
    CRenderDevice::BeginScene();
    CRenderQueue::RenderObjects();
    CRenderDevice::EndScene();
    EXPECT_FLOAT_EQ(CMaterial::GetTime(), t0 + 0.29f) << "drawing does not move the clock";
}

TEST_F(RenderQueueTest, InitializeRegistersTheProfilerSectionAndTheEmittersCamera)
{
    const uint32_t count = CProfiler::GetCount();
    // Registering a known name returns its existing index, which is below the count, and adds
    // nothing. A name that was new would raise the count and fail the next check.
    EXPECT_LT(CProfiler::Register("RenderObjects"), count) << "the section exists already";
    EXPECT_EQ(CProfiler::GetCount(), count);
    EXPECT_EQ(CParticleEmitter::GetSceneCamera(), CRenderQueue::GetCamera());
}

TEST_F(RenderQueueTest, EmittersDrawInTheBlendedPassInQueueOrderWithTheScenesView)
{
    WriteQueueMesh(1);
    WriteTexture("dot.tga", 4, 4, 0xFFFFFFFFu);
    vp3tools::EmtDesc d;
    d.framesHolder = "dot.tga";
    d.flags = CParticleEmitter::FLAG_BURST;
    // Far longer than the 0.01 update below, so the particle is still alive when the queue draws.
    // With at most one particle, the emitter's draw line is known in advance.
    d.maxlifetime = 100.0f;
    d.maxspeed = 1.0f;
    d.startradiusfrom = d.startradiusto = 0.5f;
    d.maxparticles = 1;
    WriteFile("dot.emt", vp3tools::WriteEmtBinary(d));
    ASSERT_TRUE(Init());
    CMeshInstance* inst = MakeInstance({0x20});
    const std::string meshDraw = SubsetDraw(0);
    CParticleEmitter emitter;
    ASSERT_TRUE(emitter.Load("dot.emt"));
    emitter.Start(true);
    CCamera camera;
    emitter.Update(0.01f, &camera);
    uint32_t live = 0;
    emitter.GetParticles(live);
    ASSERT_EQ(live, 1u);

    // The emitter is queued before the mesh and must also be drawn before it: the blended list is
    // drawn in the order of queueing.
    CRenderQueue::AddRenderItem(RenderItem(&emitter, nullptr, nullptr, nullptr, nullptr));
    CRenderQueue::AddRenderItem(RenderItem(inst, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(CRenderQueue::GetOpaqueList().GetCount(), 0u);
    ASSERT_EQ(CRenderQueue::GetBlendedList().GetCount(), 2u);
    CRenderDevice::SetRenderState(D3DRS_FOGENABLE, TRUE);
    CRenderDevice::BeginScene();
    TestD3DCallLogEnable(true);
    CRenderQueue::RenderObjects();
    std::vector<std::string> log = TestD3DCallLogTake();
    TestD3DCallLogEnable(false);
    CRenderDevice::EndScene();
    std::vector<std::string> seq;
    for (const std::string& l : log)
        if (l == meshDraw)
            seq.push_back("mesh");
        else if (l == "DrawPrimitive 4 0 2")
            seq.push_back("emitter");
        else if (l == "SetTransform 2")
            seq.push_back("view");
        else if (l == "SetRenderState 28 0")
            seq.push_back("fog 0");
    // The view is set before the emitter draws and fog is switched off only after the mesh, so
    // both draws belong to the same pass.
    EXPECT_EQ(seq, (std::vector<std::string>{"view", "emitter", "mesh", "fog 0"}));
    EXPECT_EQ(CRenderQueue::GetBlendedList().GetCount(), 0u);
}
