#pragma once
// Small valid files that the harnesses' readers look up beside their input: a texture and a
// sprite sheet over it.

#include "tools/lib/sheetwriter.h"
#include "tools/lib/tgawriter.h"

#include <cstdint>
#include <string>
#include <vector>

// A w x h 32-bit TGA with varied colours and alpha.
inline std::vector<uint8_t> FuzzTexture(uint16_t w = 16, uint16_t h = 16)
{
    vp3tools::TgaDesc d;
    d.width = w;
    d.height = h;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i++)
        px[i] = uint8_t(i * 37 + i / 4);
    return vp3tools::WriteTga(d, px);
}

// Four 8 x 8 frames of a 16 x 16 texture and two animations over them (one named as the kit's
// animator controller plays it).
inline std::vector<uint8_t> FuzzSheet()
{
    vp3tools::SheetDesc d;
    d.frames = {{0, 0, 8, 8, "a.tga"}, {8, 0, 8, 8, "b.tga"}, {0, 8, 8, 8, "c.tga"}, {8, 8, 8, 8, "d.tga"}};
    d.animations = {{"spin", {0, 1, 2, 3}, {}}, {"idle", {0}, {}}};
    return vp3tools::WriteSheet(d);
}
