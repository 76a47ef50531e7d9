#include "foundation/time_util.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/game_clock.h"
#include "platform/runtime/device_clock.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/numeric.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/localization.h"

using platform::DateTime;
using platform::Format;
using platform::TimeSpan;

namespace {

// "+hh:mm" of an offset, whole minutes rounded half to even; zero is written "-00:00".
std::string OffsetText(TimeSpan offset) {
    std::int32_t minutes = platform::RoundToInt32(offset.TotalMinutes());
    const char* sign = minutes > 0 ? "+" : "-";
    std::int32_t magnitude = std::abs(minutes);
    return Format("{0}{1:00}:{2:00}", sign, magnitude / 60, magnitude % 60);
}

std::int64_t SecondsSinceEpoch(DateTime value) {
    return platform::RoundToInt64((value - DateTime::UnixEpoch()).TotalSeconds());
}

std::int32_t CheckedAbs(std::int32_t value) {
    if (value == std::numeric_limits<std::int32_t>::min())
        throw platform::OverflowException("Negating the minimum value of a twos complement number is invalid.");
    return std::abs(value);
}

// h, m and s with integer division truncating toward zero; "mm:ss" unless hours are shown.
std::string HoursMinutesSeconds(std::int32_t sec, bool withHours) {
    std::int32_t h = sec / 3600;
    std::int32_t m = (sec / 60) % 60;
    std::int32_t s = sec % 60;
    if (withHours) return Format("{0:00}:{1:00}:{2:00}", h, m, s);
    return Format("{0:00}:{1:00}", m, s);
}

}  // namespace

// ---- Global TimeUtil ----------------------------------------------------------------------------

DateTime TimeUtil::Now() { return GameClock::Current()->Now(); }

std::string TimeUtil::GetTimeZoneOffset() { return OffsetText(Now() - platform::DeviceUtcNow()); }

std::int64_t TimeUtil::GetTimeStamp() { return SecondsSinceEpoch(platform::DeviceUtcNow()); }

DateTime TimeUtil::ConvertTimeStampToDateTime(std::int64_t seconds) {
    return unixEpoch.AddSeconds(static_cast<double>(seconds));
}

std::string TimeUtil::ConvertTimeAgo(std::int32_t sec, bool withSuffix) {
    std::int32_t s = CheckedAbs(sec);
    std::int32_t n;
    const char* key;
    if (s > DT_DAY) {
        n = s / DT_DAY;
        key = "@UI_0002";
    } else if (s > DT_HOUR) {
        n = s / DT_HOUR;
        key = "@UI_0003";
    } else if (s > DT_MINUTE) {
        n = s / DT_MINUTE;
        key = "@UI_0004";
    } else {
        n = s;
        key = "@UI_0005";
    }
    std::string unit = Localize(key);
    if (withSuffix) return Format("{0}{1}{2}", n, unit, sec < 0 ? "후" : "전");
    return Format("{0}{1}", n, unit);
}

std::string TimeUtil::ConvertTimeDetail(std::int32_t sec) {
    if (sec < 0) return "00:00";
    if (sec <= DT_DAY) return ConvertTime(sec);
    return Format("{0}{1}", sec / DT_DAY, Localize("@UI_0002"));
}

std::string TimeUtil::ConvertTime(std::int32_t sec) { return HoursMinutesSeconds(sec, sec / 3600 > 0); }

std::string TimeUtil::ConvertTime(float sec) {
    std::int32_t h = platform::FloorToInt32(sec / 60.0f / 60.0f);
    std::int32_t m = platform::FloorToInt32(std::fmod(sec / 60.0f, 60.0f));
    std::int32_t s = platform::FloorToInt32(std::fmod(sec, 60.0f));
    if (h <= 0) return Format("{0:00}:{1:00}", m, s);
    return Format("{0:00}:{1:00}:{2:00}", h, m, s);
}

std::string TimeUtil::ConvertTimeToDay(float sec) { return platform::ToText(GetDays(sec)); }

std::int32_t TimeUtil::GetDays(float sec) {
    std::int32_t hours = platform::TruncateToInt32(sec) / 3600;
    return platform::TruncateToInt32(static_cast<float>(hours) / HOUR_PER_DAY);
}

std::int32_t TimeUtil::GetHours(float sec) { return platform::TruncateToInt32(sec) / 3600; }

float TimeUtil::ConvertDayToSec(std::int32_t day) { return HOUR_PER_DAY * static_cast<float>(day) * 60.0f * 60.0f; }

std::string TimeUtil::ConvertTimeHM_L10N(std::int32_t sec, const std::vector<std::string>& keys) {
    if (keys.size() < 2) throw platform::ArgumentException("ConvertTimeHM_L10N needs two localization keys.");
    std::int32_t h = sec / 3600;
    std::int32_t m = (sec / 60) % 60;
    if (h >= 1) return Format(Localize(keys[0]), h, m);
    return Format(Localize(keys[1]), m);
}

std::string TimeUtil::ConvertLapTime(float sec) {
    return platform::ToText(platform::FloorToInt32(sec / 60.0f), "00") + ":" +
           platform::ToText(std::fmod(sec, 60.0f), "00.00");
}

bool TimeUtil::IsToday(std::int32_t year, std::int32_t day) {
    // One reading of the clock for both fields, so that midnight cannot fall between them.
    DateTime now = Now();
    return now.Year() == year && now.DayOfYear() == day;
}

bool TimeUtil::IsYesterday(std::int32_t year, std::int32_t day) {
    DateTime now = Now();
    if (now.DayOfYear() != 1) return now.Year() == year && day == now.DayOfYear() - 1;
    if (now.Year() <= 1) return false;
    int lastYear = now.Year() - 1;
    return year == lastYear && day == DateTime(lastYear, 12, 31).DayOfYear();
}

