#pragma once
// Writes GUI window files (.wnd): a version byte, a control count byte, then per control a type
// byte, the 144-byte header (name, parent name, x, y, width, height) and the record of its type.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vp3tools
{
enum WndType : uint8_t
{
    WND_IMAGE = 2,
    WND_TEXT = 3,
    WND_IMAGE_BUTTON = 4,
    WND_TEXT_BUTTON = 5,
    WND_CHECK_BOX = 6,
    WND_SLIDER = 7,
    WND_DRAG_BUTTON = 8,
    WND_3D = 9,
    WND_DRAG_3D = 10,
};

// One control; only the fields of its type are written.
struct WndControl
{
    uint8_t type = WND_IMAGE;
    std::string name;   // 64 bytes NUL-padded; 64 characters or more fill the field unterminated
    std::string parent; // the same
    float x = 0, y = 0, width = 0, height = 0;

    // Image, image button, drag button, check box, slider: the sheet.
    std::string sheet;
    uint8_t spriteFlags = 0;
    uint32_t frame = 0;                   // image: the (normal) frame
    uint32_t color = 0xFFFFFFFFu;         // image: the (normal) colour; text: the (normal) colour
    uint32_t hoverFrame = 0;              // image button
    uint32_t hoverColor = 0xFFFFFFFFu;    // buttons, check box, slider
    uint32_t pressedFrame = 0;            // image button
    uint32_t pressedColor = 0xFFFFFFFFu;  // buttons, slider
    uint32_t disabledFrame = 0;           // image button, check box
    uint32_t disabledColor = 0xFFFFFFFFu; // buttons, check box, slider

    // Text, text button, check box.
    std::string font; // text: a 64-byte field; check box: length-prefixed
    std::u16string text;
    std::optional<uint32_t> textCountField;  // written instead of text.size() (a record that lies)
    std::optional<uint32_t> fontLengthField; // check box: written instead of font.size()
    uint32_t alignment = 0;
    uint32_t wrapMode = 0;
    float charSpacing = 0, lineSpacing = 0;

    // Check box.
    uint32_t uncheckedFrame = 0, checkedFrame = 0;
    uint32_t uncheckedColor = 0xFFFFFFFFu, checkedColor = 0xFFFFFFFFu;
    uint8_t checked = 0;
    std::array<float, 4> imageRect = {0.0f, 0.0f, 0.25f, 1.0f};
    std::array<float, 4> textRect = {0.25f, 0.0f, 0.75f, 1.0f};

    // Slider (normal colour and frame: color and thumbFrames[0]).
    uint32_t trackFrame = 0;
    std::array<uint32_t, 4> thumbFrames = {0, 0, 0, 0}; // normal, hover, pressed, disabled
    float value = 0.5f, step = 0.1f;
    std::array<float, 4> trackRect = {0.05f, 0.25f, 0.9f, 0.5f};
    std::array<float, 2> thumbSize = {0.1f, 0.5f};

    // Written after the header instead of the type's record.
    std::optional<std::vector<uint8_t>> body;
};

struct WndDesc
{
    uint8_t version = 1;
    std::vector<WndControl> controls;
    std::optional<uint8_t> countField; // written instead of controls.size()
};

std::vector<uint8_t> WriteWnd(const WndDesc& desc);
// One entry: the type byte, the header and the record.
std::vector<uint8_t> WriteWndControl(const WndControl& control);
} // namespace vp3tools
