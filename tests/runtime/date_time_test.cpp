#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/runtime/date_time.h"
#include "platform/runtime/device_clock.h"
#include "platform/runtime/errors.h"

using platform::DateTime;
using platform::DateTimeKind;
using platform::DayOfWeek;
using platform::TimeSpan;

namespace {

// Every test runs with a fake device clock in a zone five and a half hours east of UTC.
class DateTimeTest : public ::testing::Test {
protected:
    std::shared_ptr<platform::FakeDeviceClock> clock = std::make_shared<platform::FakeDeviceClock>(
        DateTime(2024, 3, 16, 12, 0, 0, DateTimeKind::Utc), TimeSpan(5, 30, 0));
    platform::ScopedDeviceClock scoped{clock};
};

TEST_F(DateTimeTest, CalendarFieldsMatchAcrossTwoCenturies) {
    // Walk day by day and check that fields and day counts agree with a plain calendar count.
    int year = 1899, month = 12, day = 31;
    DateTime value(1899, 12, 31);
    int dow = static_cast<int>(value.DayOfWeek());
    for (int i = 0; i < 200 * 366; ++i) {
        value = value.AddDays(1);
        dow = (dow + 1) % 7;
        if (++day > DateTime::DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        ASSERT_EQ(value.Year(), year);
        ASSERT_EQ(value.Month(), month);
        ASSERT_EQ(value.Day(), day);
        ASSERT_EQ(static_cast<int>(value.DayOfWeek()), dow);
        ASSERT_EQ(value, DateTime(year, month, day));
    }
}

TEST_F(DateTimeTest, KnownDates) {
    EXPECT_EQ(DateTime::UnixEpoch().Ticks(), 621355968000000000);
    EXPECT_EQ(DateTime::UnixEpoch().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), DayOfWeek::Monday);
    EXPECT_EQ(DateTime(2000, 1, 1).DayOfWeek(), DayOfWeek::Saturday);
    EXPECT_EQ(DateTime(2024, 3, 16).DayOfWeek(), DayOfWeek::Saturday);
    EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(DateTime(2023, 12, 31).DayOfYear(), 365);
    EXPECT_EQ(DateTime(2024, 3, 1).DayOfYear(), 61);
    EXPECT_EQ(DateTime::MaxValue().Year(), 9999);
    EXPECT_EQ(DateTime::MaxValue().ToString("yyyy-MM-dd HH:mm:ss.fffffff"), "9999-12-31 23:59:59.9999999");
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
    // 2038 and beyond are ordinary dates.
    DateTime later = DateTime::UnixEpoch().AddSeconds(4102444800.0);
    EXPECT_EQ(later.ToString("yyyy-MM-dd"), "2100-01-01");
}

TEST_F(DateTimeTest, InvalidDatesRaise) {
    EXPECT_THROW(DateTime(2023, 2, 29), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 13, 1), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(0, 1, 1), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 1, 1, 24, 0, 0), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(-1), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue().AddDays(-1), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 1, 1).AddSeconds(std::nan("")), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 1, 1).AddDays(1e300), platform::ArgumentOutOfRangeException);
}

TEST_F(DateTimeTest, ArithmeticKeepsKindAndComparisonIgnoresIt) {
    DateTime utc(2024, 1, 1, DateTimeKind::Utc);
    DateTime local(2024, 1, 1, DateTimeKind::Local);
    EXPECT_EQ((utc - local).Ticks(), 0);
    EXPECT_TRUE(utc == local);
    EXPECT_EQ(utc.AddHours(1.5).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc.AddHours(1.5).ToString("HH:mm"), "01:30");
    EXPECT_EQ(utc.AddSeconds(0.5).Ticks() - utc.Ticks(), 5'000'000);
    EXPECT_EQ(utc.AddMilliseconds(1.5).Ticks() - utc.Ticks(), 15'000);
    EXPECT_EQ((utc + TimeSpan::FromDays(1)).Day(), 2);
    EXPECT_EQ(DateTime(2024, 3, 16, 13, 5, 9, DateTimeKind::Local).Date(), DateTime(2024, 3, 16));
    EXPECT_EQ(DateTime(2024, 3, 16, 13, 5, 9, DateTimeKind::Local).Date().Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime(2024, 3, 16, 13, 5, 9).TimeOfDay(), TimeSpan(13, 5, 9));
    EXPECT_LT(DateTime(2024, 1, 1), DateTime(2024, 1, 2));
}

TEST_F(DateTimeTest, AddMonthsCutsToTheMonthEnd) {
    EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(13), DateTime(2025, 2, 28));
    EXPECT_EQ(DateTime(2024, 3, 31).AddMonths(-1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    EXPECT_EQ(DateTime(2024, 1, 15, 10, 0, 0).AddMonths(-13), DateTime(2022, 12, 15, 10, 0, 0));
    EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), platform::ArgumentOutOfRangeException);
}

