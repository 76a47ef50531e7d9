#pragma once
// What the generator makes: one slot per puzzle of the database, with its table, mode or day,
// stage id or index in the day, wanted difficulty and reward.
//
//   beginner 600 stages (1-3 hand-made tutorials, then 3 rising to 11 moves), advanced 600
//   (7-16), master 500 (11-22), super 250 (16-23), ultimate 150 (21-33): each level starts near
//   where the player who plays in order stands when it opens (plan.cpp). 17 themes of 60 stages
//   (4 rising to 22, each stage up to a move off the line), 18 hard packs of 15 stages (the
//   deepest boards found, at least 34 moves, with one-cell fixed obstacles, dealt so that each
//   pack rises and each is harder than the one before), 366 days of 3 daily puzzles (5-9, 10-15
//   and 16-22 moves): 3,390 stages in all.
//
// Every hard pack uses one fixed-obstacle kind, named by the mode table: hard_001 uses
// Fixed_001, hard_002 Fixed_002, and so on to hard_018 with Fixed_018.
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/block.h"

namespace puzzlegen {

enum class SlotTable { Puzzles, Hard, Daily };

struct Slot {
    SlotTable table = SlotTable::Puzzles;
    std::int32_t mode = 0;      // mode number; the day for the daily table
    std::int32_t stageId = 0;   // stage id; the index in the day (1..3) for the daily table
    std::int32_t target = 0;    // wanted min moves; 0: as deep as the generator finds
    std::int32_t reward = 0;    // reward number; the amount for the daily table
    std::string rewardType;     // daily table: "h" or "c"
    std::vector<Block> fixedBoard;  // hand-made boards (the tutorials); empty otherwise
};

struct Plan {
    std::vector<Slot> slots;
    // Hard boards shallower than this are made again: above the ultimate level's hardest stage.
    std::int32_t hardFloor = 34;
};

Plan MakePlan(std::uint64_t seed);

}  // namespace puzzlegen
