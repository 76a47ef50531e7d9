#include "platform/sdl/frame_clock.h"

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "platform/runtime/errors.h"

namespace platform::sdl {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

FrameClock::FrameClock(double maxDelta, TimeSource source) : maxDelta_(maxDelta), source_(std::move(source)) {
    if (!std::isfinite(maxDelta) || !(maxDelta > 0))
        throw ArgumentOutOfRangeException("FrameClock: the largest frame time must be finite and > 0, not " +
                                          std::to_string(maxDelta));
    if (!source_) source_ = SteadySeconds;
    lastReturned_ = source_();
}

double FrameClock::Now() const {
    const double raw = source_() - skipped_;
    double last = lastReturned_.load();
    while (raw > last && !lastReturned_.compare_exchange_weak(last, raw)) {
    }
    return raw > last ? raw : last;
}

void FrameClock::BeginFrame() {
    const double now = source_();
    if (started_) {
        const double gap = now - lastBegin_;
        if (gap > maxDelta_) skipped_ += gap - maxDelta_;
    }
    started_ = true;
    lastBegin_ = now;
}

FramePacer::FramePacer(TimeSource source, Sleep sleep) : source_(std::move(source)), sleep_(std::move(sleep)) {
    if (!source_) source_ = SteadySeconds;
    if (!sleep_)
        sleep_ = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
}

void FramePacer::BeginFrame() { begin_ = source_(); }

double FramePacer::EndFrame(int framesPerSecond) {
    if (framesPerSecond <= 0) return 0;
    const double rest = begin_ + 1.0 / framesPerSecond - source_();
    if (!(rest > 0)) return 0;
    sleep_(rest);
    return rest;
}

}  // namespace platform::sdl
