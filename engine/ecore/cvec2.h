#pragma once
// A 2D vector: pixels, offsets and scales. Default construction leaves it unset.

class CVec2
{
public:
    CVec2() = default;
    CVec2(float x_, float y_) : x(x_), y(y_) {}
    CVec2(int x_, int y_) : x(static_cast<float>(x_)), y(static_cast<float>(y_)) {}

    CVec2 operator+(const CVec2& b) const { return CVec2(x + b.x, y + b.y); }
    CVec2 operator-(const CVec2& b) const { return CVec2(x - b.x, y - b.y); }
    void operator+=(const CVec2& b);
    void operator-=(const CVec2& b);
    void operator*=(float f);

    void SetZero();
    float LengthSq() const { return x * x + y * y; }
    float Length() const;
    // A zero vector is not guarded.
    void Normalize();
    // Bounds included.
    bool IsNear(const CVec2& b, float eps) const;

    float x, y;
};
