#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/device_clock.h"

using platform::DateTime;
using platform::DateTimeKind;
using platform::TimeSpan;

namespace {

TEST(DeviceClock, FakeClockIsInstalledAndRestored) {
    std::shared_ptr<platform::DeviceClock> before = platform::DeviceClock::Current();
    {
        auto fake = std::make_shared<platform::FakeDeviceClock>(DateTime(2024, 12, 31, 23, 0, 0, DateTimeKind::Utc),
                                                                TimeSpan(-5, 0, 0));
        platform::ScopedDeviceClock scoped(fake);
        EXPECT_EQ(platform::DeviceClock::Current(), fake);
        EXPECT_EQ(platform::DeviceUtcNow(), DateTime(2024, 12, 31, 23, 0, 0));
        EXPECT_EQ(platform::DeviceUtcNow().Kind(), DateTimeKind::Utc);
        EXPECT_EQ(platform::DeviceLocalNow(), DateTime(2024, 12, 31, 18, 0, 0));
        EXPECT_EQ(platform::DeviceLocalNow().Kind(), DateTimeKind::Local);
        EXPECT_EQ(platform::DeviceUtcOffset(), TimeSpan(-5, 0, 0));

        fake->Advance(TimeSpan::FromHours(1.5));
        EXPECT_EQ(platform::DeviceUtcNow(), DateTime(2025, 1, 1, 0, 30, 0));
        fake->SetLocalNow(DateTime(2025, 6, 1, 9, 0, 0));
        EXPECT_EQ(platform::DeviceUtcNow(), DateTime(2025, 6, 1, 14, 0, 0));
        fake->SetUtcOffset(TimeSpan(9, 0, 0));
        EXPECT_EQ(DateTime::Now(), DateTime(2025, 6, 1, 23, 0, 0));
    }
    EXPECT_EQ(platform::DeviceClock::Current(), before);
}

TEST(DeviceClock, SystemClockFollowsTheOperatingSystem) {
    platform::SystemDeviceClock system;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    double unix = (system.UtcNow() - DateTime::UnixEpoch()).TotalSeconds();
    EXPECT_NEAR(unix, static_cast<double>(seconds.count()), 5.0);
    EXPECT_EQ(system.UtcNow().Kind(), DateTimeKind::Utc);
}

// Sets the process zone for one test; POSIX zone rules need no zone database.
class ScopedZone {
public:
    explicit ScopedZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedZone() {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

TEST(DeviceClock, SystemZoneOffsetsFollowTheZoneRules) {
    platform::SystemDeviceClock system;
    {
        ScopedZone zone("IST-5:30");
        EXPECT_EQ(system.UtcOffsetAt(DateTime(2024, 1, 1, DateTimeKind::Utc)), TimeSpan(5, 30, 0));
    }
    {
        ScopedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        EXPECT_EQ(system.UtcOffsetAt(DateTime(2024, 1, 15, DateTimeKind::Utc)), TimeSpan(1, 0, 0));
        EXPECT_EQ(system.UtcOffsetAt(DateTime(2024, 7, 15, DateTimeKind::Utc)), TimeSpan(2, 0, 0));
        // A local reading just after the spring change maps back through the summer offset.
        EXPECT_EQ(system.UtcOffsetForLocal(DateTime(2024, 3, 31, 4, 0, 0)), TimeSpan(2, 0, 0));
        EXPECT_EQ(system.UtcOffsetForLocal(DateTime(2024, 3, 31, 1, 0, 0)), TimeSpan(1, 0, 0));
    }
    {
        ScopedZone zone("UTC0");
        EXPECT_EQ(system.UtcOffsetAt(DateTime(2040, 1, 1, DateTimeKind::Utc)), TimeSpan::Zero());
    }
}

TEST(DeviceClock, InstalledClockCanBeReadFromOtherThreads) {
    auto fake = std::make_shared<platform::FakeDeviceClock>();
    platform::ScopedDeviceClock scoped(fake);
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([] {
            for (int k = 0; k < 1000; ++k) (void)platform::DeviceLocalNow();
        });
    for (int k = 0; k < 1000; ++k) fake->Advance(TimeSpan(1));
    for (auto& t : readers) t.join();
    EXPECT_EQ(platform::DeviceUtcNow().Ticks(), DateTime(2024, 1, 1).Ticks() + 1000);
}

}  // namespace
