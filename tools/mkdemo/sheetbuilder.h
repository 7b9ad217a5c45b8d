#pragma once
// Builds a sprite sheet from pictures: frames by index (gaps become 1 x 1 transparent frames),
// named animations, and one 32-bit texture the frames are packed into, row by row with
// transparent gutters, so texel (0, 0) is always transparent.

#include "tools/lib/sheetwriter.h"
#include "tools/mkdemo/canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mkdemo
{
class SheetBuilder
{
public:
    // The frame at index; a frame already there is replaced.
    void SetFrame(uint16_t index, const Canvas& picture, const std::string& name = "");
    // The frame after the last one; returns its index.
    uint16_t AddFrame(const Canvas& picture, const std::string& name = "");
    void AddAnimation(const std::string& name, const std::vector<uint16_t>& frames);
    // Frames first..first + count - 1 as an animation.
    void AddAnimationRange(const std::string& name, uint16_t first, uint16_t count);

    uint16_t FrameCount() const { return uint16_t(m_Frames.size()); }
    const Canvas& Frame(uint16_t index) const { return m_Frames[index].picture; }

    // The sheet file's description and the texture the rectangles point into.
    void Build(vp3tools::SheetDesc* desc, Canvas* texture) const;

private:
    struct Entry
    {
        Canvas picture;
        std::string name;
    };
    std::vector<Entry> m_Frames;
    std::vector<vp3tools::SheetAnimation> m_Animations;
};
} // namespace mkdemo
