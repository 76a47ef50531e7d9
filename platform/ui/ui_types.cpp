#include "platform/ui/ui_types.h"

#include "platform/engine/node.h"

namespace platform::ui {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    if (!(t > 0.0f)) return a;
    if (t >= 1.0f) return b;
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rect Rect::Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax());
    const float y1 = std::min(a.YMax(), b.YMax());
    if (x1 < x0 || y1 < y0) return {x0, y0, 0.0f, 0.0f};
    return {x0, y0, x1 - x0, y1 - y0};
}

Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 r;
    r.m00 = m00 * o.m00 + m01 * o.m10;
    r.m01 = m00 * o.m01 + m01 * o.m11;
    r.m10 = m10 * o.m00 + m11 * o.m10;
    r.m11 = m10 * o.m01 + m11 * o.m11;
    r.tx = m00 * o.tx + m01 * o.ty + tx;
    r.ty = m10 * o.tx + m11 * o.ty + ty;
    return r;
}

Affine2 Affine2::Inverse() const {
    const float det = m00 * m11 - m01 * m10;
    Affine2 r;
    if (det == 0.0f || !std::isfinite(det)) {
        r.m00 = r.m01 = r.m10 = r.m11 = r.tx = r.ty = 0.0f;
        return r;
    }
    const float inv = 1.0f / det;
    r.m00 = m11 * inv;
    r.m01 = -m01 * inv;
    r.m10 = -m10 * inv;
    r.m11 = m00 * inv;
    r.tx = -(r.m00 * tx + r.m01 * ty);
    r.ty = -(r.m10 * tx + r.m11 * ty);
    return r;
}

Affine2 Affine2::Local(const Node& node) {
    const Vector3 p = node.LocalPosition();
    const Vector3 s = node.LocalScale();
    const Quaternion q = node.LocalRotation();
    Affine2 m;
    m.tx = p.x;
    m.ty = p.y;
    if (q == Quaternion::Identity()) {
        m.m00 = s.x;
        m.m11 = s.y;
        return m;
    }
    const Vector3 cx = q * Vector3{s.x, 0, 0};
    const Vector3 cy = q * Vector3{0, s.y, 0};
    m.m00 = cx.x;
    m.m10 = cx.y;
    m.m01 = cy.x;
    m.m11 = cy.y;
    return m;
}

Affine2 Affine2::World(const Node& node) {
    Affine2 m = Local(node);
    for (const Node* p = node.Parent(); p; p = p->Parent()) m = Local(*p) * m;
    return m;
}

Rect TransformRect(const Affine2& m, const Rect& r) {
    if (!m.HasRotationOrShear()) {
        const float x0 = m.m00 * r.x + m.tx;
        const float x1 = m.m00 * r.XMax() + m.tx;
        const float y0 = m.m11 * r.y + m.ty;
        const float y1 = m.m11 * r.YMax() + m.ty;
        return Rect::FromMinMax(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    }
    const Vector2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x, r.YMax()}), m.Apply({r.XMax(), r.YMax()}),
                          m.Apply({r.XMax(), r.y})};
    float xmin = c[0].x, xmax = c[0].x, ymin = c[0].y, ymax = c[0].y;
    for (int i = 1; i < 4; ++i) {
        xmin = std::min(xmin, c[i].x);
        xmax = std::max(xmax, c[i].x);
        ymin = std::min(ymin, c[i].y);
        ymax = std::max(ymax, c[i].y);
    }
    return Rect::FromMinMax(xmin, ymin, xmax, ymax);
}

}  // namespace platform::ui
