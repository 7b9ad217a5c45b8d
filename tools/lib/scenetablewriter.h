#pragma once
// Writes the scene table of a data-driven location ("<name>_scene.csv"): ';' separated rows of
// ten cells after a header row, one row per window, sheet, item table, camera, light, actor,
// emitter and scene object, as the location reads them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vp3tools
{
struct SceneHidden
{
    std::string name;
    std::string item; // empty: the name
    bool addOnFind = false;
    float x = 0, y = 0, depth = 0.5f;
};

struct SceneOverlay
{
    std::string name;
    uint32_t frame = 0;
    float x = 0, y = 0, depth = 0.5f;
};

// A zone (rectangle) or, with bound set, an object shaped like the overlay sprite of that name.
struct SceneActive
{
    std::string name;
    bool bound = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::array<float, 3> marker{};
};

struct SceneActor
{
    std::string file;
    std::string name;
};

struct SceneEmitter
{
    std::string file;
    std::array<float, 3> position{};
};

struct SceneLight
{
    std::array<float, 3> direction{0, 0, 1};
    uint32_t rgb = 0xFFFFFF;
};

struct SceneCamera
{
    std::array<float, 3> eye{0, 1, -5};
    std::array<float, 3> target{0, 1, 0};
    float fov = 0.6024178f;
};

struct SceneTable
{
    std::optional<std::string> window, sheet, items; // "-" as items: no item table
    std::optional<SceneCamera> camera;
    std::vector<SceneLight> lights;
    std::optional<uint32_t> ambient;
    std::vector<SceneActor> actors;
    std::vector<SceneEmitter> emitters;
    std::vector<SceneHidden> hidden; // in frame order
    std::vector<SceneOverlay> overlays;
    std::vector<SceneActive> active;                 // in slot order
    std::vector<std::vector<std::string>> extraRows; // written as they stand, after the others
};

std::string WriteSceneTable(const SceneTable& table);
} // namespace vp3tools
