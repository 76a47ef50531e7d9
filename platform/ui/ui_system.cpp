#include "platform/ui/ui_system.h"

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/gestures.h"
#include "platform/engine/input.h"
#include "platform/runtime/errors.h"
#include "platform/ui/fonts.h"
#include "platform/ui/localization.h"

namespace platform::ui {
namespace {

void RunTweens() {
    detail::UpdateUiTweens();
    detail::UpdateValueTweens();
}

}  // namespace

void UiSystem::Install() { detail::EnsureUiInstalled(); }

void UiSystem::ResetForTests() {
    if (Engine::InFrame()) throw InvalidOperationException("UiSystem::ResetForTests: not allowed inside a frame");
    Install();
    Input::Reset();
    Gestures::Reset();
    detail::ResetUiPointerStage();
    Screen::SetSize(720, 1280);
    Input::SetDragThreshold(8.0f);
    Input::SetMultiTouchEnabled(true);
    Localization::Reset();
    Fonts::Reset();
}

namespace detail {
void EnsureUiInstalled() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    platform::detail::SetPointerStage(platform::detail::PointerStage::Ui, &RunUiPointerStage, &ResetUiPointerStage);
    Engine::AddHook(FrameHook::Tweens, &RunTweens, "ui tweens");
}
}  // namespace detail

}  // namespace platform::ui
