// Every scene's own files, so that each of the 24 can be entered and left: its script (one call of
// the scene kit), scene window, background, sheet, item table and item sheet, the windows of the
// mini-game it hosts and the emitters it loads; the comics pages' sheets and the page window.
//
// Without content from its area (MKDEMO_SCENE, scenecontent.h) a location's record is the minimal
// one: with nothing to find, it plays its end dialog at start and the dialog's stop starts the
// next scene.
#include "tools/lib/actorfigure.h"
#include "tools/mkdemo/emitters.h"
#include "tools/mkdemo/gameui.h"
#include "tools/mkdemo/locationart.h"
#include "tools/mkdemo/pictures.h"
#include "tools/mkdemo/scenecontent.h"
#include "tools/mkdemo/scenekit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mkdemo
{
// Quotes the text as a Lua literal: a quote or backslash gets a backslash before it, so a"b
// becomes "a\"b". Other bytes, apart from the newline, pass through unchanged.
std::string LuaString(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        // A raw line break inside a quoted Lua string is a syntax error, so it is written as the
        // two characters \n.
        if (c == '\n')
        {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// Gives a Lua table constructor with the names in their order, such as {"a", "b"}. An empty list
// gives {}.
std::string LuaList(const std::vector<std::string>& names)
{
    std::string out = "{";
    for (size_t i = 0; i < names.size(); i++)
        out += (i ? ", " : "") + LuaString(names[i]);
    return out + "}";
}

std::map<std::string, SceneContentFn>& SceneContents()
{
    // The registrations of MKDEMO_SCENE run while static objects are being initialised, in an
    // order between source files that is not fixed. A local static is built on the first call, so
    // the map exists whichever registration comes first.
    static std::map<std::string, SceneContentFn> contents;
    return contents;
}

SheetBuilder LocationSheet(DemoSet& set, const SceneContent& content, uint16_t minFrames)
{
    SheetBuilder sheet;
    // A location with neither hidden objects nor overlays gets numbered tiles, "#0", "#1" and so
    // on, so that its frames can be told apart on the screen.
    bool minimal = content.hidden.empty() && content.overlays.empty();
    // The fillers go in first and the real pictures replace them. With minFrames 20, 12 hidden
    // objects and one overlay at frame 15, frames 12 to 14 and 16 to 19 stay 1 x 1.
    for (uint16_t i = 0; i < minFrames; i++)
        sheet.SetFrame(i, minimal ? LabelledObject(set, "#" + std::to_string(i), 48, 32) : Canvas(1, 1));
    for (size_t i = 0; i < content.hidden.size(); i++)
    {
        const HiddenArt& h = content.hidden[i];
        sheet.SetFrame(uint16_t(i), LabelledObject(set, h.name, h.w, h.h));
    }
    // Overlays are set last, so one whose frame number is below the count of hidden objects would
    // replace that object's picture. Their numbers must start after the hidden rows.
    for (const OverlayArt& o : content.overlays)
        sheet.SetFrame(o.frame, LabelledObject(set, o.name, o.w, o.h));
    return sheet;
}

std::vector<std::string> ItemRows(const SceneContent& content)
{
    // An explicit list is returned as it is, with its order and any duplicates.
    if (!content.items.empty())
        return content.items;
    std::vector<std::string> rows;
    for (const HiddenArt& h : content.hidden)
    {
        std::string item = h.item.empty() ? h.name : h.item;
        // The first use of an item fixes its row. Three objects with the items key, coin, key give
        // the two rows key, coin.
        if (std::find(rows.begin(), rows.end(), item) == rows.end())
            rows.push_back(item);
    }
    return rows;
}

namespace
{
// Pixels that FigureFeet keeps free between a figure and the frame's top or the inventory strip.
const float FRAME_MARGIN = 4.0f;

// The camera's axes as the engine's look-at builds them (up (0, 1, 0)): forward, right, up, and
// the projection's scales with the 1024 x 768 aspect.
struct CameraAxes
{
    // The three axes have unit length and stand at right angles to each other, unless the camera
    // looks straight up or down: then r and u are zero and no pixel can be told from another.
    // ViewRay and ScreenPoint both rely on this.
    float f[3], r[3], u[3];
    float xs, ys;

    explicit CameraAxes(const SceneCamera& c)
        : f{c.target[0] - c.eye[0], c.target[1] - c.eye[1], c.target[2] - c.eye[2]}, r{}, u{}
    {
        Normalize(f);
        // This is the cross product of (0, 1, 0) and f. The default camera looks towards negative
        // z, so its r is (-1, 0, 0) and a larger world x shows further left.
        r[0] = f[2], r[1] = 0.0f, r[2] = -f[0];
        Normalize(r);
        // The cross product of f and r needs no normalising, as both have length 1 and are
        // perpendicular.
        u[0] = f[1] * r[2] - f[2] * r[1], u[1] = f[2] * r[0] - f[0] * r[2], u[2] = f[0] * r[1] - f[1] * r[0];
        // The field of view is the vertical one, so ys comes straight from it and xs is narrowed
        // by 768 / 1024. The default 0.6024178 gives ys of about 3.219 and xs of about 2.414.
        ys = 1.0f / std::tan(c.fov * 0.5f);
        xs = ys * float(SCREEN_HEIGHT) / float(SCREEN_WIDTH);
    }
    static void Normalize(float v[3])
    {
        float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // A zero vector stays zero instead of being divided by its length.
        if (l > 0)
            v[0] /= l, v[1] /= l, v[2] /= l;
    }
    static float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
};
} // namespace

void ViewRay(const SceneCamera& c, float px, float py, float d[3])
{
    // The ray through the pixel as the engine's unprojection makes it.
    const CameraAxes a(c);
    // The pixel is mapped to -1..1 and divided by the projection's scales. The sign of dy is
    // turned because rows grow downwards while u points up. The centre (512, 384) gives dx = dy =
    // 0, so the ray is f itself; the bottom row gives dy of about -0.311 with the default camera.
    float dx = (2.0f * px / SCREEN_WIDTH - 1.0f) / a.xs, dy = -(2.0f * py / SCREEN_HEIGHT - 1.0f) / a.ys;
    for (int i = 0; i < 3; i++)
        d[i] = dx * a.r[i] + dy * a.u[i] + a.f[i];
}

// The inverse of ViewRay: a point at eye + t * d comes back as the same pixel with depth t. On
// false only depth has been written, so px and py must not be read.
bool ScreenPoint(const SceneCamera& c, const float p[3], float& px, float& py, float& depth)
{
    const CameraAxes a(c);
    const float v[3] = {p[0] - c.eye[0], p[1] - c.eye[1], p[2] - c.eye[2]};
    depth = CameraAxes::Dot(v, a.f);
    // The limit also keeps the two divisions by depth below from running into zero.
    if (depth <= 1e-6f)
        return false;
    px = (CameraAxes::Dot(v, a.r) * a.xs / depth + 1.0f) * 0.5f * SCREEN_WIDTH;
    py = (1.0f - CameraAxes::Dot(v, a.u) * a.ys / depth) * 0.5f * SCREEN_HEIGHT;
    return true;
}

// The default planes 0.1 and 100 give 20 / 100.1, about 0.2, so the nearest depth shown is almost
// twice the near plane.
float NearestShown(const SceneCamera& c)
{
    // The projection maps depth to [-1, 1] and the device clips below 0.
    return 2.0f * c.nearPlane * c.farPlane / (c.nearPlane + c.farPlane);
}

bool FigureInView(const SceneCamera& c, const float feet[3], float height)
{
    const float head[3] = {feet[0], feet[1] + height, feet[2]};
    // Only the two ends of the figure's upright middle line are tested; its width is not, so an
    // arm may still pass the left or right edge.
    for (const float* p : {feet, head})
    {
        float px, py, depth;
        // ScreenPoint has to come first in this condition, as the pixel is not set when it fails.
        if (!ScreenPoint(c, p, px, py, depth) || depth < NearestShown(c) || depth > c.farPlane || px < 0.0f ||
            px > SCREEN_WIDTH || py < 0.0f || py > float(STRIP_TOP))
            return false;
    }
    return true;
}

void FigureFeet(const SceneCamera& c, float px, float py, float height, float feet[3])
{
    // The ground is preferred. GroundPoint may already have filled feet when the view test rejects
    // the spot; the code below then overwrites all three values.
    if (GroundPoint(c, px, py, feet) && FigureInView(c, feet, height))
        return;
    // Its middle on the ray, kept clear of the frame's top and of the strip. The ray's component
    // along the view is 1: its parameter is the depth.
    const float depth = (NearestShown(c) + c.farPlane) * 0.5f;
    // Half the figure's height in pixels at that depth. With the default camera the depth is about
    // 50.1, so a figure 0.8 high gives 0.4 * 3.219 / 50.1 * 384, about 9.9 pixels.
    const float half = height * 0.5f * CameraAxes(c).ys / depth * SCREEN_HEIGHT * 0.5f;
    // For a half of 9.9 the middle may lie between rows 13.9 and 676.1. A figure too tall for the
    // space would turn the bounds round, which std::clamp does not allow, so the inner max lifts
    // the upper bound to the lower one and the figure is held at the top margin.
    py = std::clamp(py, half + FRAME_MARGIN,
                    std::max(half + FRAME_MARGIN, float(STRIP_TOP) - half - FRAME_MARGIN));
    float d[3];
    ViewRay(c, px, py, d);
    for (int i = 0; i < 3; i++)
        feet[i] = c.eye[i] + d[i] * depth;
    // The ray went through the figure's middle, while the result is the point it stands on.
    feet[1] -= height * 0.5f;
}

// Leaves out untouched when it returns false; WriteActors depends on that to keep an actor's place
// in the row. With the default camera the frame's centre meets the ground at about (0, 0, -4).
bool GroundPoint(const SceneCamera& c, float px, float py, float out[3])
{
    float d[3];
    ViewRay(c, px, py, d);
    // Besides rays that run level or upwards this turns away nearly level ones, whose division by
    // d[1] would put the point extremely far off.
    if (d[1] >= -1e-6f)
        return false;
    // Solves eye.y + t * d.y = 0: an eye at height 0.9 and d.y of -0.45 give t = 2. An eye at or
    // below the ground gives no positive t and so no point.
    float t = -c.eye[1] / d[1];
    if (t <= 0)
        return false;
    for (int i = 0; i < 3; i++)
        out[i] = c.eye[i] + t * d[i];
    // Removes the rounding left by the sum, so that the feet lie exactly on the plane.
    out[1] = 0.0f;
    return true;
}

namespace
{
struct LocationInfo
{
    const char* name;
    // Another location or a comics page; it goes into the script as the record's "next".
    const char* next;
    const char* miniGame; // the hosted mini-game's location, or null
    // Passed to LocationSheet as the least number of frames, so a sheet keeps this length even
    // when its content has fewer pictures.
    uint16_t frames;      // frames of the scene sheet (hidden objects, then overlays)
    const char* speaker;  // who speaks the end dialog
    std::vector<const char*> emitters;
};

const std::vector<LocationInfo>& Locations()
{
    // The rows stand in playing order. Following "next" through this table and ComicsPages runs
    // from com01 to loc01 and on to com04, whose "next" is "finish". A mini-game's location has no
    // row of its own; its files are written with its host's.
    static const std::vector<LocationInfo> table = {
        {"loc01",
         "loc03",
         "loc02",
         20,
         "varko",
         {"loc01_smoke_desk.emt", "loc01_fire_desk.emt", "loc01_smoke_desk2.emt", "loc01_fire_desk2.emt",
          "loc01_extinguisher.emt"}},
        {"loc03",
         "loc05",
         "loc04",
         28,
         "varko",
         {"loc03_water.emt", "loc03_water2.emt", "loc03_water3.emt", "loc03_fire_left.emt",
          "loc03_smoke_left.emt", "loc03_fire_rigth.emt", "loc03_smoke_rigth.emt"}},
        {"loc05", "loc07", "loc06", 51, "varko", {"loc05_iskr.emt", "loc05_iskr2.emt"}},
        {"loc07", "com02", "loc08", 43, "varko", {}},
        {"loc09", "loc11", "loc10", 36, "varko", {}},
        {"loc11",
         "loc13",
         "loc12",
         56,
         "varko",
         {"loc11_fire_torchlight1.emt", "loc11_fire_torchlight2.emt", "loc11_fire_torchlight3.emt",
          "loc11_fire_torchlight4.emt", "loc11_fire_torchlight5.emt", "loc11_gaz_mouth1.emt",
          "loc11_gaz_mouth2.emt", "loc11_gaz_mouth3.emt", "loc11_gaz_mouth4.emt"}},
        {"loc13",
         "loc15",
         "loc14",
         36,
         "varko",
         {"loc13_fire_torchlight1.emt", "loc13_fire_torchlight2.emt", "loc13_fire_torchlight3.emt"}},
        {"loc15", "loc16", nullptr, 32, "varko", {}},
        {"loc16", "loc17", nullptr, 0, "varko", {"loc16_smoke.emt"}},
        {"loc17", "com05", nullptr, 2, "varko", {}},
        {"loc18", "loc19", nullptr, 26, "varko", {}},
        {"loc19", "loc21", "loc20", 16, "varko", {}},
        {"loc21", "com06", "loc22", 39, "varko", {}},
        {"loc23", "loc25", "loc24", 29, "varko", {"loc23_smoke.emt"}},
        {"loc25", "com03", nullptr, 34, "kinomagnat", {}},
        {"loc26", "loc28", "loc27", 41, "varko", {}},
        {"loc28",
         "loc30",
         "loc29",
         45,
         "varko",
         {"loc28_fire01.emt", "loc28_fire02.emt", "loc28_fire03.emt", "loc28_fire04.emt",
          "loc28_fire05.emt"}},
        {"loc30", "com04", "loc31", 47, "varko", {}},
    };
    return table;
}

// The actors each location loads: the file (without ".act") and the name the scene uses.
struct ActorInfo
{
    // The file differs between locations while the name stays the same: varko03 and varko05 are
    // both "varko" to their scenes. Zones are matched by the name, files are written by the file.
    const char* file;
    const char* name;
};

const std::vector<std::pair<const char*, std::vector<ActorInfo>>>& Actors()
{
    static const std::vector<std::pair<const char*, std::vector<ActorInfo>>> table = {
        {"loc01", {{"tobik", "tobik"}, {"varko01", "varko"}, {"extinguisher", "extinguisher"}}},
        {"loc03",
         {{"varko03", "varko"},
          {"fireman", "fireman"},
          {"fireman2", "fireman2"},
          {"tobik03", "tobik"},
          {"loc03_brick", "brick"},
          {"krishka_gidrenta03", "krishka_gidranta"},
          {"vedro03", "vedro"}}},
        {"loc05",
         {{"varko05", "varko"},
          {"varko05_2", "varko2"},
          {"varko05_3", "varko3"},
          {"fromage", "fromage"},
          {"fromage_2", "fromage2"}}},
        {"loc07",
         {{"varko07", "varko"},
          {"varko07_2", "varko2"},
          {"mehanik1", "mehanik"},
          {"mehanik2", "mehanik2"},
          {"rat", "rat"}}},
        {"loc09", {{"varko09", "varko"}, {"tobik09", "tobik"}, {"tobik09_2", "tobik2"}, {"dog", "dog"}}},
        {"loc11",
         {{"varko11", "varko"},
          {"varko11_2", "varko2"},
          {"tobik11", "tobik"},
          {"loc11_lever", "lever"},
          {"loc11_spear", "spear"},
          {"loc11_axe", "axe"}}},
        {"loc13",
         {{"varko13", "varko"},
          {"tobik13", "tobik"},
          {"loc13_kapkan", "kapkan"},
          {"loc13_feather", "feather"}}},
        {"loc15", {{"varko15", "varko"}, {"loc15_lever", "lever"}}},
        {"loc16", {{"varko16", "varko"}, {"zelmo16", "zelmo"}}},
        {"loc17", {{"varko17", "varko"}, {"zelmo17", "zelmo"}}},
        {"loc18", {{"varko18", "varko"}, {"varko_cowboy18", "varko_cowboy"}, {"vadrin18", "vadrin"}}},
        {"loc19",
         {{"varko_cowboy19", "varko"},
          {"vadrin19", "vadrin"},
          {"bull19", "bull"},
          {"loc16_bull_ring", "bull_ring"},
          {"loc16_bull_horn_left", "bull_horn_left"},
          {"loc16_bull_horn_right", "bull_horn_right"}}},
        {"loc21",
         {{"varko_cowboy21", "varko"},
          {"actor21", "actor"},
          {"vadrin21", "vadrin_2"},
          {"vadrin21_2", "vadrin"}}},
        {"loc23",
         {{"varko23", "varko"},
          {"vadrin23", "vadrin"},
          {"vadrin23_2", "vadrin2"},
          {"vadrin23_3", "vadrin3"},
          {"bull23", "bull"},
          {"loc23_beret", "beret"},
          {"loc23_ochki", "glasses"},
          {"loc23_polotence", "polotence"}}},
        {"loc25",
         {{"varko25", "varko"},
          {"kinomagnat25", "kinomagnat"},
          {"enot25", "enot"},
          {"loc25_oskar", "oskar"},
          {"loc25_stakan", "stakan"}}},
        {"loc26",
         {{"varko26", "varko"},
          {"varko26_2", "varko2"},
          {"cerberus26", "cerberus"},
          {"loc26_stone", "stone"}}},
        {"loc28", {{"varko28", "varko"}, {"tobik28", "tobik"}}},
        {"loc30",
         {{"varko30", "varko"},
          {"varko30_2", "varko2"},
          {"varko30_3", "varko3"},
          {"tobik30", "tobik"},
          {"zelmo30", "zelmo"},
          {"loc30_trident", "trident"},
          {"loc30_ladder", "ladder"},
          {"loc30_feather", "feather"}}},
    };
    return table;
}

// Returns a reference into the static table, so the loop must bind its elements by reference; a
// copy would be gone on return. A scene without a row gets the static empty list for the same
// reason.
const std::vector<ActorInfo>& ActorsOf(const std::string& scene)
{
    static const std::vector<ActorInfo> none;
    for (const auto& [name, actors] : Actors())
        if (scene == name)
            return actors;
    return none;
}

// Where the i-th of n things stands: a row across the view of the provisional camera below.
float RowX(size_t i, size_t n)
{
    // Puts each thing in the middle of its share of the span from -1.2 to 1.2: three stand at
    // -0.8, 0 and 0.8, a single one at 0. The count n must not be 0, which holds because the
    // callers ask from within their loops over the n things.
    return -1.2f + 2.4f * (float(i) + 0.5f) / float(n);
}

// The height at which an actor's row runs across the screen where the row of the provisional
// camera lies out of the scene camera's view: in the lower half, above the inventory strip.
const float ACTOR_ROW_Y = 560.0f;

// Box figures with their idle, talk and action tracks and the name on the chest.
void WriteActors(DemoSet& set, const std::string& scene, const SceneContent& content)
{
    const std::vector<ActorInfo>& actors = ActorsOf(scene);
    for (size_t i = 0; i < actors.size(); i++)
    {
        const std::string file = actors[i].file;
        // An actor whose file is already in the set is kept, and none of its files are written
        // here.
        if (set.HasFile(file + ".act"))
            continue;
        vp3tools::FigureDesc figure;
        figure.name = file;
        // The height depends on the file name alone, so it is the same on each run. It goes from
        // 0.6 to just under 1.0; a seed ending in 50 gives 0.8.
        figure.height = 0.6f + 0.4f * float(DemoSet::Seed(file) % 100) / 100.0f;
        // Under the zone of its name, else in a row across the view; where the scene's camera
        // does not show it there, at the same place on the screen within the camera's planes.
        float feet[3] = {RowX(i, actors.size()), 0.0f, 0.0f};
        // The middle of the i-th of equal columns: three actors get the columns 170.7, 512 and
        // 853.3. This pixel matters only if the place in the row turns out not to be in view.
        float px = SCREEN_WIDTH * (float(i) + 0.5f) / float(actors.size()), py = ACTOR_ROW_Y;
        for (const ZoneArt& z : content.zones)
            if (z.name == actors[i].name)
            {
                // The pixel moves to the zone's centre even if its ray misses the ground and feet
                // keeps the place in the row, so FigureFeet can still aim at the zone. With
                // several zones of the name, the last one whose ray meets the ground decides the
                // feet.
                px = (z.x0 + z.x1) * 0.5f, py = (z.y0 + z.y1) * 0.5f;
                GroundPoint(content.camera, px, py, feet);
            }
        // Both the zone's place and the row's place go through this test, so a camera set by the
        // scene's content can move either of them.
        if (!FigureInView(content.camera, feet, figure.height))
            FigureFeet(content.camera, px, py, figure.height, feet);
        figure.feet = {feet[0], feet[1], feet[2]};
        figure.color = NameColor(file);
        // The spray of location 01 follows the extinguisher's sixth bone, at its nozzle.
        if (std::string(actors[i].name) == "extinguisher")
            figure.chain = 3;
        // Named after the file, so that two versions of one character do not share a texture name,
        // but labelled with the scene's name for the actor: varko03 carries "varko" on its chest.
        figure.texture = file + "_chest";
        set.AddFile(figure.texture + ".tga", LabelledObject(set, actors[i].name, 128, 64).Tga32());
        for (const vp3tools::KitFile& f : vp3tools::BuildFigure(figure))
            set.AddFile(f.name, f.bytes);
    }
}

// "<scene>_scene.csv", read by the data-driven location: the files when they are not named after
// the scene, a provisional camera and light, the actors and the emitters (the location issues
// add the scene objects).
void WriteSceneTable(DemoSet& set, const LocationInfo& loc, const SceneContent& content)
{
    const std::string s = loc.name;
    auto row = [](std::vector<std::string> cells)
    {
        // Pads each row to the ten columns of the heading, so a line has nine semicolons however
        // few cells are given. The cells are not quoted, so a name with a semicolon in it would
        // shift the columns after it. A row of more than ten would lose its end.
        cells.resize(10);
        std::string line;
        for (size_t i = 0; i < cells.size(); i++)
            line += (i ? ";" : "") + cells[i];
        return line + "\r\n";
    };
    auto num = [](double v)
    {
        char text[32];
        // Seven significant digits print a float the way it was written: 0.9f, which is 0.89999998
        // as a double, comes out as 0.9, and 0.6024178 stays whole.
        std::snprintf(text, sizeof text, "%.7g", v);
        return std::string(text);
    };
    std::string csv = row({"kind", "a", "b", "c", "d", "e", "f", "g", "h", "i"});
    // WriteLocation writes no window, sheet or item table for loc16, so its table names those of
    // loc09 and gives "-" in place of the items.
    if (s == "loc16")
    {
        csv += row({"window", "loc09.wnd"});
        csv += row({"sheet", "loc09"});
        csv += row({"items", "-"});
    }
    const SceneCamera& c = content.camera;
    csv += row({"camera", num(c.eye[0]), num(c.eye[1]), num(c.eye[2]), num(c.target[0]), num(c.target[1]),
                num(c.target[2]), num(c.fov)});
    csv += row({"light", "-0.4", "-0.8", "-0.5", "0xFFFFFF"});
    csv += row({"ambient", "0x505050"});
    for (const ActorInfo& a : ActorsOf(s))
        csv += row({"actor", std::string(a.file) + ".act", a.name});
    // Emitters share the row's spacing with the actors but are counted apart from them, at a
    // height of 0.3.
    for (size_t i = 0; i < loc.emitters.size(); i++)
    {
        char x[32];
        std::snprintf(x, sizeof x, "%.3f", RowX(i, loc.emitters.size()));
        csv += row({"emitter", loc.emitters[i], x, "0.3", "0"});
    }
    // The order has to stay that of content.hidden, because LocationSheet gives object i the frame
    // i and this row carries no frame number. An overlay's row below does carry one.
    for (const HiddenArt& h : content.hidden)
        csv += row({"hidden", h.name, h.item, h.addOnFind ? "1" : "0", num(h.x), num(h.y), num(h.depth)});
    for (const OverlayArt& o : content.overlays)
        csv += row({"overlay", o.name, num(o.frame), num(o.x), num(o.y), num(o.depth)});
    for (const ZoneArt& z : content.zones)
        csv += row({"zone", z.name, num(z.x0), num(z.y0), num(z.x1), num(z.y1), num(z.marker[0]),
                    num(z.marker[1]), num(z.marker[2])});
    set.AddText(s + "_scene.csv", csv);
}

struct ComicsInfo
{
    const char* name;
    const char* next;
    // Record i becomes frame i of the page's sheet. A name starting with "txt" is a speech bubble,
    // and in com01 its fourth and fifth characters give the screen.
    std::vector<const char*> records;
};

const std::vector<ComicsInfo>& ComicsPages()
{
    // The pages stand in playing order, which is not the order of their numbers: com05 and com06
    // come before com03.
    static const std::vector<ComicsInfo> table = {
        {"com01",
         "loc01",
         {"com0101",   "com0102",   "com0103",   "com0104", "com0105", "com0106", "txt0106", "com0201",
          "com0202",   "com0203",   "com0204",   "com0205", "com0206", "txt0201", "txt0202", "txt0203",
          "txt0204",   "txt020601", "txt020602", "com0301", "com0302", "com0303", "com0304", "com0305",
          "com0306",   "txt030101", "txt030102", "txt0302", "txt0303", "txt0304", "txt0305", "txt0306",
          "com0401",   "com0402",   "com0403",   "com0404", "com0405", "com0406", "com0407", "com0408",
          "txt040101", "txt040102", "txt0405",   "txt0406", "txt0407"}},
        {"com02", "loc09", {"com01", "com02", "com03", "com04", "com05", "txt01", "txt02", "txt04", "txt05"}},
        {"com05",
         "loc18",
         {"com01", "com02", "com03", "com04", "com05", "txt01", "txt02", "txt03", "txt04", "txt05"}},
        {"com06", "loc23", {"com01", "com02", "com03", "com04", "com05", "txt01", "txt05"}},
        {"com03",
         "loc26",
         {"com01", "com0102", "com02", "com03", "com04", "com05", "com06", "txt02", "txt03", "txt0401",
          "txt0402", "txt05", "txt06"}},
        {"com04",
         "finish",
         {"com01", "com02", "com03", "com04", "com05", "com06", "txt02", "txt03", "txt04", "txt0501",
          "txt0502", "txt06"}},
    };
    return table;
}

std::string Title(const std::string& scene)
{
    return scene + " (a demo scene)";
}

void WriteLocation(DemoSet& set, const LocationInfo& loc)
{
    const std::string s = loc.name;
    const int group = LoadingGroup(s);
    // Emitter files already in the set are left as they are.
    for (const char* e : loc.emitters)
        if (!set.HasFile(e))
            AddEmitter(set, e);
    SceneContent content;
    auto provider = SceneContents().find(s);
    // The content has to be filled before the calls below, as the actors need its zones and camera
    // and the scene table needs its objects. Without a provider it keeps its defaults, which give
    // the minimal files.
    if (provider != SceneContents().end())
        provider->second(set, content);
    WriteActors(set, s, content);
    WriteSceneTable(set, loc, content);
    set.AddDialog({s + "_end", loc.speaker, "That is all here. On to the next place!", ""});

    if (s == "loc16")
    {
        // A cut-scene in the window and sheet of location 09: a talk of three cues, then the next scene.
        set.AddDialog({"loc16_talk", "varko", "Zelmo! So this is where you hide.", "loc16_talk2"});
        set.AddDialog(
            {"loc16_talk2", "zelmo", "You are too late, Varko. Catch me if you can!", "loc16_talk3"});
        set.AddDialog({"loc16_talk3", "varko", "Stop! Come back!", ""});
        set.AddText("loc16.lua",
                    "Scene(\"loc16\", {next = \"loc17\", intro = \"loc16_talk\", cutscene = true, actors = "
                    "{\"varko\", \"zelmo\"}, emitters = {\"loc16_smoke.emt\"}})\n");
        // Leaves before the background, window, sheet and item table are written, and before
        // content.record is used: for this scene a provider can affect only the actors and the
        // scene table.
        return;
    }
    if (s == "loc17")
        set.AddDialog(
            {"loc17_zelmo", "zelmo", "You will never find the treasure. Here, read this note.", ""});
    if (s == "loc01")
        set.AddDialog({"loc01_intro", "varko", "Fire! We must put it out before it spreads.", ""});

    Canvas back = content.back;
    // A width of 0 means that the content brought no picture. Zones are marked only on the
    // generated background; a picture from the content is taken as it is.
    if (back.Width() == 0)
    {
        back = GroupBackground(set, group, Title(s));
        // A zone holds two corners while DrawZone takes a size, so (120, 300) to (180, 340) is
        // drawn as 60 x 40.
        for (const ZoneArt& z : content.zones)
            DrawZone(set, back, z.name, z.x0, z.y0, z.x1 - z.x0, z.y1 - z.y0);
    }
    set.AddPicture(s + "_back", back);
    vp3tools::WndDesc wnd;
    wnd.controls.push_back(ImageControl("background", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, s + "_back"));
    // The content's controls follow the background in the list, in the order it gave them.
    wnd.controls.insert(wnd.controls.end(), content.controls.begin(), content.controls.end());
    set.AddWindow(s + ".wnd", wnd);

    set.AddSheet(s, LocationSheet(set, content, loc.frames));
    AddItemTable(set, s, ItemRows(content));

    // Without a record loc07 gives Scene("loc07", {next = "com02"}). The record is put in as raw
    // Lua after a comma, so it must be a list of fields without braces around it or a comma in
    // front.
    std::string script = "Scene(" + LuaString(s) + ", {next = " + LuaString(loc.next) +
                         (content.record.empty() ? "" : ", " + content.record) + "})\n";
    set.AddText(s + ".lua", script);

    // A mini-game gets two windows: "_1" with only its background and "_2" with the play area and
    // its controls. Both its background and its host's are drawn in the group of the host.
    if (loc.miniGame)
    {
        const std::string m = loc.miniGame;
        set.AddPicture(m + "_back", GroupBackground(set, group, m + ": the mini-game of " + s));
        Canvas game = content.game;
        if (game.Width() == 0)
        {
            game = FramedPlayArea(0xFF303848u, 0xFF181C24u, 0xFFA0A8C0u);
            // The label is centred on (320, 229), the middle of the 641 x 458 area.
            game.TextCentred(set.Font("arial_b_20"), 320, 229, m + " play area", 0xFFD0D8F0u);
        }
        set.AddPicture(m + "_game", game);
        vp3tools::WndDesc fade;
        fade.controls.push_back(ImageControl("background", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, m + "_back"));
        set.AddWindow(m + "_1.wnd", fade);
        vp3tools::WndDesc play;
        // 191 is (1024 - 641) / 2 rounded down, so the area stands in the middle of the frame. It
        // ends at row 539, just above the info text at 550, and the skip button begins 20 pixels
        // past its right edge.
        play.controls.push_back(ImageControl("game", 191, 81, 641, 458, m + "_game"));
        play.controls.push_back(ImageButton("skip", 852, 560, 131, 40, "minigames_interface", 0, 1, 2, 4));
        play.controls.push_back(TextControl("info", 191, 550, 641, 90, "arial_b_20", "", 0xFFFFFFFFu, 0, 2));
        // Only loc06 has this counter. Its right edge, 700 + 132 = 832, is in line with that of
        // the play area.
        if (m == "loc06")
            play.controls.push_back(TextControl("textfield", 700, 40, 132, 30, "arial_b_20", "0/10"));
        set.AddWindow(m + "_2.wnd", play);
    }
}

// Provisional layout of a page: a depth-1.0 record first in its screen at (0, 0) is the
// background; the other panels of the screen tile the page; a "txt" record is a speech bubble.
struct PanelSize
{
    int w, h;
    // At most one of the two is set; a record with neither is an ordinary panel.
    bool bubble, background;
};

// Returns one entry per record in the same order, which WriteComics relies on when it reads both
// lists by one index.
std::vector<PanelSize> ComicsSizes(const ComicsInfo& page)
{
    bool screens = std::string(page.name) == "com01";
    // In com01 both "com0203" and "txt020601" belong to screen "02". On other pages the result is
    // empty for each name, which makes the whole page one screen.
    auto screenOf = [&](const std::string& n) { return screens ? n.substr(3, 2) : std::string(); };
    std::vector<PanelSize> sizes;
    for (size_t i = 0; i < page.records.size(); i++)
    {
        std::string n = page.records[i];
        if (n.compare(0, 3, "txt") == 0)
        {
            sizes.push_back({220, 70, true, false});
            continue;
        }
        // com04 opens with an inset over its second record.
        bool inset = std::string(page.name) == "com04";
        // The record before it has another screen number: com0301 follows txt020602, so it is the
        // first of screen 03.
        bool first = i == 0 || screenOf(page.records[i - 1]) != screenOf(n);
        bool background =
            (first && (n == "com0301" || n == "com0401" || (!screens && !inset && n == "com01"))) ||
            (inset && n == "com02");
        if (background)
        {
            sizes.push_back({SCREEN_WIDTH, SCREEN_HEIGHT, false, true});
            continue;
        }
        // The count takes in the screen's background as well, so the other panels are sized as if
        // it had a tile too. It is at least 1, since the record at hand counts itself.
        int panels = 0;
        for (const char* r : page.records)
            if (std::string(r).compare(0, 3, "txt") != 0 && screenOf(r) == screenOf(n))
                panels++;
        // Up to three columns, with the rows rounded up. The five panels of com02 give 3 columns
        // and 2 rows, and with 4 pixel gaps each panel is (1024 - 16) / 3 = 336 by (768 - 12) / 2
        // = 378.
        int cols = std::min(panels, 3), rows = (panels + cols - 1) / std::max(cols, 1);
        sizes.push_back({(SCREEN_WIDTH - 4 * (cols + 1)) / std::max(cols, 1),
                         (SCREEN_HEIGHT - 4 * (rows + 1)) / std::max(rows, 1), false, false});
    }
    return sizes;
}

void WriteComics(DemoSet& set, const ComicsInfo& page)
{
    const std::string s = page.name;
    const int group = LoadingGroup(s);
    std::vector<PanelSize> sizes = ComicsSizes(page);
    SheetBuilder sheet;
    const DemoFont& font = set.Font("arial_b_20");
    // Each branch adds exactly one frame, which keeps the frame numbers equal to the positions in
    // the record list written to the script.
    for (size_t i = 0; i < page.records.size(); i++)
    {
        const PanelSize& p = sizes[i];
        std::string n = page.records[i];
        if (p.bubble)
        {
            Canvas c(p.w, p.h);
            // The radii stop a pixel short of the frame, 109 and 34 for a 220 x 70 bubble, and the
            // outline lies one pixel further in.
            c.FillEllipse(p.w / 2.0f, p.h / 2.0f, p.w / 2.0f - 1, p.h / 2.0f - 1, 0xFFFFFFFFu);
            c.StrokeEllipse(p.w / 2.0f, p.h / 2.0f, p.w / 2.0f - 2, p.h / 2.0f - 2, 2, 0xFF202020u);
            c.TextCentred(font, p.w / 2, p.h / 2, n, 0xFF202020u);
            sheet.AddFrame(c);
        }
        else if (p.background)
            sheet.AddFrame(GroupBackground(set, group, s + " / " + n));
        else
        {
            Canvas c = GroupBackground(set, group, "", p.w, p.h);
            c.StrokeRect(0, 0, p.w, p.h, 3, 0xFF101010u);
            c.TextCentred(font, p.w / 2, p.h / 2, n, 0xFFFFFFFFu);
            sheet.AddFrame(c);
        }
    }
    set.AddSheet(s, sheet);
    std::vector<std::string> records(page.records.begin(), page.records.end());
    // For com02 this gives Comics("com02", {next = "loc09", records = {"com01", "com02", ...}}).
    // Only com01 adds the "screens" field, matching the split into screens that ComicsSizes makes.
    std::string script = "Comics(" + LuaString(s) + ", {next = " + LuaString(page.next) +
                         ", records = " + LuaList(records) + (s == "com01" ? ", screens = true" : "") +
                         "})\n";
    set.AddText(s + ".lua", script);
}

// The page window over every comics page: only the button "next".
void WritePageWindow(DemoSet& set)
{
    SheetBuilder sheet;
    // The frames are added in the order of ButtonFace's states, which is the order normal, hover,
    // pressed, disabled that the button's frames 0 to 3 below expect. The faces are drawn at the
    // control's own size, 110 x 50.
    for (int state = 0; state < 4; state++)
        sheet.AddFrame(ButtonFace(set, "Next", 110, 50, state, 0xFF3070B0u));
    set.AddSheet("com_gui", sheet);
    vp3tools::WndDesc wnd;
    wnd.controls.push_back(ImageButton("next", 900, 700, 110, 50, "com_gui", 0, 1, 2, 3));
    set.AddWindow("com_gui.wnd", wnd);
}
} // namespace

MKDEMO_AREA("scenes")
{
    // Each location and page is written on its own, with its files named after the scene, while
    // the page window is written once and serves all comics pages.
    for (const LocationInfo& loc : Locations())
        WriteLocation(set, loc);
    for (const ComicsInfo& page : ComicsPages())
        WriteComics(set, page);
    WritePageWindow(set);
}
} // namespace mkdemo
