#pragma once
// The transition popup behind which the screens switch. Its tweens sit on `tweenRoot`: the one
// with the least delay covers the screen (its end calls onDeepDark, where the switch happens),
// the one with the greatest delay uncovers it (its end closes the popup without tween). The
// covered moment runs exactly once per opening and always before the close, also when one long
// frame finishes both tweens.
//
// Its Init does not run the base set-up: it collects its panels and tweens only, so its
// popupType stays none (its CloseEndPanel carries none) and it has no opening tweens (it
// finishes opening, and closing, inside Open and Close).
#include <functional>
#include <vector>

#include "platform/engine/object.h"
#include "screens/popup_base.h"

namespace platform {
class Node;
}
namespace platform::ui {
class UiTween;
}

struct PopupCatalogEntry;

class PanelTransition : public PopupBase {
public:
    platform::Handle<platform::Node> tweenRoot;
    std::vector<platform::Handle<platform::ui::UiTween>> tweens;
    std::function<void()> onDeepDark = [] {};

    void Init(Korvo::PopupType type) override;
    // Collects the tweens of tweenRoot's own node and sets the finish lists of the covering and
    // the uncovering tween. Raises InvalidOperationException unless there are two tweens with
    // different delays and the covering one ends before the uncovering one: otherwise a switch
    // would never happen or never end.
    void InitTweens();
    // The action run when the screen is covered.
    void Set(std::function<void()> deepDark);
    void Open(std::function<void()> finishAction, std::function<void()> closeAction) override;
    void Close(bool tween) override;

    // The chosen tweens (null before InitTweens).
    platform::ui::UiTween* StartTween() const { return startTween_.Get(); }
    platform::ui::UiTween* EndTween() const { return endTween_.Get(); }

private:
    void OnFinish_StartTween();
    void OnFinish_EndTween();

    platform::Handle<platform::ui::UiTween> startTween_;
    platform::Handle<platform::ui::UiTween> endTween_;
    // The covered moment of this opening has run.
    bool covered_ = false;
};

// Timing of the built-in transition: cover, hold, uncover.
inline constexpr float kTransitionCoverSeconds = 0.25f;
inline constexpr float kTransitionUncoverDelay = 0.35f;
inline constexpr float kTransitionUncoverSeconds = 0.25f;

// The built-in transition: a full-screen black cover (it takes every touch while shown) that
// fades in and out.
PopupBase* BuildPanelTransition(platform::Node* parent, const PopupCatalogEntry& entry);
