// Seeds of the GUI harness: OUT/wnd, windows of every control type the reader makes.
#include "seeds_gui.h"

#include "tools/lib/wndwriter.h"

#include <fstream>
#include <string>

namespace
{
// Creates or replaces a file in an existing folder. The temporary stream closes at the end of the
// statement, so the data is written out before the return.
void Write(const std::filesystem::path& p, const std::vector<uint8_t>& bytes)
{
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Gives every control the same place, text, font and sheet, so callers name only what differs. An
// empty parent makes a top-level control.
vp3tools::WndControl Control(uint8_t type, const std::string& name, const std::string& parent)
{
    vp3tools::WndControl c;
    c.type = type;
    c.name = name;
    c.parent = parent;
    c.x = 0.25f, c.y = 0.25f, c.width = 0.5f, c.height = 0.5f;
    // The doubled backslash leaves four characters: A, b, a backslash and n, not a line break.
    c.text = u"Ab\\n";
    c.font = "font";
    c.sheet = "panel.tga"; // the harness's data folder holds this sheet and font
    return c;
}
} // namespace

void WriteGuiSeeds(const std::filesystem::path& out)
{
    std::filesystem::create_directories(out / "wnd");
    vp3tools::WndDesc all;
    // Parents stand before their children. Two chains go three deep: panel, btn, tbtn and box,
    // slider, drag.
    all.controls = {Control(vp3tools::WND_IMAGE, "panel", ""),
                    Control(vp3tools::WND_TEXT, "text", "panel"),
                    Control(vp3tools::WND_IMAGE_BUTTON, "btn", "panel"),
                    Control(vp3tools::WND_TEXT_BUTTON, "tbtn", "btn"),
                    Control(vp3tools::WND_CHECK_BOX, "box", ""),
                    Control(vp3tools::WND_SLIDER, "slider", "box"),
                    Control(vp3tools::WND_DRAG_BUTTON, "drag", "slider")};
    Write(out / "wnd" / "all.wnd", vp3tools::WriteWnd(all));
    vp3tools::WndDesc cycle;
    // Each button names the other as its parent, so neither is top-level and following parents
    // never ends.
    cycle.controls = {Control(vp3tools::WND_IMAGE_BUTTON, "a", "b"),
                      Control(vp3tools::WND_IMAGE_BUTTON, "b", "a")};
    Write(out / "wnd" / "cycle.wnd", vp3tools::WriteWnd(cycle));
    vp3tools::WndDesc lying;
    lying.controls = {Control(vp3tools::WND_TEXT, "t", "")};
    // The text has four characters, but its count field claims 2147483647.
    lying.controls[0].textCountField = 0x7FFFFFFFu;
    Write(out / "wnd" / "lying.wnd", vp3tools::WriteWnd(lying));
}
