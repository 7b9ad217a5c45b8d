#pragma once
// A location's scene content drawn from its class's own tables: the camera, every hidden object,
// overlay sprite and zone where the tables put them, so picture and tables cannot disagree.
//
//     MKDEMO_SCENE("loc07")
//     {
//         TableContent(content, CVP3Lock07::DESC, {{"mashina", 200, 110}});
//         content.record = ...;
//     }
//
// The sizes are the demo's: each hidden object as large as the default allows without running
// into another hidden object or the inventory strip; overlays as listed, else the default.

#include "game/locations/locationtables.h"
#include "tools/mkdemo/scenecontent.h"
#include "tools/mkdemo/scenekit.h"

#include <string>
#include <vector>

namespace mkdemo
{
struct ArtSize
{
    std::string name;
    int w, h;
};

struct TableArt
{
    std::vector<ArtSize> overlays;  // overlay sizes by name (default 64 x 48)
    std::vector<ArtSize> hidden;    // fixed sizes of hidden objects by name
    int hiddenW = 56, hiddenH = 40; // the largest a hidden object is drawn
};

void TableContent(SceneContent& content, const LocationDesc& desc, const TableArt& art = {});

// A mini-game's play area, the size of its "game" control (641 x 458): a vertical gradient from
// top to bottom inside a frame.
Canvas FramedPlayArea(uint32_t top, uint32_t bottom, uint32_t frame);

// A location's or mini-game's camera as the demo's camera math takes it.
SceneCamera SceneCameraOf(const LocationCamera& camera);

// The hidden objects a script must find: every one without the flag to be added when found,
// in table order.
std::vector<std::string> TableTargets(const LocationDesc& desc);
// The actor names of the table, in slot order.
std::vector<std::string> TableActors(const LocationDesc& desc);
} // namespace mkdemo
