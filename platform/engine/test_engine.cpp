#include "platform/engine/test_engine.h"

#include "platform/engine/log.h"

namespace platform {

TestEngine::TestEngine(bool consoleLog)
    : clock_(std::make_shared<FakeMonotonicClock>(0.0)), previous_(Time::Clock()) {
    Log::SetConsoleEnabled(consoleLog);
    Time::SetClock(clock_);
    Engine::Reset();
}

TestEngine::~TestEngine() {
    try {
        Engine::Reset();
    } catch (...) {
        // a destructor must not throw; the next TestEngine resets again
    }
    Time::SetClock(previous_);
}

void TestEngine::Step(double delta) {
    clock_->Advance(delta);
    Engine::RunFrame();
}

void TestEngine::Steps(int frames, double delta) {
    for (int i = 0; i < frames; ++i) Step(delta);
}

}  // namespace platform
