#include "platform/ui/progress_bar.h"

#include <cmath>

#include "platform/engine/node.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"

namespace platform::ui {
namespace {
float Clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}
}  // namespace

// --- ProgressBar ---

void ProgressBar::SetValue(float value) {
    value = Clamp01(value);
    if (value == value_) return;
    value_ = value;
    Show();
    onChange.Invoke(value_);
}

void ProgressBar::SetForeground(Sprite* foreground) {
    foreground_ = foreground;
    if (foreground) foreground->SetType(SpriteType::Filled);
    Show();
}

Color ProgressBar::ForegroundColor() const {
    if (Sprite* s = foreground_.Get()) return s->GetColor();
    return Color::White();
}

void ProgressBar::SetForegroundColor(const Color& color) {
    if (Sprite* s = foreground_.Get()) s->SetColor(color);
}

void ProgressBar::Show() {
    if (Sprite* s = foreground_.Get()) s->SetFillAmount(value_);
}

// --- ScrollBar ---

void ScrollBar::SetValue(float value) {
    value = Clamp01(value);
    if (value == value_) return;
    value_ = value;
    Show();
    onChange.Invoke(value_);
}

void ScrollBar::SetBarSize(float size) {
    barSize_ = Clamp01(size);
    Show();
}

void ScrollBar::SetThumb(Widget* thumb) {
    thumb_ = thumb;
    Show();
}

void ScrollBar::OnPointerDown(const PointerEventData& e) { SetFromPoint(e.uiPosition); }

void ScrollBar::OnDrag(const PointerEventData& e) { SetFromPoint(e.uiPosition); }

void ScrollBar::SetFromPoint(const Vector2& p) {
    Widget* bar = node() ? node()->GetComponent<Widget>() : nullptr;
    if (!bar) return;
    const Vector3 local = node()->InverseTransformPoint({p.x, p.y, 0.0f});
    const Rect r = bar->LocalRect();
    const float length = vertical ? r.height : r.width;
    const float free = length * (1.0f - barSize_);
    if (!(free > 0.0f)) return;
    // The value runs from the top (vertical) or the left (horizontal), the thumb centred on the touch.
    const float along = vertical ? (r.YMax() - local.y) : (local.x - r.x);
    SetValue((along - length * barSize_ * 0.5f) / free);
}

void ScrollBar::Show() {
    Widget* thumb = thumb_.Get();
    Widget* bar = node() ? node()->GetComponent<Widget>() : nullptr;
    if (!thumb || !bar || !thumb->node()) return;
    const Rect r = bar->LocalRect();
    const float length = vertical ? r.height : r.width;
    const float size = length * barSize_;
    const float offset = (length - size) * value_ + size * 0.5f;
    Node* tn = thumb->node();
    Vector3 p = tn->LocalPosition();
    thumb->SetPivot({0.5f, 0.5f});
    if (vertical) {
        thumb->SetSize(r.width, size);
        p.x = r.Center().x;
        p.y = r.YMax() - offset;
    } else {
        thumb->SetSize(size, r.height);
        p.x = r.x + offset;
        p.y = r.Center().y;
    }
    tn->SetLocalPosition(p);
}

}  // namespace platform::ui
