// The services' registrations for the layers below: what the executable installs at start-up.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/game_clock.h"
#include "platform/engine/test_engine.h"
#include "platform/runtime/device_clock.h"
#include "play/daily_seams.h"
#include "play/play_seams.h"
#include "services/analytic_control.h"
#include "services/ntp_date_time.h"
#include "services/service_seams.h"

namespace {

using Korvo::AnalyticControl;
using Korvo::FlurryImpl;

// Puts back what was registered before the test.
class ServiceSeamsTest : public ::testing::Test {
protected:
    ~ServiceSeamsTest() override {
        GameClock::Install(previousClock);
        NetworkDate::Install(previousDate);
        NtpDateTime::instance()->SetDateSynchronized(false);
        PlayAnalytics::Install(previousAnalytics);
        AnalyticControl::ResetForTesting();
    }

    platform::TestEngine engine;
    std::shared_ptr<GameClock> previousClock = GameClock::Install(nullptr);
    std::shared_ptr<PlayAnalytics> previousAnalytics = PlayAnalytics::Install(nullptr);
    std::shared_ptr<NetworkDate> previousDate = NetworkDate::Install(nullptr);
};

TEST_F(ServiceSeamsTest, InstallRegistersTheNetworkClockAndAnalyticsForPlay) {
    InstallServiceSeams();
    ASSERT_TRUE(GameClock::IsInstalled());
    ASSERT_TRUE(PlayAnalytics::IsInstalled());
    EXPECT_NE(std::dynamic_pointer_cast<NtpGameClock>(GameClock::Current()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<AnalyticsForPlay>(PlayAnalytics::Current()), nullptr);
}

// The day-change check learns that the network date is known from the network-time component.
TEST_F(ServiceSeamsTest, TheNetworkDateFollowsTheNetworkTimeComponent) {
    InstallServiceSeams();
    ASSERT_TRUE(NetworkDate::IsInstalled());
    NtpDateTime::instance()->SetDateSynchronized(false);
    EXPECT_FALSE(NetworkDate::Current()->DateSynchronized());
    NtpDateTime::instance()->SetDateSynchronized(true);
    EXPECT_TRUE(NetworkDate::Current()->DateSynchronized());
}

// The game clock is the network-time component's: the device's local clock until it has
// synchronised, then whatever that component answers.
TEST_F(ServiceSeamsTest, TheNetworkClockReadsTheNetworkTimeComponent) {
    platform::ScopedDeviceClock device{std::make_shared<platform::FakeDeviceClock>(
        platform::DateTime(2024, 3, 16, 12, 0, 0, platform::DateTimeKind::Utc), platform::TimeSpan(5, 30, 0))};
    NtpGameClock clock;
    EXPECT_EQ(clock.Now(), platform::DateTime(2024, 3, 16, 17, 30, 0));
    EXPECT_EQ(clock.Now(), NtpDateTime::instance()->Now());
}

// Play's start-up and error reports reach the game's analytics through the registration.
TEST_F(ServiceSeamsTest, PlayStartsAnalyticsAndReportsThroughIt) {
    InstallServiceSeams();
    PlayAnalytics::Current()->Start({{FlurryImpl::OPTION_API_KEY, "ABCDEFGHIJ0123456789"}});
    auto flurry = std::dynamic_pointer_cast<FlurryImpl>(AnalyticControl::impl());
    ASSERT_NE(flurry, nullptr);
    PlayAnalytics::Current()->RecordException("Error", "Stale touch", "trace");
    EXPECT_EQ(flurry->ExceptionReports(),
              (std::vector<FlurryImpl::ExceptionReport>{{"Error", "Stale touch", "trace"}}));
}

}  // namespace
