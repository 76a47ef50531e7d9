#pragma once
// What the generator makes: one slot per puzzle of the database, with its table, mode or day,
// stage id or index in the day, wanted difficulty and reward.
//
//   beginner 600 stages (1-3 hand-made tutorials, then 2 rising to 8 moves), advanced 600
//   (8-14), master 500 (14-22), super 250 (22-30), ultimate 150 (30-35), 17 themes of 60
//   stages (4-24, mixed), 18 hard packs of 15 stages (the deepest boards found, at least 30
//   moves, rising through the packs, with one-cell fixed obstacles), 60 days of 3 daily
//   puzzles (5-9, 10-15 and 16-22 moves): 3,390 stages in all.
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
    std::int32_t hardFloor = 30;  // hard boards shallower than this are made again
};

Plan MakePlan(std::uint64_t seed);

}  // namespace puzzlegen