DateTime TimeUtil::GetTomorrowBegin(DateTime date) { return GetBeginAfter(date, 1); }

DateTime TimeUtil::GetBeginAfter(DateTime date, std::int32_t days) {
    DateTime later = date.AddDays(days);
    return DateTime(later.Year(), later.Month(), later.Day());
}

float TimeUtil::Diff(DateTime a, DateTime b) { return static_cast<float>((a - b).TotalSeconds()); }

bool TimeUtil::IsOver(DateTime from, DateTime to) { return Diff(to, from) < 0.0f; }

std::string TimeUtil::Localize(const std::string& key) { return platform::ui::Localization::Get(key); }

// ---- Korvo::TimeUtil ----------------------------------------------------------------------------

namespace Korvo {

const std::map<std::string, std::string>& TimeUtil::TIMEAGO_STRINGS() {
    static const std::map<std::string, std::string> strings = {
        {"prefixAgo", ""},
        {"prefixFromNow", ""},
        {"suffixAgo", "ago"},
        {"suffixFromNow", "from now"},
        {"seconds", "less than a minute"},
        {"minute", "about a minute"},
        {"minutes", "{0} minutes"},
        {"hour", "about an hour"},
        {"hours", "about {0} hours"},
        {"day", "a day"},
        {"days", "{0} days"},
        {"wordSeparator", " "},
    };
    return strings;
}

std::string TimeUtil::GetTimeZoneOffset() { return OffsetText(platform::DeviceUtcOffset()); }

std::int64_t TimeUtil::GetTimeStamp() { return SecondsSinceEpoch(platform::DeviceUtcNow()); }

std::int64_t TimeUtil::GetTimeStamp(DateTime date) { return SecondsSinceEpoch(date); }

DateTime TimeUtil::ConvertTimeStampToDateTime(std::int64_t seconds) {
    return UNIX_EPOCH.AddSeconds(static_cast<double>(seconds));
}

double TimeUtil::GetTimeStampMS() { return (platform::DeviceUtcNow() - UNIX_EPOCH).TotalSeconds(); }

std::int32_t TimeUtil::GetYYMMDD() { return platform::ParseInt32(platform::DeviceUtcNow().ToString("yyMMdd")); }

std::int32_t TimeUtil::GetYYMMDD(std::int64_t seconds) {
    return platform::ParseInt32(ConvertTimeStampToDateTime(seconds).ToString("yyMMdd"));
}

std::string TimeUtil::GetYYYYMMDD() { return platform::DeviceUtcNow().ToString("yyyyMMdd"); }

DateTime TimeUtil::GetDateTimeFromYYYYMMDD(const std::string& text) { return DateTime::ParseExact(text, "yyyyMMdd"); }

DateTime TimeUtil::GetTomorrow() {
    return GetDateTimeFromYYYYMMDD(platform::DeviceUtcNow().AddDays(1).ToString("yyyyMMdd"));
}

DateTime TimeUtil::GetYesterday() {
    return GetDateTimeFromYYYYMMDD(platform::DeviceUtcNow().AddDays(-1).ToString("yyyyMMdd"));
}

std::int64_t TimeUtil::GetTodayRemain() {
    // One reading of the clock, so that the day boundary and the distance to it agree.
    DateTime now = platform::DeviceUtcNow();
    DateTime tomorrow = GetDateTimeFromYYYYMMDD(now.AddDays(1).ToString("yyyyMMdd"));
    return platform::RoundToInt64((tomorrow - now).TotalSeconds());
}

std::string TimeUtil::ConvertTimeAgo(std::int32_t seconds) {
    const auto& strings = TIMEAGO_STRINGS();
    const bool fromNow = seconds < 0;
    const std::string& prefix = strings.at(fromNow ? "prefixFromNow" : "prefixAgo");
    const std::string& suffix = strings.at(fromNow ? "suffixFromNow" : "suffixAgo");
    std::int32_t s = CheckedAbs(seconds);
    std::string phrase;
    if (s > DT_DAY) {
        std::int32_t n = s / DT_DAY;
        phrase = n == 1 ? strings.at("day") : Format(strings.at("days"), n);
    } else if (s > DT_HOUR) {
        std::int32_t n = s / DT_HOUR;
        phrase = n == 1 ? strings.at("hour") : Format(strings.at("hours"), n);
    } else if (s > DT_MINUTE) {
        std::int32_t n = s / DT_MINUTE;
        phrase = n == 1 ? strings.at("minute") : Format(strings.at("minutes"), n);
    } else {
        phrase = strings.at("seconds");
    }
    const std::string& separator = strings.at("wordSeparator");
    return prefix + separator + phrase + separator + suffix;
}

std::string TimeUtil::ConvertTime_HHMMSS(std::int32_t seconds, bool forceDisplayHours, bool forcePositive) {
    if (seconds < 0 && !forcePositive) return forceDisplayHours ? "--:--:--" : "--:--";
    if (seconds == 0) return forceDisplayHours ? "00:00:00" : "00:00";
    return HoursMinutesSeconds(seconds, seconds / 3600 > 0 || forceDisplayHours);
}

std::string TimeUtil::ConvertTime_HHMMSS(std::int32_t seconds) { return ConvertTime_HHMMSS(seconds, false, true); }

std::string TimeUtil::ConvertTime_HHMMSS(float seconds, bool forceDisplayHours) {
    return ConvertTime_HHMMSS(platform::FloorToInt32(seconds), forceDisplayHours, true);
}

std::string TimeUtil::ConvertTime_HHMMSS(float seconds) { return ConvertTime_HHMMSS(seconds, false); }

}  // namespace Korvo
