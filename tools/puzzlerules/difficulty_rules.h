#pragma once
// How difficulty (the minimum move count) must run through the stages of the game.
//
// Ramp, in every level, theme and hard pack, stage by stage:
//   - no stage needs more than kRampDrop moves fewer than any stage before it in the mode, so the
//     order rises with small steps back only (it follows that stage 1 is within kRampDrop of the
//     mode's easiest stage and the last stage within kRampDrop of its hardest);
//   - the mean of the last fifth of the stages (at least 3) lies at least the mode's least rise
//     above the mean of the first fifth: kLevelRise in the levels and themes, kHardRise in the
//     short hard packs, so no mode is flat.
//
// Level opening, for the player who plays in order: the player plays the stages of the highest
// open level one after the other from its stage 1, earning the same number of stars on every
// clear (3 for the player who clears every stage perfectly, 1 for the one who only clears
// them); levels open on the total of stars (the tuning's starCountForLevelup: entry L-1 opens
// level L), and the player then goes on with the first stage of the highest open level. At each
// opening, the stages the player has reached (the mean minimum of the last kReachedStages
// stages cleared) lie within kOpeningGap moves of the new level's first stage, and every level
// opens before the player runs out of stages of the level before.
//
// Hard packs: every hard stage needs at least as many moves as the ultimate level's hardest
// stage, and each pack is harder than the one before: its minimum and its maximum not below
// the previous pack's, its mean above it.
#include <cstdint>
#include <string>
#include <vector>

namespace DifficultyRules {

constexpr std::int32_t kRampDrop = 2;
constexpr double kLevelRise = 3.0;
constexpr double kHardRise = 2.0;
constexpr double kOpeningGap = 2.0;
constexpr std::size_t kReachedStages = 5;

// One mode's minimum move counts, in stage order.
struct ModeMoves {
    std::string name;
    std::vector<std::int32_t> moves;
};

// Each broken rule adds one text to problems.
void CheckRamp(const ModeMoves& mode, double leastRise, std::vector<std::string>& problems);

// levels: the five levels, beginner first. thresholds: the four star totals that open levels 1-4.
void CheckLevelOpening(const std::vector<ModeMoves>& levels, const std::vector<std::int32_t>& thresholds,
                       std::vector<std::string>& problems);

// packs: the hard packs in order.
void CheckHardLadder(const ModeMoves& ultimate, const std::vector<ModeMoves>& packs, std::vector<std::string>& problems);

}  // namespace DifficultyRules
