#pragma once
// Time for the desktop loop.
//
// FrameClock is the engine's clock in a window: steady time from which long stalls are cut,
// so that one frame after the process was stopped, dragged or debugged advances the game by at
// most maxDelta instead of seconds or minutes. Within a frame it runs live, up to maxDelta past
// the frame's start; it never goes backwards.
//
// FramePacer holds each frame to the target frame rate by sleeping out the rest of its slot.
//
// Both take their time source (and the pacer its sleep) as functions, so tests drive them by hand.
#include <atomic>
#include <functional>

#include "platform/engine/engine_time.h"

namespace platform::sdl {

using TimeSource = std::function<double()>;
// Seconds of the steady system clock.
double SteadySeconds();

class FrameClock : public MonotonicClock {
public:
    static constexpr double kDefaultMaxDelta = 0.25;

    // Raises ArgumentOutOfRangeException unless maxDelta is finite and > 0.
    explicit FrameClock(double maxDelta = kDefaultMaxDelta, TimeSource source = SteadySeconds);

    double Now() const override;
    // Called just before each frame: a gap since the previous frame's start longer than maxDelta
    // counts as maxDelta from now on.
    void BeginFrame();
    double MaxDelta() const { return maxDelta_; }
    // Seconds cut so far.
    double Skipped() const { return skipped_.load(); }

private:
    double maxDelta_;
    TimeSource source_;
    std::atomic<double> skipped_{0};
    std::atomic<double> frameStart_{0};
    std::atomic<bool> started_{false};
};

class FramePacer {
public:
    using Sleep = std::function<void(double seconds)>;
    // Sleeps with the system's sleep unless told otherwise.
    explicit FramePacer(TimeSource source = SteadySeconds, Sleep sleep = {});

    void BeginFrame();
    // Sleeps until 1 / framesPerSecond after BeginFrame; nothing for a rate of 0 or less or when
    // the frame took longer. Returns the seconds slept.
    double EndFrame(int framesPerSecond);

private:
    TimeSource source_;
    Sleep sleep_;
    double begin_ = 0;
};

}  // namespace platform::sdl