TEST_F(DateTimeTest, ZoneConversionsUseTheDeviceClock) {
    DateTime utc(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.ToString("yyyy-MM-dd HH:mm"), "2024-01-01 05:30");
    EXPECT_EQ(local.ToUniversalTime(), utc);
    EXPECT_EQ(local.ToUniversalTime().Kind(), DateTimeKind::Utc);
    // Unspecified reads as UTC going to local, and as local going to UTC.
    EXPECT_EQ(DateTime(2024, 1, 1).ToLocalTime().Hour(), 5);
    EXPECT_EQ(DateTime(2024, 1, 1, 6, 0, 0).ToUniversalTime().ToString("HH:mm"), "00:30");
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime::Now().ToString("HH:mm"), "17:30");
    EXPECT_EQ(DateTime::UtcNow().ToString("HH:mm"), "12:00");
    EXPECT_EQ(DateTime::Today(), DateTime(2024, 3, 16));
}

TEST_F(DateTimeTest, FormatsTheGameUses) {
    DateTime afternoon(2024, 3, 16, 13, 5, 9, 500);
    EXPECT_EQ(afternoon.ToString(), "03/16/2024 13:05:09");
    EXPECT_EQ(afternoon.ToString("yyyyMMdd"), "20240316");
    EXPECT_EQ(afternoon.ToString("yyMMdd"), "240316");
    EXPECT_EQ(DateTime(2005, 1, 2).ToString("yyMMdd"), "050102");
    EXPECT_EQ(afternoon.ToString("yyyy-MM-dd"), "2024-03-16");
    EXPECT_EQ(afternoon.ToString("HH:mm:ss"), "13:05:09");
    EXPECT_EQ(afternoon.ToString("MM-dd-yyyy HH:mm:ss"), "03-16-2024 13:05:09");
    EXPECT_EQ(afternoon.ToString("MM-dd-yyyy hh:mm:ss tt"), "03-16-2024 01:05:09 PM");
    EXPECT_EQ(DateTime(2024, 3, 16).ToString("hh:mm:ss tt"), "12:00:00 AM");
    EXPECT_EQ(DateTime(2024, 3, 16, 12, 0, 0).ToString("h:mm t"), "12:00 P");
}

TEST_F(DateTimeTest, StandardAndCustomPatterns) {
    DateTime value(2024, 3, 16, 13, 5, 9, 500);
    EXPECT_EQ(value.ToString("d"), "03/16/2024");
    EXPECT_EQ(value.ToString("D"), "Saturday, 16 March 2024");
    EXPECT_EQ(value.ToString("g"), "03/16/2024 13:05");
    EXPECT_EQ(value.ToString("s"), "2024-03-16T13:05:09");
    EXPECT_EQ(value.ToString("u"), "2024-03-16 13:05:09Z");
    EXPECT_EQ(value.ToString("t"), "13:05");
    EXPECT_EQ(value.ToString("M"), "March 16");
    EXPECT_EQ(value.ToString("Y"), "2024 March");
    EXPECT_EQ(value.ToString("o"), "2024-03-16T13:05:09.5000000");
    EXPECT_EQ(DateTime::SpecifyKind(value, DateTimeKind::Utc).ToString("o"), "2024-03-16T13:05:09.5000000Z");
    EXPECT_EQ(DateTime::SpecifyKind(value, DateTimeKind::Local).ToString("O"), "2024-03-16T13:05:09.5000000+05:30");
    EXPECT_EQ(DateTime::SpecifyKind(value, DateTimeKind::Utc).ToString("R"), "Sat, 16 Mar 2024 13:05:09 GMT");
    EXPECT_EQ(DateTime::SpecifyKind(value, DateTimeKind::Local).ToString("r"), "Sat, 16 Mar 2024 07:35:09 GMT");
    EXPECT_EQ(value.ToString("ddd dd MMM"), "Sat 16 Mar");
    EXPECT_EQ(value.ToString("%d"), "16");
    EXPECT_EQ(value.ToString("%M/%d"), "3/16");
    EXPECT_EQ(value.ToString("yyyy'-'MM\\T"), "2024-03T");
    EXPECT_EQ(value.ToString("\"at\" H"), "at 13");
    EXPECT_EQ(value.ToString("HH:mm:ss.FFF"), "13:05:09.5");
    EXPECT_EQ(DateTime(2024, 3, 16, 13, 5, 9).ToString("HH:mm:ss.FFF"), "13:05:09");
    EXPECT_EQ(value.ToString("ss.ff"), "09.50");
    EXPECT_EQ(value.ToString("zzz"), "+05:30");
    EXPECT_EQ(DateTime::SpecifyKind(value, DateTimeKind::Utc).ToString("zz K"), "+00 Z");
    EXPECT_EQ(value.ToString("g yyyy"), "A.D. 2024");
    EXPECT_EQ(DateTime(33, 1, 1).ToString("yyyy y"), "0033 33");
    for (const char* bad : {"q", "'open", "ffffffff", "%", "\\"})
        EXPECT_THROW((void)value.ToString(bad), platform::FormatException) << bad;
}

