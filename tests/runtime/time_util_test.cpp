#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "foundation/game_clock.h"
#include "foundation/seam_slot.h"
#include "foundation/time_util.h"
#include "platform/engine/node.h"
#include "platform/engine/test_engine.h"
#include "platform/runtime/device_clock.h"
#include "platform/runtime/errors.h"
#include "platform/ui/localization.h"
#include "platform/services/reachability.h"
#include "services/ntp_date_time.h"
#include "services/service_seams.h"

using platform::DateTime;
using platform::DateTimeKind;
using platform::TimeSpan;

namespace {

// A headless engine, a fake device clock (UTC 2024-03-16 12:00, zone +05:30), the game clock
// reading network time, and a localization table with made-up unit texts.
class TimeUtilTest : public ::testing::Test {
protected:
    TimeUtilTest() {
        // Offline: network time never synchronises here and no server is asked.
        platform::Reachability::SetOverride(platform::NetworkReachability::NotReachable);
        platform::ui::Localization::LoadLanguage("en", kUnits, "units");
    }
    ~TimeUtilTest() override {
        platform::ui::Localization::Reset();
        platform::Reachability::SetOverride(std::nullopt);
    }

    static constexpr const char* kUnits =
        "@UI_0002 = d\n@UI_0003 = h\n@UI_0004 = m\n@UI_0005 = s\nHM = {0}h {1}m\nM = {0} min\n";

    void SetLocal(DateTime local) { clock->SetLocalNow(local); }

