#pragma once
// The days of the attendance cycle, read from the tuning section "attendance" (assets/tuning.json):
//
//   "attendance": {"days": [
//       {"rewardType": "Coin", "rewardCount": 20, "adRewardCount": 20},
//       {"rewardType": "Hint", "rewardCount": 1,  "adRewardCount": 20}, ...]}
//
//   "days"           at least 1 day; day N of the cycle is entry N-1, and after the last day
//                    the cycle starts again
//     "rewardType"     "Hint" or "Coin": what the day's reward pays
//     "rewardCount"    int above 0: hints or coins of the day's reward
//     "adRewardCount"  int above 0: coins of the day's optional rewarded video
//
// A fault raises TuningException naming the place:
//   tuning.json: attendance.days[3].rewardCount: must be above 0
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/mini_json.h"
#include "shared/korvo_enums.h"

class Tuning;
class TuningReader;

struct AttendanceDay {
    Korvo::PuzzleRewardType rewardType = Korvo::PuzzleRewardType::Coin;
    std::int32_t rewardCount = 0;
    std::int32_t adRewardCount = 0;
};

class AttendanceDays {
public:
    AttendanceDays() = delete;
    static constexpr const char* SECTION = "attendance";

    // The checked days of a section (nullptr: the section is missing).
    static std::vector<AttendanceDay> Read(const Korvo::MiniJSON::Value* section, const TuningReader& reader);
    // The days of the game's tuning.
    static std::vector<AttendanceDay> FromTuning(const Tuning& tuning);
    // The cycle position of a play day (1 = the first day): (playDays - 1) mod dayCount; a
    // play day below 1 counts as day 1. dayCount must be above 0.
    static std::size_t DayIndex(std::int32_t playDays, std::size_t dayCount);
};
