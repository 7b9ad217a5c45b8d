#pragma once
// Picture and window helpers shared by the areas: readable art drawn by code (a labelled object
// in a colour of its own, backgrounds per loading group, zone marks, buttons) and window controls
// placed in render-target pixels.

#include "tools/lib/wndwriter.h"
#include "tools/mkdemo/mkdemo.h"

#include <string>

namespace mkdemo
{
// The font of labels.
const char* const LABEL_FONT = "arial_b_15";

// A saturated colour whose hue comes from CRC-32 of the name.
uint32_t NameColor(const std::string& name);

// An object's picture: w x h, opaque over the whole frame, filled with the name's colour, a 2 px
// dark outline and the name on a white tab.
Canvas LabelledObject(DemoSet& set, const std::string& name, int w, int h);

// The loading group of a scene (1 to 4, 0 for any other name), as the game draws its loading screens.
int LoadingGroup(const std::string& scene);
// A muted gradient of the group (1 blue, 2 brown, 3 green, 4 violet, 0 grey), the title top left.
Canvas GroupBackground(DemoSet& set, int group, const std::string& title, int w = SCREEN_WIDTH,
                       int h = SCREEN_HEIGHT);
// A zone mark: a dashed rectangle with its name inside the top-left corner.
void DrawZone(DemoSet& set, Canvas& canvas, const std::string& name, int x, int y, int w, int h);

// A button face with a centred label; state 0 normal, 1 hover, 2 pressed, 3 disabled.
Canvas ButtonFace(DemoSet& set, const std::string& label, int w, int h, int state, uint32_t color);

// Window controls placed in pixels of the 1024 x 768 render target.
vp3tools::WndControl ImageControl(const std::string& name, int x, int y, int w, int h,
                                  const std::string& sheet, uint32_t frame = 0);
// Frames normal, hover, pressed and disabled.
vp3tools::WndControl ImageButton(const std::string& name, int x, int y, int w, int h,
                                 const std::string& sheet, uint32_t normal, uint32_t hover, uint32_t pressed,
                                 uint32_t disabled);
// A text; alignment 0 left, 1 right, 2 centred; wrap 0 none, 2 at word ends.
vp3tools::WndControl TextControl(const std::string& name, int x, int y, int w, int h, const std::string& font,
                                 const std::string& utf8, uint32_t color = 0xFFFFFFFFu,
                                 uint32_t alignment = 0, uint32_t wrap = 2);
// A text button with a hover and a pressed colour.
vp3tools::WndControl TextButton(const std::string& name, int x, int y, int w, int h, const std::string& font,
                                const std::string& utf8, uint32_t color = 0xFFFFFFFFu,
                                uint32_t hover = 0xFFFFE080u, uint32_t pressed = 0xFFC08040u);
} // namespace mkdemo