    platform::TestEngine engine;
    std::shared_ptr<platform::FakeDeviceClock> clock = std::make_shared<platform::FakeDeviceClock>(
        DateTime(2024, 3, 16, 12, 0, 0, DateTimeKind::Utc), TimeSpan(5, 30, 0));
    platform::ScopedDeviceClock scoped{clock};
    Korvo::ScopedSeam<GameClock> gameClock{std::make_shared<NtpGameClock>()};
};

class FixedGameClock final : public GameClock {
public:
    explicit FixedGameClock(DateTime at) : at_(at) {}
    DateTime Now() override { return at_; }

private:
    DateTime at_;
};

// Without a registered source the game clock is the device's local clock; with one, TimeUtil
// and its day checks read that source, and only for the registration's lifetime.
TEST(GameClockTest, TimeUtilReadsTheRegisteredSourceElseTheDeviceLocalClock) {
    platform::ScopedDeviceClock device{std::make_shared<platform::FakeDeviceClock>(
        DateTime(2024, 3, 16, 12, 0, 0, DateTimeKind::Utc), TimeSpan(5, 30, 0))};
    ASSERT_FALSE(GameClock::IsInstalled());
    EXPECT_EQ(::TimeUtil::Now(), DateTime(2024, 3, 16, 17, 30, 0));
    {
        Korvo::ScopedSeam<GameClock> guard(std::make_shared<FixedGameClock>(DateTime(2031, 12, 31, 23, 59, 0)));
        EXPECT_EQ(::TimeUtil::Now(), DateTime(2031, 12, 31, 23, 59, 0));
        EXPECT_TRUE(::TimeUtil::IsToday(2031, 365));
        EXPECT_FALSE(::TimeUtil::IsToday(2024, 76));
    }
    EXPECT_FALSE(GameClock::IsInstalled());
    EXPECT_EQ(::TimeUtil::Now(), DateTime(2024, 3, 16, 17, 30, 0));
    EXPECT_TRUE(::TimeUtil::IsToday(2024, 76));
}

TEST_F(TimeUtilTest, GameClockIsTheDeviceLocalClockBeforeSynchronisation) {
    NtpDateTime* ntp = NtpDateTime::instance();
    ASSERT_NE(ntp, nullptr);
    EXPECT_EQ(NtpDateTime::instance(), ntp);
    EXPECT_EQ(ntp->node()->Name(), "_NtpDateTime");
    EXPECT_TRUE(ntp->node()->KeptAcrossLoads());
    ntp->Init();
    ntp->Init();
    EXPECT_FALSE(ntp->DateSynchronized());
    EXPECT_EQ(ntp->GetCurNtpServer(), "");
    EXPECT_EQ(::TimeUtil::Now(), DateTime(2024, 3, 16, 17, 30, 0));
    EXPECT_EQ(::TimeUtil::Now().Kind(), DateTimeKind::Local);
    clock->Advance(TimeSpan::FromSeconds(30));
    EXPECT_EQ(::TimeUtil::Now(), DateTime(2024, 3, 16, 17, 30, 30));
}

TEST_F(TimeUtilTest, NetworkTimeAdoptsTheComponentTheSceneHolds) {
    auto* node = platform::Node::Create("Clock");
    NtpDateTime* placed = node->AddComponent<NtpDateTime>();
    EXPECT_EQ(NtpDateTime::instance(), placed);
}

TEST_F(TimeUtilTest, CountdownTexts) {
    struct Case {
        int sec;
        const char* text;
    };
    const Case cases[] = {{0, "00:00"},       {59, "00:59"},       {3599, "59:59"},         {3600, "01:00:00"},
                          {90000, "25:00:00"}, {86400, "24:00:00"}, {-5, "00:-05"},          {-3661, "-01:-01"}};
    for (const auto& c : cases) EXPECT_EQ(::TimeUtil::ConvertTime(c.sec), c.text) << c.sec;
    EXPECT_EQ(::TimeUtil::ConvertTime(3599.9f), "59:59");
    EXPECT_EQ(::TimeUtil::ConvertTime(3600.0f), "01:00:00");
    EXPECT_EQ(::TimeUtil::ConvertTime(10.0f), "00:10");
    EXPECT_EQ(::TimeUtil::ConvertTime(90061.5f), "25:01:01");
    EXPECT_THROW(::TimeUtil::ConvertTime(std::numeric_limits<float>::quiet_NaN()), platform::OverflowException);

    EXPECT_EQ(::TimeUtil::ConvertTimeDetail(86400), "24:00:00");
    EXPECT_EQ(::TimeUtil::ConvertTimeDetail(86401), "1d");
    EXPECT_EQ(::TimeUtil::ConvertTimeDetail(200000), "2d");
    EXPECT_EQ(::TimeUtil::ConvertTimeDetail(-1), "00:00");
    EXPECT_EQ(::TimeUtil::ConvertTimeDetail(65), "01:05");

    EXPECT_EQ(::TimeUtil::ConvertLapTime(75.25f), "01:15.25");
    EXPECT_EQ(::TimeUtil::ConvertLapTime(5.0f), "00:05.00");
}

TEST_F(TimeUtilTest, LocalizedTexts) {
    EXPECT_EQ(::TimeUtil::ConvertTimeAgo(61, false), "1m");
    EXPECT_EQ(::TimeUtil::ConvertTimeAgo(60, false), "60s");
    EXPECT_EQ(::TimeUtil::ConvertTimeAgo(86400, false), "24h");
    EXPECT_EQ(::TimeUtil::ConvertTimeAgo(86401, false), "1d");
    EXPECT_EQ(::TimeUtil::ConvertTimeAgo(3700, true), "1h전");
    EXPECT_EQ(::TimeUtil::ConvertTimeAgo(-3700, true), "1h후");
    EXPECT_THROW(::TimeUtil::ConvertTimeAgo(std::numeric_limits<int>::min(), true), platform::OverflowException);

    EXPECT_EQ(::TimeUtil::ConvertTimeHM_L10N(600, {"HM", "M"}), "10 min");
    EXPECT_EQ(::TimeUtil::ConvertTimeHM_L10N(3700, {"HM", "M"}), "1h 1m");
    EXPECT_THROW(::TimeUtil::ConvertTimeHM_L10N(3700, {"HM"}), platform::ArgumentException);

}

TEST_F(TimeUtilTest, TheUnitTextsFollowTheLocalizationTables) {
    using platform::ui::Localization;
    // A changed table changes the texts at once.
    Localization::LoadLanguage("en", "@UI_0002 = days\n@UI_0004 = min\nM = {0} minutes\n", "changed");
    EXPECT_EQ(::TimeUtil::ConvertTimeDetail(200000), "2days");
    EXPECT_EQ(::TimeUtil::ConvertTimeAgo(125, false), "2min");
    EXPECT_EQ(::TimeUtil::ConvertTimeHM_L10N(600, {"HM", "M"}), "10 minutes");
    // So does the current language, with the default language behind it.
    Localization::LoadLanguage("fr", "@UI_0002 = j\n", "fr");
    ASSERT_TRUE(Localization::SetLanguage("fr"));
    EXPECT_EQ(::TimeUtil::ConvertTimeDetail(200000), "2j");
    EXPECT_EQ(::TimeUtil::ConvertTimeAgo(125, true), "2min전");
    // A key no table has comes back as it is.
    Localization::LoadLanguage("en", "", "empty");
    Localization::LoadLanguage("fr", "", "empty");
    EXPECT_EQ(::TimeUtil::ConvertTimeDetail(86401), "1@UI_0002");
}

TEST_F(TimeUtilTest, ThePackagedEnglishTableHasTheUnits) {
    using platform::ui::Localization;
    Localization::LoadFolder(std::filesystem::path(KORVO_SOURCE_DIR) / "assets" / "text");
    ASSERT_TRUE(Localization::SetLanguage("en"));
    for (const char* key : {"@UI_0002", "@UI_0003", "@UI_0004", "@UI_0005"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(Localization::Has(key));
        EXPECT_NE(::TimeUtil::Localize(key), key);
    }
    EXPECT_EQ(::TimeUtil::ConvertTimeDetail(86401), "1" + Localization::Get("@UI_0002"));
}

TEST_F(TimeUtilTest, DayCounts) {
    EXPECT_EQ(::TimeUtil::GetDays(86399.9f), 0);
    EXPECT_EQ(::TimeUtil::GetDays(172800.0f), 2);
    EXPECT_EQ(::TimeUtil::GetHours(7199.0f), 1);
    EXPECT_EQ(::TimeUtil::ConvertDayToSec(2), 172800.0f);
    EXPECT_EQ(::TimeUtil::ConvertTimeToDay(259200.0f), "3");
}

TEST_F(TimeUtilTest, TodayAndYesterdayFollowTheGameClock) {
    DateTime now = ::TimeUtil::Now();  // 2024-03-16 17:30 local, day 76 of a leap year
    EXPECT_TRUE(::TimeUtil::IsToday(2024, 76));
    EXPECT_FALSE(::TimeUtil::IsToday(2023, 76));
    EXPECT_FALSE(::TimeUtil::IsToday(2024, 75));
    EXPECT_TRUE(::TimeUtil::IsYesterday(2024, 75));
    EXPECT_FALSE(::TimeUtil::IsYesterday(2024, 76));
    EXPECT_EQ(now.DayOfYear(), 76);

    // The local day, not the UTC day: 23:00 local is still today though UTC has moved on.
    SetLocal(DateTime(2024, 3, 16, 23, 59, 59));
    EXPECT_TRUE(::TimeUtil::IsToday(2024, 76));

    SetLocal(DateTime(2025, 1, 1, 0, 0, 1));
    EXPECT_TRUE(::TimeUtil::IsYesterday(2024, 366));  // after a leap year
    EXPECT_FALSE(::TimeUtil::IsYesterday(2024, 365));
    SetLocal(DateTime(2024, 1, 1, 8, 0, 0));
    EXPECT_TRUE(::TimeUtil::IsYesterday(2023, 365));
    EXPECT_FALSE(::TimeUtil::IsYesterday(2024, 0));
    SetLocal(DateTime(2024, 3, 16, 8, 0, 0));
    EXPECT_FALSE(::TimeUtil::IsYesterday(2024, std::numeric_limits<std::int32_t>::max()));
}

TEST_F(TimeUtilTest, DayBoundaries) {
    DateTime lastSecond(2024, 12, 31, 23, 59, 59, DateTimeKind::Local);
    EXPECT_EQ(::TimeUtil::GetBeginAfter(lastSecond, 1), DateTime(2025, 1, 1));
    EXPECT_EQ(::TimeUtil::GetBeginAfter(lastSecond, 1).Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(::TimeUtil::GetTomorrowBegin(DateTime(2024, 2, 28, 10, 0, 0)), DateTime(2024, 2, 29));
    EXPECT_EQ(::TimeUtil::GetBeginAfter(DateTime(2024, 3, 16, 10, 0, 0), -16), DateTime(2024, 2, 29));
    EXPECT_EQ(::TimeUtil::GetBeginAfter(DateTime(2024, 3, 16, 10, 0, 0), 0), DateTime(2024, 3, 16));
}

TEST_F(TimeUtilTest, DiffAndIsOver) {
    DateTime t(2024, 3, 16, 12, 0, 0);
    DateTime later = t.AddSeconds(10.5);
    EXPECT_FLOAT_EQ(::TimeUtil::Diff(later, t), 10.5f);
    EXPECT_FLOAT_EQ(::TimeUtil::Diff(t, later), -10.5f);
    EXPECT_FALSE(::TimeUtil::IsOver(t, t));
    EXPECT_TRUE(::TimeUtil::IsOver(later, t));
    EXPECT_FALSE(::TimeUtil::IsOver(t, later));
    // The kinds are ignored: the clock readings are compared.
    EXPECT_EQ(::TimeUtil::Diff(DateTime::SpecifyKind(t, DateTimeKind::Utc), t), 0.0f);
}

TEST_F(TimeUtilTest, TimeZoneOffsets) {
    EXPECT_EQ(::TimeUtil::GetTimeZoneOffset(), "+05:30");
    EXPECT_EQ(Korvo::TimeUtil::GetTimeZoneOffset(), "+05:30");
    clock->SetUtcOffset(TimeSpan::Zero());
    EXPECT_EQ(::TimeUtil::GetTimeZoneOffset(), "-00:00");
    EXPECT_EQ(Korvo::TimeUtil::GetTimeZoneOffset(), "-00:00");
    clock->SetUtcOffset(TimeSpan(-9, -30, 0));
    EXPECT_EQ(Korvo::TimeUtil::GetTimeZoneOffset(), "-09:30");
    clock->SetUtcOffset(TimeSpan(0, 0, 30));  // half a minute rounds to the even minute, 0
    EXPECT_EQ(Korvo::TimeUtil::GetTimeZoneOffset(), "-00:00");
    clock->SetUtcOffset(TimeSpan(0, 1, 30));
    EXPECT_EQ(Korvo::TimeUtil::GetTimeZoneOffset(), "+00:02");
}

TEST_F(TimeUtilTest, TimestampsAreSixtyFourBitAndRoundHalfToEven) {
    EXPECT_EQ(::TimeUtil::GetTimeStamp(), 1710590400);
    EXPECT_EQ(Korvo::TimeUtil::GetTimeStamp(), 1710590400);
    clock->Advance(TimeSpan::FromMilliseconds(500));
    EXPECT_EQ(Korvo::TimeUtil::GetTimeStamp(), 1710590400);  // x.5 rounds to even
    clock->Advance(TimeSpan::FromSeconds(1));
    EXPECT_EQ(Korvo::TimeUtil::GetTimeStamp(), 1710590402);  // (x+1).5 rounds to even
    EXPECT_DOUBLE_EQ(Korvo::TimeUtil::GetTimeStampMS(), 1710590401.5);

    clock->SetUtcNow(DateTime(2040, 1, 1, DateTimeKind::Utc));
    EXPECT_EQ(Korvo::TimeUtil::GetTimeStamp(), 2208988800);
    EXPECT_EQ(::TimeUtil::GetTimeStamp(), 2208988800);
    EXPECT_EQ(Korvo::TimeUtil::ConvertTimeStampToDateTime(2208988800), DateTime(2040, 1, 1));
    EXPECT_EQ(::TimeUtil::ConvertTimeStampToDateTime(2208988800).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(Korvo::TimeUtil::ConvertTimeStampToDateTime(-86400), DateTime(1969, 12, 31));
    EXPECT_EQ(Korvo::TimeUtil::GetTimeStamp(DateTime(1970, 1, 2)), 86400);
    EXPECT_THROW(Korvo::TimeUtil::ConvertTimeStampToDateTime(400000000000), platform::ArgumentOutOfRangeException);
}

TEST_F(TimeUtilTest, DateCodesAndUtcDays) {
    clock->SetUtcNow(DateTime(2024, 3, 5, 23, 0, 0, DateTimeKind::Utc));  // local is already the 6th
    EXPECT_EQ(Korvo::TimeUtil::GetYYYYMMDD(), "20240305");
    EXPECT_EQ(Korvo::TimeUtil::GetYYMMDD(), 240305);
    EXPECT_EQ(Korvo::TimeUtil::GetYYMMDD(86400 * 3), 700104);
    clock->SetUtcNow(DateTime(2009, 1, 2, DateTimeKind::Utc));
    EXPECT_EQ(Korvo::TimeUtil::GetYYMMDD(), 90102);  // leading zero vanishes

    clock->SetUtcNow(DateTime(2024, 12, 31, 23, 59, 50, DateTimeKind::Utc));
    EXPECT_EQ(Korvo::TimeUtil::GetTomorrow(), DateTime(2025, 1, 1));
    EXPECT_EQ(Korvo::TimeUtil::GetTomorrow().Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(Korvo::TimeUtil::GetYesterday(), DateTime(2024, 12, 30));
    EXPECT_EQ(Korvo::TimeUtil::GetTodayRemain(), 10);

    EXPECT_EQ(Korvo::TimeUtil::GetDateTimeFromYYYYMMDD("20240229"), DateTime(2024, 2, 29));
    for (const char* bad : {"2024-02-29", "20230229", "2024022", "202402290", "", "abcdefgh"})
        EXPECT_THROW(Korvo::TimeUtil::GetDateTimeFromYYYYMMDD(bad), platform::FormatException) << bad;
}

TEST_F(TimeUtilTest, EnglishTimeAgo) {
    EXPECT_EQ(Korvo::TimeUtil::TIMEAGO_STRINGS().size(), 12u);
    EXPECT_EQ(Korvo::TimeUtil::ConvertTimeAgo(30), " less than a minute ago");
    EXPECT_EQ(Korvo::TimeUtil::ConvertTimeAgo(-7200), " about 2 hours from now");
    EXPECT_EQ(Korvo::TimeUtil::ConvertTimeAgo(3700), " about an hour ago");
    EXPECT_EQ(Korvo::TimeUtil::ConvertTimeAgo(200000), " 2 days ago");
    EXPECT_EQ(Korvo::TimeUtil::ConvertTimeAgo(90), " about a minute ago");
    EXPECT_EQ(Korvo::TimeUtil::ConvertTimeAgo(86401), " a day ago");
    EXPECT_EQ(Korvo::TimeUtil::ConvertTimeAgo(600), " 10 minutes ago");
}

TEST_F(TimeUtilTest, HoursMinutesSecondsTexts) {
    using Korvo::TimeUtil;
    EXPECT_EQ(TimeUtil::ConvertTime_HHMMSS(0), "00:00");
    EXPECT_EQ(TimeUtil::ConvertTime_HHMMSS(0, true, true), "00:00:00");
    EXPECT_EQ(TimeUtil::ConvertTime_HHMMSS(-5, false, false), "--:--");
    EXPECT_EQ(TimeUtil::ConvertTime_HHMMSS(-5, true, false), "--:--:--");
    EXPECT_EQ(TimeUtil::ConvertTime_HHMMSS(-5), "00:-05");
    EXPECT_EQ(TimeUtil::ConvertTime_HHMMSS(59, true, true), "00:00:59");
    EXPECT_EQ(TimeUtil::ConvertTime_HHMMSS(3661), "01:01:01");
    EXPECT_EQ(TimeUtil::ConvertTime_HHMMSS(59.9f), "00:59");
    EXPECT_EQ(TimeUtil::ConvertTime_HHMMSS(59.9f, true), "00:00:59");
    EXPECT_EQ(TimeUtil::ConvertTime_HHMMSS(-0.5f), "00:-01");
}

}  // namespace
