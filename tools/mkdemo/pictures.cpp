/*
 * Draws simple labelled art from names and sizes, and builds the window controls that show such
 * art. A checksum of the name picks the colour, so an object picture and a zone mark of the same
 * name match. Fonts come from the DemoSet, and the drawing functions return a new Canvas, except
 * the zone mark, which paints onto the caller's. The control builders share one helper that turns
 * pixels into fractions of the render target.
 */
#include "tools/mkdemo/pictures.h"

#include "game/locations/scenetable.h"

#include <algorithm>

namespace mkdemo
{
uint32_t NameColor(const std::string& name)
{
    uint32_t crc = DemoSet::Seed(name);
    float hue = float(crc % 360);
    // The brightness uses bits above the lowest nine and stays from 0.7 to just under 0.95. A crc
    // of 1000 gives hue 280 and 1000 >> 9 = 1, so a value of 0.7025.
    float value = 0.7f + 0.25f * float((crc >> 9) % 100) / 100.0f;
    return Hsv(hue, 0.65f, value);
}

Canvas LabelledObject(DemoSet& set, const std::string& name, int w, int h)
{
    uint32_t color = NameColor(name);
    Canvas c(w, h, color);
    // A lighter inner panel so that the shape reads as an object, not a hole.
    if (w > 12 && h > 12)
        c.FillRect(4, 4, w - 8, (h - 8) / 2, Shade(color, 1.15f));
    c.StrokeRect(0, 0, w, h, std::min(2, std::min(w, h)), Shade(color, 0.3f));
    const DemoFont& font = set.Font(LABEL_FONT);
    std::string label = name;
    int tw = font.TextWidth(label);
    // The tab leaves a 2 pixel border on every side. A 1 x 1 picture gives a negative size here,
    // which the next test turns away.
    int tabW = std::min(tw + 6, w - 4), tabH = std::min(font.LineHeight() + 2, h - 4);
    if (tabW > 4 && tabH > 4)
    {
        int tx = (w - tabW) / 2, ty = (h - tabH) / 2;
        Canvas tab(tabW, tabH, 0xFFFFFFFFu);
        // A tab cut to the picture's width shows the middle of the name: with w = 48 and a 60
        // pixel text, tabW is 44 and the text starts at 3 - 11 = -8. A tab that fits starts it at
        // 3.
        tab.Text(font, 3 + std::min(0, (tabW - 6 - tw) / 2), 1, label, 0xFF101010u);
        c.Draw(tab, tx, ty);
    }
    return c;
}

int LoadingGroup(const std::string& s)
{
    return int(GetLoadingGroup(s.c_str()));
}

Canvas GroupBackground(DemoSet& set, int group, const std::string& title, int w, int h)
{
    static const uint32_t tops[5] = {0xFF505860u, 0xFF34507Au, 0xFF6A5038u, 0xFF3E6A44u, 0xFF5A3E72u};
    static const uint32_t bottoms[5] = {0xFF202428u, 0xFF141E30u, 0xFF2A1E14u, 0xFF16281Au, 0xFF22162Cu};
    // The clamp keeps the index inside both five-entry tables: -1 draws as group 0 and 7 as group
    // 4.
    int g = std::clamp(group, 0, 4);
    Canvas c(w, h);
    c.VerticalGradient(tops[g], bottoms[g]);
    const DemoFont& font = set.Font("arial_b_20");
    c.Text(font, 12, 8, title, 0xE0FFFFFFu);
    return c;
}

void DrawZone(DemoSet& set, Canvas& canvas, const std::string& name, int x, int y, int w, int h)
{
    uint32_t color = WithAlpha(NameColor(name), 0xE0);
    canvas.DashedRect(x, y, w, h, 2, 8, color);
    canvas.Text(set.Font(LABEL_FONT), x + 5, y + 4, name, color);
}

Canvas ButtonFace(DemoSet& set, const std::string& label, int w, int h, int state, uint32_t color)
{
    static const float shade[4] = {1.0f, 1.25f, 0.7f, 0.5f};
    uint32_t face = Shade(color, shade[std::clamp(state, 0, 3)]);
    // Grey is an operation of Canvas, so the single colour goes through a 1 x 1 picture. It has
    // already been halved by the shade table.
    if (state == 3)
        face = Shade(Canvas(1, 1, face).Grey().At(0, 0), 1.0f);
    Canvas c(w, h, face);
    c.StrokeRect(0, 0, w, h, 2, Shade(face, 0.35f));
    if (state == 2)
        c.StrokeRect(2, 2, w - 4, h - 4, 1, Shade(face, 0.6f));
    const DemoFont& font = set.Font("arial_b_20");
    int dy = state == 2 ? 1 : 0;
    c.TextCentred(font, w / 2, h / 2 + dy, label, state == 3 ? 0xFFB0B0B0u : 0xFFFFFFFFu);
    return c;
}

namespace
{
vp3tools::WndControl Placed(uint8_t type, const std::string& name, int x, int y, int w, int h)
{
    vp3tools::WndControl c;
    c.type = type;
    c.name = name;
    // The cast comes before the division, as an integer 191 / 1024 would be 0 instead of about
    // 0.187.
    c.x = float(x) / SCREEN_WIDTH;
    c.y = float(y) / SCREEN_HEIGHT;
    c.width = float(w) / SCREEN_WIDTH;
    c.height = float(h) / SCREEN_HEIGHT;
    return c;
}
} // namespace

vp3tools::WndControl ImageControl(const std::string& name, int x, int y, int w, int h,
                                  const std::string& sheet, uint32_t frame)
{
    vp3tools::WndControl c = Placed(vp3tools::WND_IMAGE, name, x, y, w, h);
    c.sheet = sheet;
    c.frame = frame;
    return c;
}

vp3tools::WndControl ImageButton(const std::string& name, int x, int y, int w, int h,
                                 const std::string& sheet, uint32_t normal, uint32_t hover, uint32_t pressed,
                                 uint32_t disabled)
{
    vp3tools::WndControl c = Placed(vp3tools::WND_IMAGE_BUTTON, name, x, y, w, h);
    c.sheet = sheet;
    c.frame = normal;
    c.hoverFrame = hover;
    c.pressedFrame = pressed;
    c.disabledFrame = disabled;
    return c;
}

vp3tools::WndControl TextControl(const std::string& name, int x, int y, int w, int h, const std::string& font,
                                 const std::string& utf8, uint32_t color, uint32_t alignment, uint32_t wrap)
{
    vp3tools::WndControl c = Placed(vp3tools::WND_TEXT, name, x, y, w, h);
    c.font = font;
    c.text = Utf8ToUtf16(utf8);
    c.color = color;
    c.alignment = alignment;
    c.wrapMode = wrap;
    return c;
}

vp3tools::WndControl TextButton(const std::string& name, int x, int y, int w, int h, const std::string& font,
                                const std::string& utf8, uint32_t color, uint32_t hover, uint32_t pressed)
{
    // Alignment 2 centres the label and wrap 0 keeps it on one line; only the type and the state
    // colours differ from a plain text.
    vp3tools::WndControl c = TextControl(name, x, y, w, h, font, utf8, color, 2, 0);
    c.type = vp3tools::WND_TEXT_BUTTON;
    c.hoverColor = hover;
    c.pressedColor = pressed;
    c.disabledColor = 0xFF808080u;
    return c;
}
} // namespace mkdemo
