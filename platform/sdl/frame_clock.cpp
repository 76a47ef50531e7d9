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
}

double FrameClock::Now() const {
    const double raw = source_() - skipped_.load();
    if (!started_.load()) return raw;
    // Capped at maxDelta past the frame's start, so that the next frame's start (at most that
    // far on) never lies before a value already read.
    const double cap = frameStart_.load() + maxDelta_;
    return raw < cap ? raw : cap;
}

void FrameClock::BeginFrame() {
    const double now = source_();
    double value = now - skipped_.load();
    if (started_.load() && value > frameStart_.load() + maxDelta_) {
        value = frameStart_.load() + maxDelta_;
        skipped_ = now - value;
    }
    frameStart_ = value;
    started_ = true;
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
