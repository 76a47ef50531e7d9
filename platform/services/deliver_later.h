#pragma once
// How the vendor services answer: later, on the main thread, never inside the call that asked.
//
//   platform::DeliverLater(0.5, [self] { self->Finish(true); });
//
// The callback runs in the routines phase of a later frame: once `seconds` of real (unscaled)
// time have passed, or in the next frame when seconds is 0, negative or NaN. It runs on the
// engine's task runner, so it survives scene loads and is dropped only by Engine::Reset. A
// callback that throws is logged by the engine. Callbacks that reach objects which may die in
// the meantime capture a weak reference or a Handle and test it.
#include <functional>
#include <string>

namespace platform {

void DeliverLater(double seconds, std::function<void()> callback, std::string name = "ServiceReply");

}  // namespace platform
