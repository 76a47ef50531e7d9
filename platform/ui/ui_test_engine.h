#pragma once
// A headless engine for tests of anything with a user interface or touches: the TestEngine
// (fake clock, clean engine) plus a clean widget layer (UiSystem::ResetForTests) and helpers
// that inject touches and keys.
//
//   platform::ui::UiTestEngine engine;
//   engine.TapUi({0, 100});            // press and lift at a UI point in one frame
//   engine.PressUi({0, 0}); engine.Step();
//   engine.MoveUi({0, 50}); engine.Step();
//   engine.ReleaseUi({0, 50}); engine.Step();
//   engine.PressKey(platform::Key::Escape);  // down and up, then one frame
#include "platform/engine/input.h"
#include "platform/engine/test_engine.h"
#include "platform/ui/ui_system.h"

namespace platform::ui {

class UiTestEngine : public TestEngine {
public:
    explicit UiTestEngine(bool consoleLog = false);
    ~UiTestEngine();

    // Screen-pixel injections (applied in the next frame).
    void Press(Vector2 screen) { Input::InjectPointerDown(screen); }
    void Move(Vector2 screen) { Input::InjectPointerMove(screen); }
    void Release(Vector2 screen) { Input::InjectPointerUp(screen); }
    // The same at UI points.
    void PressUi(Vector2 ui);
    void MoveUi(Vector2 ui);
    void ReleaseUi(Vector2 ui);
    // Press and release, then one frame.
    void Tap(Vector2 screen);
    void TapUi(Vector2 ui);
    // Press, `frames` moves in equal steps with one frame each, release, one frame.
    void DragUi(Vector2 from, Vector2 to, int frames = 10);
    // Down and up, then one frame.
    void PressKey(Key key);
};

}  // namespace platform::ui
