#include "platform/runtime/device_clock.h"

#include <chrono>
#include <ctime>

namespace platform {

namespace {

constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

std::mutex& InstalledMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<DeviceClock>& Installed() {
    static std::shared_ptr<DeviceClock> clock;
    return clock;
}

std::shared_ptr<DeviceClock> SystemClock() {
    static const std::shared_ptr<DeviceClock> clock = std::make_shared<SystemDeviceClock>();
    return clock;
}

}  // namespace

DateTime DeviceClock::LocalNow() const {
    DateTime utc = UtcNow();
    return DateTime(utc.Ticks() + UtcOffsetAt(utc).Ticks(), DateTimeKind::Local);
}

TimeSpan DeviceClock::UtcOffset() const { return UtcOffsetAt(UtcNow()); }

TimeSpan DeviceClock::UtcOffsetForLocal(DateTime local) const {
    // Two steps settle the offset across a zone change (the first guess uses the local reading
    // as if it were UTC).
    auto offsetAt = [this](std::int64_t ticks) {
        if (ticks < DateTime::MinTicks) ticks = DateTime::MinTicks;
        if (ticks > DateTime::MaxTicks) ticks = DateTime::MaxTicks;
        return UtcOffsetAt(DateTime(ticks, DateTimeKind::Utc));
    };
    TimeSpan guess = offsetAt(local.Ticks());
    return offsetAt(local.Ticks() - guess.Ticks());
}

std::shared_ptr<DeviceClock> DeviceClock::Current() {
    std::lock_guard<std::mutex> lock(InstalledMutex());
    if (Installed()) return Installed();
    return SystemClock();
}

std::shared_ptr<DeviceClock> DeviceClock::Install(std::shared_ptr<DeviceClock> clock) {
    std::lock_guard<std::mutex> lock(InstalledMutex());
    std::shared_ptr<DeviceClock> previous = Installed();
    Installed() = std::move(clock);
    return previous;
}

DateTime SystemDeviceClock::UtcNow() const {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(since);
    return DateTime(kUnixEpochTicks + ticks.count(), DateTimeKind::Utc);
}

TimeSpan SystemDeviceClock::UtcOffsetAt(DateTime utc) const {
    std::int64_t seconds = (utc.Ticks() - kUnixEpochTicks) / TimeSpan::TicksPerSecond;
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return TimeSpan::Zero();
    return TimeSpan(static_cast<std::int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond);
}

FakeDeviceClock::FakeDeviceClock() : FakeDeviceClock(DateTime(2024, 1, 1, DateTimeKind::Utc)) {}

FakeDeviceClock::FakeDeviceClock(DateTime utcNow, TimeSpan utcOffset)
    : utcTicks_(utcNow.Ticks()), offset_(utcOffset) {}

DateTime FakeDeviceClock::UtcNow() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return DateTime(utcTicks_, DateTimeKind::Utc);
}

TimeSpan FakeDeviceClock::UtcOffsetAt(DateTime) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return offset_;
}

void FakeDeviceClock::SetUtcNow(DateTime utcNow) {
    std::lock_guard<std::mutex> lock(mutex_);
    utcTicks_ = utcNow.Ticks();
}

void FakeDeviceClock::SetLocalNow(DateTime localNow) {
    std::lock_guard<std::mutex> lock(mutex_);
    utcTicks_ = DateTime(localNow.Ticks() - offset_.Ticks()).Ticks();
}

void FakeDeviceClock::SetUtcOffset(TimeSpan offset) {
    std::lock_guard<std::mutex> lock(mutex_);
    offset_ = offset;
}

void FakeDeviceClock::Advance(TimeSpan span) {
    std::lock_guard<std::mutex> lock(mutex_);
    utcTicks_ = DateTime(utcTicks_).Add(span).Ticks();
}

ScopedDeviceClock::ScopedDeviceClock(std::shared_ptr<DeviceClock> clock)
    : previous_(DeviceClock::Install(std::move(clock))) {}

ScopedDeviceClock::~ScopedDeviceClock() { DeviceClock::Install(previous_); }

DateTime DeviceUtcNow() { return DeviceClock::Current()->UtcNow(); }
DateTime DeviceLocalNow() { return DeviceClock::Current()->LocalNow(); }
TimeSpan DeviceUtcOffset() { return DeviceClock::Current()->UtcOffset(); }

}  // namespace platform
