// The mesh, mesh-instance and material writers: every field at its documented offset.
#include "bytes.h"
#include "tools/lib/meshinstancewriter.h"
#include "tools/lib/meshwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Copies the bit pattern of the stored 32-bit word into a float, because a plain conversion would
// turn the bits into a number of the same integer value.
float F32At(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v = U32At(b, at);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}
} // namespace

TEST(MeshWriter, HeaderVerticesIndicesSubsetsBoxAndBones)
{
    vp3tools::MeshDesc d;
    d.flags = 0x01 | 0x04 | 0x08 | 0x20; // 12 + 4 + 16 + 16 = 48 bytes a vertex
    vp3tools::MeshVertex v;
    v.position = {1, 2, 3};
    v.color = 0xAABBCCDDu;
    v.weights = {0.5f, 0.25f, 0.125f};
    v.bones = {4, 3, 2, 1};
    // Only the second texture pair is set. It lies at 12 + 4 + 16 + 8 = 40 within the vertex,
    // which shows that the first pair takes its place even when left alone.
    v.uv[1] = {7, 8};
    d.vertices = {v, v};
    d.indices = {1, 0, 1};
    d.subsets = {{3, 0, 2, 0, 1}};
    d.boxMin = {-1, -2, -3};
    d.boxMax = {4, 5, 6};
    d.rootBoneCount = 1;
    d.bones = {{{0, 0, 0, 1}, {9, 8, 7}, "root", 5, 0}};
    std::vector<uint8_t> f = vp3tools::WriteMesh(d);
    EXPECT_EQ(vp3tools::MeshVertexStride(d.flags), 48u);
    // In order: header, two vertices, three 16-bit indices, one subset, the box of six floats, one
    // byte ahead of the bones, and one bone of 72 bytes.
    ASSERT_EQ(f.size(), 21u + 2 * 48 + 3 * 2 + 20 + 24 + 1 + 72);
    // Stored low byte first, so the file opens with a zero byte and then the letters of the tag,
    // as the next two checks show.
    EXPECT_EQ(U32At(f, 0), 0x68736D00u);
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(f[1], 'm');
    EXPECT_EQ(U16At(f, 4), 2u);
    EXPECT_EQ(U32At(f, 6), d.flags);
    EXPECT_EQ(U32At(f, 10), 2u);
    EXPECT_EQ(U8At(f, 14), 2u);
    EXPECT_EQ(U32At(f, 15), 3u);
    EXPECT_EQ(U8At(f, 19), 1u);
    EXPECT_EQ(U8At(f, 20), 1u);
    EXPECT_EQ(F32At(f, 21 + 8), 3.0f);
    EXPECT_EQ(U32At(f, 21 + 12), 0xAABBCCDDu);
    EXPECT_EQ(F32At(f, 21 + 16 + 8), 0.125f);
    // Bone 4 is the first array element and so the lowest byte of the word; the last element, 1,
    // is the highest.
    EXPECT_EQ(U32At(f, 21 + 28), 0x01020304u);
    EXPECT_EQ(F32At(f, 21 + 40), 7.0f);
    // Each block's start is derived from the end of the one before it, so a change to one block's
    // size moves every later offset.
    const size_t idx = 21 + 96, sub = idx + 6, box = sub + 20, bones = box + 24;
    EXPECT_EQ(U16At(f, idx), 1u);
    EXPECT_EQ(U32At(f, sub), 3u);
    EXPECT_EQ(U32At(f, sub + 16), 1u);
    EXPECT_EQ(F32At(f, box), -1.0f);
    EXPECT_EQ(F32At(f, box + 20), 6.0f);
    EXPECT_EQ(U8At(f, bones), 1u);
    EXPECT_EQ(F32At(f, bones + 1 + 12), 1.0f);
    EXPECT_EQ(F32At(f, bones + 1 + 16), 9.0f);
    // Within a bone the rotation takes bytes 0 to 15 and the position starts at 16. The name
    // starts at 32, four bytes after the position's three floats end.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[bones + 1 + 32])), "root");
    EXPECT_EQ(U32At(f, bones + 1 + 64), 5u);
    EXPECT_EQ(U32At(f, bones + 1 + 68), 0u);

    // The same mesh as version 1, without indices or bones. The expected size stops after the
    // subset: neither the box nor the byte ahead of the bones is written, although boxMin and
    // boxMax are still set.
    d.version = 1;
    d.indices.clear();
    d.bones.clear();
    f = vp3tools::WriteMesh(d);
    EXPECT_EQ(f.size(), 21u + 2 * 48 + 20);
    EXPECT_EQ(U8At(f, 14), 0u);
}