TEST_F(DateTimeTest, ParseExactReadsOnlyItsPattern) {
    EXPECT_EQ(DateTime::ParseExact("20240316", "yyyyMMdd"), DateTime(2024, 3, 16));
    EXPECT_EQ(DateTime::ParseExact("20240316", "yyyyMMdd").Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(DateTime::ParseExact("03-16-2024 01:05:09 PM", "MM-dd-yyyy hh:mm:ss tt"), DateTime(2024, 3, 16, 13, 5, 9));
    EXPECT_EQ(DateTime::ParseExact("03-16-2024 12:00:00 am", "MM-dd-yyyy hh:mm:ss tt"), DateTime(2024, 3, 16));
    EXPECT_EQ(DateTime::ParseExact("03-16-2024 12:30:00 PM", "MM-dd-yyyy hh:mm:ss tt"), DateTime(2024, 3, 16, 12, 30, 0));
    EXPECT_EQ(DateTime::ParseExact("03-16-2024 23:59:59", "MM-dd-yyyy HH:mm:ss"), DateTime(2024, 3, 16, 23, 59, 59));
    EXPECT_EQ(DateTime::ParseExact("3/6/24", "M/d/yy"), DateTime(2024, 3, 6));
    EXPECT_EQ(DateTime::ParseExact("1/1/45", "M/d/yy"), DateTime(1945, 1, 1));
    EXPECT_EQ(DateTime::ParseExact("Sat, 16 Mar 2024", "ddd, dd MMM yyyy"), DateTime(2024, 3, 16));
    const char* bad[][2] = {
        {"2024031", "yyyyMMdd"},    {"20241316", "yyyyMMdd"}, {"20240230", "yyyyMMdd"},
        {"20240316 ", "yyyyMMdd"},  {" 20240316", "yyyyMMdd"}, {"2024-03-16", "yyyyMMdd"},
        {"", "yyyyMMdd"},           {"13-01-2024 01:00:00 PM", "MM-dd-yyyy hh:mm:ss tt"},
        {"01-01-2024 13:00:00 PM", "MM-dd-yyyy hh:mm:ss tt"}, {"Fri, 16 Mar 2024", "ddd, dd MMM yyyy"},
        {"01-01-2024 10:00:00 XM", "MM-dd-yyyy hh:mm:ss tt"},
    };
    for (auto& c : bad) {
        EXPECT_THROW(DateTime::ParseExact(c[0], c[1]), platform::FormatException) << c[0];
        DateTime out(2000, 1, 1);
        EXPECT_FALSE(DateTime::TryParseExact(c[0], c[1], out));
        EXPECT_EQ(out, DateTime(2000, 1, 1));
    }
}

TEST_F(DateTimeTest, WrittenTextsReadBack) {
    const char* patterns[] = {"yyyyMMdd", "yyyy-MM-dd HH:mm:ss", "MM-dd-yyyy hh:mm:ss tt", "MM-dd-yyyy HH:mm:ss",
                              "G", "s", "yyyy-MM-dd'T'HH:mm:ss.fffffff", "dddd, dd MMMM yyyy HH:mm:ss.FFFFFFF"};
    DateTime values[] = {DateTime(2024, 3, 16, 0, 0, 0), DateTime(1999, 12, 31, 23, 59, 59), DateTime(2040, 2, 29, 12, 0, 1),
                         DateTime(2024, 7, 4, 0, 30, 0).AddTicks(1234567)};
    for (const char* pattern : patterns) {
        for (DateTime v : values) {
            DateTime back = DateTime::ParseExact(v.ToString(pattern), pattern);
            EXPECT_EQ(back.ToString(pattern), v.ToString(pattern)) << pattern;
        }
    }
}

TEST_F(DateTimeTest, RoundTripFormKeepsTheKind) {
    DateTime value = DateTime(2024, 3, 16, 13, 5, 9).AddTicks(1234567);
    for (DateTimeKind kind : {DateTimeKind::Utc, DateTimeKind::Local, DateTimeKind::Unspecified}) {
        DateTime original = DateTime::SpecifyKind(value, kind);
        DateTime back = DateTime::ParseRoundTrip(original.ToString("o"));
        EXPECT_EQ(back.Ticks(), original.Ticks());
        EXPECT_EQ(back.Kind(), kind);
    }
    EXPECT_EQ(DateTime::ParseRoundTrip("2024-03-16T13:05:09Z"), DateTime(2024, 3, 16, 13, 5, 9));
    EXPECT_THROW(DateTime::ParseRoundTrip("2024-03-16"), platform::FormatException);
}

TEST_F(DateTimeTest, ParseReadsCultureFreeForms) {
    EXPECT_EQ(DateTime::Parse("2024-03-16"), DateTime(2024, 3, 16));
    EXPECT_EQ(DateTime::Parse(" 2024-3-6 "), DateTime(2024, 3, 6));
    EXPECT_EQ(DateTime::Parse("2024/03/16"), DateTime(2024, 3, 16));
    EXPECT_EQ(DateTime::Parse("2024-03-16 13:05:09"), DateTime(2024, 3, 16, 13, 5, 9));
    EXPECT_EQ(DateTime::Parse("2024-03-16T13:05"), DateTime(2024, 3, 16, 13, 5, 0));
    EXPECT_EQ(DateTime::Parse("2024-03-16T13:05:09.25"), DateTime(2024, 3, 16, 13, 5, 9, 250));
    EXPECT_EQ(DateTime::Parse("3/16/2024"), DateTime(2024, 3, 16));
    EXPECT_EQ(DateTime::Parse("03/16/2024 13:05:09"), DateTime(2024, 3, 16, 13, 5, 9));
    EXPECT_EQ(DateTime::Parse("3/16/2024 1:05:09 PM"), DateTime(2024, 3, 16, 13, 5, 9));
    // A zone converts to the device's local time (UTC+05:30 here).
    DateTime zoned = DateTime::Parse("2024-03-16T13:05:09Z");
    EXPECT_EQ(zoned.Kind(), DateTimeKind::Local);
    EXPECT_EQ(zoned, DateTime(2024, 3, 16, 18, 35, 9));
    EXPECT_EQ(DateTime::Parse("2024-03-16T13:05:09+01:00"), DateTime(2024, 3, 16, 17, 35, 9));
    for (const char* bad : {"", "garbage", "2024-02-30", "16/03/2024", "2024-03-16T25:00"})
        EXPECT_THROW(DateTime::Parse(bad), platform::FormatException) << bad;
}

TEST(TimeSpan, ComponentsAndTotals) {
    TimeSpan span(1, 2, 3, 4, 500);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 4);
    EXPECT_EQ(span.Milliseconds(), 500);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), 93784.5);
    EXPECT_DOUBLE_EQ(TimeSpan(1, 30, 0).TotalHours(), 1.5);
    TimeSpan negative = TimeSpan::FromSeconds(-90);
    EXPECT_EQ(negative.Minutes(), -1);
    EXPECT_EQ(negative.Seconds(), -30);
    EXPECT_EQ(negative.Duration(), TimeSpan::FromSeconds(90));
    EXPECT_EQ(TimeSpan::FromSeconds(0.1).Ticks(), 1'000'000);
    EXPECT_EQ(TimeSpan::FromSeconds(static_cast<double>(0.1f)).Ticks(), 1'000'000);
    EXPECT_EQ(TimeSpan::FromMinutes(-1.5), TimeSpan(0, -1, -30));
}

