/*
 * Serialises GUI window descriptions. WriteWnd puts down the version and the count, then appends
 * the bytes WriteWndControl makes for each control; that function writes the shared header and
 * picks a record writer by type. The helpers append bare fields with no tags between them, so the
 * order of the calls is the format itself.
 */
#include "tools/lib/wndwriter.h"

#include "tools/lib/bytebuilder.h"

#include <cstring>

namespace vp3tools
{
namespace
{
// Copies the bit pattern with memcpy, as reading a float through an integer pointer would be
// undefined; 1.0f goes out as 0x3F800000.
void PutF32(std::vector<uint8_t>& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutU32(out, bits);
}

void PutText(std::vector<uint8_t>& out, const std::u16string& text)
{
    for (char16_t c : text)
        PutU16(out, c);
}

void PutImage(std::vector<uint8_t>& out, const WndControl& c)
{
    PutFixedName(out, c.sheet, 64);
    PutU8(out, c.spriteFlags);
    // Fills the flag byte up to four bytes, so the frame number starts at offset 68 of the record.
    PutU8(out, 0), PutU8(out, 0), PutU8(out, 0);
    PutU32(out, c.frame);
    PutU32(out, c.color);
}

void PutImageButton(std::vector<uint8_t>& out, const WndControl& c)
{
    // The normal state is the frame and color written here; the other states follow as pairs of
    // frame and colour.
    PutImage(out, c);
    PutU32(out, c.hoverFrame);
    PutU32(out, c.hoverColor);
    PutU32(out, c.pressedFrame);
    PutU32(out, c.pressedColor);
    PutU32(out, c.disabledFrame);
    PutU32(out, c.disabledColor);
}

void PutTextRecord(std::vector<uint8_t>& out, const WndControl& c)
{
    PutFixedName(out, c.font, 64);
    // Counts UTF-16 units, not bytes, so a surrogate pair counts as 2. An override changes this
    // number only; the text is still written in full.
    PutU32(out, c.textCountField.value_or(uint32_t(c.text.size())));
    PutText(out, c.text);
    PutU32(out, c.color);
    PutU32(out, c.alignment);
    PutU32(out, c.wrapMode);
    PutF32(out, c.charSpacing);
    PutF32(out, c.lineSpacing);
}

void PutCheckBox(std::vector<uint8_t>& out, const WndControl& c)
{
    PutFixedName(out, c.sheet, 64);
    // Unlike the image button, the check box has its frames first and its colours after them, and
    // the sprite flags come after both rectangles.
    PutU32(out, c.uncheckedFrame);
    PutU32(out, c.checkedFrame);
    PutU32(out, c.disabledFrame);
    PutU32(out, c.uncheckedColor);
    PutU32(out, c.hoverColor);
    PutU32(out, c.checkedColor);
    PutU32(out, c.disabledColor);
    PutU8(out, c.checked);
    for (float f : c.imageRect)
        PutF32(out, f);
    for (float f : c.textRect)
        PutF32(out, f);
    PutU8(out, c.spriteFlags);
    PutU8(out, 0), PutU8(out, 0), PutU8(out, 0);
    // The font name is length-prefixed and unpadded here, so the offsets of all later fields
    // depend on its length.
    PutU32(out, c.fontLengthField.value_or(uint32_t(c.font.size())));
    PutBytes(out, c.font.data(), c.font.size());
    PutU32(out, c.textCountField.value_or(uint32_t(c.text.size())));
    PutText(out, c.text);
    PutU32(out, c.alignment);
    PutU32(out, c.wrapMode);
    PutF32(out, c.charSpacing);
    PutF32(out, c.lineSpacing);
}

void PutSlider(std::vector<uint8_t>& out, const WndControl& c)
{
    PutFixedName(out, c.sheet, 64);
    PutU32(out, c.color);
    PutU32(out, c.hoverColor);
    PutU32(out, c.pressedColor);
    PutU32(out, c.disabledColor);
    PutU32(out, c.trackFrame);
    for (uint32_t f : c.thumbFrames)
        PutU32(out, f);
    PutF32(out, c.value);
    PutF32(out, c.step);
    for (float f : c.trackRect)
        PutF32(out, f);
    for (float f : c.thumbSize)
        PutF32(out, f);
    PutU8(out, c.spriteFlags);
    PutU8(out, 0), PutU8(out, 0), PutU8(out, 0);
}
} // namespace

std::vector<uint8_t> WriteWndControl(const WndControl& c)
{
    std::vector<uint8_t> out;
    PutU8(out, c.type);
    PutFixedName(out, c.name, 64);
    PutFixedName(out, c.parent, 64);
    PutF32(out, c.x);
    PutF32(out, c.y);
    PutF32(out, c.width);
    PutF32(out, c.height);
    // The body takes the place of the record for any type, even one the switch has no case for;
    // the header above is written either way.
    if (c.body)
    {
        PutBytes(out, c.body->data(), c.body->size());
        return out;
    }
    switch (c.type)
    {
    case WND_IMAGE:
        PutImage(out, c);
        break;
    case WND_IMAGE_BUTTON:
    case WND_DRAG_BUTTON:
        PutImageButton(out, c);
        break;
    case WND_TEXT:
        PutTextRecord(out, c);
        break;
    case WND_TEXT_BUTTON:
        PutTextRecord(out, c);
        PutU32(out, c.hoverColor);
        PutU32(out, c.pressedColor);
        PutU32(out, c.disabledColor);
        break;
    case WND_CHECK_BOX:
        PutCheckBox(out, c);
        break;
    case WND_SLIDER:
        PutSlider(out, c);
        break;
    default: // 3D controls and unknown types: the header only
        break;
    }
    return out;
}

std::vector<uint8_t> WriteWnd(const WndDesc& desc)
{
    std::vector<uint8_t> out;
    PutU8(out, desc.version);
    // The count field is a single byte, so it can state at most 255 controls.
    PutU8(out, desc.countField.value_or(uint8_t(desc.controls.size())));
    for (const WndControl& c : desc.controls)
    {
        const std::vector<uint8_t> entry = WriteWndControl(c);
        PutBytes(out, entry.data(), entry.size());
    }
    return out;
}
} // namespace vp3tools
