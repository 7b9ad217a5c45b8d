/*
 * Renders a scene description as semicolon-separated text with CRLF line ends. WriteSceneTable
 * walks the description in a fixed order and hands each part to Row as cells, with numbers
 * formatted by Num and Hex. Unset optionals and empty lists produce no rows. List order is kept,
 * which matters where position in the table identifies an element.
 */
#include "tools/lib/scenetablewriter.h"

#include <charconv>
#include <cstdio>

namespace vp3tools
{
namespace
{
const size_t kCells = 10;

// to_chars gives the shortest text that reads back as the same float and ignores the locale, so
// 0.1f is "0.1" everywhere. It adds no NUL, hence the end pointer.
std::string Num(float f)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

// The top byte is masked off and six digits are kept: 0xFF00FF80 becomes "0x00FF80".
std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06X", v & 0xFFFFFFu);
    return buf;
}

// Short rows are padded with empty cells to ten; longer ones keep their length. Cells are not
// quoted, so they must not contain semicolons or line breaks.
void Row(std::string& out, std::vector<std::string> cells)
{
    cells.resize(kCells > cells.size() ? kCells : cells.size());
    for (size_t i = 0; i < cells.size(); i++)
        out += (i ? ";" : "") + cells[i];
    out += "\r\n";
}
} // namespace

std::string WriteSceneTable(const SceneTable& t)
{
    std::string out;
    Row(out, {"kind", "name", "a", "b", "c", "d", "e", "f", "g", "h"});
    if (t.window)
        Row(out, {"window", *t.window});
    if (t.sheet)
        Row(out, {"sheet", *t.sheet});
    if (t.items)
        Row(out, {"items", *t.items});
    if (t.camera)
    {
        const SceneCamera& c = *t.camera;
        // A camera has no name, so its values start in the column headed "name" and the field of
        // view lands under "f".
        Row(out, {"camera", Num(c.eye[0]), Num(c.eye[1]), Num(c.eye[2]), Num(c.target[0]), Num(c.target[1]),
                  Num(c.target[2]), Num(c.fov)});
    }
    for (const SceneLight& l : t.lights)
        Row(out, {"light", Num(l.direction[0]), Num(l.direction[1]), Num(l.direction[2]), Hex(l.rgb)});
    if (t.ambient)
        Row(out, {"ambient", Hex(*t.ambient)});
    for (const SceneActor& a : t.actors)
        Row(out, {"actor", a.file, a.name});
    for (const SceneEmitter& e : t.emitters)
        Row(out, {"emitter", e.file, Num(e.position[0]), Num(e.position[1]), Num(e.position[2])});
    for (const SceneHidden& h : t.hidden)
        Row(out, {"hidden", h.name, h.item, h.addOnFind ? "1" : "0", Num(h.x), Num(h.y), Num(h.depth)});
    for (const SceneOverlay& o : t.overlays)
        Row(out, {"overlay", o.name, std::to_string(o.frame), Num(o.x), Num(o.y), Num(o.depth)});
    for (const SceneActive& a : t.active)
    {
        // An object has no rectangle, so its marker sits in columns a to c; a zone uses a to d for
        // the rectangle and e to g for the marker.
        if (a.bound)
            Row(out, {"object", a.name, Num(a.marker[0]), Num(a.marker[1]), Num(a.marker[2])});
        else
            Row(out, {"zone", a.name, Num(a.minX), Num(a.minY), Num(a.maxX), Num(a.maxY), Num(a.marker[0]),
                      Num(a.marker[1]), Num(a.marker[2])});
    }
    // These pass through Row as well, so short ones are padded too.
    for (const std::vector<std::string>& r : t.extraRows)
        Row(out, r);
    return out;
}
} // namespace vp3tools