TEST(TimeSpan, TextAndErrors) {
    EXPECT_EQ(TimeSpan(1, 2, 3, 4, 500).ToString(), "1.02:03:04.5000000");
    EXPECT_EQ(TimeSpan::Zero().ToString(), "00:00:00");
    EXPECT_EQ(TimeSpan::FromSeconds(-90).ToString(), "-00:01:30");
    EXPECT_EQ(TimeSpan::MinValue().ToString(), "-10675199.02:48:05.4775808");
    for (TimeSpan span : {TimeSpan(1, 2, 3, 4, 500), TimeSpan::FromSeconds(-90), TimeSpan(7), TimeSpan::MaxValue()})
        EXPECT_EQ(TimeSpan::Parse(span.ToString()), span);
    EXPECT_EQ(TimeSpan::Parse("1:30"), TimeSpan(1, 30, 0));
    EXPECT_THROW(TimeSpan::Parse("25:00:00"), platform::FormatException);
    EXPECT_THROW(TimeSpan::Parse("abc"), platform::FormatException);
    EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), platform::ArgumentException);
    EXPECT_THROW(TimeSpan::FromDays(1e20), platform::OverflowException);
    EXPECT_THROW(TimeSpan::MaxValue() + TimeSpan(1), platform::OverflowException);
    EXPECT_THROW(-TimeSpan::MinValue(), platform::OverflowException);
    EXPECT_THROW(TimeSpan(2000000000, 0, 0, 0, 0), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(TimeSpan(0, 2000000000, 2000000000, 2000000000, 0), platform::ArgumentOutOfRangeException);
}

}  // namespace
