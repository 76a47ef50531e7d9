#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/time_util.h"
#include "ntp/ntp_clock_fixture.h"
#include "platform/runtime/device_clock.h"

using ntp_test::NtpClockTest;
using platform::DateTime;
using platform::TimeSpan;

namespace {

// Against a real SNTP server (chronyd on loopback, started by .ci/services-up). Its time is the
// host's, so the device clock is set a day ahead: only network time can bring the game clock
// back to the host's time.
TEST_F(NtpClockTest, SynchronisesWithARealTimeServer) {
    const char* address = std::getenv("KORVO_TEST_NTP_SERVER");
    if (address == nullptr || *address == '\0')
        GTEST_SKIP() << "KORVO_TEST_NTP_SERVER (host:port of an SNTP server) is not set; "
                        ".ci/services-up starts a local chronyd and sets it";
    const auto server = NtpConfig::ParseServer(address);
    ASSERT_TRUE(server.has_value()) << "KORVO_TEST_NTP_SERVER=" << address;

    const platform::SystemDeviceClock host;
    device->SetUtcNow(host.UtcNow() + TimeSpan::FromDays(1));
    buildDate = std::nullopt;  // a real answer passes the check against the game's own build date
    NtpDateTime* ntp = StartClock({*server}, 2000, 200);
    ASSERT_TRUE(RunUntil([&] { return ntp->DateSynchronized() || ntp->RoutineCount() == 0; }));
    ASSERT_TRUE(ntp->DateSynchronized()) << "no accepted answer from " << address;
    EXPECT_EQ(ntp->CurNtpIndex(), 0);

    // Now() is local time in the device's zone (+05:30); back to UTC it is the host's time.
    const DateTime networkUtc = ::TimeUtil::Now() - device->UtcOffset();
    const double offHost = (networkUtc - host.UtcNow()).TotalSeconds();
    EXPECT_LT(std::abs(offHost), 5.0) << "network time " << networkUtc.ToString("O");
    const double offDevice = (::TimeUtil::Now() - platform::DeviceLocalNow()).TotalHours();
    EXPECT_NEAR(offDevice, -24.0, 0.01);
}

}  // namespace
