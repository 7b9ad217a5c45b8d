// Meshes, the mesh cache, mesh instances in both forms, skeletons and software skinning, on
// files written by the data-format kit.

#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/graphics/cindexbuffer.h"
#include "engine/graphics/cmaterial.h"
#include "engine/graphics/cmesh.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cskeleton.h"
#include "engine/graphics/cvertexbuffer.h"
#include "mesh_fixture.h"

#include <cmath>
#include <cstring>

using vp3tools::MaterialDesc;
using vp3tools::MeshBoneDesc;
using vp3tools::MeshDesc;
using vp3tools::MeshInstanceDesc;
using vp3tools::MeshInstanceXml;

namespace
{
// The loader's log lines begin with this name, and the refusal test builds its expected lines from
// it. Renaming it in the log text breaks that test.
const char* const kMeshFunc = "CMesh::CreateFromInternalFileFormat";

// Compares component by component within eps, so a failure names the axis that is off.
void ExpectNear(const CVec3& v, float x, float y, float z, float eps = 1e-5f)
{
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Two bones: a root moved by (1, 0, 0) and a child 2 up from it; vertex i follows bone i & 1.
MeshDesc Skinned()
{
    // The bits in use here: 0x01 positions, 0x02 normals, 0x08 blend weights and bone indices.
    // Tests clear or replace them to get a mesh that has bones without blend data, or the reverse.
    MeshDesc d;
    d.flags = 0x01 | 0x02 | 0x08;
    for (int i = 0; i < 3; i++)
    {
        vp3tools::MeshVertex v;
        v.position = {float(i), 1.0f, 0.0f};
        v.normal = {0.0f, 1.0f, 0.0f};
        // Three weights are stored and the fourth is what remains up to 1, here 1 - 1 = 0, so the
        // first weight alone moves the vertex.
        v.weights = {1.0f, 0.0f, 0.0f};
        v.bones = {0, 0, 0, uint8_t(i & 1)}; // the most significant byte carries the first weight's bone
        d.vertices.push_back(v);
    }
    d.subsets = {{3, 0, 0, 0, 1}};
    // The count is stored in the file beside the bones, so it has to be kept in step with the list
    // below by hand.
    d.rootBoneCount = 1;
    MeshBoneDesc root;
    root.name = "root";
    root.position = {1.0f, 0.0f, 0.0f};
    MeshBoneDesc child;
    child.name = "Head";
    child.position = {0.0f, 2.0f, 0.0f};
    // A parent is an index into the bone list, so the root has to stay first for 0 to mean it.
    child.parent = 0;
    d.bones = {root, child};
    return d;
}
} // namespace

TEST_F(MeshTest, VersionTwoMeshReadsEveryPart)
{
    MeshDesc d = Quad(-1, -2, 3, 4);
    // A texture coordinate found nowhere else in the quad shows that the values belong to vertex 2
    // and were not read from a neighbour.
    d.vertices[2].uv[0] = {0.25f, 0.75f};
    WriteMesh("quad.msh", d);
    ASSERT_TRUE(Init());
    CMesh* mesh = CMesh::Create(CFileSystem::FindFile("quad.msh"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetSourceFile(), CFileSystem::FindFile("quad.msh"));
    // Create opens the file itself and must leave it closed, while the mesh keeps the pointer to
    // it.
    EXPECT_FALSE(mesh->GetSourceFile()->IsOpen());
    CVertexBuffer* vb = mesh->GetVertexBuffer();
    ASSERT_EQ(vb->GetVertexCount(), 4u);
    // Three floats of position, three of normal and two of texture coordinates make 8 x 4 = 32
    // bytes.
    EXPECT_EQ(vb->GetStride(), 32u);
    ExpectNear(*vb->GetPosition(3), 3, -2, 0);
    ExpectNear(*vb->GetNormal(1), 0, 0, -1);
    EXPECT_EQ(vb->GetTexCoord(2)->x, 0.25f);
    EXPECT_EQ(vb->GetTexCoord(2)->y, 0.75f);
    ASSERT_NE(mesh->GetIndexBuffer(), nullptr);
    // The cast in the next step relies on two-byte indices, so the size is checked first.
    EXPECT_EQ(mesh->GetIndexBuffer()->GetIndexSize(), 2u);
    const uint16_t* idx = static_cast<const uint16_t*>(mesh->GetIndexBuffer()->GetData());
    EXPECT_EQ(idx[5], 3u);
    ASSERT_EQ(mesh->GetSubsetCount(), 1u);
    EXPECT_EQ(mesh->GetSubset(0)->primitiveCount, 2u);
    // An index one past the last subset gives null instead of reading beyond the array.
    EXPECT_EQ(mesh->GetSubset(1), nullptr);
    ExpectNear(mesh->GetBBox().min, -1, -2, 0);
    ExpectNear(mesh->GetBBox().max, 3, 4, 0);
    EXPECT_EQ(mesh->GetSkeleton(), nullptr);
    delete mesh;
}

TEST_F(MeshTest, OlderVersionsHaveNoBoxAndThirtyTwoBitIndicesRead)
{
    for (uint16_t version : {0, 1})
    {
        MeshDesc d = Quad();
        d.version = version;
        d.indexSize = 4;
        // 70000 does not fit in 16 bits. A loader that narrowed the indices would return 70000 -
        // 65536 = 4464 instead.
        d.indices = {0, 1, 2, 2, 1, 70000};
        WriteMesh("v" + std::to_string(version) + ".msh", d);
    }
    ASSERT_TRUE(Init());
    for (const char* name : {"v0.msh", "v1.msh"})
    {
        SCOPED_TRACE(name);
        CMesh* mesh = CMesh::Create(CFileSystem::FindFile(name));
        ASSERT_NE(mesh, nullptr);
        // A minimum above the maximum is the reset, empty state of a box. Versions 0 and 1 bring
        // no box, and the loader does not work one out from the vertices.
        EXPECT_EQ(mesh->GetBBox().min.x, 1e9f);
        EXPECT_EQ(mesh->GetBBox().max.x, -1e9f);
        EXPECT_EQ(static_cast<const uint32_t*>(mesh->GetIndexBuffer()->GetData())[5], 70000u);
        delete mesh;
    }
}

// Each case starts from a valid quad and spoils one thing, so the logged reason can be traced to
// that change. The cases that end in "Field" alter a number in the header and leave the data
// behind it as it was.
TEST_F(MeshTest, RefusedFilesLogWhy)
{
    struct Case
    {
        const char* name;
        MeshDesc desc;
        // The end of the expected log line, appended after the function name and the file name.
        const char* why;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, const char* why, auto change)
    {
        MeshDesc d = Quad();
        change(d);
        cases.push_back({name, d, why});
    };
    // This is the signature that mesh instance files carry, so a file of the sister format is
    // turned away before its header is interpreted.
    add("sig.msh", "has no valid signature", [](MeshDesc& d) { d.signature = 0x69736D00u; });
    add("ver.msh", "is of a wrong version", [](MeshDesc& d) { d.version = 3; });
    add("size2.msh", "has invalid header",
        [](MeshDesc& d)
        {
            d.indices.clear();
            // An index size without any indices is a contradiction, and it is refused even though
            // the size itself is valid.
            d.indexSizeField = 2;
        });
    add("size3.msh", "has invalid header",
        [](MeshDesc& d)
        {
            d.indices.resize(12);
            // Indices are two or four bytes wide; a size of 3 is refused although there are
            // indices to go with it.
            d.indexSizeField = 3;
        });
    add("flags.msh", "has invalid header", [](MeshDesc& d) { d.flags = 0; });
    add("nosub.msh", "has invalid header", [](MeshDesc& d) { d.subsets.clear(); });
    add("novert.msh", "has invalid header", [](MeshDesc& d) { d.vertexCountField = 0; });
    // 0x08000000 vertices of 32 bytes wrap a 32-bit size to 0.
    add("wrap.msh", "has invalid header", [](MeshDesc& d) { d.vertexCountField = 0x08000000u; });
    // The quad has six indices, so a count of 7 promises one that is not there.
    add("more.msh", "has invalid header", [](MeshDesc& d) { d.indexCountField = 7; });
    // The quad has no bones, so the file ends where the promised one would start.
    add("bones.msh", "has invalid header", [](MeshDesc& d) { d.boneCountField = 1; });
    for (const Case& c : cases)
        WriteMesh(c.name, c.desc);
    // Dropping the last five bytes leaves a correct header in front of too little data. The loader
    // has to compare what the header promises with the length of the file, not wait for a read to
    // fail.
    std::vector<uint8_t> cut = vp3tools::WriteMesh(Skinned());
    cut.resize(cut.size() - 5);
    WriteFile("cut.msh", cut);
    cases.push_back({"cut.msh", {}, "has invalid header"});
    // Two bytes are fewer than the four of a signature. They match its beginning, so a reader that
    // ignored the short read could be misled by whatever stood in the other two.
    WriteFile("tiny.msh", std::vector<uint8_t>{0, 'm'});
    cases.push_back({"tiny.msh", {}, "has no valid signature"});
    ASSERT_TRUE(Init());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(CMesh::Create(CFileSystem::FindFile(c.name)), nullptr);
        const std::string line = std::string(kMeshFunc) + ": file '" + c.name + "' " + c.why;
        // Exactly one line is wanted per refusal. On failure the first captured line is printed,
        // which usually names the check that fired instead.
        EXPECT_EQ(log.Count(line), 1) << (log.Lines().empty() ? "" : log.Lines()[0]);
        // The refusing paths must close the file as well, not just the successful one.
        EXPECT_FALSE(CFileSystem::FindFile(c.name)->IsOpen());
    }
}

// A bad subset does not cost the whole mesh. It stays in its place with a primitive count of 0, so
// the numbering that ties subsets to materials is unchanged and there is nothing in it to draw.
TEST_F(MeshTest, SubsetOutsideTheBuffersIsNeverDrawn)
{
    MeshDesc d = Quad();
    // The columns are primitive type, first vertex, vertex count, first index and primitive count.
    // For type 3 a primitive takes three indices, so the first row uses indices 0 to 5 and just
    // fits, while the second needs 3 + 2 x 3 = 9 of the 6 there are.
    d.subsets = {{3, 0, 4, 0, 2}, {3, 0, 4, 3, 2}, {9, 0, 4, 0, 1}, {3, 2, 3, 0, 1}};
    WriteMesh("odd.msh", d);
    ASSERT_TRUE(Init());
    LogCapture log;
    CMesh* mesh = CMesh::Create(CFileSystem::FindFile("odd.msh"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetSubset(0)->primitiveCount, 2u);
    EXPECT_EQ(mesh->GetSubset(1)->primitiveCount, 0u); // indices 3 to 8 of 6
    EXPECT_EQ(mesh->GetSubset(2)->primitiveCount, 0u); // no such primitive type
    EXPECT_EQ(mesh->GetSubset(3)->primitiveCount, 0u); // vertices 2 to 4 of 4
    // One line for each of the three bad subsets and none for the good one.
    EXPECT_EQ(log.Count("lies outside the mesh"), 3);
    delete mesh;
}

// The cache finds the mesh regardless of the case of the name. Each Create counts one reference
// and must be paired with one Release; the mesh leaves the cache when the count reaches 0, so a is
// invalid after the second Release.
TEST_F(MeshTest, CollectorSharesOneMeshUnderAnySpelling)
{
    WriteMesh("quad.msh", Quad());
    ASSERT_TRUE(Init());
    CMesh* a = CMeshCollector::Create("quad.msh");
    ASSERT_NE(a, nullptr);
    CMesh* b = CMeshCollector::Create("Quad.MSH");
    EXPECT_EQ(a, b);
    EXPECT_EQ(CMeshCollector::GetReferenceCount(a), 2u);
    EXPECT_EQ(CMeshCollector::GetMeshCount(), 1u);
    CMeshCollector::Release(b);
    EXPECT_EQ(CMeshCollector::GetReferenceCount(a), 1u);
    CMeshCollector::Release(a);
    EXPECT_EQ(CMeshCollector::GetMeshCount(), 0u);
    // Releasing null is allowed, so callers need no check of their own after a failed Create.
    CMeshCollector::Release(nullptr);
}

// A file that is missing and one that is present but unreadable both give null, and the log line
// is what tells them apart.
TEST_F(MeshTest, CollectorLogsMissingAndBrokenFiles)
{
    WriteFile("bad.msh", std::string("not a mesh at all"));
    ASSERT_TRUE(Init());
    LogCapture log;
    EXPECT_EQ(CMeshCollector::Create("none.msh"), nullptr);
    EXPECT_EQ(CMeshCollector::Create("bad.msh"), nullptr);
    EXPECT_EQ(log.Count("CMeshCollector::Create: failed to find file: 'none.msh'"), 1);
    EXPECT_EQ(log.Count("CMeshCollector::Create: failed to create mesh from file: 'bad.msh'"), 1);
}

TEST_F(MeshTest, InstancesShareTheMeshUntilTheLastIsDeleted)
{
    WriteMesh("quad.msh", Quad());
    MeshInstanceDesc mi;
    mi.meshName = "quad.msh";
    mi.materials = {MaterialDesc{}};
    WriteFile("a.mei", vp3tools::WriteMeshInstance(mi));
    ASSERT_TRUE(Init());
    CMeshInstance* first = CMeshInstance::Load("a.mei");
    CMeshInstance* second = CMeshInstance::Load("a.mei");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetMesh(), second->GetMesh());
    // The mesh is shared but the materials are not, so changing a material of one instance leaves
    // the other alone.
    EXPECT_NE(first->GetMaterial(0), second->GetMaterial(0));
    EXPECT_EQ(CMeshCollector::GetReferenceCount(first->GetMesh()), 2u);
    delete first;
    // Deleting the first instance gives back its own reference and nothing more, so the mesh lives
    // on for the second.
    EXPECT_EQ(CMeshCollector::GetMeshCount(), 1u);
    EXPECT_EQ(CMeshCollector::GetReferenceCount(second->GetMesh()), 1u);
    delete second;
    EXPECT_EQ(CMeshCollector::GetMeshCount(), 0u);
}

TEST_F(MeshTest, FirstByteChoosesTheForm)
{
    MeshDesc d = Quad();
    // The quad's two triangles become two subsets, starting at index 0 and index 3, so that two
    // materials are needed.
    d.subsets = {{3, 0, 4, 0, 1}, {3, 0, 4, 3, 1}};
    WriteMesh("two.msh", d);
    MaterialDesc red;
    red.diffuse = 0x00FF0000u; // no top bit: XML reads those as 0x7FFFFFFF
    red.flags = 0x20;
    MaterialDesc blue;
    blue.diffuse = 0x000000FFu;
    blue.opacity = 128;
    MeshInstanceDesc bin;
    bin.meshName = "two.msh";
    bin.materials = {red, blue};
    WriteFile("bin.mei", vp3tools::WriteMeshInstance(bin));
    MeshInstanceXml xml;
    xml.meshName = "two.msh";
    xml.materials = {vp3tools::MaterialXmlFrom(red), vp3tools::MaterialXmlFrom(blue)};
    WriteFile("xml.mei", vp3tools::WriteMeshInstanceXml(xml));
    ASSERT_TRUE(Init());
    // The same two materials are stored in both forms and loaded through the same call. The checks
    // are shared, so whatever one form yields, the other must yield too.
    for (const char* name : {"bin.mei", "xml.mei"})
    {
        SCOPED_TRACE(name);
        CMeshInstance* mi = CMeshInstance::Load(name);
        ASSERT_NE(mi, nullptr);
        EXPECT_EQ(mi->GetKind(), uint32_t(CRenderableObject::KIND_MESH_INSTANCE));
        EXPECT_EQ(mi->GetSourceFile(), CFileSystem::FindFile(name));
        EXPECT_FALSE(mi->GetSourceFile()->IsOpen());
        ASSERT_NE(mi->GetMaterial(1), nullptr);
        EXPECT_EQ(mi->GetMaterial(0)->GetDiffuseColor().value & 0xFFFFFFu, 0xFF0000u);
        EXPECT_EQ(mi->GetMaterial(0)->GetFlags(), 0x20u);
        EXPECT_EQ(mi->GetMaterial(1)->GetDiffuseColor().value & 0xFFFFFFu, 0x0000FFu);
        EXPECT_EQ(mi->GetMaterial(1)->GetOpacity(), 128u);
        // The mesh has two subsets, so index 2 is the first one outside and gives null.
        EXPECT_EQ(mi->GetMaterial(2), nullptr);
        delete mi;
    }
}

// The number of materials follows the subsets of the mesh, not the file. Missing ones are filled
// with a default whose flags are 0, and surplus ones are dropped. The flag value 0x10 marks a
// material that really came from the file.
TEST_F(MeshTest, EverySubsetGetsAMaterialWhateverTheFileHolds)
{
    MeshDesc d = Quad();
    d.subsets = {{3, 0, 4, 0, 1}, {3, 0, 4, 3, 1}};
    WriteMesh("two.msh", d);
    MaterialDesc m;
    m.flags = 0x10;
    MeshInstanceDesc few;
    few.meshName = "two.msh";
    few.materials = {m};
    WriteFile("few.mei", vp3tools::WriteMeshInstance(few));
    MeshInstanceDesc many = few;
    many.materials = {m, m, m, m};
    WriteFile("many.mei", vp3tools::WriteMeshInstance(many));
    MeshInstanceXml xml;
    xml.meshName = "two.msh";
    vp3tools::MaterialXml phong = vp3tools::MaterialXmlFrom(m);
    // This relies on the type being the first attribute that MaterialXmlFrom writes. If that order
    // changes, another attribute is overwritten and the material is no longer refused.
    phong.attributes[0].second = "phong";
    xml.materials = {vp3tools::MaterialXmlFrom(m), phong, phong};
    WriteFile("xml.mei", vp3tools::WriteMeshInstanceXml(xml));
    ASSERT_TRUE(Init());
    struct Case
    {
        const char* name;
        // Flags expected on the second material: 0x10 if it was read from the file, 0 if the
        // default took its place. In xml.mei the second element has a type that is refused, so it
        // counts as missing.
        uint32_t secondFlags;
    } cases[] = {{"few.mei", 0}, {"many.mei", 0x10}, {"xml.mei", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMeshInstance* mi = CMeshInstance::Load(c.name);
        ASSERT_NE(mi, nullptr);
        ASSERT_NE(mi->GetMaterial(0), nullptr);
        ASSERT_NE(mi->GetMaterial(1), nullptr);
        EXPECT_EQ(mi->GetMaterial(0)->GetFlags(), 0x10u);
        EXPECT_EQ(mi->GetMaterial(1)->GetFlags(), c.secondFlags);
        delete mi;
    }
}

// Loads the same file again and again with a little more free memory each time, so that allocation
// fails at one stage after another. Whatever stage that is, Load must either return null or return
// an instance with both materials.
TEST_F(MeshTest, AnInstanceNeverHoldsANullMaterialWhateverRoomTheZoneHas)
{
    MeshDesc d = Quad();
    d.subsets = {{3, 0, 4, 0, 1}, {3, 0, 4, 3, 1}};
    WriteMesh("two.msh", d);
    MeshInstanceDesc one;
    one.meshName = "two.msh";
    // One material for two subsets, so the allocation of the default material is among those that
    // can fail.
    one.materials = {MaterialDesc()};
    WriteFile("one.mei", vp3tools::WriteMeshInstance(one));
    ASSERT_TRUE(Init());
    bool refused = false, made = false;
    // The room grows in steps of 16 bytes and the loop ends at the first load that succeeds. The
    // upper limit keeps it finite if none ever does.
    for (uint32_t room = 0; room < 32768 && !made; room += 16)
    {
        SCOPED_TRACE(room);
        void* filler = LeaveRoom(room);
        LogCapture log;
        if (CMeshInstance* mi = CMeshInstance::Load("one.mei"))
        {
            made = true;
            EXPECT_NE(mi->GetMaterial(0), nullptr);
            EXPECT_NE(mi->GetMaterial(1), nullptr) << "the default material of the second subset";
            delete mi;
        }
        else
            refused = true;
        // Holds in both branches: a load that gave up halfway must return its mesh reference, and
        // so must the delete after a successful one.
        EXPECT_EQ(CMeshCollector::GetMeshCount(), 0u);
        // The filler has to go before the next round, or the room left there would not be the one
        // asked for.
        if (filler)
            ZONE_FREE(filler);
    }
    // Without a refusal the sweep never met a failing allocation, and without a success it never
    // got past them. Either way the checks above would have proved little.
    EXPECT_TRUE(refused);
    EXPECT_TRUE(made);
}

// Each description is copied from the one before with that one's error put right and a new one
// added, so each file gets one check further: signature, version, material count, mesh name.
TEST_F(MeshTest, BrokenInstanceFilesYieldNull)
{
    WriteMesh("quad.msh", Quad());
    MeshInstanceDesc sig;
    sig.meshName = "quad.msh";
    sig.signature = 0x68736D00u;
    WriteFile("sig.mei", vp3tools::WriteMeshInstance(sig));
    MeshInstanceDesc ver = sig;
    ver.signature = 0x69736D00u;
    ver.version = 2;
    WriteFile("ver.mei", vp3tools::WriteMeshInstance(ver));
    MeshInstanceDesc count = ver;
    count.version = 0;
    // At 229 bytes a record, 0x01000000 materials would take about 3.8 GB, and the file holds none
    // of them. The count has to be held against the file before it is believed.
    count.materialCountField = 0x01000000u;
    WriteFile("count.mei", vp3tools::WriteMeshInstance(count));
    MeshInstanceDesc nomesh = count;
    // Without the override the writer stores the true count again, so that loading gets as far as
    // the mesh name.
    nomesh.materialCountField.reset();
    nomesh.meshName = "gone.msh";
    WriteFile("nomesh.mei", vp3tools::WriteMeshInstance(nomesh));
    WriteFile("parse.mei", std::string("<mesh_instance mesh_filename=\"quad.msh\"><material"));
    WriteFile("empty.mei", std::string());
    ASSERT_TRUE(Init());
    struct Case
    {
        const char* name;
        const char* line; // empty: no line at all
    } cases[] = {
        {"sig.mei", "CMeshInstance::Load_Bin: file 'sig.mei' has no valid signature"},
        {"ver.mei", "CMeshInstance::Load_Bin: file 'ver.mei' is of a wrong version"},
        {"count.mei", "CMeshInstance::Load_Bin: file 'count.mei' ends before its materials"},
        {"nomesh.mei", "CMeshCollector::Create: failed to find file: 'gone.msh'"},
        {"parse.mei", "CMeshInstance::Load_Xml: failed to parse file 'parse.mei'"},
        {"empty.mei", ""},
        {"missing.mei", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(CMeshInstance::Load(c.name), nullptr);
        if (*c.line)
        {
            // The whole list is compared, so a second line from a caller further up would fail the
            // test just as a wrong one would.
            EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line});
        }
        else
            EXPECT_TRUE(log.Lines().empty());
        // For missing.mei there is no file object to ask, hence the test for null.
        if (CFile* f = CFileSystem::FindFile(c.name))
        {
            EXPECT_FALSE(f->IsOpen());
        }
    }
}

TEST_F(MeshTest, FixedNamesAreTerminatedInsideTheirFields)
{
    MeshDesc d = Skinned();
    // The name field of a bone is 32 bytes, so a name of 40 characters fills it without a
    // terminator. The last byte is given up for one, and 31 characters remain to be found.
    d.bones[1].name = std::string(40, 'b');
    WriteMesh(std::string(63, 'm'), d);
    MeshInstanceDesc mi;
    mi.meshName = std::string(63, 'm') + "XYZ"; // 64 bytes without a terminator
    WriteFile("long.mei", vp3tools::WriteMeshInstance(mi));
    ASSERT_TRUE(Init());
    CMeshInstance* inst = CMeshInstance::Load("long.mei");
    ASSERT_NE(inst, nullptr);
    // Getting this far also proves the mesh name: it was cut back to 63 characters, the name the
    // mesh was stored under, and the X in the last byte was dropped.
    EXPECT_EQ(inst->GetSkeleton()->FindBone(std::string(31, 'b').c_str()), 1);
    delete inst;
}

TEST_F(MeshTest, BindPoseGivesInverseBindMatricesAndFindBoneIsExact)
{
    MeshDesc d = Skinned();
    // The values are rotation, position, name, the reserved number and the parent. With three
    // bones, index 99 points at nothing.
    d.bones.push_back(MeshBoneDesc{{0, 0, 0, 1}, {0, 0, 5}, "stray", 7, 99}); // parent beyond the bones
    WriteMesh("skin.msh", d);
    ASSERT_TRUE(Init());
    CMesh* mesh = CMesh::Create(CFileSystem::FindFile("skin.msh"));
    ASSERT_NE(mesh, nullptr);
    CSkeleton* s = mesh->GetSkeleton();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetBoneCount(), 3u);
    // The root count is the one from the file; the stray bone is treated as a root but does not
    // raise it to 2.
    EXPECT_EQ(s->GetRootBoneCount(), 1u);
    EXPECT_EQ(s->FindBone("Head"), 1);
    EXPECT_EQ(s->FindBone("head"), -1);
    EXPECT_EQ(s->FindBone("stray"), 2);
    EXPECT_EQ(s->GetBone(2)->reserved, 7u);
    // Child: 2 up from its parent at (1, 0, 0); the stray bone is a root of its own.
    const float* inv = s->GetBone(1)->inverseBindMatrix.m;
    // The child's joint is at (1, 0, 0) + (0, 2, 0) = (1, 2, 0) in the bind pose, and the inverse
    // matrix moves it back to the origin. The translation is in elements 12 to 14.
    EXPECT_FLOAT_EQ(inv[12], -1.0f);
    EXPECT_FLOAT_EQ(inv[13], -2.0f);
    EXPECT_FLOAT_EQ(s->GetBone(2)->inverseBindMatrix.m[14], -5.0f);
    EXPECT_FALSE(s->HasParent(2));

