#include "tools/puzzlegen/plan.h"

#include "foundation/enum_util.h"
#include "tools/puzzlegen/rng.h"

namespace puzzlegen {

namespace {

using Orientation = BlockOrientation::Orientation;
using Korvo::BlockType;

// A level's wanted min moves, rising piecewise linearly through knots (stage, moves). The knots
// follow the level opening (tuning.json starCountForLevelup 60, 180, 360, 600): the first stage of
// a level sits within two moves of where a player stands who plays in order when it opens, with
// 3 stars a clear (after a third of the stars' worth of stages) or 1 star a clear (after all of
// it); the rest of the level climbs on for the players who stay.
struct Knot {
    std::int32_t stage;
    std::int32_t moves;
};
struct LevelPlan {
    Korvo::ModeType mode;
    std::int32_t count;
    std::vector<Knot> knots;
};

const LevelPlan kLevels[] = {
    {Korvo::ModeType::beginner, 600, {{4, 3}, {20, 6}, {60, 8}, {600, 11}}},  // stages 1-3: the tutorials
    {Korvo::ModeType::advanced, 600, {{1, 7}, {40, 10}, {120, 12}, {600, 16}}},
    {Korvo::ModeType::master, 500, {{1, 11}, {60, 15}, {180, 17}, {500, 22}}},
    {Korvo::ModeType::super, 250, {{1, 16}, {80, 20}, {240, 22}, {250, 23}}},
    {Korvo::ModeType::ultimate, 150, {{1, 21}, {150, 33}}},
};
constexpr std::int32_t kThemeStages = 60;
constexpr std::int32_t kThemeLo = 4;   // stage 1
constexpr std::int32_t kThemeHi = 22;  // the last stage, before the spread
constexpr std::int32_t kThemeSpread = 1;
constexpr std::int32_t kHardStages = 15;
constexpr std::int32_t kDailyDays = 366;

Block H(BlockType type, std::int32_t row, std::int32_t col, std::int32_t length) {
    return Block(Orientation::Horizontal, type, row, col, length);
}
Block V(std::int32_t row, std::int32_t col, std::int32_t length) {
    return Block(Orientation::Vertical, BlockType::obstacle, row, col, length);
}

// The tutorial stages: 1 move, then 2 moves twice; stage 3 keeps cell (row 5, column 1) free.
std::vector<Block> TutorialBoard(std::int32_t stage) {
    switch (stage) {
        case 1:
            return {H(BlockType::player, 2, 0, 2), V(0, 3, 2), H(BlockType::obstacle, 4, 2, 3)};
        case 2:
            return {H(BlockType::player, 2, 1, 2), V(2, 4, 2), H(BlockType::obstacle, 0, 0, 2), V(3, 0, 3)};
        default:
            return {H(BlockType::player, 2, 0, 2), V(0, 3, 3), H(BlockType::obstacle, 4, 4, 2),
                    H(BlockType::obstacle, 0, 4, 2)};
    }
}

// Level and theme stages: every 10th stage carries a reward, 1 hint and 20 coins in turn.
std::int32_t StageReward(std::int32_t id) {
    if (id % 10 != 0) return 0;
    return (id / 10) % 2 == 1 ? 1 : -20;
}

// Hard stages: every 5th, 2 hints and 50 coins in turn.
std::int32_t HardReward(std::int32_t id) {
    if (id % 5 != 0) return 0;
    return (id / 5) % 2 == 1 ? 2 : -50;
}

// The knots' line at a stage, rounded to the nearest move.
std::int32_t Ramp(const std::vector<Knot>& knots, std::int32_t stage) {
    if (stage <= knots.front().stage) return knots.front().moves;
    for (std::size_t k = 1; k < knots.size(); ++k) {
        const Knot& a = knots[k - 1];
        const Knot& b = knots[k];
        if (stage <= b.stage) {
            const std::int64_t num = static_cast<std::int64_t>(b.moves - a.moves) * (stage - a.stage);
            const std::int64_t den = b.stage - a.stage;
            return a.moves + static_cast<std::int32_t>((2 * num + den) / (2 * den));
        }
    }
    return knots.back().moves;
}

}  // namespace

Plan MakePlan(std::uint64_t seed) {
    Plan plan;
    Rng rng(DeriveSeed(seed, 0x504C414E, 0));  // "PLAN"

    for (const LevelPlan& level : kLevels) {
        const auto mode = static_cast<std::int32_t>(level.mode);
        std::int32_t first = 1;
        if (level.mode == Korvo::ModeType::beginner) {
            for (std::int32_t id = 1; id <= 3; ++id) {
                Slot slot;
                slot.mode = mode;
                slot.stageId = id;
                slot.target = id == 1 ? 1 : 2;
                slot.fixedBoard = TutorialBoard(id);
                plan.slots.push_back(std::move(slot));
            }
            first = 4;
        }
        for (std::int32_t id = first; id <= level.count; ++id) {
            Slot slot;
            slot.mode = mode;
            slot.stageId = id;
            slot.target = Ramp(level.knots, id);
            slot.reward = StageReward(id);
            plan.slots.push_back(std::move(slot));
        }
    }
    // Themes: a ramp from kThemeLo to kThemeHi, each inner stage up to kThemeSpread off the line.
    const std::vector<Knot> themeRamp = {{1, kThemeLo}, {kThemeStages, kThemeHi}};
    for (Korvo::ModeType theme : Korvo::EnumUtil::GetAllThemeType()) {
        for (std::int32_t id = 1; id <= kThemeStages; ++id) {
            Slot slot;
            slot.mode = static_cast<std::int32_t>(theme);
            slot.stageId = id;
            slot.target = Ramp(themeRamp, id);
            if (id > 1 && id < kThemeStages) slot.target += rng.Range(-kThemeSpread, kThemeSpread);
            slot.reward = StageReward(id);
            plan.slots.push_back(std::move(slot));
        }
    }
    for (Korvo::ModeType pack : Korvo::EnumUtil::GetAllHardType()) {
        for (std::int32_t id = 1; id <= kHardStages; ++id) {
            Slot slot;
            slot.table = SlotTable::Hard;
            slot.mode = static_cast<std::int32_t>(pack);
            slot.stageId = id;
            slot.reward = HardReward(id);
            plan.slots.push_back(std::move(slot));
        }
    }
    struct DailyPlan {
        std::int32_t lo;
        std::int32_t hi;
        const char* rewardType;
        std::int32_t amount;
    };
    constexpr DailyPlan kDaily[] = {{5, 9, "c", 10}, {10, 15, "h", 1}, {16, 22, "c", 30}};
    for (std::int32_t day = 1; day <= kDailyDays; ++day) {
        for (std::int32_t index = 1; index <= 3; ++index) {
            const DailyPlan& d = kDaily[index - 1];
            Slot slot;
            slot.table = SlotTable::Daily;
            slot.mode = day;
            slot.stageId = index;
            slot.target = rng.Range(d.lo, d.hi);
            slot.reward = d.amount;
            slot.rewardType = d.rewardType;
            plan.slots.push_back(std::move(slot));
        }
    }
    return plan;
}

}  // namespace puzzlegen
