#pragma once
// A text widget. It shows either a text set by code, or the text of a localization key, which
// it re-resolves whenever the language changes and whenever it becomes active.
//
//   label->SetKey("VK_UI_0011");        // shows the current language's text
//   label->SetText("12/30");            // shows this text; the key is dropped
//   label->SetLocalizedText([n] { return Localization::Format("VK_UI_0030", n); });
//                                       // a text built from localized parts, rebuilt likewise
//
// The font is a logical font ("Header" or "Normal", see fonts.h) or an asset name; the draw
// command carries the resolved font.
#include <functional>
#include <string>

#include "platform/ui/draw_list.h"
#include "platform/ui/fonts.h"
#include "platform/ui/widget.h"

namespace platform::ui {

class Label : public Widget {
public:
    Label();

    const std::string& Text() const { return text_; }
    // Shows this text and forgets the key.
    void SetText(std::string text);
    // Empty when the text was set directly.
    const std::string& Key() const { return key_; }
    // Shows the key's text now and from then on (an empty key just forgets it; the text stays).
    void SetKey(std::string key);
    // Shows make() now, and again after every language switch and whenever the label becomes
    // active; SetText and SetKey drop it (an empty function just drops it).
    void SetLocalizedText(std::function<std::string()> make);
    bool HasLocalizedText() const { return static_cast<bool>(make_); }
    // Resolves the key, or rebuilds the localized text, again (nothing without either).
    void Relocalize();

    const std::string& Font() const { return font_; }
    void SetFont(std::string font) { font_ = std::move(font); }
    // Raises ArgumentOutOfRangeException below 1.
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }

    bool FillDrawCommand(DrawCommand& command) const override;

protected:
    // Overrides must call the base.
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateRegistration();

    std::string text_;
    std::string key_;
    std::function<std::string()> make_;
    std::string font_{Fonts::kNormal};
    int fontSize_ = 32;
    TextAlignment alignment_ = TextAlignment::Center;
    bool registered_ = false;
};

}  // namespace platform::ui
