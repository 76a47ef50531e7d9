#include "platform/ui/widget.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/collider.h"
#include "platform/engine/node.h"
#include "platform/runtime/errors.h"
#include "platform/ui/ui_system.h"

namespace platform::ui {
namespace {

std::vector<UiRoot*>& Roots() {
    static auto* roots = new std::vector<UiRoot*>();
    return *roots;
}

float Clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;  // NaN too
    return v > 1.0f ? 1.0f : v;
}

void CheckSize(float v, const char* what) {
    if (!(v >= 0.0f) || !std::isfinite(v)) throw ArgumentOutOfRangeException(std::string(what) + " must be finite and >= 0");
}

}  // namespace

// --- UiRoot ---

const std::vector<UiRoot*>& UiRoot::All() { return Roots(); }

void UiRoot::OnCreate() {
    detail::EnsureUiInstalled();
    if (node()) node()->SetLayer(kUiLayer);
}

void UiRoot::OnEnable() { Roots().push_back(this); }

void UiRoot::OnDisable() {
    auto& r = Roots();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// --- Panel ---

void Panel::SetAlpha(float alpha) { alpha_ = Clamp01(alpha); }

void Panel::SetBaseClipRegion(const ClipRegion& region) {
    CheckSize(region.width, "Panel clip width");
    CheckSize(region.height, "Panel clip height");
    if (!std::isfinite(region.x) || !std::isfinite(region.y))
        throw ArgumentOutOfRangeException("Panel clip centre must be finite");
    base_ = region;
}

void Panel::SetClipOffset(const Vector2& offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y))
        throw ArgumentOutOfRangeException("Panel clip offset must be finite");
    if (offset == offset_) return;
    offset_ = offset;
    onClipMove.Invoke();
}

void Panel::SetClipSoftness(const Vector2& softness) {
    CheckSize(softness.x, "Panel softness x");
    CheckSize(softness.y, "Panel softness y");
    softness_ = softness;
}

ClipRegion Panel::FinalClipRegion() const {
    if (clipping_ == Clipping::None) {
        const Vector2 v = UiCamera::VisibleSize();
        return {offset_.x, offset_.y, v.x, v.y};
    }
    ClipRegion r{base_.x + offset_.x, base_.y + offset_.y, base_.width, base_.height};
    if (clipping_ == Clipping::Soft && softBorderPadding_) {
        r.width += softness_.x;
        r.height += softness_.y;
    }
    return r;
}

ClipRegion Panel::InnerClipRegion() const {
    ClipRegion r = FinalClipRegion();
    if (clipping_ == Clipping::Soft) {
        r.width = std::max(0.0f, r.width - softness_.x);
        r.height = std::max(0.0f, r.height - softness_.y);
    }
    return r;
}

Vector2 Panel::ViewSize() const {
    const ClipRegion r = FinalClipRegion();
    return {r.width, r.height};
}

std::array<Vector3, 4> Panel::WorldCorners() const {
    const ClipRegion r = FinalClipRegion();
    const float x0 = r.x - r.width * 0.5f, x1 = r.x + r.width * 0.5f;
    const float y0 = r.y - r.height * 0.5f, y1 = r.y + r.height * 0.5f;
    std::array<Vector3, 4> c{Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
    if (const Node* n = node())
        for (auto& p : c) p = n->TransformPoint(p);
    return c;
}

// --- Widget ---

void Widget::SetSize(float width, float height) {
    CheckSize(width, "Widget width");
    CheckSize(height, "Widget height");
    width_ = width;
    height_ = height;
}

void Widget::SetPivot(const Vector2& pivot) {
    if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y)) throw ArgumentOutOfRangeException("Widget pivot must be finite");
    pivot_ = pivot;
}

void Widget::SetColor(const Color& color) {
    color_ = color;
    color_.a = Clamp01(color.a);
}

void Widget::SetAlpha(float alpha) { color_.a = Clamp01(alpha); }

Rect Widget::LocalRect() const { return {-pivot_.x * width_, -pivot_.y * height_, width_, height_}; }

Rect Widget::WorldRect() const {
    if (fullScreen_) {
        const Vector2 v = UiCamera::VisibleSize();
        return {-v.x * 0.5f, -v.y * 0.5f, v.x, v.y};
    }
    if (!node()) return LocalRect();
    return TransformRect(Affine2::World(*node()), LocalRect());
}

std::array<Vector3, 4> Widget::WorldCorners() const {
    if (fullScreen_) {
        const Rect r = WorldRect();
        return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.YMax(), 0}, Vector3{r.XMax(), r.YMax(), 0}, Vector3{r.XMax(), r.y, 0}};
    }
    const Rect r = LocalRect();
    std::array<Vector3, 4> c{Vector3{r.x, r.y, 0}, Vector3{r.x, r.YMax(), 0}, Vector3{r.XMax(), r.YMax(), 0},
                             Vector3{r.XMax(), r.y, 0}};
    if (const Node* n = node())
        for (auto& p : c) p = n->TransformPoint(p);
    return c;
}

}  // namespace platform::ui
