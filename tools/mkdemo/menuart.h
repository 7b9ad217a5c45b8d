#pragma once
// The flat colours of the menu art, which the pixel checks of the menu tests look for: button
// faces and control pictures keep a plain area at their centre (labels are left-aligned).

#include <cstdint>

namespace menuart
{
// Image-button faces by state (normal, hover, pressed, disabled).
const uint32_t BUTTON_FACE[4] = {0xFF3A6EA5u, 0xFF4F8BC9u, 0xFF2A5078u, 0xFF5A5F66u};
// The panels behind each page's controls.
const uint32_t PANEL = 0xFF262C3Au;
// Windows that open over a page: the new-name window and the message box.
const uint32_t PANEL_OVER = 0xFF34304Au;
// Slider track and thumb (normal, hover, pressed, disabled).
const uint32_t SLIDER_TRACK = 0xFF505A70u;
const uint32_t SLIDER_THUMB[4] = {0xFFD8DEE8u, 0xFFFFFFFFu, 0xFFA8B4C8u, 0xFF7A7F88u};
// Check boxes: the centre of the unchecked, checked and disabled pictures.
const uint32_t CHECK_EMPTY = 0xFF1A1E28u;
const uint32_t CHECK_MARK = 0xFF7FD46Au;
const uint32_t CHECK_DISABLED = 0xFF4A4E56u;
// Lit colour factor of check boxes and sliders under the cursor: white, so the art shows as drawn.
const uint32_t CONTROL_COLOR = 0xFFFFFFFFu;
// The trophy pictures of the hall, square.
const int TROPHY_SIZE = 80;
} // namespace menuart