    // The copy must bring names and inverse bind matrices along, since it is used without going
    // through the file again.
    CSkeleton copy(*s);
    EXPECT_EQ(copy.GetBoneCount(), 3u);
    EXPECT_EQ(copy.FindBone("Head"), 1);
    EXPECT_FLOAT_EQ(copy.GetBone(1)->inverseBindMatrix.m[13], -2.0f);
    delete mesh;
}

TEST_F(MeshTest, SkinningFollowsTheBoneOfTheMostSignificantByte)
{
    WriteMesh("skin.msh", Skinned());
    MeshInstanceDesc mi;
    mi.meshName = "skin.msh";
    WriteFile("skin.mei", vp3tools::WriteMeshInstance(mi));
    ASSERT_TRUE(Init());
    CMeshInstance* inst = CMeshInstance::Load("skin.mei");
    ASSERT_NE(inst, nullptr);
    CSkeleton* s = inst->GetSkeleton();
    ASSERT_NE(s, nullptr);
    // The instance poses a skeleton of its own. If it used the one in the shared mesh, moving a
    // bone here would move it for the mesh's other instances.
    ASSERT_NE(s, inst->GetMesh()->GetSkeleton());
    CVertexBuffer* skin = inst->GetSkinBuffer();
    ASSERT_NE(skin, nullptr);
    // The skinned copy holds positions and normals alone (0x01 and 0x02); the weights stay in the
    // buffer of the mesh.
    EXPECT_EQ(skin->GetLayout().flags, 0x03u);

    // In the bind pose every vertex stays where it is.
    s->UpdateLocalMatrices();
    // The order matters: the skin matrices are built from the local ones, and Update then applies
    // them to fill the skin buffer. Leaving out a step shows the previous pose.
    s->UpdateSkinMatrices();
    inst->Update(0.0f);
    ExpectNear(*skin->GetPosition(1), 1, 1, 0);

    // Turn the child a quarter about z and lift the root by 3: vertex 1 (child) turns about the
    // child's joint at (1, 2, 0), vertices 0 and 2 (root) only rise.
    s->GetBone(0)->position = CVec3(1, 3, 0);
    // A quarter turn has a half angle of 45 degrees, whose sine and cosine are both the square
    // root of 0.5. They are the z and w parts of the quaternion.
    const float h = std::sqrt(0.5f);
    s->GetBone(1)->rotation = CQuat(0, 0, h, h);
    s->UpdateLocalMatrices();
    s->UpdateSkinMatrices();
    inst->Update(0.0f);
    // Vertex 0 goes from (0, 1, 0) to (0, 4, 0): the root's move from y = 0 to y = 3 and no
    // rotation.
    ExpectNear(*skin->GetPosition(0), 0, 4, 0);
    ExpectNear(*skin->GetPosition(2), 2, 4, 0);
    CMatrix4 expected;
    expected.SetFromQuat(s->GetBone(1)->rotation);
    CVec3 local = expected.TransformPoint(CVec3(0, -1, 0)); // the vertex from the child's joint
    // The joint has risen with the root from (1, 2, 0) to (1, 5, 0), which is where the 1 and the
    // 5 come from. The turn itself is taken from the engine's own matrix, so the test does not
    // settle which way a positive angle goes.
    ExpectNear(*skin->GetPosition(1), 1 + local.x, 5 + local.y, local.z);
    const CVec3 n = *skin->GetNormal(1);
    // The normal must turn without being moved: had the bone's translation been added, its length
    // would no longer be 1. The quarter turn lays (0, 1, 0) along x, in either direction.
    EXPECT_NEAR(n.Length(), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(n.x), 1.0f, 1e-5f);
    delete inst;
}

