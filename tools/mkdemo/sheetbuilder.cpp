/*
 * Collects pictures as numbered frames and named lists of frame numbers, then lays the frames out
 * on one canvas and describes where each went. Adding only stores; the layout is worked out afresh
 * in Build, which changes nothing in the builder, so frames can be added and Build run again. The
 * numbers in an animation are not checked against the frames present.
 */
#include "tools/mkdemo/sheetbuilder.h"

#include <algorithm>
#include <cmath>

namespace mkdemo
{
namespace
{
const int GUTTER = 2;
}

void SheetBuilder::SetFrame(uint16_t index, const Canvas& picture, const std::string& name)
{
    // Appends up to and including index, so SetFrame(3) on an empty builder makes frames 0 to 3
    // and then overwrites 3.
    while (m_Frames.size() <= index)
        m_Frames.push_back({Canvas(1, 1), ""});
    m_Frames[index] = {picture, name};
}

uint16_t SheetBuilder::AddFrame(const Canvas& picture, const std::string& name)
{
    uint16_t index = uint16_t(m_Frames.size());
    SetFrame(index, picture, name);
    return index;
}

void SheetBuilder::AddAnimation(const std::string& name, const std::vector<uint16_t>& frames)
{
    vp3tools::SheetAnimation a;
    a.name = name;
    a.frames = frames;
    m_Animations.push_back(a);
}

void SheetBuilder::AddAnimationRange(const std::string& name, uint16_t first, uint16_t count)
{
    std::vector<uint16_t> frames;
    for (uint16_t i = 0; i < count; i++)
        frames.push_back(uint16_t(first + i));
    AddAnimation(name, frames);
}

void SheetBuilder::Build(vp3tools::SheetDesc* desc, Canvas* texture) const
{
    // Texture width: a power of two that holds the widest frame and about the square root of the area.
    int widest = 1;
    double area = 0;
    for (const Entry& e : m_Frames)
    {
        widest = std::max(widest, e.picture.Width() + GUTTER);
        area += double(e.picture.Width() + GUTTER) * (e.picture.Height() + GUTTER);
    }
    // Three 20 x 10 frames need at least 24 for the widest and 28 for the area (3 * 22 * 12 =
    // 792), so the width becomes 32.
    int width = 16;
    while (width < widest + GUTTER || width < int(std::sqrt(area)))
        width *= 2;

    // Rows in frame order.
    std::vector<std::pair<int, int>> at(m_Frames.size());
    int x = GUTTER, y = GUTTER, rowHeight = 0;
    for (size_t i = 0; i < m_Frames.size(); i++)
    {
        const Canvas& p = m_Frames[i].picture;
        // The width holds the widest frame plus a gutter on both sides, so a frame fits after one
        // wrap and the first frame never wraps.
        if (x + p.Width() + GUTTER > width)
        {
            x = GUTTER;
            y += rowHeight + GUTTER;
            rowHeight = 0;
        }
        at[i] = {x, y};
        x += p.Width() + GUTTER;
        rowHeight = std::max(rowHeight, p.Height());
    }
    // The last row has not been added to y yet. Without frames this gives 4, a 16 x 4 texture.
    int height = y + rowHeight + GUTTER;

    *texture = Canvas(width, height);
    desc->version = 2;
    desc->frames.clear();
    for (size_t i = 0; i < m_Frames.size(); i++)
    {
        const Entry& e = m_Frames[i];
        texture->Draw(e.picture, at[i].first, at[i].second);
        vp3tools::SheetFrame f;
        f.x = uint16_t(at[i].first);
        f.y = uint16_t(at[i].second);
        f.width = uint16_t(e.picture.Width());
        f.height = uint16_t(e.picture.Height());
        f.name = e.name;
        desc->frames.push_back(f);
    }
    desc->animations = m_Animations;
}
} // namespace mkdemo
