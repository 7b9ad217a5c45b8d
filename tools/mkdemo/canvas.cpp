/*
 * Draws into a vector of 0xAARRGGBB pixels and turns the result into byte arrays or TGA files.
 * Shapes, text and copied pictures work out a colour and a coverage per pixel and send them
 * through Blend, which clips and mixes, while Set, Clear and VerticalGradient overwrite pixels
 * outright. The shapes with float coordinates sample at pixel centres (x + 0.5), and those with
 * smooth edges turn a signed distance into coverage through EdgeCoverage. The exporters leave the
 * picture unchanged, and the TGA ones hand their bytes to WriteTga.
 */
#include "tools/mkdemo/canvas.h"

#include "tools/lib/tgawriter.h"
#include "tools/mkdemo/demofont.h"

#include <algorithm>
#include <cmath>

namespace mkdemo
{
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a & 255) << 24 | (r & 255) << 16 | (g & 255) << 8 | (b & 255);
}

uint32_t Hsv(float hue, float s, float v)
{
    hue = std::fmod(hue, 360.0f);
    // fmod keeps the sign of its argument, so -30 stays -30 and needs the 360 to become 330.
    if (hue < 0)
        hue += 360.0f;
    // c is the spread between the largest and the smallest channel, x the middle channel's share
    // of it, and m the amount added to all three. Hue 90 with s = v = 1: c = 1, 90 / 60 = 1.5, x =
    // 1 - |1.5 - 1| = 0.5, sector 1, so red is 0.5 and green 1, which gives 0xFF80FF00.
    float c = v * s;
    float x = c * (1 - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1));
    float m = v - c;
    float r = 0, g = 0, b = 0;
    int sector = int(hue / 60.0f);
    switch (sector)
    {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    // Sector 5, and also 6 when a tiny negative hue rounds to 360 in the addition above; x is 0
    // there, so the result is still red.
    default:
        r = c, b = x;
        break;
    }
    auto byte = [](float f) { return uint32_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return Argb(255, byte(r + m), byte(g + m), byte(b + m));
}

uint32_t Shade(uint32_t color, float f)
{
    // The clamp lets a factor above 1 brighten up to saturation (200 * 1.5 = 300 becomes 255) and
    // keeps a channel from spilling into its neighbour's bits.
    auto ch = [&](int shift)
    { return uint32_t(std::clamp(std::lround(((color >> shift) & 255) * f), 0L, 255L)); };
    return (color & 0xFF000000u) | ch(16) << 16 | ch(8) << 8 | ch(0);
}

uint32_t WithAlpha(uint32_t color, uint32_t alpha)
{
    return (color & 0x00FFFFFFu) | (alpha & 255) << 24;
}

// The pixel count is computed from the two size members, so they must stay declared before
// m_Pixels, as members are initialised in order of declaration. Negative sizes become 0 and give
// an empty picture.
Canvas::Canvas(int width, int height, uint32_t color)
    : m_Width(std::max(width, 0)), m_Height(std::max(height, 0)), m_Pixels(size_t(m_Width) * m_Height, color)
{
}

void Canvas::Set(int x, int y, uint32_t color)
{
    if (x >= 0 && y >= 0 && x < m_Width && y < m_Height)
        m_Pixels[size_t(y) * m_Width + x] = color;
}

void Canvas::Blend(int x, int y, uint32_t color, uint32_t coverage)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    // The colour's own alpha scaled by the coverage: alpha 128 at coverage 128 gives (16384 + 127)
    // / 255 = 64.
    uint32_t sa = ((color >> 24) * coverage + 127) / 255;
    if (sa == 0)
        return;
    uint32_t& d = m_Pixels[size_t(y) * m_Width + x];
    if (sa == 255)
    {
        d = WithAlpha(color, 255);
        return;
    }
    uint32_t da = d >> 24;
    // Straight-alpha "over": out alpha and each channel weighted by the alphas.
    uint32_t oa = sa + da * (255 - sa) / 255;
    if (oa == 0)
    {
        d = 0;
        return;
    }
    // Both weights carry a factor of 255, so dividing by oa * 255 undoes the alpha weighting, and
    // the added half rounds. White with sa = 128 over opaque black: oa = 128 + 127 = 255, and the
    // channel is (255 * 128 * 255 + 32512) / 65025 = 128. Over a transparent pixel da is 0 and the
    // source colour comes out unchanged.
    auto ch = [&](int shift)
    {
        uint32_t s = (color >> shift) & 255, t = (d >> shift) & 255;
        return (s * sa * 255 + t * da * (255 - sa) + oa * 255 / 2) / (oa * 255);
    };
    d = oa << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}

