// Materials: the binary record and the XML element, their writers, the texture references they
// hold, and the Direct3D material they fill.

#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/cnewfile.h"
#include "engine/graphics/cmaterial.h"
#include "engine/graphics/xmlattr.h"
#include "mesh_fixture.h"

#include <pugixml.hpp>

#include <fstream>
#include <iterator>

using vp3tools::MaterialDesc;
using vp3tools::MaterialXml;

namespace
{
// The material of one XML element, parsed from text.
CMaterial* FromXml(const std::string& element)
{
    // The document is local and goes when the function returns, so the material may keep nothing
    // that points into its nodes.
    pugi::xml_document doc;
    if (!doc.load_string(element.c_str()))
        return nullptr;
    // Null comes back both for text that does not parse and for an element that Load_Xml refuses.
    // A material that is returned belongs to the caller, and the tests delete it.
    return CMaterial::Load_Xml(doc.child("material"));
}

// Attributes come out as (name, value) pairs and maps as (map type, file name) pairs. Both are
// lists, not dictionaries, so a test can repeat a map type and rely on the order, as the diffuse
// map test does.
std::string Element(const std::vector<std::pair<std::string, std::string>>& attributes,
                    const std::vector<std::pair<std::string, std::string>>& maps = {})
{
    MaterialXml m;
    m.attributes = attributes;
    m.maps = maps;
    return vp3tools::WriteMaterialXml(m);
}
} // namespace

// The number is read as a signed decimal and then clamped: leading blanks and a plus sign are
// accepted, reading stops at the first character that is no digit, negatives become 0 and anything
// above 2147483647 stays at that value. So "12abc" gives 12, and "0x10" gives 0 because reading
// stops at the x.
TEST(XmlAttrTest, UnsignedReadingOfTheDataFiles)
{
    struct Case
    {
        const char* text;
        uint32_t value;
    } cases[] = {{"289", 289},
                 {"  42", 42},
                 {"+7", 7},
                 {"-5", 0},
                 {"2147483647", 2147483647u},
                 {"2147483648", 2147483647u},
                 {"4294967295", 2147483647u},
                 {"99999999999999999999", 2147483647u},
                 {"12abc", 12},
                 {"abc", 0},
                 {"", 0},
                 {"0x10", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(XmlParseUint(c.text), c.value) << c.text;
    // A null string and a missing attribute both read as 0, so a caller cannot tell "absent" from
    // "zero".
    EXPECT_EQ(XmlParseUint(nullptr), 0u);
    EXPECT_EQ(XmlAttrAsUint(pugi::xml_attribute()), 0u);
}

// The record is packed: the opacity byte sits at offset 24 and the 32-bit flags start at 25, where
// a padded struct would put them at 28. Reading the file straight into an ordinary struct would
// therefore shift the fields after the opacity.
TEST_F(MeshTest, BinaryRecordIsReadAtItsUnpaddedOffsets)
{
    MaterialDesc d;
    d.diffuse = 0x80112233u;
    d.specular = 0x00445566u;
    d.specularPower = 12.5f;
    d.opacity = 77;
    d.flags = 0x12345678u;
    d.diffuseMap = "wall.tga";
    d.scrollU = 0.5f;
    d.scrollV = -0.25f;
    std::vector<uint8_t> bytes = vp3tools::WriteMaterialRecord(d);
    ASSERT_EQ(bytes.size(), 229u);
    // 0x78 is the lowest byte of 0x12345678, which a little-endian file stores first.
    EXPECT_EQ(bytes[25], 0x78u); // the flags follow the opacity byte directly
    WriteFile("m.bin", bytes);
    WriteTexture("wall.tga");
    ASSERT_TRUE(Init());
    CFile* f = CFileSystem::FindFile("m.bin");
    ASSERT_TRUE(f->Open());
    CMaterial* m = CMaterial::Load_Bin(f);
    // The reader must stop exactly at the end of the record, or a second record stored behind it
    // would be read from the wrong offset.
    EXPECT_EQ(f->GetPosition(), 229u);
    f->Close();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetDiffuseColor().value, 0x80112233u);
    EXPECT_EQ(m->GetSpecularColor().value, 0x00445566u);
    EXPECT_EQ(m->GetSpecularPower(), 12.5f);
    EXPECT_EQ(m->GetOpacity(), 77u);
    EXPECT_EQ(m->GetFlags(), 0x12345678u);
    ASSERT_NE(m->GetDiffuseMap(), nullptr);
    EXPECT_STREQ(m->GetDiffuseMap()->GetName(), "wall.tga");
    EXPECT_EQ(m->GetScrollSpeed().x, 0.5f);
    EXPECT_EQ(m->GetScrollSpeed().y, -0.25f);
    delete m;
}

TEST_F(MeshTest, ShortBinaryRecordYieldsNoMaterial)
{
    std::vector<uint8_t> bytes = vp3tools::WriteMaterialRecord(MaterialDesc{});
    // One byte less than the 229 of a full record, so the shortfall shows only at the very end.
    bytes.resize(228);
    WriteFile("short.bin", bytes);
    ASSERT_TRUE(Init());
    CFile* f = CFileSystem::FindFile("short.bin");
    ASSERT_TRUE(f->Open());
    LogCapture log;
    EXPECT_EQ(CMaterial::Load_Bin(f), nullptr);
    f->Close();
    EXPECT_EQ(log.Count("CMaterial::Load_Bin: file 'short.bin' ends inside a material record"), 1);
}

// The name "wall.tga" and 56 more characters fill the 64-byte field exactly, which leaves XYZ
// outside it and no room for a terminator. The reader has to end the string itself instead of
// running on into the scroll values.
TEST_F(MeshTest, UnterminatedMapNameEndsInsideItsField)
{
    MaterialDesc d;
    // 64 bytes without a terminator; the texture's base name is what comes before the first '.'.
    d.diffuseMap = "wall.tga" + std::string(56, 'x') + "XYZ";
    WriteFile("m.bin", vp3tools::WriteMaterialRecord(d));
    WriteTexture("wall.tga");
    ASSERT_TRUE(Init());
    CFile* f = CFileSystem::FindFile("m.bin");
    ASSERT_TRUE(f->Open());
    CMaterial* m = CMaterial::Load_Bin(f);
    f->Close();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->GetDiffuseMap(), nullptr);
    EXPECT_STREQ(m->GetDiffuseMap()->GetName(), "wall.tga");
    delete m;
}

