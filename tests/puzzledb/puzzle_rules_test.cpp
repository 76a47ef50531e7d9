// The rule checks catch each kind of fault: every case takes the shipped content, breaks one
// rule and expects the violation that names it.
#include "tools/puzzlerules/puzzle_rules.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>

#include "platform/engine/file_system.h"
#include "platform/runtime/errors.h"
#include "play/tuning.h"
#include "puzzle/table_puzzle.h"
#include "puzzledb_fixture.h"

namespace puzzledb_test {
namespace {

using Content = PuzzleRules::Content;
using Row = PuzzleRules::Row;
using Table = PuzzleRules::Table;

fs::path ShippedDb() { return fs::path(KORVO_SOURCE_DIR) / "assets" / "puzzles.db"; }

// The star totals that open levels 1-4, from the packaged tuning.
const std::vector<std::int32_t>& Thresholds() {
    // Loaded once, on first use. Returning a reference to the static lets Check calls share it
    // without reading the file again.
    static const std::vector<std::int32_t> thresholds =
        Tuning::LoadFile(fs::path(KORVO_SOURCE_DIR) / "assets" / "tuning.json").StarCountForLevelup();
    return thresholds;
}

const Content& Shipped() {
    // The database is read once and handed out as const, so a test that wants to break something
    // has to take its own copy.
    static const Content content = PuzzleRules::Read(ShippedDb());
    return content;
}

// The shipped content cut down to the first 12 stages of every mode and the first 12 days,
// so that each case checks quickly.
const Content& Sample() {
    static const Content content = [] {
        Content c = Shipped();
        auto keep = [](PuzzleRules::Table& t, int column) {
            // Removes rows whose number is above 12. Because it keeps the start of each sequence,
            // the cut itself leaves no gap in the stage ids or days.
            std::erase_if(t.rows, [column](const Row& r) { return r.columns[static_cast<std::size_t>(column)].integer > 12; });
        };
        // The stage tables hold the stage id in column 4, while the daily table holds the day in
        // column 1. Elsewhere in these tests column 2 is the minimum number of moves and column 3
        // the map.
        keep(c.puzzles, 4);
        keep(c.puzzlesHard, 4);
        keep(c.puzzlesDaily, 1);
        return c;
    }();
    return content;
}

// The row of a stage table for (mode, id).
Row& StageRow(Table& table, std::int64_t mode, std::int64_t id) {
    for (Row& row : table.rows) {
        if (row.columns[1].integer == mode && row.columns[4].integer == id) return row;
    }
    // Throwing keeps a case from editing nothing and then failing for a misleading reason.
    throw std::runtime_error("no such stage in the shipped content");
}

void SetText(Row& row, int column, std::string text) {
    // The type is set along with the text because the checks look at the stored type as well: a
    // map that is not TEXT is a violation of its own.
    row.columns[static_cast<std::size_t>(column)].type = SQLITE_TEXT;
    row.columns[static_cast<std::size_t>(column)].text = std::move(text);
}

void EraseIf(Table& table, const std::function<bool(const Row&)>& pred) {
    std::erase_if(table.rows, pred);
}

// Looks for one fragment and ignores the other violations, since a single edit can break several
// rules at once.
bool Mentions(const PuzzleRules::Report& report, const std::string& fragment) {
    for (const std::string& v : report.violations) {
        if (v.find(fragment) != std::string::npos) return true;
    }
    return false;
}

std::string All(const PuzzleRules::Report& report) {
    std::string text;
    // At most ten violations are printed, to keep a failure message readable when one edit upsets
    // many rows.
    for (std::size_t i = 0; i < report.violations.size() && i < 10; ++i) text += "  " + report.violations[i] + "\n";
    return text;
}

struct Case {
    const char* name;
    // Edits a private copy of the content. It may be empty when the fault lies in the thresholds
    // instead.
    std::function<void(Content&)> breakIt;
    const char* expected;  // a fragment of the violation
    // Turns on the search that solves the boards. It is needed where the stored minimum is wrong
    // or the board has no solution, and left off elsewhere to save time.
    bool solve = false;
    // Needed for rules about totals or whole modes. For example, 364 days can only be reached by
    // cutting the full calendar, not the 12-day sample.
    bool full = false;  // on the whole shipped content, not the sample
    // The first value opens level 1, as level 0 needs none; hence three values are too few for
    // five levels. With 15 as the first value, a player earning 3 stars a stage opens advanced
    // after 5 stages, which is too early.
    std::vector<std::int32_t> thresholds = {};  // the star totals that open levels; empty: the tuning's
};

// Every stage of a mode, in stage order.
std::vector<Row*> ModeRows(Table& table, std::int64_t mode) {
    std::vector<Row*> rows;
    for (Row& row : table.rows) {
        if (row.columns[1].integer == mode) rows.push_back(&row);
    }
    return rows;
}

TEST(PuzzleRulesCheck, EachBrokenRuleIsNamed) {
    // Stops with a clear failure if the database is absent, before Shipped() tries to read it.
    ASSERT_TRUE(fs::exists(ShippedDb()));
    // A list map writes a block as column, row, orientation (1 horizontal), type (1 player, 0
    // obstacle, 2 fixed) and length. So "0,2,1,1,2 3,2,1,0,2" puts a horizontal obstacle at
    // columns 3-4 of the player's own row: it can never leave that row, and the board has no
    // solution. In "0,2,1,1,2 1,0,0,0,3" a vertical block covers rows 0-2 of column 1 and meets
    // the player at row 2.
    const Case cases[] = {
        {"a mode without stages",
         [](Content& c) { EraseIf(c.puzzlesHard, [](const Row& r) { return r.columns[1].integer == 1018; }); },
         "mode hard_018 (1018) has no stages"},
        {"a gap in the stage ids", [](Content& c) { StageRow(c.puzzles, 2, 5).columns[4].integer = 7; },
         "stage id 7 where 5 comes next"},
        {"the daily mode among the stages", [](Content& c) { StageRow(c.puzzles, 2, 5).columns[1].integer = 5; },
         "mode 5 does not belong in puzzles"},
        {"a hard pack in the list table", [](Content& c) { StageRow(c.puzzles, 2, 5).columns[1].integer = 1003; },
         "mode 1003 does not belong in puzzles"},
        {"a wrong minimum", [](Content& c) { StageRow(c.puzzles, 1, 10).columns[2].integer += 1; },
         "the search finds", true},
        {"an unsolvable board",
         [](Content& c) { SetText(StageRow(c.puzzles, 0, 10), 3, "0,2,1,1,2 3,2,1,0,2"); }, "has no solution", true},
        {"overlapping blocks", [](Content& c) { SetText(StageRow(c.puzzles, 0, 10), 3, "0,2,1,1,2 1,0,0,0,3"); },
         "overlap"},
        {"the player at column 4", [](Content& c) { SetText(StageRow(c.puzzles, 0, 10), 3, "4,2,1,1,2 0,0,1,0,2"); },
         "the player block must be"},
        {"a one-cell movable obstacle",
         [](Content& c) { SetText(StageRow(c.puzzles, 0, 10), 3, "0,2,1,1,2 3,0,0,0,1"); }, "not 2 or 3"},
        {"a fixed obstacle in a level",
         [](Content& c) { SetText(StageRow(c.puzzles, 0, 10), 3, "0,2,1,1,2 3,0,1,2,1"); },
         "fixed obstacle outside a hard pack"},
        {"a block outside the board",
         [](Content& c) { SetText(StageRow(c.puzzles, 0, 10), 3, "0,2,1,1,2 5,0,1,0,2"); }, "inside the board"},
        {"two players", [](Content& c) { SetText(StageRow(c.puzzles, 0, 10), 3, "0,2,1,1,2 0,4,1,1,2"); },
         "2 player blocks"},
        {"a duplicate board",
         [](Content& c) {
             const Row source = StageRow(c.puzzles, 3, 1);
             Row& target = StageRow(c.puzzles, 3, 2);
             // The minimum is copied together with the map, so the two stay consistent and the
             // repeated board is the fault. The target keeps its own mode and stage id.
             target.columns[2] = source.columns[2];
             target.columns[3] = source.columns[3];
         },
         "the same board as puzzles row"},
        {"a double space in a list map",
         [](Content& c) {
             Row& row = StageRow(c.puzzles, 0, 10);
             // replace changes the map in place and its result is then copied into SetText. The
             // doubled space leaves an empty entry between two blocks, which is reported as not
             // being five values.
             SetText(row, 3, row.columns[3].text.replace(row.columns[3].text.find(' '), 1, "  "));
         },
         "not five values"},
        {"a grid map in another form",
         [](Content& c) {
             Row& row = StageRow(c.puzzlesHard, 1001, 1);
             std::string& map = row.columns[3].text;
             const std::size_t x = map.find('X');
             map[x + 1] = 'X';  // the covered cell named again: decodes the same, not canonical
         },
         "canonical"},
        {"a grid map of the wrong size", [](Content& c) { StageRow(c.puzzlesHard, 1001, 1).columns[3].text += "."; },
         "36 characters"},
        {"a day with two puzzles",
         [](Content& c) {
             // Column 4 is the puzzle's place within the day, so dropping place 3 leaves day 5
             // with two puzzles while the day itself still exists.
             EraseIf(c.puzzlesDaily, [](const Row& r) { return r.columns[1].integer == 5 && r.columns[4].integer == 3; });
         },
         "day 5 holds 2 puzzles"},
        {"a missing day",
         [](Content& c) { EraseIf(c.puzzlesDaily, [](const Row& r) { return r.columns[1].integer == 7; }); },
         "day 8 where day 7 comes next"},
        {"less than a year of daily puzzles",
         [](Content& c) { EraseIf(c.puzzlesDaily, [](const Row& r) { return r.columns[1].integer > 364; }); },
         "364 days, at least 365", false, true},
        {"an unknown reward type", [](Content& c) { SetText(c.puzzlesDaily.rows[4], 5, "x"); }, "is not \"h\" or \"c\""},
        {"a daily reward of nothing", [](Content& c) { c.puzzlesDaily.rows[4].columns[6].integer = 0; }, "above 0"},
        {"the tutorial coin cell covered",
         [](Content& c) { SetText(StageRow(c.puzzles, 0, 3), 3, "0,2,1,1,2 3,0,0,0,3 0,5,1,0,2"); },
         "tutorial coin cell"},
        {"a tutorial stage too hard", [](Content& c) { StageRow(c.puzzles, 0, 1).columns[2].integer = 5; },
         "outside its band 1..2"},
        {"an index", [](Content& c) { c.indexCount = 1; }, "indexes"},
        {"a map stored as a number",
         [](Content& c) {
             Row& row = StageRow(c.puzzles, 0, 10);
             // Only the type changes and the text stays, so the check has to go by the stored type
             // and not by whether the map can be read.
             row.columns[3].type = SQLITE_INTEGER;
         },
         "column 3 must be TEXT"},
        {"rows out of key order", [](Content& c) { std::swap(c.puzzles.rows[3].key, c.puzzles.rows[4].key); },
         "ascending key order"},
        {"a missing table", [](Content& c) { c.puzzlesHard = Table{}; }, "table puzzles_hard is missing"},
        {"a column short", [](Content& c) { c.puzzlesDaily.columnCount = 6; }, "has 6 columns, not 7"},
        {"a rowid that is no primary key", [](Content& c) { c.puzzles.integerPrimaryKey = false; },
         "INTEGER PRIMARY KEY"},
        {"too few stages",
         [](Content& c) { EraseIf(c.puzzles, [](const Row& r) { return r.columns[4].integer > 40; }); },
         "stages, at least 3334", false, true},
        {"a stage far easier than one before it", [](Content& c) { StageRow(c.puzzles, 1, 10).columns[2].integer = 4; },
         "ramp: advanced stage 10 needs 4 moves, more than 2 fewer than stage"},
        {"a flat hard pack",
         [](Content& c) {
             // With 40 moves at every stage there is no difference between the start and the end
             // of the pack, hence the rise of 0.0.
             for (Row* r : ModeRows(c.puzzlesHard, 1005)) r->columns[2].integer = 40;
         },
         "ramp: hard_005 rises 0.0 moves", false, true},
        {"a theme in reverse order",
         [](Content& c) {
             std::vector<Row*> rows = ModeRows(c.puzzles, 101);
             // Swapping from both ends towards the middle reverses the minimums while ids and maps
             // stay in place. The minimums then no longer fit their boards, which goes unnoticed
             // here because the search is off.
             for (std::size_t i = 0; i < rows.size() / 2; ++i)
                 std::swap(rows[i]->columns[2], rows[rows.size() - 1 - i]->columns[2]);
         },
         "ramp: paris stage", false, true},
        {"a level that opens too early", [](Content&) {}, "opening: a player earning 3 star(s) a stage opens advanced",
         false, true, {15, 180, 360, 600}},
        {"a level that opens too late for the 1-star player", [](Content&) {},
         "opening: a player earning 1 star(s) a stage opens master", false, true, {60, 400, 600, 800}},
        {"a level the player never reaches", [](Content&) {},
         "opening: a player earning 1 star(s) a stage clears all 250 stages of super", false, true,
         {60, 180, 360, 2000}},
        {"three thresholds for four levels", [](Content&) {}, "opening: 3 star thresholds for 5 levels", false, true,
         {60, 180, 360}},
        {"a hard stage no harder than the ultimate level",
         [](Content& c) { StageRow(c.puzzlesHard, 1001, 1).columns[2].integer = 30; },
         "ladder: hard_001 has a stage of 30 moves, below the", false, true},
        {"a hard pack no harder than the one before",
         [](Content& c) {
             std::vector<Row*> before = ModeRows(c.puzzlesHard, 1003);
             std::vector<Row*> pack = ModeRows(c.puzzlesHard, 1004);
             // Giving pack 1004 the minimums of 1003, stage by stage, makes them equally hard, and
             // equal is not enough. The indexing relies on 1003 having at least as many stages as
             // 1004.
             for (std::size_t i = 0; i < pack.size(); ++i) pack[i]->columns[2] = before[i]->columns[2];
         },
         "ladder: hard_004", false, true},
        {"a hard board without fixed obstacles",
         [](Content& c) {
             std::string& map = StageRow(c.puzzlesHard, 1002, 3).columns[3].text;
             // All '#' cells become empty, since a single one left would satisfy the rule. The
             // other blocks are untouched.
             std::replace(map.begin(), map.end(), '#', '.');
         },
         "a hard board needs at least one fixed obstacle"},
        {"a fixed obstacle in no block's way",
         [](Content& c) {
             // The player, one vertical obstacle to move aside, and a fixed obstacle in a corner
             // that no block can reach.
             using Orientation = BlockOrientation::Orientation;
             // The player stays in row 2 and the vertical block in column 3, so neither can ever
             // cover row 0, column 0. The vertical block starts on rows 1-2, across the player's
             // path.
             SetText(StageRow(c.puzzlesHard, 1002, 3), 3,
                     PuzzleRules::ToGridMap({Block(Orientation::Horizontal, Korvo::BlockType::player, 2, 0, 2),
                                             Block(Orientation::Vertical, Korvo::BlockType::obstacle, 1, 3, 2),
                                             Block(Orientation::Horizontal, Korvo::BlockType::obstacleFixed, 0, 0, 1)}));
         },
         "the fixed obstacle at row 0, column 0 is in no block's way"},
        {"levels that do not rise",
         [](Content& c) {
             // Sets the whole super mode to 10 moves, so its mean is 10.0 and falls behind the
             // level before it.
             for (Row& r : c.puzzles.rows)
                 if (r.columns[1].integer == 3) r.columns[2].integer = 10;
         },
         "difficulty: super (mean 10.0 moves) is not harder than master"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case keeps one case's damage out of the next and leaves the shared
        // static content unchanged.
        Content content = c.full ? Shipped() : Sample();
        c.breakIt(content);
        const PuzzleRules::Report report =
            PuzzleRules::Check(content, c.thresholds.empty() ? Thresholds() : c.thresholds, c.solve);
        // EXPECT rather than ASSERT, so that one unnamed rule does not hide the results of the
        // remaining cases.
        EXPECT_TRUE(Mentions(report, c.expected)) << "violations:\n" << All(report);
    }
}

// The counterpart of the broken cases: unedited, the full content must give no violation at all,
// so a rule that always complains would fail here. With the search off, this does not prove the
// stored minimums.
TEST(PuzzleRulesCheck, TheShippedContentNeedsNoSearchToPassTheOtherRules) {
    const PuzzleRules::Report report = PuzzleRules::Check(Shipped(), Thresholds(), false);
    EXPECT_TRUE(report.Ok()) << All(report);
}

TEST(PuzzleRulesCheck, AFileThatIsNoDatabaseCannotBeRead) {
    testing_support::TempFolder folder;
    // The file exists and can be opened but holds no database, which must be told apart from a
    // missing file by the exception type.
    testing_support::WriteBytes(folder / "x.db", std::string(4096, 'x'));
    EXPECT_THROW(PuzzleRules::Read(folder / "x.db"), platform::CorruptDataException);
    EXPECT_THROW(PuzzleRules::Read(folder / "none.db"), platform::FileNotFoundException);
}

TEST(PuzzleRulesEncoding, GridAndListMapsRoundTripThroughTheReader) {
    using Orientation = BlockOrientation::Orientation;
    using Korvo::BlockType;
    const std::vector<Block> blocks = {
        Block(Orientation::Horizontal, BlockType::player, 2, 1, 2),
        Block(Orientation::Vertical, BlockType::obstacle, 0, 3, 3),
        Block(Orientation::Horizontal, BlockType::obstacle, 5, 3, 3),
        Block(Orientation::Vertical, BlockType::obstacle, 3, 0, 2),
        Block(Orientation::Horizontal, BlockType::obstacleFixed, 0, 5, 1),
    };
    const std::string grid = PuzzleRules::ToGridMap(blocks);
    // The 36 characters are the 6x6 board row by row, and a block is named only at its top or left
    // cell. X at index 13 is row 2, column 1 (2 * 6 + 1). C and B are vertical blocks of length 3
    // and 2, the digit 3 is a horizontal block of length 3, and # is the fixed obstacle.
    EXPECT_EQ(grid, "...C.#.......X....B..............3..");
    const Board fromGrid = TablePuzzle::PuzzleInfoBase(TablePuzzle::ConvertGridToList(grid), 0, 0).CreateBoard();
    // The grid text does not carry the order of the blocks vector, so the boards are compared by
    // ID and not block by block.
    EXPECT_EQ(fromGrid.ID(), Board(blocks).ID());
    // The list form keeps the order of the vector and puts the column before the row: the obstacle
    // at row 5, column 3 becomes "3,5,1,0,3".
    EXPECT_EQ(PuzzleRules::ToListMap(blocks), "1,2,1,1,2 3,0,0,0,3 3,5,1,0,3 0,3,0,0,2 5,0,1,2,1");
    EXPECT_TRUE(TablePuzzle::PuzzleInfoBase(PuzzleRules::ToListMap(blocks), 0, 0).CreateBoard().Equals(Board(blocks)));

    // Blocks the grid form cannot name, or that clash, are refused.
    EXPECT_THROW(PuzzleRules::ToGridMap({Block(Orientation::Vertical, BlockType::player, 1, 0, 2)}),
                 platform::ArgumentException);
    // The player covers columns 1-2 of row 2, and the vertical block covers rows 1-2 of column 2,
    // so both claim row 2, column 2.
    EXPECT_THROW(PuzzleRules::ToGridMap({blocks[0], Block(Orientation::Vertical, BlockType::obstacle, 1, 2, 2)}),
                 platform::ArgumentException);
    // A horizontal block of length 2 starting at column 5 would need column 6, past the last
    // column of the board.
    EXPECT_THROW(PuzzleRules::ToGridMap({Block(Orientation::Horizontal, BlockType::obstacle, 0, 5, 2)}),
                 platform::ArgumentException);
}

}  // namespace
}  // namespace puzzledb_test