void Canvas::Clear(uint32_t color)
{
    std::fill(m_Pixels.begin(), m_Pixels.end(), color);
}

void Canvas::FillRect(int x, int y, int w, int h, uint32_t color)
{
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, m_Width), y1 = std::min(y + h, m_Height);
    for (int j = y0; j < y1; j++)
        for (int i = x0; i < x1; i++)
            Blend(i, j, color);
}

void Canvas::StrokeRect(int x, int y, int w, int h, int t, uint32_t color)
{
    t = std::min(t, std::min(w, h) / 2 + 1);
    FillRect(x, y, w, t, color);
    FillRect(x, y + h - t, w, t, color);
    // The sides skip the rows of the top and bottom bars, so a translucent frame thinner than half
    // the rectangle is not blended twice at the corners.
    FillRect(x, y + t, t, h - 2 * t, color);
    FillRect(x + w - t, y + t, t, h - 2 * t, color);
}

void Canvas::DashedRect(int x, int y, int w, int h, int t, int dash, uint32_t color)
{
    // With a dash of 0 the loops below would not advance.
    dash = std::max(dash, 1);
    // Steps over a dash and a gap and cuts the last dash to the rectangle: w = 50 with dash = 8
    // starts dashes at 0, 16, 32 and 48, the last one 2 pixels wide.
    for (int i = 0; i < w; i += 2 * dash)
    {
        FillRect(x + i, y, std::min(dash, w - i), t, color);
        FillRect(x + i, y + h - t, std::min(dash, w - i), t, color);
    }
    for (int j = 0; j < h; j += 2 * dash)
    {
        FillRect(x, y + j, t, std::min(dash, h - j), color);
        FillRect(x + w - t, y + j, t, std::min(dash, h - j), color);
    }
}

void Canvas::VerticalGradient(uint32_t top, uint32_t bottom)
{
    for (int y = 0; y < m_Height; y++)
    {
        // The last row gets f = 1 and so the bottom colour itself; a picture of one row takes the
        // top colour, which avoids dividing by zero.
        float f = m_Height > 1 ? float(y) / float(m_Height - 1) : 0.0f;
        auto mix = [&](int shift)
        {
            float a = float((top >> shift) & 255), b = float((bottom >> shift) & 255);
            return uint32_t(std::lround(a + (b - a) * f));
        };
        uint32_t c = mix(24) << 24 | mix(16) << 16 | mix(8) << 8 | mix(0);
        std::fill(m_Pixels.begin() + size_t(y) * m_Width, m_Pixels.begin() + size_t(y + 1) * m_Width, c);
    }
}

namespace
{
// Coverage of a pixel from a signed distance to an edge (negative inside), one pixel of smoothing.
uint32_t EdgeCoverage(float distance)
{
    // Distance 0 gives one half, or 128; half a pixel inside is full coverage and half a pixel
    // outside is none.
    float c = std::clamp(0.5f - distance, 0.0f, 1.0f);
    return uint32_t(std::lround(c * 255.0f));
}
} // namespace

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, uint32_t color)
{
    if (rx <= 0 || ry <= 0)
        return;
    int x0 = int(std::floor(cx - rx - 1)), x1 = int(std::ceil(cx + rx + 1));
    int y0 = int(std::floor(cy - ry - 1)), y1 = int(std::ceil(cy + ry + 1));
    float r = std::min(rx, ry);
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
        {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            // The distance from the centre in units of the radii, less 1, scaled back to pixels by
            // the smaller radius: exact for a circle, an approximation for an ellipse. With both
            // radii 10, a pixel 9.9 from the centre has d = -0.1 and coverage 0.6 * 255 = 153.
            float d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * r;
            uint32_t cov = EdgeCoverage(d);
            if (cov)
                Blend(x, y, color, cov);
        }
}

