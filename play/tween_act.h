#pragma once
// A group of UI tweens on a node and the nodes below it, played as one act with one end
// action: the stage-entry popups' opening. The tweens are collected when the component is
// created (the enabled tweens on active nodes); the end action runs when the longest of them
// (delay + duration; the first of equals) finishes.
//
//   act->Play([this] { OnOpened(); });   // every tween from its start, forwards
//
// Main thread only.
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace platform::ui {
class UiTween;
}

class TweenAct : public platform::Component {
public:
    // Stores onEnd, then resets every tween to its start and plays it forward.
    void Play(std::function<void()> onEnd);
    void OnEndAct();

    // The collected tweens and the one that ends the act (null when there is none).
    const std::vector<platform::Handle<platform::ui::UiTween>>& Tweeners() const { return tweeners; }
    platform::ui::UiTween* Longest() const { return longest_.Get(); }

protected:
    void OnCreate() override { InitTweeners(); }

private:
    void InitTweeners();

    std::function<void()> onEnd = [] {};
    std::vector<platform::Handle<platform::ui::UiTween>> tweeners;
    platform::Handle<platform::ui::UiTween> longest_;
};
