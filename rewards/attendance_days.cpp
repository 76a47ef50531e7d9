/*
 * Reads the attendance cycle from tuning and maps a play day to an entry in it. FromTuning passes
 * the section and a reader that knows the source name to Read, which checks each value as it goes
 * and returns the list only when all of it is valid. DayIndex works on the length of that list
 * alone.
 */
#include "rewards/attendance_days.h"

#include <string>

#include "play/tuning.h"

using Korvo::PuzzleRewardType;
namespace MiniJSON = Korvo::MiniJSON;

std::vector<AttendanceDay> AttendanceDays::Read(const MiniJSON::Value* section, const TuningReader& reader) {
    const std::string where = SECTION;
    // Fail has to leave by exception, because the next line dereferences section.
    if (!section) reader.Fail(where, "is missing");
    const MiniJSON::Dict& object = reader.Object(*section, where);
    const MiniJSON::List& days = reader.List(reader.Member(object, "days", where + ".days"), where + ".days");
    if (days.empty()) reader.Fail(where + ".days", "must hold at least 1 day");
    std::vector<AttendanceDay> out;
    for (std::size_t i = 0; i < days.size(); ++i) {
        // The path grows with the nesting, so a fault names its exact entry, counted from 0.
        const std::string at = where + ".days[" + std::to_string(i) + "]";
        const MiniJSON::Dict& row = reader.Object(days[i], at);
        AttendanceDay day;
        day.rewardType = reader.Enum<PuzzleRewardType>(reader.Member(row, "rewardType", at + ".rewardType"), at + ".rewardType");
        if (day.rewardType != PuzzleRewardType::Hint && day.rewardType != PuzzleRewardType::Coin)
            reader.Fail(at + ".rewardType", "must be Hint or Coin");
        day.rewardCount = reader.Int(reader.Member(row, "rewardCount", at + ".rewardCount"), at + ".rewardCount");
        if (day.rewardCount <= 0) reader.Fail(at + ".rewardCount", "must be above 0");
        day.adRewardCount = reader.Int(reader.Member(row, "adRewardCount", at + ".adRewardCount"), at + ".adRewardCount");
        if (day.adRewardCount <= 0) reader.Fail(at + ".adRewardCount", "must be above 0");
        out.push_back(day);
    }
    return out;
}

std::vector<AttendanceDay> AttendanceDays::FromTuning(const Tuning& tuning) {
    return Read(tuning.Section(SECTION), TuningReader(tuning.Source()));
}

// Play day 9 in a cycle of 7 gives (9 - 1) % 7 = 1, the second entry. A dayCount of 0 returns 0 to
// avoid a modulo by zero, but that is no valid index into an empty list.
std::size_t AttendanceDays::DayIndex(std::int32_t playDays, std::size_t dayCount) {
    if (dayCount == 0) return 0;
    const std::int64_t day = playDays < 1 ? 0 : static_cast<std::int64_t>(playDays) - 1;
    return static_cast<std::size_t>(day % static_cast<std::int64_t>(dayCount));
}
