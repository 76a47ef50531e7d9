#include "foundation/timer.h"

#include "platform/engine/engine_time.h"

namespace {

const std::function<void()>& EmptyAction() {
    static const std::function<void()> empty = [] {};
    return empty;
}

}  // namespace

Timer::Timer() : callback(EmptyAction()) {}

Timer::~Timer() { task.Stop(); }

void Timer::Play(float after_, std::function<void()> callback_) {
    task.Stop();  // a second Play replaces the running countdown
    after = after_;
    callback = callback_ ? std::move(callback_) : EmptyAction();
    const unsigned play = ++plays_;
    // The first step may call back, and the callback may destroy this timer (or its owner).
    const std::weak_ptr<const bool> alive = alive_;
    platform::Task started = platform::TaskRunner::Start(CheckTime(), "Timer.CheckTime");
    if (alive.expired()) return;
    if (play == plays_) task = started;  // else the callback has already played again
}

void Timer::Stop() { task.Stop(); }

platform::Routine Timer::CheckTime() {
    float elapsed = 0.0f;
    for (;;) {
        if (elapsed >= after) {
            // A copy: the callback may play or destroy this timer.
            std::function<void()> run = callback;
            run();
            co_return;
        }
        elapsed += platform::Time::DeltaTime();
        co_await platform::NextFrame();
    }
}
