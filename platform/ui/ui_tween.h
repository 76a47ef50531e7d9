#pragma once
// UI tweens: components that move a node's position, scale, alpha or colour from a start value
// to an end value.
//
//   auto* t = node->AddComponent<platform::ui::TweenScale>();
//   t->from = {0, 0, 1}; t->to = {1, 1, 1}; t->duration = 0.25f;
//   t->SetOnFinished([this] { OnOpened(); }, this);   // replaces the finish list by one callback
//   t->PlayForward();
//
// Timing: a tween advances in the tweens phase of each frame (engine.h, step 7), from the frame
// after the one in which it was played. It waits `delay` seconds first (again after every
// ResetToBeginning), then runs for `duration` seconds (unscaled real time unless
// ignoreTimeScale is false). A duration of zero or less finishes at the first step.
//
// Styles: Once ends at the end it runs towards (to when forward, from when reversed), exactly
// on that value, and then runs its finish list; Loop starts over; PingPong turns at each end.
// Loop and PingPong never finish.
//
// Finish callbacks therefore run in a later frame, never inside the Play call. The finish list
// walks a snapshot (callback_list.h): a callback may replay, reset or stop this tween or others
// and may replace the list. Deactivating the node (or disabling the component) stops the tween
// without running its finish list; a tween played while its node is inactive starts when the
// node becomes active. Disabling the component stops it too; playing it enables it again.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/math_types.h"
#include "platform/ui/callback_list.h"
#include "platform/ui/ui_types.h"

namespace platform::ui {

class Panel;
class Widget;

enum class TweenStyle { Once, Loop, PingPong };
enum class TweenEase { Linear, EaseIn, EaseOut, EaseInOut, BackOut };

// The eased value of a factor in 0..1; 0 and 1 map exactly onto themselves.
float ApplyEase(TweenEase ease, float factor);

class UiTween : public Component {
public:
    float duration = 1.0f;
    float delay = 0.0f;
    TweenStyle style = TweenStyle::Once;
    TweenEase ease = TweenEase::Linear;
    bool ignoreTimeScale = true;

    CallbackList<> onFinished{"UiTween.onFinished"};

    float Duration() const { return duration; }
    float Delay() const { return delay; }

    // Runs towards the end (forward) or back towards the start (reverse) from where it is. A
    // tween that is not running waits its delay first.
    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // Back to the start value, direction forward, delay to be waited again; a running tween
    // keeps running from there.
    void ResetToBeginning();
    // Stops and puts the end value in place, without the finish list.
    void SkipToEnd();
    // Stops where it is, without the finish list.
    void Stop();

    bool IsRunning() const { return running_; }
    // 0 at the start value, 1 at the end value.
    float Factor() const { return factor_; }
    bool IsForward() const { return direction_ > 0; }
    // Puts the tween at a factor (clamped to 0..1) without changing whether it runs.
    void Sample(float factor);

    void SetOnFinished(std::function<void()> callback, const Object* owner = nullptr) {
        onFinished.Set(std::move(callback), owner);
    }
    CallbackId AddOnFinished(std::function<void()> callback, const Object* owner = nullptr) {
        return onFinished.Add(std::move(callback), owner);
    }

    // Number of tweens advancing now (for tests and benchmarks).
    static std::size_t RunningCount();

protected:
    // Puts the value at an eased factor (0: from, 1: to, exactly).
    virtual void Apply(float easedFactor) = 0;

    // Overrides must call the base.
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct TweenRunner;
    void Enlist();
    void Delist();

    float factor_ = 0.0f;
    int direction_ = 1;
    bool running_ = false;
    bool started_ = false;  // the delay is over
    float delayElapsed_ = 0.0f;
    std::int64_t playFrame_ = -1;
    std::size_t slot_ = static_cast<std::size_t>(-1);
};

// Local position (or world position with worldSpace).
class TweenPosition : public UiTween {
public:
    Vector3 from;
    Vector3 to;
    bool worldSpace = false;

protected:
    void Apply(float f) override;
};

class TweenScale : public UiTween {
public:
    Vector3 from = Vector3::One();
    Vector3 to = Vector3::One();

protected:
    void Apply(float f) override;
};

// The alpha of the node's panel, or else of its widget.
class TweenAlpha : public UiTween {
public:
    float from = 1.0f;
    float to = 1.0f;

protected:
    void Apply(float f) override;
};

// The colour (alpha included) of the node's widget.
class TweenColor : public UiTween {
public:
    Color from;
    Color to;

protected:
    void Apply(float f) override;
};

}  // namespace platform::ui