// The XML form narrows values that the binary form keeps. 4294901760 is 0xFFFF0000 and is clamped
// to 0x7FFFFFFF, -3 becomes 0, and opacity 300 is cut to a byte, 44.
TEST_F(MeshTest, XmlAttributesConvertAsTheDataFilesExpect)
{
    CMaterial* m = FromXml(Element({{"type", "guro"},
                                    {"diffuse_color", "4294901760"},
                                    {"specular_color", "-3"},
                                    {"specular_power", "2.5"},
                                    {"opacity", "300"},
                                    {"flags", "289"}}));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetDiffuseColor().value, 0x7FFFFFFFu);
    EXPECT_EQ(m->GetSpecularColor().value, 0u);
    EXPECT_EQ(m->GetSpecularPower(), 2.5f);
    EXPECT_EQ(m->GetOpacity(), 300u & 0xFF);
    // 289 is 0x121 and the expected 33 is 0x21: bit 8 does not survive the XML reading, although
    // the binary record keeps its 32 bits of flags.
    EXPECT_EQ(m->GetFlags(), 33u);
    EXPECT_EQ(m->GetDiffuseMap(), nullptr);
    delete m;

    // Attributes left out read as zero, not as some visible default, so a material without an
    // opacity attribute has opacity 0.
    m = FromXml(Element({{"type", "guro"}}));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetOpacity(), 0u);
    EXPECT_EQ(m->GetSpecularPower(), 0.0f);
    delete m;

    // The type is required and compared with case, so "Guro" is refused just like an element with
    // no type.
    EXPECT_EQ(FromXml(Element({{"type", "Guro"}})), nullptr);
    EXPECT_EQ(FromXml(Element({{"flags", "1"}})), nullptr);
}

// The second number starts behind the first comma and ends before the next one. With no comma it
// is 0, and a part that does not begin with a number counts as 0 without spoiling the other: "x,
// 1e1" gives 0 and 10.
TEST_F(MeshTest, ScrollSpeedTakesTheNumberAfterTheFirstComma)
{
    struct Case
    {
        const char* text; // null: no attribute
        float u, v;
    } cases[] = {{"0.5, -0.25", 0.5f, -0.25f}, {"0.5", 0.5f, 0.0f}, {nullptr, 0.0f, 0.0f},
                 {"1,2,3", 1.0f, 2.0f},        {",4", 0.0f, 4.0f},  {"x, 1e1", 0.0f, 10.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        std::vector<std::pair<std::string, std::string>> attrs = {{"type", "guro"}};
        // The null row leaves the attribute out altogether, which is a different path from an
        // empty string.
        if (c.text)
            attrs.push_back({"scroll_uv_speed", c.text});
        CMaterial* m = FromXml(Element(attrs));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetScrollSpeed().x, c.u);
        EXPECT_EQ(m->GetScrollSpeed().y, c.v);
        delete m;
    }
}

