#pragma once
// Calendar date-time and time span with 100-nanosecond ticks (64-bit), as the game's code
// expects them:
//
// - A DateTime is a proleptic Gregorian date and time of day from 0001-01-01 00:00:00 to
//   9999-12-31 23:59:59.9999999 plus a kind (Unspecified, Utc, Local). Arithmetic keeps the
//   kind; subtraction and comparison look at the clock reading only and ignore the kind.
// - A TimeSpan is a signed tick count; its Total...() values are doubles.
// - Texts use the invariant culture: "{0}" of a DateTime is "MM/dd/yyyy HH:mm:ss", names are
//   English, the AM/PM designators are "AM" and "PM".
//
// Out-of-range results raise ArgumentOutOfRangeException (dates) or OverflowException (spans);
// texts that do not match raise FormatException.
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace platform {

class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 600'000'000;
    static constexpr std::int64_t TicksPerHour = 36'000'000'000;
    static constexpr std::int64_t TicksPerDay = 864'000'000'000;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }
    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
    // Fractional inputs are taken to the nearest tick; NaN raises ArgumentException.
    static TimeSpan FromMilliseconds(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromDays(double value);

    constexpr std::int64_t Ticks() const { return ticks_; }
    int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    int Hours() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
    int Minutes() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
    int Seconds() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
    int Milliseconds() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }
    double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

    TimeSpan Add(TimeSpan other) const;
    TimeSpan Subtract(TimeSpan other) const;
    TimeSpan Negate() const;
    TimeSpan Duration() const;  // absolute value

    TimeSpan operator+(TimeSpan other) const { return Add(other); }
    TimeSpan operator-(TimeSpan other) const { return Subtract(other); }
    TimeSpan operator-() const { return Negate(); }
    TimeSpan& operator+=(TimeSpan other) { return *this = Add(other); }
    TimeSpan& operator-=(TimeSpan other) { return *this = Subtract(other); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

    // "[-][d.]hh:mm:ss[.fffffff]".
    std::string ToString() const;
    // Reads the text that ToString writes (the fraction may have 1 to 7 digits).
    static TimeSpan Parse(std::string_view text);

private:
    std::int64_t ticks_ = 0;
};

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek { Sunday = 0, Monday = 1, Tuesday = 2, Wednesday = 3, Thursday = 4, Friday = 5, Saturday = 6 };

class DateTime {
public:
    static constexpr std::int64_t MinTicks = 0;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    // 0001-01-01 00:00:00, Unspecified.
    constexpr DateTime() = default;
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    // 1970-01-01 00:00:00 UTC.
    static DateTime UnixEpoch();

    // The installed device clock (platform/runtime/device_clock.h).
    static DateTime UtcNow();  // kind Utc
    static DateTime Now();     // the device's local clock, kind Local
    static DateTime Today();   // Now().Date()

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.ticks_, kind); }

    std::int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerHour) % 24); }
    int Minute() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMinute) % 60); }
    int Second() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerSecond) % 60); }
    int Millisecond() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMillisecond) % 1000); }
    platform::DayOfWeek DayOfWeek() const;
    int DayOfYear() const;  // 1 to 366
    DateTime Date() const;  // 00:00:00 of the same day, same kind
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

    DateTime Add(TimeSpan span) const;
    DateTime AddTicks(std::int64_t ticks) const;
    // Fractional amounts are taken to the nearest tick.
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    // Calendar months and years; the day is cut to the month's last day (Jan 31 + 1 month = Feb 28/29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;
    TimeSpan Subtract(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
    DateTime Subtract(TimeSpan span) const;

    // Zone conversions through the device clock's zone. ToLocalTime treats an Unspecified value
    // as UTC, ToUniversalTime treats it as local.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;

    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Subtract(span); }
    TimeSpan operator-(DateTime other) const { return Subtract(other); }
    DateTime& operator+=(TimeSpan span) { return *this = Add(span); }
    DateTime& operator-=(TimeSpan span) { return *this = Subtract(span); }
    bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
    std::strong_ordering operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

    // Invariant "G" form: "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    // A standard format (one letter: d D f F g G M O R s t T u U Y) or a custom pattern:
    // yyyy yy y, MMMM MMM MM M, dddd ddd dd d, HH H, hh h, mm m, ss s, f..fffffff, F..FFFFFFF,
    // tt t, K, z zz zzz, : and /, 'quoted' or "quoted" text, \c, %c for a lone letter.
    std::string ToString(std::string_view format) const;

    // Reads exactly the pattern (same tokens as ToString). With a zone in the text (K, z, Z)
    // the result is converted to the device's local time, kind Local; otherwise Unspecified.
    static DateTime ParseExact(std::string_view text, std::string_view format);
    static bool TryParseExact(std::string_view text, std::string_view format, DateTime& result);

    // The round-trip form ("O"), keeping the kind: "...Z" gives Utc, an offset gives Local
    // (converted), none gives Unspecified.
    static DateTime ParseRoundTrip(std::string_view text);

    // Reads the common culture-free forms: "yyyy-MM-dd", "yyyy/MM/dd", "yyyy-MM-ddTHH:mm[:ss[.f]]"
    // or with a blank instead of "T", optionally followed by "Z" or "+hh:mm"; and the invariant
    // "M/d/yyyy[ H:mm[:ss]][ AM|PM]". A zone converts to local time as in ParseExact.
    static DateTime Parse(std::string_view text);
    static bool TryParse(std::string_view text, DateTime& result);

private:
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// Readable values in test failure messages ("2024-03-16T13:05:09.0000000 (Local)", "01:30:00").
void PrintTo(const DateTime& value, std::ostream* os);
void PrintTo(const TimeSpan& value, std::ostream* os);

}  // namespace platform
