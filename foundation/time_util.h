#pragma once
// Date and time operations.
//
// The global TimeUtil holds the game clock, TimeUtil::Now(): the source registered in GameClock
// (foundation/game_clock.h; the game registers network time), the device's local clock while
// none is. The game's day boundaries are the local midnights of that clock, and every daily
// schedule reads it. Korvo::TimeUtil works on the device's own UTC clock: Unix timestamps, date
// codes, UTC day boundaries, countdown texts and English time-ago phrases.
//
// Timestamps are 64-bit seconds, so nothing stops working in 2038. Rounding of seconds takes
// an exact half to the even neighbour.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/date_time.h"

class TimeUtil {
public:
    TimeUtil() = delete;

    static constexpr std::int32_t DT_MINUTE = 60;
    static constexpr std::int32_t DT_HOUR = 3600;
    static constexpr std::int32_t DT_DAY = 86400;
    static constexpr float HOUR_PER_DAY = 24.0f;
    static inline const platform::DateTime unixEpoch = platform::DateTime::UnixEpoch();

    // The game clock (local time).
    static platform::DateTime Now();

    // "+hh:mm" / "-hh:mm" of Now() against the device's UTC clock; a zero offset is "-00:00".
    static std::string GetTimeZoneOffset();
    // Whole seconds from unixEpoch to the device's UTC clock.
    static std::int64_t GetTimeStamp();
    // unixEpoch plus that many seconds (UTC).
    static platform::DateTime ConvertTimeStampToDateTime(std::int64_t seconds);

    // A count with its localized unit ("@UI_0002" days, "@UI_0003" hours, "@UI_0004" minutes,
    // "@UI_0005" seconds), with "후" (negative counts) or "전" after it when withSuffix.
    static std::string ConvertTimeAgo(std::int32_t sec, bool withSuffix);
    // "00:00" below 0, ConvertTime up to a day, else whole days and the localized day unit.
    static std::string ConvertTimeDetail(std::int32_t sec);
    // "mm:ss" when the hours are 0 or less, else "hh:mm:ss" (hours not wrapped at 24).
    static std::string ConvertTime(std::int32_t sec);
    static std::string ConvertTime(float sec);
    static std::string ConvertTimeToDay(float sec);
    static std::int32_t GetDays(float sec);
    static std::int32_t GetHours(float sec);
    static float ConvertDayToSec(std::int32_t day);
    // keys[0] formats hours and minutes ({0}, {1}), keys[1] minutes ({0}); needs two keys.
    static std::string ConvertTimeHM_L10N(std::int32_t sec, const std::vector<std::string>& keys);
    // "mm:ss.ff".
    static std::string ConvertLapTime(float sec);

    // Year and day of year (1 to 366) against Now().
    static bool IsToday(std::int32_t year, std::int32_t day);
    static bool IsYesterday(std::int32_t year, std::int32_t day);
    // 00:00:00 of the next calendar day / of the day `days` later (kind Unspecified).
    static platform::DateTime GetTomorrowBegin(platform::DateTime date);
    static platform::DateTime GetBeginAfter(platform::DateTime date, std::int32_t days);
    // (a - b) in seconds; the kinds are ignored.
    static float Diff(platform::DateTime a, platform::DateTime b);
    // True when `to` lies before `from`; equal instants are not over.
    static bool IsOver(platform::DateTime from, platform::DateTime to);

    // The localized text of a key in the current language (platform::ui::Localization; the
    // key itself when no table has it).
    static std::string Localize(const std::string& key);
};

namespace Korvo {

class TimeUtil {
public:
    TimeUtil() = delete;

    static constexpr std::int32_t DT_MINUTE = 60;
    static constexpr std::int32_t DT_HOUR = 3600;
    static constexpr std::int32_t DT_DAY = 86400;
    static inline const platform::DateTime UNIX_EPOCH = platform::DateTime::UnixEpoch();
    static const std::map<std::string, std::string>& TIMEAGO_STRINGS();

    // "+hh:mm" / "-hh:mm" of the device's local clock against its UTC clock ("-00:00" at UTC).
    static std::string GetTimeZoneOffset();
    // Whole seconds from UNIX_EPOCH to the device's UTC clock, or to a date-time's clock
    // reading (its kind is ignored).
    static std::int64_t GetTimeStamp();
    static std::int64_t GetTimeStamp(platform::DateTime date);
    static platform::DateTime ConvertTimeStampToDateTime(std::int64_t seconds);
    // Seconds with fraction to the device's UTC clock.
    static double GetTimeStampMS();

    // The UTC date as "yyMMdd" read as an integer (240316), of now or of epoch + seconds.
    static std::int32_t GetYYMMDD();
    static std::int32_t GetYYMMDD(std::int64_t seconds);
    // The UTC date as "yyyyMMdd".
    static std::string GetYYYYMMDD();
    // 00:00 of a date written exactly "yyyyMMdd" (kind Unspecified); FormatException otherwise.
    static platform::DateTime GetDateTimeFromYYYYMMDD(const std::string& text);
    // 00:00 of the UTC calendar day after / before today (kind Unspecified).
    static platform::DateTime GetTomorrow();
    static platform::DateTime GetYesterday();
    // Whole seconds from the device's UTC clock to GetTomorrow().
    static std::int64_t GetTodayRemain();

    // " less than a minute ago", " about 2 hours from now", ...
    static std::string ConvertTimeAgo(std::int32_t seconds);

    // "mm:ss" or "hh:mm:ss"; negative counts give "--:--(:--)" unless forcePositive, zero gives
    // "00:00(:00)". With forcePositive a negative count is written part by part with minus signs.
    static std::string ConvertTime_HHMMSS(std::int32_t seconds, bool forceDisplayHours, bool forcePositive);
    static std::string ConvertTime_HHMMSS(std::int32_t seconds);
    static std::string ConvertTime_HHMMSS(float seconds, bool forceDisplayHours);
    static std::string ConvertTime_HHMMSS(float seconds);
};

}  // namespace Korvo
