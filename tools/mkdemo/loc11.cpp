// Location 11 and its sarcophagus puzzle: the scene from the class's tables, the script record
// (the pattern opens the lid and the lever moves, then the puzzle; the torches burn from the
// start, the gas comes after it), and the puzzle's files: the sarcophagus and arrow meshes, whose
// boxes are what the game picks and blocks with, the two wall sprites and the board seen through
// the puzzle's own camera.
#include "game/locations/cvp3lock11.h"
#include "tools/lib/meshinstancewriter.h"
#include "tools/lib/meshwriter.h"
#include "tools/mkdemo/locationart.h"
#include "tools/mkdemo/pictures.h"

#include <cstring>

namespace mkdemo
{
namespace
{
const int GAME_W = 641, GAME_H = 458;

// A box mesh, one colour per face (the top brightest), with its box in the file.
std::vector<uint8_t> BoxMesh(const std::array<float, 3>& min, const std::array<float, 3>& max, uint32_t color)
{
    vp3tools::MeshDesc d;
    d.flags = 0x01 | 0x02 | 0x04;
    for (int axis = 0; axis < 3; axis++)
        for (int sign = -1; sign <= 1; sign += 2)
        {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const float shade = axis == 1 ? (sign > 0 ? 1.0f : 0.4f) : (axis == 0 ? 0.7f : 0.8f);
            const uint32_t base = uint32_t(d.vertices.size());
            for (int k = 0; k < 4; k++)
            {
                vp3tools::MeshVertex vert;
                vert.position[axis] = sign < 0 ? min[axis] : max[axis];
                vert.position[u] = (k & 1) ? max[u] : min[u];
                vert.position[v] = (k & 2) ? max[v] : min[v];
                vert.normal[axis] = float(sign);
                vert.color = Shade(color, shade);
                d.vertices.push_back(vert);
            }
            d.indices.insert(d.indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
        }
    d.subsets = {{3, 0, uint32_t(d.vertices.size()), 0, uint32_t(d.indices.size() / 3)}};
    d.boxMin = min;
    d.boxMax = max;
    d.bones.clear();
    return vp3tools::WriteMesh(d);
}

void AddBox(DemoSet& set, const std::string& base, const std::array<float, 3>& min,
            const std::array<float, 3>& max, uint32_t color)
{
    set.AddFile(base + ".msh", BoxMesh(min, max, color));
    vp3tools::MeshInstanceDesc inst;
    inst.meshName = base + ".msh";
    vp3tools::MaterialDesc material;
    material.diffuse = color;
    material.flags = 0x10; // depth test, no culling
    inst.materials = {material};
    set.AddFile(base + ".mei", vp3tools::WriteMeshInstance(inst));
}

// The pieces: x +-0.5, y 0 to 0.8, along z two or three cells; the arrow a flat slab.
void AddMeshes(DemoSet& set)
{
    const struct
    {
        const char* name;
        float half;
        uint32_t color;
    } pieces[] = {
        {"loc12_sarcophagus_k", 1.0f, 0xFFE0B030u},   {"loc12_sarcophagus_2_1", 1.0f, 0xFF8A6A4Au},
        {"loc12_sarcophagus_2_2", 1.0f, 0xFF6A7A8Au}, {"loc12_sarcophagus_3_1", 1.5f, 0xFF7A8A6Au},
        {"loc12_sarcophagus_3_2", 1.5f, 0xFF9A5A50u},
    };
    for (const auto& p : pieces)
        AddBox(set, p.name, {-0.5f, 0.0f, -p.half}, {0.5f, 0.8f, p.half}, p.color);
    AddBox(set, "loc12_arrow", {-0.25f, 0.0f, -0.25f}, {0.25f, 0.1f, 0.25f}, 0xFF40FF40u);
}

// A world point of the board in the play area's picture, seen through the puzzle's camera (its
// projection is that of the whole 4:3 target, squeezed into the play area).
bool Project(float x, float y, float z, float& px, float& py)
{
    SceneCamera camera;
    const CVec3 eye = Lock11::CAMERA_EYE, target = Lock11::CAMERA_TARGET;
    camera.eye[0] = eye.x, camera.eye[1] = eye.y, camera.eye[2] = eye.z;
    camera.target[0] = target.x, camera.target[1] = target.y, camera.target[2] = target.z;
    camera.fov = Lock11::CAMERA_FOV;
    const float p[3] = {x, y, z};
    float depth;
    if (!ScreenPoint(camera, p, px, py, depth))
        return false;
    px *= float(GAME_W) / float(SCREEN_WIDTH);
    py *= float(GAME_H) / float(SCREEN_HEIGHT);
    return true;
}

void FillCell(Canvas& c, float x0, float z0, float x1, float z1, uint32_t color)
{
    float p[4][2];
    const float corners[4][2] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    for (int i = 0; i < 4; i++)
        if (!Project(corners[i][0], 0.0f, corners[i][1], p[i][0], p[i][1]))
            return;
    c.FillTriangle(p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1], color);
    c.FillTriangle(p[0][0], p[0][1], p[2][0], p[2][1], p[3][0], p[3][1], color);
}

// The board of 6 x 6 cells and the way out beside the key's row.
Canvas PlayArea(DemoSet& set)
{
    Canvas game(GAME_W, GAME_H);
    game.VerticalGradient(0xFF2A2420u, 0xFF14100Cu);
    for (int i = 0; i < 6; i++)
        for (int k = 0; k < 6; k++)
            FillCell(game, float(i - 3), float(k - 3), float(i - 2), float(k - 2),
                     (i + k) % 2 ? 0xFF6E6254u : 0xFF5A5046u);
    FillCell(game, 3.0f, 0.0f, 6.0f, 1.0f, 0xFF3C6E3Cu);
    float x, y;
    if (Project(4.5f, 0.0f, 0.5f, x, y))
        game.TextCentred(set.Font(LABEL_FONT), int(x), int(y), "exit", 0xFFE0FFE0u);
    return game;
}

// "wall2" covers the way out, where the key slides away; "wall" is the rim at the front.
void AddWallSheet(DemoSet& set)
{
    SheetBuilder sheet;
    Canvas gate(106, 200, 0xFF3A3028u);
    for (int y = 0; y < 200; y += 20)
        gate.FillRect(0, y, 106, 2, 0xFF201810u);
    gate.StrokeRect(0, 0, 106, 200, 2, 0xFF201810u);
    sheet.SetFrame(3, gate);
    Canvas rim(600, 24, WithAlpha(0xFF3A3028u, 170));
    rim.StrokeRect(0, 0, 600, 24, 2, 0xFF201810u);
    sheet.SetFrame(2, rim);
    set.AddSheet("loc12", sheet);
}
} // namespace

MKDEMO_SCENE("loc11")
{
    TableArt art;
    art.overlays = {{"head1", 28, 24},     {"head2", 28, 24},     {"head3", 28, 24},     {"head4", 28, 24},
                    {"sarcofag", 160, 80}, {"kryshka1", 120, 50}, {"kryshka2", 120, 50}, {"light", 24, 24}};
    TableContent(content, CVP3Lock11::DESC, art);
    content.game = PlayArea(set);
    std::vector<std::string> torches, gas;
    for (const LocationEmitterDesc& t : CVP3Lock11::TORCHES)
        torches.push_back(t.file);
    for (const char* g : CVP3Lock11::GAS_EMITTERS)
        gas.push_back(g);
    content.record = "targets = " + LuaList(TableTargets(CVP3Lock11::DESC)) + ", tools = {\"uzor\"}" +
                     ", trophies = {kinshal = \"knife\"}, overlays = {\"uzor\", \"chasha\"}" +
                     ", actors = " + LuaList(TableActors(CVP3Lock11::DESC)) +
                     ", emitters = " + LuaList(torches) +
                     ", use = {{item = \"uzor\", object = \"kryshka1\", effect = function() "
                     "ActorPlayAnimation(\"lever\", \"loc11_lever_action\", false) end}}" +
                     ", final = \"minigame\", minigame = function() for _, e in ipairs(" + LuaList(gas) +
                     ") do ParticleEmmiterStart(e, true, 2) end end";
}

MKDEMO_AREA("loc11")
{
    AddMeshes(set);
    AddWallSheet(set);
}
} // namespace mkdemo