void Canvas::StrokeEllipse(float cx, float cy, float rx, float ry, float t, uint32_t color)
{
    if (rx <= 0 || ry <= 0)
        return;
    int x0 = int(std::floor(cx - rx - t)), x1 = int(std::ceil(cx + rx + t));
    int y0 = int(std::floor(cy - ry - t)), y1 = int(std::ceil(cy + ry + t));
    float r = std::min(rx, ry);
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
        {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            // fabs treats both sides of the outline alike, so the stroke reaches t / 2 inward and
            // t / 2 outward from the given radii.
            float d = std::fabs((std::sqrt(dx * dx + dy * dy) - 1.0f) * r) - t * 0.5f;
            uint32_t cov = EdgeCoverage(d);
            if (cov)
                Blend(x, y, color, cov);
        }
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, uint32_t color)
{
    float hw = width * 0.5f;
    int bx0 = int(std::floor(std::min(x0, x1) - hw - 1)), bx1 = int(std::ceil(std::max(x0, x1) + hw + 1));
    int by0 = int(std::floor(std::min(y0, y1) - hw - 1)), by1 = int(std::ceil(std::max(y0, y1) + hw + 1));
    float vx = x1 - x0, vy = y1 - y0;
    float len2 = vx * vx + vy * vy;
    for (int y = std::max(by0, 0); y <= std::min(by1, m_Height - 1); y++)
        for (int x = std::max(bx0, 0); x <= std::min(bx1, m_Width - 1); x++)
        {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // Where the pixel projects onto the segment, 0 at the start and 1 at the end. The
            // clamp measures pixels beyond an end from the end point, which rounds the ends; a
            // line of zero length keeps t = 0 and draws a dot.
            float t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f) : 0.0f;
            float dx = px - t * vx, dy = py - t * vy;
            uint32_t cov = EdgeCoverage(std::sqrt(dx * dx + dy * dy) - hw);
            if (cov)
                Blend(x, y, color, cov);
        }
}

