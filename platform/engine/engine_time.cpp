#include "platform/engine/engine_time.h"

#include <chrono>
#include <cmath>
#include <string>

#include "platform/engine/engine_internal.h"

namespace platform {

using detail::W;

double SystemMonotonicClock::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

float Time::DeltaTime() { return W().delta; }
float Time::UnscaledDeltaTime() { return W().unscaledDelta; }
float Time::TimeScale() { return W().timeScale; }

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0)
        throw ArgumentOutOfRangeException("Time::SetTimeScale: the scale must be a finite value of 0 or more, not " +
                                          std::to_string(scale));
    W().timeScale = scale;
}

double Time::ElapsedTime() { return W().elapsed; }
double Time::UnscaledElapsedTime() { return W().unscaledElapsed; }
double Time::RealtimeSinceStartup() { return W().clock->Now() - W().clockStart; }
std::int64_t Time::FrameCount() { return W().frameCount; }
int Time::TargetFrameRate() { return W().targetFrameRate; }
void Time::SetTargetFrameRate(int framesPerSecond) { W().targetFrameRate = framesPerSecond <= 0 ? -1 : framesPerSecond; }

void Time::SetClock(std::shared_ptr<MonotonicClock> clock) {
    auto& w = W();
    w.clock = clock ? std::move(clock) : std::make_shared<SystemMonotonicClock>();
    w.clockStart = w.lastFrameClock = w.clock->Now();
}

const std::shared_ptr<MonotonicClock>& Time::Clock() { return W().clock; }

}  // namespace platform