TEST_F(MeshTest, SkinningBlendsWeightsAndIgnoresBonesBeyondTheSkeleton)
{
    MeshDesc d = Skinned();
    d.vertices[0].weights = {0.25f, 0.25f, 0.0f}; // w3 = 0.5
    d.vertices[0].bones = {0, 200, 1, 0};         // w0: bone 0, w1: bone 1, w2: bone 200, w3: bone 0
    // The first weight of vertex 1 is 1, so its entire weight hangs on bone 9, which is not in the
    // skeleton.
    d.vertices[1].bones = {0, 0, 0, 9};           // only a bone that does not exist
    WriteMesh("skin.msh", d);
    ASSERT_TRUE(Init());
    CMesh* mesh = CMeshCollector::Create("skin.msh");
    ASSERT_NE(mesh, nullptr);
    // The instance gives back the reference that Create counted, so the test does not release the
    // mesh itself.
    CMeshInstance inst(mesh);
    CSkeleton* s = inst.GetSkeleton();
    // The root moves by (0, 0, 4); the child with it and 8 further, so each weight shows.
    s->GetBone(0)->position = CVec3(1, 0, 4);
    // A position is relative to the parent, so the child ends at z = 4 + 8 = 12.
    s->GetBone(1)->position = CVec3(0, 2, 8);
    s->UpdateLocalMatrices();
    s->UpdateSkinMatrices();
    inst.Update(0.0f);
    // 0.25 of the root's 4, 0.25 of the child's 12 and 0.5 of the root's 4.
    ExpectNear(*inst.GetSkinBuffer()->GetPosition(0), 0, 1, 6);
    // A bone outside the skeleton adds nothing to the sum, and its weight is not shared out among
    // the others. With no other bone to follow, the vertex lands on the origin.
    ExpectNear(*inst.GetSkinBuffer()->GetPosition(1), 0, 0, 0); // no bone that exists
    ExpectNear(*inst.GetSkinBuffer()->GetPosition(2), 2, 1, 4); // the root alone
}

