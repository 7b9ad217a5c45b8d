// Seeds of the graphics harnesses: OUT/jpgd, OUT/sheetfile, OUT/font, OUT/tga, OUT/dds, OUT/texture,
// OUT/mesh, OUT/meshinstance, OUT/emt and OUT/mea.
#include "seeds_graphics.h"

#include "tools/lib/ddswriter.h"
#include "tools/lib/emtwriter.h"
#include "tools/lib/jpgwriter.h"
#include "tools/lib/meawriter.h"
#include "tools/lib/meshinstancewriter.h"
#include "tools/lib/meshwriter.h"
#include "tools/lib/sheetwriter.h"
#include "tools/lib/symwriter.h"
#include "tools/lib/tgawriter.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Writes prefix and bytes back to back into one binary file, replacing what was there. An empty
// prefix adds nothing, so plain asset files pass {}. The folder must exist already, because
// ofstream creates the file but not its directories.
void Write(const std::filesystem::path& p, const std::vector<uint8_t>& prefix,
           const std::vector<uint8_t>& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(prefix.data()), std::streamsize(prefix.size()));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Fills w * h * components bytes with a sine wave that runs over bytes, not pixels, so the
// channels of one pixel differ too. The values stay between 28 and 228 and fit a byte without
// wrapping. The same arguments give the same picture on every call.
std::vector<uint8_t> Picture(uint32_t w, uint32_t h, int components)
{
    // The cast comes first so that the whole product is computed in size_t.
    std::vector<uint8_t> px(size_t(w) * h * components);
    for (size_t i = 0; i < px.size(); i++)
        px[i] = uint8_t(128 + 100 * std::sin(0.1 * double(i)));
    return px;
}
} // namespace

