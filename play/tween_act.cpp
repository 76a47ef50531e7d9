#include "play/tween_act.h"

#include <utility>

#include "platform/engine/node.h"
#include "platform/ui/ui_tween.h"

void TweenAct::InitTweeners() {
    tweeners.clear();
    platform::ui::UiTween* longest = nullptr;
    for (auto* tween : node()->GetComponentsInChildren<platform::ui::UiTween>(false)) {
        if (!tween->Enabled()) continue;
        tweeners.emplace_back(tween);
        if (longest == nullptr || tween->Duration() + tween->Delay() > longest->Duration() + longest->Delay())
            longest = tween;
    }
    longest_ = longest;
    if (longest != nullptr) longest->SetOnFinished([this] { OnEndAct(); }, this);
}

void TweenAct::Play(std::function<void()> end) {
    onEnd = end ? std::move(end) : std::function<void()>([] {});
    for (auto& handle : tweeners) {
        if (auto* tween = handle.Get()) {
            tween->ResetToBeginning();
            tween->PlayForward();
        }
    }
}

void TweenAct::OnEndAct() {
    auto end = onEnd;
    end();
}
