#pragma once
// The rules a puzzle database must keep for the game to run on it and to play well, in one place
// for the generator's validation and for the tests that check the shipped file. A developer
// tool: the game itself does not link it.
//
// Tables (columns read by position; column 0 an ascending INTEGER PRIMARY KEY, no indexes):
//   puzzles        mode (0-4, 101-117) | min moves | map, list form | stage id | reward
//   puzzles_hard   mode (1001-1018)    | min moves | map, grid form | stage id | reward
//   puzzles_daily  day (1..D)          | min moves | map, list form | index in day (1..3) |
//                  reward type "h"/"c" | amount
// Every one of the 40 stage modes has rows; its stage ids run 1..N in row order. Days run
// 1..D without gaps, D >= 365 (a year of daily puzzles), exactly 3 puzzles a day.
//
// Boards: the player block horizontal, length 2, row 2, column 0-3; movable obstacles of
// length 2 or 3; one-cell fixed obstacles only in hard packs, at least one on every hard board,
// each of them in the way of some block (FixedObstacleReach); all inside the board without
// overlaps; solvable, with the stored min moves equal to Puzzle::FindSolutionBFS's count (>= 1);
// no two puzzles with the same board key. Beginner stages 1-3 (the tutorials) take 1-2 moves
// and stage 3 leaves cell (row 5, column 1) free for the tutorial coin. Min moves keep to the
// difficulty band of their mode, the mean difficulty rises through the levels (strictly), and
// the difficulty runs through the stages as DifficultyRules says: a ramp in every mode, levels
// that open near the difficulty the player has reached, hard packs above the ultimate level
// and rising pack by pack. At least 3,334 stages and 1,200 stages that can be cleared
// perfectly.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/block.h"
#include "puzzle/board.h"
#include "shared/korvo_enums.h"

class PuzzleRules {
public:
    PuzzleRules() = delete;

    static constexpr std::int32_t kMinTotalStages = 3334;
    static constexpr std::int32_t kMinPerfectClears = 1200;
    static constexpr std::int32_t kMinDailyDays = 365;
    static constexpr std::int32_t kPuzzlesPerDay = 3;
    static constexpr std::int32_t kTutorialStages = 3;
    // Board cell the coin tutorial of beginner stage 3 puts its coin on.
    static constexpr std::int32_t kTutorialCoinRow = 5;
    static constexpr std::int32_t kTutorialCoinCol = 1;
    static constexpr std::int32_t kNoUpperBound = INT32_MAX;

    // Inclusive range of min moves.
    struct Band {
        std::int32_t lo = 1;
        std::int32_t hi = kNoUpperBound;
        bool Contains(std::int32_t moves) const { return lo <= moves && moves <= hi; }
    };

    // The band of a stage (the tutorial stages have their own) and of the daily puzzles.
    static Band StageBand(Korvo::ModeType mode, std::int32_t stageId);
    static Band DailyBand();

    // The 40 stage modes, and which table holds each.
    static std::vector<Korvo::ModeType> StageModes();
    static bool IsListTableMode(std::int32_t mode);  // levels and themes
    static bool IsHardMode(std::int32_t mode);       // hard packs

    // Map encoders, the inverse of the reader's decoding. Blocks in the order given (list form)
    // or named at their top or left cells (grid form). ToGridMap raises
    // platform::ArgumentException for a block the grid form cannot name or two blocks on a cell.
    static std::string ToListMap(const std::vector<Block>& blocks);
    static std::string ToGridMap(const std::vector<Block>& blocks);

    // The board rules of one start position (no search): player, lengths, kinds, bounds and
    // overlaps. fixedAllowed: one-cell fixed obstacles may appear (hard packs). Each broken rule
    // adds one text to problems.
    static void CheckStartBoard(const Board& board, bool fixedAllowed, std::vector<std::string>& problems);

    // ---- Whole databases ---------------------------------------------------------------------

    // One stored value.
    struct Value {
        int type = 0;  // SQLITE_INTEGER, SQLITE_TEXT, ... (SQLite's numbering); 0 when absent
        std::int64_t integer = 0;
        std::string text;
    };
    struct Row {
        std::int64_t key = 0;        // column 0
        std::vector<Value> columns;  // every column, 0 included
    };
    struct Table {
        bool present = false;
        std::int32_t columnCount = 0;
        bool integerPrimaryKey = false;  // column 0 is the table's INTEGER PRIMARY KEY
        std::vector<Row> rows;           // in the order the reader's full scan returns them
    };
    struct Content {
        Table puzzles;
        Table puzzlesHard;
        Table puzzlesDaily;
        std::int32_t indexCount = 0;  // indexes of any table
    };

    // Reads every row of the three tables with the reader's own queries. Raises
    // platform::FileNotFoundException or platform::CorruptDataException when the file cannot be
    // read at all.
    static Content Read(const std::filesystem::path& file);

    struct ModeStats {
        std::int32_t count = 0;
        std::int32_t minMoves = 0;
        std::int32_t maxMoves = 0;
        double meanMoves = 0;
    };
    struct Report {
        std::vector<std::string> violations;
        std::int32_t totalStages = 0;
        std::int32_t perfectClears = 0;  // stages whose stored min moves can be reached in play
        std::int32_t dailyDays = 0;
        std::int32_t dailyPuzzles = 0;
        std::map<std::int32_t, ModeStats> modes;  // by mode number; daily under 5
        bool Ok() const { return violations.empty(); }
    };

    // Checks every rule above; levelThresholds are the tuning's starCountForLevelup (the star
    // totals that open levels 1-4). solve re-solves every board with the game's search (threads:
    // worker threads for that, 0 for one per core). Never raises for bad content: each problem
    // is a violation text naming the table, the row and the rule.
    static Report Check(const Content& content, const std::vector<std::int32_t>& levelThresholds, bool solve = true,
                        unsigned threads = 0);
};