TEST_F(MeshTest, LaterDiffuseMapReplacesTheEarlierOne)
{
    WriteTexture("a.tga");
    WriteTexture("b.tga");
    WriteTexture("n.tga");
    ASSERT_TRUE(Init());
    // The maps are handled in file order: a.tga is taken first and must be released when b.tga
    // replaces it, while the normal map is passed over.
    CMaterial* m = FromXml(
        Element({{"type", "guro"}}, {{"diffuse", "a.tga"}, {"normal", "n.tga"}, {"diffuse", "b.tga"}}));
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->GetDiffuseMap(), nullptr);
    EXPECT_STREQ(m->GetDiffuseMap()->GetName(), "b.tga");
    EXPECT_EQ(CTexturesManager::GetTextureCount(), 1u); // a.tga given back, n.tga never taken
    delete m;

    // A texture that cannot be loaded costs the material its map but not its existence. The log
    // names gone.dds although the element asked for gone.tga.
    LogCapture log;
    m = FromXml(Element({{"type", "guro"}}, {{"diffuse", "gone.tga"}}));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetDiffuseMap(), nullptr);
    EXPECT_EQ(log.Count("CTexturesManager::LoadTexture: failed to load file: 'gone.dds'"), 1);
    delete m;
}

// Follows the reference count of one texture: two loaded materials make 2, a clone makes 3,
// deleting the original and the clone leaves 1, and the last delete empties the manager. A clone
// that copied the pointer without taking a reference would free the texture under b.
TEST_F(MeshTest, MaterialsOfOneMapShareItsTexture)
{
    WriteTexture("wall.tga");
    ASSERT_TRUE(Init());
    const std::string e = Element({{"type", "guro"}}, {{"diffuse", "wall.tga"}});
    CMaterial* a = FromXml(e);
    CMaterial* b = FromXml(e);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->GetDiffuseMap(), b->GetDiffuseMap());
    CTexture* t = a->GetDiffuseMap();
    EXPECT_EQ(CTexturesManager::GetReferenceCount(t), 2u);
    CMaterial* c = a->Clone();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetDiffuseMap(), t);
    EXPECT_EQ(CTexturesManager::GetReferenceCount(t), 3u);
    delete a;
    delete c;
    EXPECT_EQ(CTexturesManager::GetReferenceCount(t), 1u);
    // The texture must still be usable after two of its three holders are gone.
    EXPECT_EQ(b->GetDiffuseMap()->GetWidth(), 4u);
    delete b;
    EXPECT_EQ(CTexturesManager::GetTextureCount(), 0u);
}

// Each field gets a value of its own, so a field that Clone forgets or swaps with another shows
// up. Without a map the clone has none either, and no reference is taken.
TEST_F(MeshTest, CloneCopiesEveryValue)
{
    CMaterial m;
    m.SetFlags(0x3C);
    m.SetOpacity(9);
    m.SetDiffuseColor(0x01020304u);
    m.SetSpecularColor(0x05060708u);
    m.SetSpecularPower(3.0f);
    m.SetScrollSpeed(CVec2(0.1f, 0.2f));
    CMaterial* c = m.Clone();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetFlags(), 0x3Cu);
    EXPECT_EQ(c->GetOpacity(), 9u);
    EXPECT_EQ(c->GetDiffuseColor().value, 0x01020304u);
    EXPECT_EQ(c->GetSpecularColor().value, 0x05060708u);
    EXPECT_EQ(c->GetSpecularPower(), 3.0f);
    EXPECT_EQ(c->GetScrollSpeed().y, 0.2f);
    EXPECT_EQ(c->GetDiffuseMap(), nullptr);
    delete c;
}

