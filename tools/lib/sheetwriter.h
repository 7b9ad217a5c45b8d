#pragma once
// Writes sprite sheets (.dat, version 2): frame rectangles, 64-byte frame names, then animation
// records of a 16-byte name, a u32 frame count and u16 frame numbers. Fonts are sheets whose frame
// names carry the glyph group number.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vp3tools
{
struct SheetFrame
{
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::string name; // 64 bytes NUL-padded; 64 characters or more fill the field unterminated
};

struct SheetAnimation
{
    std::string name; // 16 bytes NUL-padded; 16 characters or more fill the field unterminated
    std::vector<uint16_t> frames;
    std::optional<uint32_t> countField; // written instead of frames.size() (a record that lies)
};

struct SheetDesc
{
    uint16_t version = 2;
    std::vector<SheetFrame> frames;
    std::vector<SheetAnimation> animations;
    std::optional<uint16_t> animationCountField; // written instead of animations.size()
    std::optional<uint16_t> frameCountField;     // written instead of frames.size()
};

std::vector<uint8_t> WriteSheet(const SheetDesc& desc);

// The frame name of a font glyph group: "0007.tga" for group 7.
std::string FontFrameName(int group, const char* extension = ".tga");
} // namespace vp3tools