void Canvas::FillTriangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t color)
{
    int bx0 = int(std::floor(std::min({x0, x1, x2}))), bx1 = int(std::ceil(std::max({x0, x1, x2})));
    int by0 = int(std::floor(std::min({y0, y1, y2}))), by1 = int(std::ceil(std::max({y0, y1, y2})));
    // Twice the signed area. Dividing the weights by it makes their signs the same for either
    // winding of the corners.
    float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (area == 0)
        return;
    for (int y = std::max(by0, 0); y <= std::min(by1, m_Height - 1); y++)
        for (int x = std::max(bx0, 0); x <= std::min(bx1, m_Width - 1); x++)
        {
            float px = x + 0.5f, py = y + 0.5f;
            // Barycentric weights: they add up to 1, and none is negative when the pixel centre
            // lies in the triangle or on its edge. Edges are not smoothed, and a centre exactly on
            // an edge shared by two triangles is blended by both.
            float w0 = ((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) / area;
            float w1 = ((x2 - px) * (y0 - py) - (x0 - px) * (y2 - py)) / area;
            float w2 = 1.0f - w0 - w1;
            if (w0 >= 0 && w1 >= 0 && w2 >= 0)
                Blend(x, y, color);
        }
}

void Canvas::Draw(const Canvas& src, int x, int y)
{
    for (int j = 0; j < src.m_Height; j++)
        for (int i = 0; i < src.m_Width; i++)
            Blend(x + i, y + j, src.At(i, j));
}

Canvas Canvas::Crop(int x, int y, int w, int h) const
{
    Canvas out(w, h);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            if (x + i >= 0 && y + j >= 0 && x + i < m_Width && y + j < m_Height)
                out.Set(i, j, At(x + i, y + j));
    return out;
}

void Canvas::Text(const DemoFont& font, int x, int y, const std::string& utf8, uint32_t color)
{
    int pen = x;
    int baseline = y + font.Ascender();
    const DemoGlyph* space = font.Find(0x20);
    for (char32_t c : DecodeUtf8(utf8))
    {
        const DemoGlyph* g = font.Find(c);
        if (!g)
        {
            // A character without a glyph draws nothing but still moves the pen, by the width of a
            // space or, if the font has none, a third of the pixel size.
            pen += space ? space->advance : font.PixelSize() / 3;
            continue;
        }
        for (int j = 0; j < g->height; j++)
            for (int i = 0; i < g->width; i++)
            {
                uint8_t cov = g->coverage[size_t(j) * g->width + i];
                if (cov)
                    Blend(pen + g->left + i, baseline - g->top + j, color, cov);
            }
        pen += g->advance;
    }
}

void Canvas::TextCentred(const DemoFont& font, int cx, int cy, const std::string& utf8, uint32_t color)
{
    // Centres the line box and not the ink, so labels in one font sit at the same height whatever
    // letters they hold.
    Text(font, cx - font.TextWidth(utf8) / 2, cy - font.LineHeight() / 2, utf8, color);
}

Canvas Canvas::Grey() const
{
    Canvas out(m_Width, m_Height);
    for (size_t i = 0; i < m_Pixels.size(); i++)
    {
        uint32_t c = m_Pixels[i];
        // The weights add up to 256, so white stays 255 after the shift. The next step squeezes
        // the range to 64..149: black gives 64 and white 64 + 85 = 149.
        uint32_t l = (((c >> 16) & 255) * 77 + ((c >> 8) & 255) * 150 + (c & 255) * 29) >> 8;
        l = 64 + l / 3;
        out.m_Pixels[i] = (c & 0xFF000000u) | l << 16 | l << 8 | l;
    }
    return out;
}

std::vector<uint8_t> Canvas::Bgra() const
{
    std::vector<uint8_t> out(m_Pixels.size() * 4);
    for (size_t i = 0; i < m_Pixels.size(); i++)
    {
        uint32_t c = m_Pixels[i];
        out[4 * i] = uint8_t(c);
        out[4 * i + 1] = uint8_t(c >> 8);
        out[4 * i + 2] = uint8_t(c >> 16);
        out[4 * i + 3] = uint8_t(c >> 24);
    }
    return out;
}

std::vector<uint8_t> Canvas::Bgr() const
{
    std::vector<uint8_t> out(m_Pixels.size() * 3);
    for (size_t i = 0; i < m_Pixels.size(); i++)
    {
        uint32_t c = m_Pixels[i];
        out[3 * i] = uint8_t(c);
        out[3 * i + 1] = uint8_t(c >> 8);
        out[3 * i + 2] = uint8_t(c >> 16);
    }
    return out;
}

std::vector<uint8_t> Canvas::Rgb() const
{
    std::vector<uint8_t> out(m_Pixels.size() * 3);
    for (size_t i = 0; i < m_Pixels.size(); i++)
    {
        uint32_t c = m_Pixels[i];
        out[3 * i] = uint8_t(c >> 16);
        out[3 * i + 1] = uint8_t(c >> 8);
        out[3 * i + 2] = uint8_t(c);
    }
    return out;
}

std::vector<uint8_t> Canvas::Tga32() const
{
    // The bit depth must match the byte layout passed along: four bytes per pixel from Bgra here,
    // three from Bgr in Tga24. Both sizes go into 16-bit fields, so neither may exceed 65535.
    vp3tools::TgaDesc d;
    d.width = uint16_t(m_Width);
    d.height = uint16_t(m_Height);
    d.bitsPerPixel = 32;
    d.rle = true;
    d.topDown = true;
    return vp3tools::WriteTga(d, Bgra());
}

std::vector<uint8_t> Canvas::Tga24() const
{
    vp3tools::TgaDesc d;
    d.width = uint16_t(m_Width);
    d.height = uint16_t(m_Height);
    d.bitsPerPixel = 24;
    d.rle = true;
    d.topDown = true;
    return vp3tools::WriteTga(d, Bgr());
}
} // namespace mkdemo
