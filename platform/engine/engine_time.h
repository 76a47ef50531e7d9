#pragma once
// Engine time: the frame deltas, the time scale, real time since start-up and the frame count.
//
// The engine reads one monotonic clock (seconds). The real one is the steady system clock;
// tests install a FakeMonotonicClock and advance it by hand (see TestEngine in test_engine.h),
// so nothing depends on the speed of the machine. The device's calendar clocks (UTC, local
// zone) are a separate service.
//
// Values change at the start of each frame: DeltaTime() is the scaled duration of the current
// frame (of the last frame, between frames; 0 before the first), ElapsedTime() the sum of
// the scaled deltas. RealtimeSinceStartup() reads the clock live.
#include <cstdint>
#include <memory>

namespace platform {

class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    // Seconds from an arbitrary origin; never decreases.
    virtual double Now() const = 0;
};

class SystemMonotonicClock : public MonotonicClock {
public:
    double Now() const override;
};

class FakeMonotonicClock : public MonotonicClock {
public:
    explicit FakeMonotonicClock(double start = 0.0) : now_(start) {}
    double Now() const override { return now_; }
    // Moves the clock on; negative steps are ignored (the clock is monotonic).
    void Advance(double seconds) {
        if (seconds > 0) now_ += seconds;
    }

private:
    double now_;
};

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    // Takes effect from the next frame. Raises ArgumentOutOfRangeException for a negative or
    // non-finite scale.
    static void SetTimeScale(float scale);
    // Scaled seconds since start-up (sum of the scaled deltas).
    static double ElapsedTime();
    // Unscaled seconds since start-up (sum of the unscaled deltas).
    static double UnscaledElapsedTime();
    // Real seconds since the engine started (or was last reset), read from the clock now.
    static double RealtimeSinceStartup();
    static float RealtimeSinceStartupF() { return static_cast<float>(RealtimeSinceStartup()); }
    // Frames started so far: 1 during the first frame, 0 before it.
    static std::int64_t FrameCount();
    // The pacing the desktop back end aims at; -1 lets it run at the display's rate.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Replaces the clock (null: the system clock). Real time then restarts at 0.
    static void SetClock(std::shared_ptr<MonotonicClock> clock);
    static const std::shared_ptr<MonotonicClock>& Clock();
};

}  // namespace platform
