#pragma once
// Installs the widget layer into the frame loop: UI touch routing in the gestures phase (before
// the board gestures) and the UI tweens and named tweens in the tweens phase. Every widget
// root, pointer handler and tween installs it on first use; the back end may call Install at
// start-up. Installing twice does nothing.
namespace platform::ui {

class UiSystem {
public:
    static void Install();
    // Puts the layer's shared state back as at start-up: input and touches forgotten, screen
    // 720 x 1280, drag threshold 8, localization and font replacements forgotten. For tests
    // (UiTestEngine calls it); not allowed inside a frame.
    static void ResetForTests();
};

namespace detail {
void EnsureUiInstalled();
void RunUiPointerStage();
void ResetUiPointerStage();
void UpdateUiTweens();
void UpdateValueTweens();
}  // namespace detail

}  // namespace platform::ui
