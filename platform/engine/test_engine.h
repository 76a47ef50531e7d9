#pragma once
// A headless engine for tests: while alive, the engine runs on a fake clock from a clean state.
//
//   platform::TestEngine engine;   // resets the engine, installs a fake clock, console log off
//   engine.Step();                 // one frame of 1/60 s
//   engine.Step(0.5);              // one frame of half a second
//   engine.Steps(10, 0.1);         // ten frames of 0.1 s
//   engine.AdvanceRealTime(2.0);   // real time passes without a frame
// The destructor resets the engine again and puts the previous clock back.
#include <cstdint>
#include <memory>

#include "platform/engine/engine.h"

namespace platform {

class TestEngine {
public:
    static constexpr double kDefaultDelta = 1.0 / 60.0;

    explicit TestEngine(bool consoleLog = false);
    ~TestEngine();
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    FakeMonotonicClock& Clock() { return *clock_; }
    // Advances the clock by delta seconds, then runs one frame.
    void Step(double delta = kDefaultDelta);
    void Steps(int frames, double delta = kDefaultDelta);
    void AdvanceRealTime(double seconds) { clock_->Advance(seconds); }

private:
    std::shared_ptr<FakeMonotonicClock> clock_;
    std::shared_ptr<MonotonicClock> previous_;
};

}  // namespace platform