// Skinning needs both halves: bones in the skeleton and blend data in the vertices. With bones
// alone there is a skeleton but no skin buffer; with blend data alone there is neither.
TEST_F(MeshTest, WithoutBlendDataOrWithoutBonesNothingIsSkinned)
{
    MeshDesc noBlend = Skinned();
    noBlend.flags = 0x01 | 0x02;
    WriteMesh("noblend.msh", noBlend);
    MeshDesc noBones = Skinned();
    noBones.flags = 0x01 | 0x08 | 0x10;
    // The coordinates are set on the last vertex because it is the one that shifts most if the
    // vertex size is misjudged.
    noBones.vertices[2].uv[0] = {0.5f, 0.125f};
    noBones.bones.clear();
    WriteMesh("nobones.msh", noBones);
    ASSERT_TRUE(Init());
    CMesh* a = CMeshCollector::Create("noblend.msh");
    ASSERT_NE(a, nullptr);
    CMeshInstance ia(a);
    EXPECT_NE(ia.GetSkeleton(), nullptr);
    EXPECT_EQ(ia.GetSkinBuffer(), nullptr);
    // Update has to get by with a skeleton that has no skin buffer to go with it.
    ia.Update(0.0f);

    CMesh* b = CMeshCollector::Create("nobones.msh");
    ASSERT_NE(b, nullptr);
    CMeshInstance ib(b);
    EXPECT_EQ(ib.GetSkeleton(), nullptr);
    EXPECT_EQ(ib.GetSkinBuffer(), nullptr);
    // The mesh itself drops the blend data it cannot use.
    EXPECT_EQ(b->GetVertexBuffer()->GetLayout().flags, 0x11u);
    // The blend data lies between position and texture coordinates in the file. Dropping it means
    // repacking each vertex, and both values of the last one being right shows that source and
    // target sizes were kept apart.
    ExpectNear(*b->GetVertexBuffer()->GetPosition(2), 2, 1, 0);
    EXPECT_EQ(b->GetVertexBuffer()->GetTexCoord(2)->x, 0.5f);
    EXPECT_EQ(b->GetVertexBuffer()->GetTexCoord(2)->y, 0.125f);
}

