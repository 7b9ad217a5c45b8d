// Location 03 and its water-hose mini-game: the scene from the class's tables, the script record
// (a fireman gives the picklock, it opens the hydrant, then the mini-game; afterwards the jets
// run and the fires are out), and the mini-game's files: the picture with windows over the three
// fires, the gauge, the hose mesh and the water, fire and smoke emitters.
#include "game/locations/cvp3lock03.h"
#include "tools/lib/meshinstancewriter.h"
#include "tools/lib/meshwriter.h"
#include "tools/mkdemo/emitters.h"
#include "tools/mkdemo/locationart.h"
#include "tools/mkdemo/pictures.h"

#include <cmath>

namespace mkdemo
{
namespace
{
// The picture over the fires: a wall whose windows (the fires' hit rectangles) are open.
Canvas Picture(DemoSet& set)
{
    // The wall starts fully opaque, so the only see-through pixels are those cleared in the fire
    // loop below.
    Canvas c(641, 458, 0xFF6A5A4Au);
    for (int y = 0; y < 458; y += 24)
        c.FillRect(0, y, 641, 2, 0xFF4A3A2Au);
    for (const Lock03::FireDesc& f : Lock03::FIRES)
    {
        const int x0 = int(f.hit.min.x), y0 = int(f.hit.min.y);
        const int x1 = int(f.hit.max.x), y1 = int(f.hit.max.y);
        // Both bounds are inclusive, so a hit rectangle from x 10 to 12 clears three columns.
        // Colour 0 has zero alpha, which makes the hole.
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                c.Set(x, y, 0);
        // The frame starts 4 pixels outside the hole and is 8 pixels larger than it: for x 10 to
        // 12 the hole is 3 wide and the frame 11, from 6 to 16. The 4-pixel border thus surrounds
        // the opening without narrowing it.
        c.StrokeRect(x0 - 4, y0 - 4, x1 - x0 + 9, y1 - y0 + 9, 4, 0xFF302418u);
    }
    c.Text(set.Font(LABEL_FONT), 8, 434, "Hold the button to spray, move the mouse to aim", 0xFFF0E0C0u);
    return c;
}

void AddSheet(DemoSet& set)
{
    SheetBuilder sheet;
    Canvas gauge(38, 238, 0xFF203040u);
    // Dividing by 237, the last row's index, makes the hue run exactly from 200 at the top to 160
    // at the bottom.
    for (int y = 0; y < 238; y++)
        gauge.FillRect(3, y, 32, 1, Hsv(200.0f - 40.0f * float(y) / 237.0f, 0.8f, 0.9f));
    // Drawn after the gradient, whose rows reach the top and bottom edges and would otherwise
    // cover the border there.
    gauge.StrokeRect(0, 0, 38, 238, 2, 0xFFFFFFFFu);
    sheet.SetFrame(2, gauge);
    sheet.SetFrame(4, Picture(set));
    // The sheet's number is one above the scene's, as with "loc02" for loc01 and "loc06" for
    // loc05; renaming it to match the scene would break that pattern.
    set.AddSheet("loc04", sheet);
}

// The hose: a square tube 0.8 long along +z, its mouth at the nozzle.
void AddHose(DemoSet& set)
{
    using namespace vp3tools;
    MeshDesc d;
    d.flags = 0x01 | 0x02 | 0x04;
    const float r = 0.04f, len = 0.8f;
    const float lo[3] = {-r, -r, 0.0f}, hi[3] = {r, r, len};
    // Six faces with four vertices of their own make 24 vertices. Corners are not shared between
    // faces, because the normal, and at the +z end the colour, differs from face to face.
    for (int axis = 0; axis < 3; axis++)
        for (int sign = -1; sign <= 1; sign += 2)
        {
            // The other two axes follow in cyclic order, so u cross v points along +axis: for axis
            // 2, u is 0 and v is 1.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const uint32_t base = uint32_t(d.vertices.size());
            for (int k = 0; k < 4; k++)
            {
                MeshVertex vert;
                vert.position[axis] = sign < 0 ? lo[axis] : hi[axis];
                // The low bit of k picks the side along u and the next bit the side along v, so k
                // = 0 to 3 gives (lo, lo), (hi, lo), (lo, hi), (hi, hi).
                vert.position[u] = (k & 1) ? hi[u] : lo[u];
                vert.position[v] = (k & 2) ? hi[v] : lo[v];
                vert.normal[axis] = float(sign);
                vert.color = axis == 2 && sign > 0 ? 0xFFD0D0D0u : 0xFFB03020u;
                d.vertices.push_back(vert);
            }
            // Two triangles share the diagonal from corner 1 to corner 2. The index order is the
            // same for both signs, so the winding faces +axis even on the three negative faces,
            // where that is inward; the mesh therefore relies on a material without culling.
            d.indices.insert(d.indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
        }
    // One subset covers the whole mesh: 24 vertices and, as the last value counts triangles rather
    // than indices, 36 / 3 = 12.
    d.subsets = {{3, 0, uint32_t(d.vertices.size()), 0, uint32_t(d.indices.size() / 3)}};
    // The box comes from the same corners as the vertices, so a change to r or len carries over to
    // both.
    d.boxMin = {lo[0], lo[1], lo[2]};
    d.boxMax = {hi[0], hi[1], hi[2]};
    d.rootBoneCount = 0;
    set.AddFile("branzboyt.msh", WriteMesh(d));
    MeshInstanceDesc inst;
    // The instance refers to the mesh by file name, so this has to match the name given to AddFile
    // above.
    inst.meshName = "branzboyt.msh";
    MaterialDesc material;
    material.diffuse = 0xFFB03020u;
    // Culling has to stay off, or the faces wound inward would vanish when seen from outside.
    material.flags = 0x10; // depth test, no culling
    inst.materials = {material};
    set.AddFile(CVP3Lock03_MiniGame::HOSE_FILE, WriteMeshInstance(inst));
}
} // namespace

// The record plays out in a chain: finding all targets opens the fireman's give, the stop of its
// dialog finds the picklock, and Demo_Found then activates the hydrant. Using the picklock there
// completes the last step, so Advance runs final and starts the mini-game. No give waits for the
// mini-game, so its finish runs the function built below and then the end dialog.
MKDEMO_SCENE("loc03")
{
    TableArt art;
    art.overlays = {{"shlang", 60, 30},         {"brandsboyt", 66, 26}, {"voda1", 60, 70},
                    {"voda3", 60, 70},          {"voda2", 60, 70},      {"lock", 40, 40},
                    {"karta", 60, 30},          {"karta_high", 62, 32}, {"overlay_dark", 1024, 768},
                    {"overlay_karta", 800, 600}};
    TableContent(content, CVP3Lock03::DESC, art);
    std::vector<std::string> fires, jets;
    for (const LocationEmitterDesc& e : CVP3Lock03::FIRE_EMITTERS)
        fires.push_back(e.file);
    for (const char* e : CVP3Lock03::WATER_EMITTERS)
        jets.push_back(e);
    // Builds the body of a Lua function as a row of calls. The space after each call keeps the
    // closing "end" apart from it.
    std::string after;
    for (const std::string& e : jets)
        after += "ParticleEmmiterStart(" + LuaString(e) + ", true) ";
    // The choice goes by file name: emitters from the list without "fire" in their name are
    // started with the scene but not stopped here.
    for (const std::string& e : fires)
        if (e.find("fire") != std::string::npos)
            after += "ParticleEmmiterStart(" + LuaString(e) + ", false) ";
    // The picklock is in the hidden list because it comes from the fireman, not from a search; the
    // give finds it by name. The give has no trigger, which Holds treats as all targets found.
    content.record = "targets = " + LuaList(TableTargets(CVP3Lock03::DESC)) +
                     ", trophies = {chasi = \"watches\"}, hidden = {\"otmichka\"}"
                     ", overlays = {\"voda1\", \"voda2\", \"voda3\", \"karta_high\", \"overlay_dark\", "
                     "\"overlay_karta\", \"vedro\"}, actors = " +
                     LuaList(TableActors(CVP3Lock03::DESC)) + ", emitters = " + LuaList(fires) +
                     ", give = {{zone = \"fireman\", object = \"otmichka\"}}"
                     ", use = {{item = \"otmichka\", object = \"hydrand\", effect = function() "
                     "ActorPlayAnimation(\"krishka_gidranta\", \"krishka_gidrenta03_action\") end}}"
                     ", final = \"minigame\", minigame = function() " +
                     after + "end";
    // The give names no dialog, so the script falls back to the scene name plus "_give"; this id
    // has to keep that form.
    set.AddDialog({"loc03_give", "fireman", "A picklock? Here, the hydrant is locked.", ""});
}

MKDEMO_AREA("loc03")
{
    AddSheet(set);
    AddHose(set);
    // The name comes from the mini-game's class, so the file follows if that constant changes.
    AddEmitter(set, CVP3Lock03_MiniGame::WATER_FILE);
    AddEmitter(set, "loc03_smoke.emt");
}
} // namespace mkdemo
