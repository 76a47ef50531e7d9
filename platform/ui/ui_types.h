#pragma once
// Small value types of the widget layer: colours, rectangles, clip regions, bounds and the 2D
// affine transform the layer uses to place widgets.
//
// UI space: the world space of the nodes under a UiRoot (see ui_root.h), measured in UI units
// (logical pixels of the portrait design resolution), origin at the centre of the screen, y up.
#include <algorithm>
#include <cmath>

#include "platform/engine/math_types.h"

namespace platform {
class Node;
}

namespace platform::ui {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }

    // Component-wise interpolation; t = 1 gives b exactly, t = 0 gives a exactly.
    static Color Lerp(const Color& a, const Color& b, float t);
};

// An axis-aligned rectangle: (x, y) is the bottom-left corner, y up.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside.
    constexpr bool Contains(const Vector2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool Overlaps(const Rect& o) const {
        return o.x <= XMax() && o.XMax() >= x && o.y <= YMax() && o.YMax() >= y;
    }
    // The common part (zero size when they do not meet).
    static Rect Intersect(const Rect& a, const Rect& b);
    static Rect FromMinMax(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }

    constexpr bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
};

// A panel's clip region: centre (x, y) and size, in the panel node's local space.
struct ClipRegion {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr bool operator==(const ClipRegion& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    constexpr bool operator!=(const ClipRegion& o) const { return !(*this == o); }
};

// Widths of the four edges of a sliced sprite (left, bottom, right, top), in UI units.
struct Border {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;

    constexpr bool operator==(const Border& o) const {
        return left == o.left && bottom == o.bottom && right == o.right && top == o.top;
    }
};

// Axis-aligned bounds: centre and half size (extents).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
};

// The row-major 2D affine transform p' = (m00 x + m01 y + tx, m10 x + m11 y + ty): a node's
// transform projected on the screen plane.
struct Affine2 {
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
    float tx = 0, ty = 0;

    Vector2 Apply(const Vector2& p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
    Vector2 ApplyVector(const Vector2& v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y}; }
    // this * other: other applied first.
    Affine2 operator*(const Affine2& o) const;
    // The inverse; a singular transform (a zero scale) inverts to all zeros.
    Affine2 Inverse() const;
    bool HasRotationOrShear() const { return m01 != 0.0f || m10 != 0.0f; }

    // The local transform of a node (position, rotation, scale).
    static Affine2 Local(const Node& node);
    // The node's transform from its own space to world space.
    static Affine2 World(const Node& node);
};

// The axis-aligned box around a local rectangle mapped by m.
Rect TransformRect(const Affine2& m, const Rect& local);

}  // namespace platform::ui