TEST(MeshInstanceWriter, BinaryFormWithUnpaddedMaterialRecords)
{
    vp3tools::MaterialDesc m;
    m.diffuse = 0x11223344u;
    m.specular = 0x55667788u;
    m.specularPower = 2.0f;
    m.opacity = 0x99;
    m.flags = 0x38;
    m.diffuseMap = "wall.tga";
    m.scrollU = 0.5f;
    m.scrollV = -1.0f;
    vp3tools::MeshInstanceDesc d;
    d.meshName = "body.msh";
    d.materials = {m, m};
    std::vector<uint8_t> f = vp3tools::WriteMeshInstance(d);
    // 74 is the tag, a 16-bit version, a 64-byte mesh name and a 32-bit material count.
    ASSERT_EQ(f.size(), 74u + 2 * 229);
    EXPECT_EQ(U32At(f, 0), 0x69736D00u);
    EXPECT_EQ(U16At(f, 4), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[6])), "body.msh");
    EXPECT_EQ(U32At(f, 70), 2u);
    // Reads the second record, so that a wrong record length would show in every check below.
    const size_t r = 74 + 229;
    EXPECT_EQ(U32At(f, r + 0), 0u);
    EXPECT_EQ(U32At(f, r + 4), 0x11223344u);
    // The diffuse colour is expected at both 4 and 8, though the descriptor was given it once. The
    // XML form below repeats it as the ambient colour.
    EXPECT_EQ(U32At(f, r + 8), 0x11223344u);
    EXPECT_EQ(U32At(f, r + 12), 0x55667788u);
    EXPECT_EQ(F32At(f, r + 16), 2.0f);
    EXPECT_EQ(U32At(f, r + 20), 0u);
    EXPECT_EQ(U8At(f, r + 24), 0x99u);
    // The flags follow the single opacity byte directly, at the odd offset 25. Padding them to 28
    // would shift the names and scroll speeds after them.
    EXPECT_EQ(U32At(f, r + 25), 0x38u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[r + 29])), "wall.tga");
    EXPECT_EQ(U8At(f, r + 93), 0u);
    // Three 64-byte names starting at 29 end at 221, where the two scroll speeds begin.
    EXPECT_EQ(F32At(f, r + 221), 0.5f);
    EXPECT_EQ(F32At(f, r + 225), -1.0f);
}

TEST(MeshInstanceWriter, XmlFormInTheEngineWritersOrder)
{
    vp3tools::MaterialDesc m;
    // This is 0xFF0000; the XML form writes colours and flags in decimal, so the flags value 0x20
    // comes out as 32.
    m.diffuse = 16711680;
    m.flags = 0x20;
    m.scrollU = 0.5f;
    // The ampersand has to be escaped in the attribute, or the result would not be well-formed
    // XML.
    m.diffuseMap = "a&b.tga";
    vp3tools::MeshInstanceXml d;
    d.meshName = "body.msh";
    d.materials = {vp3tools::MaterialXmlFrom(m)};
    const std::string x = vp3tools::WriteMeshInstanceXml(d);
    EXPECT_NE(x.find("<mesh_instance mesh_filename=\"body.msh\">"), std::string::npos);
    EXPECT_NE(x.find("<material type=\"guro\" ambient_color=\"16711680\" diffuse_color=\"16711680\" "
                     "specular_color=\"0\" specular_power=\"0\" opacity=\"255\" flags=\"32\" "
                     "scroll_uv_speed=\"0.500000, 0.000000\"><map type=\"diffuse\" filename=\"a&amp;b.tga\"/>"
                     "</material>"),
              std::string::npos)
        << x;
}
