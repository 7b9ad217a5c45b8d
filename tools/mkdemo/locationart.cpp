/*
 * Turns a location's tables into content to draw, and supplies the camera, backdrop and name lists
 * the scenes share. TableContent gathers the hidden objects' boxes in table order, lets Separate
 * shrink those without a listed size, then reads them back by the same index; overlays and zones
 * follow. Everything is appended to the caller's content, and overlays are checked against those
 * already there, so a second call on the same content would add to it.
 */
#include "tools/mkdemo/locationart.h"

#include <algorithm>
#include <cmath>

namespace mkdemo
{
namespace
{
const int GAP = 6; // pixels kept between two hidden objects
const int MIN_SIDE = 12;

// In whole pixels; x and y are the corner from the tables, which stays put while only w and h
// shrink.
struct Box
{
    int x, y, w, h;
};

bool Overlap(const Box& a, const Box& b)
{
    // The comparisons are strict, so boxes exactly GAP apart count as separate; Separate relies on
    // this when it cuts a side to end GAP short of its neighbour.
    return a.x < b.x + b.w + GAP && b.x < a.x + a.w + GAP && a.y < b.y + b.h + GAP && b.y < a.y + a.h + GAP;
}

// The first entry with the name wins, and a null name finds nothing. The pointer leads into sizes,
// so it holds only while that vector is unchanged.
const ArtSize* FindSize(const std::vector<ArtSize>& sizes, const char* name)
{
    for (const ArtSize& s : sizes)
        if (name && s.name == name)
            return &s;
    return nullptr;
}

// Shrinks one of each pair of overlapping boxes along the axis that costs it the least area,
// until none overlap (boxes whose corners coincide cannot be parted and stay as they are).
void Separate(std::vector<Box>& boxes, const std::vector<bool>& fixed)
{
    // One cut can settle several pairs, so pairs are tested again until a pass changes nothing.
    // Sides only get smaller and stop at MIN_SIDE; 64 caps the passes.
    for (int pass = 0; pass < 64; pass++)
    {
        bool changed = false;
        for (size_t i = 0; i < boxes.size(); i++)
            for (size_t j = 0; j < boxes.size(); j++)
            {
                if (i == j || fixed[i] || !Overlap(boxes[i], boxes[j]))
                    continue;
                Box& a = boxes[i];
                const Box& b = boxes[j];
                // Only the box whose corner comes first on an axis can give way on it.
                int w = b.x > a.x ? b.x - a.x - GAP : a.w;
                int h = b.y > a.y ? b.y - a.y - GAP : a.h;
                w = std::max(w, MIN_SIDE);
                h = std::max(h, MIN_SIDE);
                // Compares the area left by either cut. With a 56 x 40 at (100, 100) and b at
                // (140, 110), w is 34 and h is 4 raised to 12; 34 * 40 = 1360 beats 56 * 12 = 672,
                // so the width is cut.
                const bool byWidth = b.x > a.x && (b.y <= a.y || w * a.h >= a.w * h);
                const bool byHeight = b.y > a.y && !byWidth;
                if (byWidth && w < a.w)
                    a.w = w, changed = true;
                else if (byHeight && h < a.h)
                    a.h = h, changed = true;
            }
        if (!changed)
            return;
    }
}
} // namespace

Canvas FramedPlayArea(uint32_t top, uint32_t bottom, uint32_t frame)
{
    Canvas game(641, 458);
    game.VerticalGradient(top, bottom);
    game.StrokeRect(0, 0, 641, 458, 3, frame);
    return game;
}

SceneCamera SceneCameraOf(const LocationCamera& g)
{
    SceneCamera c;
    c.eye[0] = g.eye.x, c.eye[1] = g.eye.y, c.eye[2] = g.eye.z;
    c.target[0] = g.target.x, c.target[1] = g.target.y, c.target[2] = g.target.z;
    // The angle stays in radians, as the tangent taken of its half elsewhere expects.
    c.fov = g.fov;
    c.nearPlane = g.nearPlane, c.farPlane = g.farPlane;
    return c;
}

void TableContent(SceneContent& content, const LocationDesc& desc, const TableArt& art)
{
    content.camera = SceneCameraOf(desc.camera);

    std::vector<Box> boxes;
    std::vector<bool> fixed;
    for (uint32_t i = 0; i < desc.hidden.count; i++)
    {
        const HiddenObjectDesc& h = desc.hidden.rows[i];
        Box b{int(std::lround(h.position.x)), int(std::lround(h.position.y)), art.hiddenW, art.hiddenH};
        const ArtSize* size = FindSize(art.hidden, h.name);
        if (size)
            b.w = size->w, b.h = size->h;
        else
        {
            // Ends the box at x = 1024: at x = 990 a default width of 56 becomes 34.
            b.w = std::max(MIN_SIDE, std::min(b.w, 1024 - b.x));
            // Objects above the strip stay clear of it; those given below it stay there.
            if (b.y < STRIP_TOP)
                b.h = std::max(MIN_SIDE, std::min(b.h, STRIP_TOP - GAP - b.y));
        }
        boxes.push_back(b);
        // A listed size is kept as given, so only its neighbours can give way.
        fixed.push_back(size != nullptr);
    }
    Separate(boxes, fixed);
    for (uint32_t i = 0; i < desc.hidden.count; i++)
    {
        const HiddenObjectDesc& h = desc.hidden.rows[i];
        HiddenArt a;
        a.name = h.name;
        // Item and overlay names may be null and become empty; hidden object and zone names must
        // be set.
        a.item = h.itemName ? h.itemName : "";
        a.addOnFind = h.addOnFind != 0;
        a.x = boxes[i].x, a.y = boxes[i].y, a.w = boxes[i].w, a.h = boxes[i].h;
        a.depth = h.depth;
        content.hidden.push_back(a);
    }
    for (uint32_t i = 0; i < desc.overlays.count; i++)
    {
        const OverlaySpriteDesc& o = desc.overlays.rows[i];
        OverlayArt a;
        a.name = o.name ? o.name : "";
        a.frame = uint16_t(o.frame);
        a.x = int(std::lround(o.position.x)), a.y = int(std::lround(o.position.y));
        a.w = 64, a.h = 48;
        if (const ArtSize* size = FindSize(art.overlays, o.name))
            a.w = size->w, a.h = size->h;
        a.depth = o.depth;
        // Two records of one frame share its picture: the first one's size holds, and a hidden
        // object's frame keeps the object's picture.
        bool twin = o.frame < desc.hidden.count;
        for (const OverlayArt& other : content.overlays)
            twin = twin || other.frame == a.frame;
        if (!twin)
            content.overlays.push_back(a);
    }
    for (uint32_t i = 0; i < desc.zones.count; i++)
    {
        const ActiveZoneDesc& z = desc.zones.rows[i];
        ZoneArt a;
        a.name = z.name;
        a.x0 = int(std::lround(z.zone.min.x)), a.y0 = int(std::lround(z.zone.min.y));
        a.x1 = int(std::lround(z.zone.max.x)), a.y1 = int(std::lround(z.zone.max.y));
        a.marker[0] = z.markerPosition.x, a.marker[1] = z.markerPosition.y, a.marker[2] = z.markerPosition.z;
        content.zones.push_back(a);
    }
}

std::vector<std::string> TableTargets(const LocationDesc& desc)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < desc.hidden.count; i++)
        if (!desc.hidden.rows[i].addOnFind)
            names.push_back(desc.hidden.rows[i].name);
    return names;
}

std::vector<std::string> TableActors(const LocationDesc& desc)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < desc.actors.count; i++)
        names.push_back(desc.actors.rows[i].name);
    return names;
}
} // namespace mkdemo
