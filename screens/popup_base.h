#pragma once
// The base of every popup. A popup is a hidden node of the main scene from the start; opening
// plays its opening tweens forward, closing plays them backwards (or skips them), and both
// report their end.
//
//   class PanelNotice : public PopupBase {
//   public:
//       void Init(Korvo::PopupType type) override {
//           PopupBase::Init(type);                 // first: type, panels, opening tweens
//           btnClose->SetOnClick([this] { OnClick_Close(); }, this);
//       }
//       void Set(std::string message);             // the opener passes its data after opening
//   };
//
// Opening tweens: the first UI tween on the popup's own node, then every UI tween on each
// direct child node (deeper nodes are not searched). The one with the longest duration (the
// first of equals; delays are not counted) ends the opening and the closing, so a looping
// tween must sit deeper than a direct child. Without opening tweens the opening ends inside
// Open and the closing inside Close.
//
// A popup that needs to act whenever its node becomes active or inactive overrides OnEnable /
// OnDisable (empty here).
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "shared/korvo_enums.h"

namespace platform::ui {
class Panel;
class UiTween;
}  // namespace platform::ui

class PopupBase : public platform::Component {
public:
    // The popup's own type; none until Init.
    Korvo::PopupType popupType = Korvo::PopupType::none;
    std::vector<platform::Handle<platform::ui::UiTween>> openingTweeners;
    platform::Handle<platform::ui::UiTween> maxDurationTweener;
    std::function<void()> onFinishOpening = [] {};
    std::function<void()> onClose = [] {};
    // The widget panels of the popup, sorted by their design depth.
    std::vector<platform::Handle<platform::ui::Panel>> panels;

    // Stores the type and collects the panels and the opening tweens. Popups that override it
    // call it first.
    virtual void Init(Korvo::PopupType type);
    // Shows the popup and plays its opening; onFinishOpening runs when the opening ends.
    virtual void Open(std::function<void()> onFinishOpening, std::function<void()> onClose);
    // Closes with the reverse tweens (tween true, when there are opening tweens) or at once.
    virtual void Close(bool tween);
    // Whether the back key may close the popup.
    virtual bool CanClose() { return true; }
    // Runs onFinishOpening.
    virtual void OnFinishOpening();

    void InitPanels();
    void InitOpeningTweeners();
    // Panel i of `panels` gets the depth depth + i.
    void SetDepth(int depth);
    // Runs onClose, then posts CloseEndPanel with popupType.
    void OnCloseEnd();
};

// The loading popups (loading, loadingSave, loadingLoad): nothing of their own.
class PanelLoading : public PopupBase {};
