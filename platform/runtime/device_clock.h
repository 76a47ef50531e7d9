#pragma once
// The device's wall clocks: UTC now, local now and the time zone offset. The clock in use is
// injectable; by default it is the operating system's (SystemDeviceClock), tests install a
// FakeDeviceClock (ScopedDeviceClock restores the previous one).
//
// Thread-safe: the installed clock may be read from any thread.
#include <memory>
#include <mutex>

#include "platform/runtime/date_time.h"

namespace platform {

class DeviceClock {
public:
    virtual ~DeviceClock() = default;

    // The current UTC time, kind Utc.
    virtual DateTime UtcNow() const = 0;
    // The zone's offset from UTC (local minus UTC) at a UTC instant.
    virtual TimeSpan UtcOffsetAt(DateTime utc) const = 0;

    // The local time now, kind Local.
    DateTime LocalNow() const;
    // The zone's offset now.
    TimeSpan UtcOffset() const;
    // The offset that applies to a local clock reading.
    TimeSpan UtcOffsetForLocal(DateTime local) const;

    // The installed clock (the system clock unless one was installed).
    static std::shared_ptr<DeviceClock> Current();
    // Installs a clock (nullptr: back to the system clock); returns the previous one.
    static std::shared_ptr<DeviceClock> Install(std::shared_ptr<DeviceClock> clock);
};

// The operating system's clock and zone (TZ rules through localtime_r).
class SystemDeviceClock final : public DeviceClock {
public:
    DateTime UtcNow() const override;
    TimeSpan UtcOffsetAt(DateTime utc) const override;
};

// A clock that stands still until told otherwise, with a fixed zone offset.
class FakeDeviceClock final : public DeviceClock {
public:
    // Starts at 2024-01-01 00:00:00 UTC in a zone at UTC.
    FakeDeviceClock();
    explicit FakeDeviceClock(DateTime utcNow, TimeSpan utcOffset = TimeSpan::Zero());

    DateTime UtcNow() const override;
    TimeSpan UtcOffsetAt(DateTime utc) const override;

    void SetUtcNow(DateTime utcNow);
    // Sets the clock so that the local time reads `localNow` in the current zone.
    void SetLocalNow(DateTime localNow);
    void SetUtcOffset(TimeSpan offset);
    void Advance(TimeSpan span);

private:
    mutable std::mutex mutex_;
    std::int64_t utcTicks_;
    TimeSpan offset_;
};

// Installs a clock for the lifetime of the guard, then restores the previous one.
class ScopedDeviceClock {
public:
    explicit ScopedDeviceClock(std::shared_ptr<DeviceClock> clock);
    ~ScopedDeviceClock();
    ScopedDeviceClock(const ScopedDeviceClock&) = delete;
    ScopedDeviceClock& operator=(const ScopedDeviceClock&) = delete;

private:
    std::shared_ptr<DeviceClock> previous_;
};

// Shorthands for the installed clock.
DateTime DeviceUtcNow();
DateTime DeviceLocalNow();
TimeSpan DeviceUtcOffset();

}  // namespace platform