void WriteGraphicsSeeds(const std::filesystem::path& out)
{
    // Every folder is made before the first Write, which could not open a file in a missing one.
    for (const char* d :
         {"jpgd", "sheetfile", "font", "tga", "dds", "texture", "mesh", "meshinstance", "emt", "mea"})
        std::filesystem::create_directories(out / d);

    // n counts the four combinations: 0 and 1 have one component, 2 and 3 have three, and the odd
    // ones are progressive. The sizes grow with it: 24x9, 25x11, 26x13 and 27x15.
    int n = 0;
    for (int components : {1, 3})
        for (bool progressive : {false, true})
        {
            vp3tools::JpgDesc d;
            d.width = 24 + n;
            d.height = 9 + 2 * n;
            d.components = components;
            d.progressive = progressive;
            d.quality = 60;
            // The first byte picks the stream's piece size.
            const std::vector<uint8_t> jpg = vp3tools::WriteJpg(d, Picture(d.width, d.height, components));
            // The prefix byte is n with bit 2 added for odd n, which gives 0, 5, 2 and 7. The
            // texture folder gets the same picture without this byte.
            Write(out / "jpgd" / ("pic" + std::to_string(n) + ".bin"), {uint8_t(n | (n & 1) << 2)}, jpg);
            Write(out / "texture" / ("pic" + std::to_string(n) + ".jpg"), {}, jpg);
            n++;
        }

    vp3tools::SheetDesc sheet;
    sheet.frames = {{0, 0, 16, 16, "a.tga"}, {16, 0, 16, 16, "b.tga"}, {0, 16, 32, 8, ""}};
    // The sheet has three frames, so 7 and 0xFFFF in "bad" both point past the end, while "walk"
    // stays in range and uses frame 1 twice.
    sheet.animations = {{"idle", {0}, {}}, {"walk", {0, 1, 2, 1}, {}}, {"bad", {7, 0xFFFF}, {}}};
    Write(out / "sheetfile" / "sheet.dat", {}, vp3tools::WriteSheet(sheet));
    sheet.animations.resize(1);
    // Only "idle" is left, with one frame in its list, while the count field claims 100.
    sheet.animations[0].countField = 100;
    Write(out / "sheetfile" / "lying.dat", {}, vp3tools::WriteSheet(sheet));

    vp3tools::SheetDesc font;
    // The glyph frames come out of order and glyph 1 comes twice. For g = 2 the numbers are 20, 0,
    // 10 and 12.
    for (int g : {2, 0, 1, 1})
        font.frames.push_back({uint16_t(g * 10), 0, uint16_t(8 + g), 12, vp3tools::FontFrameName(g)});
    // The text has spaces in front, at the end and doubled in the middle, and one letter outside
    // ASCII.
    std::vector<uint8_t> sym = vp3tools::WriteSymbolTable(std::u16string(u"  Aa b\u00e9  C "));
    // The two prefix bytes give the symbol table's size, low byte first, which marks where the
    // table ends and the sheet begins. A size of 300 would be stored as 0x2C, 0x01.
    Write(out / "font" / "font.bin", {uint8_t(sym.size()), uint8_t(sym.size() >> 8)},
          [&]
          {
              std::vector<uint8_t> both = sym;
              std::vector<uint8_t> dat = vp3tools::WriteSheet(font);
              both.insert(both.end(), dat.begin(), dat.end());
              return both;
          }());

    // t numbers the eight variants: 0 to 3 have 24 bits and 4 to 7 have 32. Within each four, the
    // later two are run-length coded and the odd ones are top-down.
    int t = 0;
    for (uint8_t bits : {24, 32})
        for (bool rle : {false, true})
            for (bool topDown : {false, true})
            {
                vp3tools::TgaDesc d;
                d.width = 7;
                d.height = 5;
                d.bitsPerPixel = bits;
                d.rle = rle;
                d.topDown = topDown;
                std::vector<uint8_t> px = Picture(7, 5, bits / 8);
                // Twelve bytes are four whole pixels at 24 bits and three at 32, so equal pixels
                // stand side by side in both depths.
                for (size_t i = 0; i < 12; i++)
                    px[i] = 9; // a run
                const std::vector<uint8_t> tga = vp3tools::WriteTga(d, px);
                if (bits == 32 && rle)
                    Write(out / "texture" / ("pic" + std::to_string(t) + ".tga"), {}, tga);
                // t advances only here, after the texture copy has used it, so pic6.tga and
                // pic7.tga have the same content in both folders.
                Write(out / "tga" / ("pic" + std::to_string(t++) + ".tga"), {}, tga);
            }

    int k = 0;
    for (vp3tools::DdsFormat f : {vp3tools::DdsFormat::A8R8G8B8, vp3tools::DdsFormat::DXT1,
                                  vp3tools::DdsFormat::DXT3, vp3tools::DdsFormat::DXT5})
    {
        vp3tools::DdsDesc d;
        d.width = 16;
        d.height = 8;
        d.format = f;
        // Four levels are 16x8, 8x4, 4x2 and 2x1, one short of the full chain. The last two are
        // smaller than the 4x4 block of the DXT formats.
        d.mipCount = 4;
        const std::vector<uint8_t> dds = vp3tools::WriteDdsFromPixels(d, Picture(16, 8, 4));
        // k is 1 for DXT1, the one format that also goes to the texture folder. As above, the
        // counter moves on only in the later Write.
        if (k == 1)
            Write(out / "texture" / "tex.dds", {}, dds);
        Write(out / "dds" / ("tex" + std::to_string(k++) + ".dds"), {}, dds);
    }

    // Meshes: an indexed quad of each version, a skinned pair of bones, a mesh without indices.
    vp3tools::MeshDesc quad;
    quad.flags = 0x01 | 0x02 | 0x04 | 0x10;
    for (int i = 0; i < 4; i++)
    {
        vp3tools::MeshVertex v;
        // Bit 0 of i gives x and bit 1 gives y, so vertices 0 to 3 are (0,0), (1,0), (0,1) and
        // (1,1).
        v.position = {float(i & 1), float(i >> 1), 0.0f};
        v.normal = {0.0f, 0.0f, -1.0f};
        v.color = 0xFF00FF00u;
        v.uv[0] = {float(i & 1), float(i >> 1)};
        quad.vertices.push_back(v);
    }
    // Two triangles share the edge between vertices 1 and 2 and wind the same way.
    quad.indices = {0, 1, 2, 2, 1, 3};
    quad.subsets = {{3, 0, 4, 0, 2}, {4, 0, 4, 0, 4}};
    quad.boxMax = {1.0f, 1.0f, 0.0f};
    for (uint16_t version : {0, 1, 2})
    {
        // Only the version changes between the three files. It stays at 2 after the loop, so the
        // copies skin and strip inherit it.
        quad.version = version;
        Write(out / "mesh" / ("quad" + std::to_string(version) + ".msh"), {}, vp3tools::WriteMesh(quad));
    }
    vp3tools::MeshDesc skin = quad;
    skin.flags = 0x01 | 0x02 | 0x08 | 0x20;
    skin.indexSize = 4;
    for (size_t i = 0; i < skin.vertices.size(); i++)
    {
        // There are three weights for four bone indices. They add up to 0.75, which leaves 0.25
        // for the fourth.
        skin.vertices[i].weights = {0.5f, 0.25f, 0.0f};
        // Each index is 0 or 1 and so names one of the two bones set below.
        skin.vertices[i].bones = {1, 0, uint8_t(i & 1), 0};
    }
    // The second rotation, (0, 0.6, 0, 0.8), has length 1, since 0.36 + 0.64 = 1.
    skin.bones = {{{0, 0, 0, 1}, {1, 0, 0}, "root", 0, 0}, {{0, 0.6f, 0, 0.8f}, {0, 2, 0}, "Head", 0, 0}};
    Write(out / "mesh" / "skin.msh", {}, vp3tools::WriteMesh(skin));
    vp3tools::MeshDesc strip = quad;
    // The copied subsets were made for the six indices, so they are replaced once the indices are
    // gone. The vertices and the box stay as in quad.
    strip.indices.clear();
    strip.subsets = {{4, 0, 0, 0, 2}, {0, 1, 0, 0, 3}};
    Write(out / "mesh" / "strip.msh", {}, vp3tools::WriteMesh(strip));

    // Mesh instances of the harness's two-subset "quad.msh", in both forms.
    vp3tools::MaterialDesc mat;
    mat.diffuse = 0x00FF8040u;
    mat.flags = 0x38;
    mat.diffuseMap = "wall.tga";
    mat.scrollU = 0.5f;
    vp3tools::MeshInstanceDesc bin;
    bin.meshName = "quad.msh";
    // One material for each of the mesh's two subsets, the first filled in and the second left at
    // its defaults.
    bin.materials = {mat, vp3tools::MaterialDesc{}};
    Write(out / "meshinstance" / "two.mei", {}, vp3tools::WriteMeshInstance(bin));
    // Now there is one material more than the mesh has subsets.
    bin.materials.push_back(mat);
    Write(out / "meshinstance" / "three.mei", {}, vp3tools::WriteMeshInstance(bin));
    vp3tools::MeshInstanceXml xml;
    xml.meshName = "quad.msh";
    xml.materials = {vp3tools::MaterialXmlFrom(mat), vp3tools::MaterialXmlFrom(vp3tools::MaterialDesc{})};
    // This gives the default material two maps, with the diffuse one listed second.
    xml.materials[1].maps = {{"normal", "n.tga"}, {"diffuse", "b.tga"}};
    const std::string text = vp3tools::WriteMeshInstanceXml(xml);
    Write(out / "meshinstance" / "two.xml", {}, std::vector<uint8_t>(text.begin(), text.end()));

    vp3tools::EmtDesc emt;
    emt.framesHolder = "sparks.tga";
    emt.frame = 2;
    emt.width = emt.height = emt.depth = 1.0f;
    emt.flags = 0x3FF & ~0x040u; // no pre-run: 256 updates per input would slow every run
    emt.maxlifetime = 1.0f;
    emt.maxspeed = 5.0f;
    emt.startspeedto = 2.0f;
    emt.startradiusto = 0.5f;
    emt.startdirangle = 0.3f;
    emt.maxparticles = 16;
    // This description goes out in both binary and XML form before the fields below change it for
    // the burst file.
    emt.controllers = vp3tools::EmtEveryController();
    Write(out / "emt" / "all.emt", {}, vp3tools::WriteEmtBinary(emt));
    const std::string emtXml = vp3tools::WriteEmtXml(emt);
    Write(out / "emt" / "all.xml", {}, std::vector<uint8_t>(emtXml.begin(), emtXml.end()));
    emt.flags = 0x41;
    emt.maxparticles = 4; // a short pre-run
    // Keeps the first two controllers of the full list.
    emt.controllers.resize(2);
    Write(out / "emt" / "burst.emt", {}, vp3tools::WriteEmtBinary(emt));

    vp3tools::MeaDesc mea;
    mea.fps = 10.0f;
    mea.sampleCount = 4;
    // One root position for each of the four samples, moving one unit along x per sample. Keep
    // these loops and the resize below in step with sampleCount.
    for (int k = 0; k < 4; k++)
        mea.rootPositions.push_back({float(k), 0.0f, 0.0f});
    for (const char* name : {"root", "spine"})
    {
        vp3tools::MeaBone bone;
        bone.name = name;
        bone.samples.resize(4);
        for (int k = 0; k < 4; k++)
            bone.samples[size_t(k)].position[0] = float(k);
        mea.bones.push_back(bone);
    }
    // The first numbers run 1, 3, 2, so the events are not in ascending order, and one has a
    // negative second number.
    mea.events = {{1, 5}, {3, -1}, {2, 7}};
    Write(out / "mea" / "walk.mea", {}, vp3tools::WriteMea(mea));
}
