#pragma once
// What a location's area gives its scene files: the camera, the scene objects in the game's table
// order, the zones, the item table and the script record. An actor stands where the camera's ray
// through the centre of the zone of its name meets the ground, else in a row across the view. The scene files
// themselves (background, sheet, item table, scene table, script) are written by the "scenes" area from it:
//
//     MKDEMO_SCENE("loc03")
//     {
//         content.hidden.push_back({"chasi", "", false, 120, 300, 60, 40, 0.5f});
//         content.record = "targets = {\"chasi\"}, trophies = {chasi = \"watches\"}";
//     }
//
// A location without one gets the minimal files: nothing to find, its end dialog at start.

#include "tools/mkdemo/mkdemo.h"

#include <map>
#include <string>
#include <vector>

namespace mkdemo
{
struct HiddenArt
{
    std::string name;
    std::string item; // empty: the name
    bool addOnFind = false;
    int x = 0, y = 0, w = 0, h = 0; // the frame is drawn w x h and placed at (x, y)
    float depth = 0.5f;
};

struct OverlayArt
{
    std::string name;
    uint16_t frame = 0;
    int x = 0, y = 0, w = 0, h = 0;
    float depth = 0.5f;
};

struct ZoneArt
{
    std::string name;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float marker[3] = {0, 0, 0}; // (0, 0, 0): no marker
};

// The inventory strip covers the frame below this row.
const int STRIP_TOP = 690;

// The scene camera: eye, target, vertical field of view and the depths it draws between
// (provisional until the scene's own; the planes are those of the data-driven location).
struct SceneCamera
{
    float eye[3] = {0.0f, 0.9f, 3.2f};
    float target[3] = {0.0f, 0.5f, 0.0f};
    float fov = 0.6024178f;
    float nearPlane = 0.1f, farPlane = 100.0f;
};

struct SceneContent
{
    SceneCamera camera;
    std::vector<HiddenArt> hidden; // frame i is hidden object i
    std::vector<OverlayArt> overlays;
    std::vector<ZoneArt> zones;
    std::vector<std::string> items;             // the item table's rows; empty: one per hidden object's item
    std::string record;                         // fields of the Scene record after "next", as Lua text
    std::vector<vp3tools::WndControl> controls; // the scene window's controls after "background"
    Canvas back;                                // the scene's background; empty: the group's, with the zones
    Canvas game; // the hosted mini-game's play area (641 x 458); empty: a plain one
};

using SceneContentFn = void (*)(DemoSet& set, SceneContent& content);
std::map<std::string, SceneContentFn>& SceneContents();
struct SceneContentRegistration
{
    SceneContentRegistration(const char* scene, SceneContentFn fn) { SceneContents()[scene] = fn; }
};

// The sheet of a location: hidden objects first (frame = row), overlays at their frames, 1 x 1
// transparent frames between, at least minFrames frames.
SheetBuilder LocationSheet(DemoSet& set, const SceneContent& content, uint16_t minFrames);
// The item table's rows: content.items, else each hidden object's item once, in table order.
std::vector<std::string> ItemRows(const SceneContent& content);
// The direction of the camera's ray through a render-target pixel, as the engine unprojects it
// (not normalised: its component along the view is 1).
void ViewRay(const SceneCamera& camera, float px, float py, float out[3]);
// Where the camera's ray through a render-target pixel meets the ground plane y = 0; false when
// it does not (the ray runs level or upwards).
bool GroundPoint(const SceneCamera& camera, float px, float py, float out[3]);
// The render-target pixel a world point shows at, and its depth along the view; false for a
// point at or behind the eye.
bool ScreenPoint(const SceneCamera& camera, const float p[3], float& px, float& py, float& depth);
// The least depth the camera shows: the device clips nearer than 2 n f / (n + f).
float NearestShown(const SceneCamera& camera);
// Whether an upright figure of that height standing at feet shows whole in the frame above the
// inventory strip, at depths the camera shows.
bool FigureInView(const SceneCamera& camera, const float feet[3], float height);
// Where such a figure stands to show at a pixel: on the ground under it where that is in view,
// else on the pixel's ray midway between the depths shown, its middle on the ray (moved up or
// down as far as it needs to clear the frame's top and the strip).
void FigureFeet(const SceneCamera& camera, float px, float py, float height, float feet[3]);
} // namespace mkdemo

#define MKDEMO_SCENE(scene)                                                                                  \
    static void MKDEMO_CAT(MkdemoScene, __LINE__)(mkdemo::DemoSet & set, mkdemo::SceneContent & content);    \
    static const mkdemo::SceneContentRegistration MKDEMO_CAT(s_MkdemoSceneRegistration, __LINE__)(           \
        scene, MKDEMO_CAT(MkdemoScene, __LINE__));                                                           \
    static void MKDEMO_CAT(MkdemoScene, __LINE__)([[maybe_unused]] mkdemo::DemoSet & set,                    \
                                                  [[maybe_unused]] mkdemo::SceneContent & content)
