#include "tools/puzzlegen/plan.h"

#include "foundation/enum_util.h"
#include "tools/puzzlegen/rng.h"

namespace puzzlegen {

namespace {

using Orientation = BlockOrientation::Orientation;
using Korvo::BlockType;

struct LevelPlan {
    Korvo::ModeType mode;
    std::int32_t count;
    std::int32_t lo;
    std::int32_t hi;
};

constexpr LevelPlan kLevels[] = {
    {Korvo::ModeType::beginner, 600, 2, 8}, {Korvo::ModeType::advanced, 600, 8, 14},
    {Korvo::ModeType::master, 500, 14, 22}, {Korvo::ModeType::super, 250, 22, 30},
    {Korvo::ModeType::ultimate, 150, 30, 35},
};
constexpr std::int32_t kThemeStages = 60;
constexpr std::int32_t kThemeLo = 4;
constexpr std::int32_t kThemeHi = 24;
constexpr std::int32_t kHardStages = 15;
constexpr std::int32_t kDailyDays = 60;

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

// Targets rising evenly from lo to hi over count stages.
std::int32_t Ramp(std::int32_t lo, std::int32_t hi, std::int32_t i, std::int32_t count) {
    const std::int64_t span = hi - lo + 1;
    const auto t = static_cast<std::int32_t>(lo + span * i / count);
    return t > hi ? hi : t;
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
        const std::int32_t ramped = level.count - first + 1;
        for (std::int32_t id = first; id <= level.count; ++id) {
            Slot slot;
            slot.mode = mode;
            slot.stageId = id;
            slot.target = Ramp(level.lo, level.hi, id - first, ramped);
            slot.reward = StageReward(id);
            plan.slots.push_back(std::move(slot));
        }
    }
    for (Korvo::ModeType theme : Korvo::EnumUtil::GetAllThemeType()) {
        for (std::int32_t id = 1; id <= kThemeStages; ++id) {
            Slot slot;
            slot.mode = static_cast<std::int32_t>(theme);
            slot.stageId = id;
            slot.target = rng.Range(kThemeLo, kThemeHi);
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
