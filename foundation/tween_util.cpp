#include "foundation/tween_util.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/engine_time.h"
#include "platform/engine/node.h"
#include "platform/runtime/errors.h"
#include "platform/ui/value_tween.h"

namespace Korvo {
namespace {

constexpr const char* kTimeScaleName = "TweenTimeScale";

platform::Node* TweenNode() {
    static platform::Handle<platform::Node> node;
    if (platform::Node* n = node.Get()) return n;
    platform::Node* n = platform::Node::Create("_TweenUtil");
    n->SetKeptAcrossLoads(true);
    node = n;
    return n;
}

}  // namespace

bool UtilTween::IsPlaying() const {
    const platform::Node* n = node_.Get();
    return n && platform::ui::ValueTweens::IsRunning(n, name_);
}

void UtilTween::Kill() {
    if (platform::Node* n = node_.Get()) platform::ui::ValueTweens::Stop(n, name_);
}

UtilTween TweenUtil::TweenTimeScale(float timeScale, float duration) {
    if (!std::isfinite(timeScale) || timeScale < 0.0f)
        throw platform::ArgumentOutOfRangeException("TweenUtil.TweenTimeScale: the scale must be a finite value of 0 or more");
    platform::Node* n = TweenNode();
    platform::ui::ValueTweenOptions options;
    options.ignoreTimeScale = true;  // a tween on scaled time would stall itself on its way to 0
    platform::ui::ValueTweens::Start(n, kTimeScaleName, platform::Time::TimeScale(), timeScale, duration,
                                     [](float v) { platform::Time::SetTimeScale(std::max(v, 0.0f)); }, {}, options);
    return UtilTween(n, kTimeScaleName);
}

UtilTween TweenUtil::DelayedCall(float delay, std::function<void()> callback) {
    static std::uint64_t next = 0;
    platform::Node* n = TweenNode();
    std::string name = "DelayedCall#" + std::to_string(++next);
    platform::ui::ValueTweenOptions options;
    options.ignoreTimeScale = true;
    platform::ui::ValueTweens::Start(
        n, name, 0.0f, 1.0f, std::isfinite(delay) ? delay : 0.0f, [](float) {},
        [callback = std::move(callback)] {
            if (callback) callback();
        },
        options);
    return UtilTween(n, std::move(name));
}

}  // namespace Korvo
