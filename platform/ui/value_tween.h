#pragma once
// Named tweens on a node: a value from -> to with per-update and completion callbacks, and a
// move of the node's position to a target.
//
//   ValueTweens::Start(node, "TweenStarGauge", 0.2f, 0.6f, 1.5f,
//                      [bar](float v) { bar->SetValue(v); });
//   ValueTweens::MoveTo(block, "TouchUpTween", target, 0.01f, [this] { OnEndTouchUpTween(); }, this);
//   ValueTweens::Stop(block, "TouchUpTween");            // only that node's tweens of that name
//
// A tween steps in the tweens phase of each frame from the frame after it was started, on
// scaled time unless told otherwise; its last step puts exactly the end value (the target
// position) in place, calls onUpdate with it, and then onComplete. A duration of zero or less
// ends at the first step. Starting a tween under a name the node already runs replaces that
// one (without its completion). Stopping, deactivating the node or destroying it ends its tweens
// without their completions. A tween given an owner (an engine object) ends silently once the
// owner is destroyed. Starting one on a node that is not active logs an error and starts nothing.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/math_types.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_tween.h"

namespace platform {
class Node;
}

namespace platform::ui {

struct ValueTweenOptions {
    TweenEase ease = TweenEase::Linear;
    bool ignoreTimeScale = false;
    const Object* owner = nullptr;
};

class ValueTweens {
public:
    // Raises ArgumentNullException for a null node. Returns false when nothing was started.
    static bool Start(Node* node, std::string name, float from, float to, float duration,
                      std::function<void(float)> onUpdate, std::function<void()> onComplete = {},
                      const ValueTweenOptions& options = {});
    // Moves the node's world position (local with `local`) from where it is now to target.
    static bool MoveTo(Node* node, std::string name, const Vector3& target, float duration,
                       std::function<void()> onComplete = {}, const Object* owner = nullptr, bool local = false,
                       TweenEase ease = TweenEase::Linear);

    // Ends that node's tweens of that name; returns how many ended.
    static std::size_t Stop(Node* node, std::string_view name);
    static std::size_t StopAll(Node* node);
    static bool IsRunning(const Node* node, std::string_view name);
    static std::size_t Count(const Node* node);
    // Over every node.
    static std::size_t RunningCount();
};

}  // namespace platform::ui