// One material is described twice, once for the kit and once through the engine's setters, and
// both writers must give the same bytes. Any change to the record layout therefore has to be made
// on both sides.
TEST_F(MeshTest, WritersOfEngineAndKitAgree)
{
    WriteTexture("wall.tga");
    ASSERT_TRUE(Init());
    MaterialDesc d;
    d.diffuse = 0xFF102030u;
    d.specular = 0x00405060u;
    d.specularPower = 4.0f;
    d.opacity = 200;
    d.flags = 0x3C;
    d.diffuseMap = "wall.tga";
    d.scrollU = 0.5f;
    d.scrollV = -0.25f;
    CMaterial m;
    m.SetDiffuseColor(d.diffuse);
    m.SetSpecularColor(d.specular);
    m.SetSpecularPower(d.specularPower);
    m.SetOpacity(d.opacity);
    m.SetFlags(d.flags);
    m.SetDiffuseMap("wall.tga");
    m.SetScrollSpeed(CVec2(d.scrollU, d.scrollV));

    const std::string path = (m_Base / "saved.bin").string();
    {
        // The inner scope ends the writer's life, and Close comes before the file is opened again,
        // so the comparison sees the complete record.
        CNewFile out;
        ASSERT_TRUE(out.Create(path.c_str()));
        ASSERT_TRUE(m.Save_Bin(&out));
        out.Close();
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, vp3tools::WriteMaterialRecord(d));

    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("material");
    m.Save_Xml(node);
    EXPECT_STREQ(node.attribute("scroll_uv_speed").value(), "0.500000, -0.250000");
    // The ambient colour is written with the diffuse value. pugixml's as_uint returns all 32 bits
    // here, so the top bit is lost on reading back through Load_Xml, not on writing.
    EXPECT_EQ(node.attribute("ambient_color").as_uint(), 0xFF102030u);
    EXPECT_STREQ(node.child("map").attribute("type").value(), "diffuse");
    EXPECT_STREQ(node.child("map").attribute("filename").value(), "wall.tga");
    CMaterial* back = CMaterial::Load_Xml(node);
    ASSERT_NE(back, nullptr);
    // Colours with the top bit set are read back through the old unsigned conversion.
    EXPECT_EQ(back->GetDiffuseColor().value, 0x7FFFFFFFu);
    // 0x00405060 lies below 0x80000000, so unlike the diffuse colour it comes through the signed
    // reading unchanged.
    EXPECT_EQ(back->GetSpecularColor().value, 0x00405060u);
    EXPECT_EQ(back->GetSpecularPower(), 4.0f);
    EXPECT_EQ(back->GetOpacity(), 200u);
    EXPECT_EQ(back->GetFlags(), 0x3Cu);
    // Reading back finds the texture that m already holds, so the pointers are equal, not just the
    // names.
    EXPECT_EQ(back->GetDiffuseMap(), m.GetDiffuseMap());
    EXPECT_EQ(back->GetScrollSpeed().y, -0.25f);
    delete back;
}

// Opacity 51 gives 51 / 255 = 0.2 as the alpha of diffuse, ambient and specular. The colours' own
// alpha bytes, 0x00 and 0xFF, are chosen so that using either by mistake would give 0 or 1.
// Ambient takes its red from the diffuse colour.
TEST_F(MeshTest, DirectMaterialAlphaIsTheOpacity)
{
    CMaterial m;
    m.SetDiffuseColor(0x00336699u);
    m.SetSpecularColor(0xFF99CCFFu);
    m.SetSpecularPower(7.0f);
    m.SetOpacity(51);
    // The structure starts uninitialised, so the zero emissive values below have to be written by
    // FillD3DMaterial itself.
    D3DMATERIAL8 d;
    m.FillD3DMaterial(d);
    EXPECT_FLOAT_EQ(d.Diffuse.r, 0.2f);
    EXPECT_FLOAT_EQ(d.Diffuse.g, 0.4f);
    EXPECT_FLOAT_EQ(d.Diffuse.b, 0.6f);
    EXPECT_FLOAT_EQ(d.Diffuse.a, 0.2f);
    EXPECT_FLOAT_EQ(d.Ambient.r, 0.2f);
    EXPECT_FLOAT_EQ(d.Ambient.a, 0.2f);
    EXPECT_FLOAT_EQ(d.Specular.r, 0.6f);
    EXPECT_FLOAT_EQ(d.Specular.b, 1.0f);
    EXPECT_FLOAT_EQ(d.Specular.a, 0.2f);
    EXPECT_EQ(d.Emissive.r, 0.0f);
    EXPECT_EQ(d.Emissive.a, 0.0f);
    EXPECT_EQ(d.Power, 7.0f);
}
