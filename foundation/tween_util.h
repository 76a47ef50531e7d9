#pragma once
// Two tween shortcuts: easing the engine's global time scale to a value, and a call after a
// delay of real time.
//
//   Korvo::TweenUtil::TweenTimeScale(0.0f, 0.5f);                 // slow the game to a stop
//   auto call = Korvo::TweenUtil::DelayedCall(1.0f, [] { ... });  // 1 s of real time
//   call.Kill();                                                  // before then: never called
//
// Both run on real time, so a time scale of 0 neither stops a delayed call nor a time-scale
// tween on its way back from 0. A newer time-scale tween replaces a running one; delayed calls
// run side by side. The tweens live on a node of their own that survives scene loads (an
// engine reset ends them).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/object.h"

namespace platform {
class Node;
}

namespace Korvo {

// A tween TweenUtil started.
class UtilTween {
public:
    UtilTween() = default;
    UtilTween(platform::Handle<platform::Node> node, std::string name) : node_(node), name_(std::move(name)) {}
    bool IsPlaying() const;
    // Ends it without its completion.
    void Kill();

private:
    platform::Handle<platform::Node> node_;
    std::string name_;
};

class TweenUtil {
public:
    TweenUtil() = delete;

    // From the current global time scale to timeScale (0 or more) over duration seconds; every
    // step sets the global time scale to the tween's value.
    static UtilTween TweenTimeScale(float timeScale, float duration);
    // Calls back once after delay seconds of real time (in the next frame for 0 or less).
    static UtilTween DelayedCall(float delay, std::function<void()> callback);
};

}  // namespace Korvo
