#pragma once
// The stand-in popup of a type whose own popup is not built yet: a plain panel with a title
// naming the popup and a close button; and the loading popup's layout.
//
// Layout of both: the popup node (named after the class, with a panel) holds a full-screen
// dimmer that takes the touches below it and a "Frame" child with a short scale tween, the
// popup's opening tween.
#include "platform/engine/object.h"
#include "screens/popup_base.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

struct PopupCatalogEntry;

class PanelPlaceholder : public PopupBase {
public:
    platform::Handle<platform::ui::Label> lblTitle;
    platform::Handle<platform::ui::Button> btnClose;

    // The base set-up, then the close button.
    void Init(Korvo::PopupType type) override;
    // Closes the popup without tween through the game manager.
    void OnClick_Close();
};

// Seconds of the opening scale of the stand-in and loading popups.
inline constexpr float kPlaceholderOpenSeconds = 0.15f;

PopupBase* BuildPanelPlaceholder(platform::Node* parent, const PopupCatalogEntry& entry);
PopupBase* BuildPanelLoading(platform::Node* parent, const PopupCatalogEntry& entry);
