// The attendance cycle's tuning section: the shipped week reads, and every fault names its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/mini_json.h"
#include "play/tuning.h"
#include "rewards/attendance_days.h"

namespace {

namespace MiniJSON = Korvo::MiniJSON;
using Korvo::PuzzleRewardType;

TEST(AttendanceDaysTest, TheShippedCycleIsAWeekOfHintsAndCoins) {
    const Tuning tuning = Tuning::LoadFile(std::filesystem::path(KORVO_SOURCE_DIR) / "assets" / "tuning.json");
    const std::vector<AttendanceDay> days = AttendanceDays::FromTuning(tuning);
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days[0].rewardType, PuzzleRewardType::Coin);
    EXPECT_EQ(days[1].rewardType, PuzzleRewardType::Hint);
    EXPECT_EQ(days[6].rewardCount, 100);
}

TEST(AttendanceDaysTest, AFaultySectionNamesThePlace) {
    const std::string good = R"({"rewardType": "Coin", "rewardCount": 20, "adRewardCount": 20})";
    struct Case {
        std::string section;  // empty: no section
        std::string message;
    };
    const Case cases[] = {
        {"", "tuning.json: attendance: is missing"},
        {R"([])", "tuning.json: attendance: must be a JSON object"},
        {R"({})", "tuning.json: attendance.days: is missing"},
        {R"({"days": []})", "tuning.json: attendance.days: must hold at least 1 day"},
        {R"({"days": [)" + good + "," + good + "," + good + R"(, {"rewardType": "Coin", "rewardCount": 0, "adRewardCount": 5}]})",
         "tuning.json: attendance.days[3].rewardCount: must be above 0"},
        {R"({"days": [{"rewardType": "Player", "rewardCount": 1, "adRewardCount": 5}]})",
         "tuning.json: attendance.days[0].rewardType: must be Hint or Coin"},
        {R"({"days": [{"rewardType": "Hint", "rewardCount": 1, "adRewardCount": -5}]})",
         "tuning.json: attendance.days[0].adRewardCount: must be above 0"},
        {R"({"days": [{"rewardType": "Hint", "rewardCount": 1}]})", "tuning.json: attendance.days[0].adRewardCount: is missing"},
    };
    const TuningReader reader("tuning.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        const MiniJSON::Value value = c.section.empty() ? MiniJSON::Value() : MiniJSON::Json::Deserialize(c.section);
        try {
            AttendanceDays::Read(c.section.empty() ? nullptr : &value, reader);
            ADD_FAILURE() << "accepted";
        } catch (const TuningException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(AttendanceDaysTest, TheDayIndexWrapsAndNeverDividesByZero) {
    EXPECT_EQ(AttendanceDays::DayIndex(1, 7), 0u);
    EXPECT_EQ(AttendanceDays::DayIndex(7, 7), 6u);
    EXPECT_EQ(AttendanceDays::DayIndex(8, 7), 0u);
    EXPECT_EQ(AttendanceDays::DayIndex(2147483647, 7), static_cast<std::size_t>((2147483647LL - 1) % 7));
    EXPECT_EQ(AttendanceDays::DayIndex(0, 7), 0u);
    EXPECT_EQ(AttendanceDays::DayIndex(4, 0), 0u);
}

}  // namespace
