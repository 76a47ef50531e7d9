#include "platform/ui/label.h"

#include "platform/runtime/errors.h"
#include "platform/ui/localization.h"

namespace platform::ui {

Label::Label() { SetSize(200.0f, 40.0f); }

void Label::SetText(std::string text) {
    text_ = std::move(text);
    key_.clear();
    make_ = nullptr;
    UpdateRegistration();
}

void Label::SetKey(std::string key) {
    key_ = std::move(key);
    make_ = nullptr;
    Relocalize();
    UpdateRegistration();
}

void Label::SetLocalizedText(std::function<std::string()> make) {
    key_.clear();
    make_ = std::move(make);
    Relocalize();
    UpdateRegistration();
}

void Label::Relocalize() {
    if (!key_.empty()) {
        text_ = Localization::Get(key_);
    } else if (make_) {
        text_ = make_();
    }
}

void Label::SetFontSize(int size) {
    if (size < 1) throw ArgumentOutOfRangeException("Label font size must be at least 1");
    fontSize_ = size;
}

bool Label::FillDrawCommand(DrawCommand& c) const {
    if (text_.empty()) return false;
    c.kind = DrawKind::Label;
    c.text = text_;
    c.font = Fonts::Resolve(font_);
    c.fontSize = fontSize_;
    c.alignment = alignment_;
    return true;
}

void Label::OnEnable() {
    Relocalize();
    UpdateRegistration();
}

void Label::OnDisable() {
    if (registered_) detail::UnregisterKeyedLabel(this);
    registered_ = false;
}

void Label::UpdateRegistration() {
    const bool want = (!key_.empty() || make_) && IsActiveAndEnabled();
    if (want && !registered_) detail::RegisterKeyedLabel(this);
    if (!want && registered_) detail::UnregisterKeyedLabel(this);
    registered_ = want;
}

}  // namespace platform::ui
