#pragma once
// Progress bars and scroll bars.
//
// ProgressBar: a value in 0..1 shown by a foreground sprite's fill amount (the foreground is
// made a filled sprite when it is set), with the foreground's colour. A value outside 0..1 is
// clamped; NaN reads as 0.
//
// ScrollBar: a value in 0..1 and a thumb that shows it. The thumb (a widget on a child node of
// the bar's node) covers `barSize` of the bar (the widget on the bar's node) and is placed
// along it: value 0 at the top (vertical) or the left (horizontal). Pressing or dragging the bar
// moves the value. Code sets the value freely; the scroll bar moves no scroll view by itself.
#include "platform/engine/component.h"
#include "platform/ui/callback_list.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_types.h"

namespace platform::ui {

class Sprite;
class Widget;

class ProgressBar : public Component {
public:
    CallbackList<float> onChange{"ProgressBar.onChange"};

    float Value() const { return value_; }
    // Runs onChange when the value changes.
    void SetValue(float value);

    Sprite* Foreground() const { return foreground_.Get(); }
    void SetForeground(Sprite* foreground);
    // The foreground's colour (white without a foreground).
    Color ForegroundColor() const;
    void SetForegroundColor(const Color& color);

private:
    void Show();

    float value_ = 0.0f;
    Handle<Sprite> foreground_;
};

class ScrollBar : public UiBehaviour {
public:
    CallbackList<float> onChange{"ScrollBar.onChange"};
    bool vertical = true;

    float Value() const { return value_; }
    void SetValue(float value);
    // The part of the bar the thumb covers, 0..1.
    float BarSize() const { return barSize_; }
    void SetBarSize(float size);
    // The widget that shows the value; the scroll bar sizes and places its node.
    void SetThumb(Widget* thumb);
    Widget* Thumb() const { return thumb_.Get(); }

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

private:
    void SetFromPoint(const Vector2& uiPoint);
    void Show();

    float value_ = 0.0f;
    float barSize_ = 0.2f;
    Handle<Widget> thumb_;
};

}  // namespace platform::ui
