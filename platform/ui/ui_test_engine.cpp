#include "platform/ui/ui_test_engine.h"

#include "platform/engine/camera.h"

namespace platform::ui {

UiTestEngine::UiTestEngine(bool consoleLog) : TestEngine(consoleLog) { UiSystem::ResetForTests(); }

UiTestEngine::~UiTestEngine() {
    try {
        Engine::Reset();
        UiSystem::ResetForTests();
    } catch (...) {
        // a destructor must not throw
    }
}

void UiTestEngine::PressUi(Vector2 ui) { Press(UiCamera::UiToScreen(ui)); }
void UiTestEngine::MoveUi(Vector2 ui) { Move(UiCamera::UiToScreen(ui)); }
void UiTestEngine::ReleaseUi(Vector2 ui) { Release(UiCamera::UiToScreen(ui)); }

void UiTestEngine::Tap(Vector2 screen) {
    Press(screen);
    Release(screen);
    Step();
}

void UiTestEngine::TapUi(Vector2 ui) { Tap(UiCamera::UiToScreen(ui)); }

void UiTestEngine::DragUi(Vector2 from, Vector2 to, int frames) {
    if (frames < 1) frames = 1;
    PressUi(from);
    Step();
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        MoveUi({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        Step();
    }
    ReleaseUi(to);
    Step();
}

void UiTestEngine::PressKey(Key key) {
    Input::InjectKeyPress(key);
    Step();
}

}  // namespace platform::ui