TEST_F(MeshTest, UpdateMovesTheBoxWithTheWorldMatrix)
{
    WriteMesh("quad.msh", Quad(-1, -1, 1, 1));
    MeshDesc old = Quad();
    // Version 1 brings no box, which gives an instance whose mesh box is empty.
    old.version = 1;
    WriteMesh("old.msh", old);
    ASSERT_TRUE(Init());
    CMeshInstance inst(CMeshCollector::Create("quad.msh"));
    inst.Update(0.0f); // no world matrix yet: the box stays reset
    EXPECT_TRUE(inst.GetBBox().IsEmpty());
    CMatrix4 world;
    world.SetIdentity();
    world.m[12] = 5.0f;
    world.m[14] = 2.0f;
    // The instance keeps the pointer, not a copy, so the matrix has to stay alive as long as
    // Update may be called.
    inst.SetTransform(&world);
    EXPECT_EQ(inst.GetTransform(), &world);
    inst.Update(0.0f);
    // The box from -1 to 1 in x, moved by 5, spans 4 to 6, and the flat z = 0 becomes 2.
    ExpectNear(inst.GetBBox().min, 4, -1, 2);
    ExpectNear(inst.GetBBox().max, 6, 1, 2);

    CMeshInstance boxless(CMeshCollector::Create("old.msh"));
    boxless.SetTransform(&world);
    // An empty box must stay empty under a transform. Moving its corners, 1e9 and -1e9, as if they
    // were points would turn it into a huge box that seems valid.
    boxless.Update(0.0f);
    EXPECT_TRUE(boxless.GetBBox().IsEmpty());
}
