#pragma once
// A picture in memory for the demo data: 32-bit pixels 0xAARRGGBB (straight alpha), top row first,
// with the few drawing operations the generated art needs. Every operation blends "over" what is
// there and clips to the picture.

#include <cstdint>
#include <string>
#include <vector>

namespace mkdemo
{
class DemoFont;

class Canvas
{
public:
    Canvas() = default;
    Canvas(int width, int height, uint32_t color = 0);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    uint32_t At(int x, int y) const { return m_Pixels[size_t(y) * m_Width + x]; }
    void Set(int x, int y, uint32_t color);
    // Blends color over the pixel with the extra coverage 0..255.
    void Blend(int x, int y, uint32_t color, uint32_t coverage = 255);

    void Clear(uint32_t color);
    void FillRect(int x, int y, int w, int h, uint32_t color);
    // A frame of the given thickness inside the rectangle.
    void StrokeRect(int x, int y, int w, int h, int thickness, uint32_t color);
    // Dashes of dash pixels with gaps of the same length.
    void DashedRect(int x, int y, int w, int h, int thickness, int dash, uint32_t color);
    // Top colour to bottom colour, row by row.
    void VerticalGradient(uint32_t top, uint32_t bottom);
    void FillEllipse(float cx, float cy, float rx, float ry, uint32_t color);
    void StrokeEllipse(float cx, float cy, float rx, float ry, float thickness, uint32_t color);
    // A round-ended line of the given width, anti-aliased.
    void Line(float x0, float y0, float x1, float y1, float width, uint32_t color);
    void FillTriangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t color);
    // The other picture blended over this one with its top-left corner at (x, y).
    void Draw(const Canvas& src, int x, int y);
    // A copy of the rectangle (clipped; outside pixels transparent).
    Canvas Crop(int x, int y, int w, int h) const;

    // UTF-8 text with its top-left corner at (x, y) (the top of the font's line, not of the ink).
    void Text(const DemoFont& font, int x, int y, const std::string& utf8, uint32_t color);
    // Text centred on (cx, cy).
    void TextCentred(const DemoFont& font, int cx, int cy, const std::string& utf8, uint32_t color);

    // The same picture in grey: luminance darkened, alpha kept.
    Canvas Grey() const;

    // Pixels as bytes B, G, R, A (32 bits) or B, G, R (24 bits), top row first.
    std::vector<uint8_t> Bgra() const;
    std::vector<uint8_t> Bgr() const;
    // Run-length, top-down TGA files.
    std::vector<uint8_t> Tga32() const;
    std::vector<uint8_t> Tga24() const;
    // Pixels as R, G, B for the JPG writer.
    std::vector<uint8_t> Rgb() const;

private:
    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint32_t> m_Pixels;
};

// Colour helpers.
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b);
// Hue 0..360, saturation and value 0..1, opaque.
uint32_t Hsv(float hue, float saturation, float value);
// The colour with each channel scaled by f (alpha kept).
uint32_t Shade(uint32_t color, float f);
uint32_t WithAlpha(uint32_t color, uint32_t alpha);
} // namespace mkdemo
