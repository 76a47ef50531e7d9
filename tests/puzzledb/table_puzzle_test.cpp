#include "puzzle/table_puzzle.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/engine/log.h"
#include "platform/runtime/errors.h"
#include "puzzledb_fixture.h"
#include "storage/user_storage.h"

namespace puzzledb_test {
namespace {

using Korvo::BlockType;
using Korvo::ModeType;
using Korvo::PuzzleRewardType;
using platform::LogCapture;
using platform::LogLevel;
using Orientation = BlockOrientation::Orientation;

std::string Rows(std::initializer_list<const char*> rows) {
    std::string grid;
    for (const char* r : rows) {
        std::string row = r;
        row.resize(6, '.');
        grid += row;
    }
    grid.resize(36, '.');
    return grid;
}

Block H(BlockType t, int row, int col, int len) { return Block(Orientation::Horizontal, t, row, col, len); }
Block V(int row, int col, int len) { return Block(Orientation::Vertical, BlockType::obstacle, row, col, len); }

void ExpectBlocks(const Board& board, const std::vector<Block>& expected) {
    const std::vector<Block>& blocks = board.Blocks();
    ASSERT_EQ(blocks.size(), expected.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_TRUE(blocks[i].Equals(expected[i])) << "block " << i << ": " << blocks[i];
        EXPECT_EQ(blocks[i].BlockType(), expected[i].BlockType()) << "block " << i;
    }
}

// ---- Map encodings ------------------------------------------------------------------------------

TEST(TablePuzzleGrid, ConvertsBlocksNamedAtTheirTopOrLeftCellInScanOrder) {
    struct Case {
        const char* name;
        std::string grid;
        std::string list;
    };
    const Case cases[] = {
        // The B of row 1 is covered by the block named in row 0 and yields no entry.
        {"vertical pair then player", Rows({"..B...", "..B...", "X....."}), "2,0,0,0,2 0,2,1,1,2 "},
        {"two horizontals", Rows({"3..2.."}), "0,0,1,0,3 3,0,1,0,2 "},
        // A 3 at column 4 reaches past the grid: only column 5 is marked, so its 2 is covered.
        {"reaching past the edge", Rows({"....32"}), "4,0,1,0,3 "},
        {"vertical three covers below", Rows({"", "", "", ".....C", ".....B", ".....B"}), "5,3,0,0,3 "},
        {"fixed obstacle and empty marks", Rows({"$#....", "", "..X..."}), "1,0,1,2,1 2,2,1,1,2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TablePuzzle::ConvertGridToList(c.grid), c.list);
    }
    // Characters past the 36th are never read.
    EXPECT_EQ(TablePuzzle::ConvertGridToList(Rows({"X....."}) + "3333"), "0,0,1,1,2 ");
}

TEST(TablePuzzleGrid, TheBoardOfAGridHasThePlayerFirst) {
    const std::string list = TablePuzzle::ConvertGridToList(Rows({"..B...", "..B...", "X....."}));
    ExpectBlocks(TablePuzzle::PuzzleInfoBase(list, 3, 0).CreateBoard(),
                 {H(BlockType::player, 2, 0, 2), V(0, 2, 2)});
}

TEST(TablePuzzleGrid, AnInvalidCharacterIsLoggedAndLeavesALengthZeroEntry) {
    LogCapture log;
    EXPECT_EQ(TablePuzzle::ConvertGridToList(Rows({"", ".Z....", "X....."})), "1,1,0,0,0 0,2,1,1,2 ");
    EXPECT_TRUE(log.Contains("Z is invalid character", LogLevel::Error));
}

TEST(TablePuzzleGrid, AShortGridRaises) {
    EXPECT_THROW(TablePuzzle::ConvertGridToList(std::string(35, '.')), platform::IndexOutOfRangeException);
}

TEST(TablePuzzleMap, CreateBoardPutsThePlayerFirstAndKeepsTheOthersInOrder) {
    ExpectBlocks(TablePuzzle::PuzzleInfoBase("3,0,0,0,2 0,2,1,1,2 4,4,1,0,2", 1, 0).CreateBoard(),
                 {H(BlockType::player, 2, 0, 2), V(0, 3, 2), H(BlockType::obstacle, 4, 4, 2)});
    // Trailing white space is ignored; the last player entry is the one moved to the front.
    const Board twice = TablePuzzle::PuzzleInfoBase("0,2,1,1,2 2,0,0,0,2 3,2,1,1,2 \t\n", 1, 0).CreateBoard();
    ExpectBlocks(twice, {H(BlockType::player, 2, 3, 2), H(BlockType::player, 2, 0, 2), V(0, 2, 2)});
    EXPECT_EQ(twice.HighlightIndex(), -1);
    EXPECT_EQ(twice.ID(), Board::MakeKey(twice.Blocks()));
}

TEST(TablePuzzleMap, MalformedMapsRaiseOnTheCallingPath) {
    struct Case {
        const char* map;
        bool format;  // FormatException, else IndexOutOfRangeException
    };
    const Case cases[] = {
        {"0,2,1,1", false},              // four values
        {"0,2,1,1,2  1,0,0,0,2", false},  // double space: an empty entry
        {"", false},                     // nothing at all
        {"1,0,0,0,2", false},            // no player block
        {"0,2,x,1,2", true},             // not a number
        {"0,2,1,1,99999999999", true},   // does not fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        const TablePuzzle::PuzzleInfoBase info(c.map, 1, 0);
        if (c.format) {
            EXPECT_THROW(info.CreateBoard(), platform::FormatException);
        } else {
            EXPECT_THROW(info.CreateBoard(), platform::IndexOutOfRangeException);
        }
    }
}

TEST(TablePuzzleMap, DailyRewardTypeTextCIsCoinEverythingElseHint) {
    EXPECT_EQ(TablePuzzle::ConvertRewardType("c"), PuzzleRewardType::Coin);
    for (const char* text : {"h", "", "C", "coin", "x"}) {
        EXPECT_EQ(TablePuzzle::ConvertRewardType(text), PuzzleRewardType::Hint) << text;
    }
}

// ---- Loading ------------------------------------------------------------------------------------

constexpr const char* kMapA = "0,2,1,1,2 3,0,0,0,3";
constexpr const char* kMapB = "1,2,1,1,2 4,1,0,0,2";
constexpr const char* kMapC = "2,2,1,1,2 5,0,0,0,3 0,0,1,0,2";

FixtureDb SampleDb() {
    FixtureDb db;
    db.puzzles = {
        {0, 3, kMapA, 1, 0},   {0, 4, kMapB, 2, 1}, {0, 9, "garbage", 0, 0},  // id 0: never loaded
        {0, 5, kMapC, 3, -30}, {101, 7, kMapB, 5, 0}, {101, 8, kMapC, 6, 2},
    };
    db.hard = {
        {1001, 30, Rows({"....C.", "", "X....."}), 0, 0},  // id 0 is loaded in the hard table
        {1001, 31, Rows({"", "", "..X..B"}), 1, -50},
    };
    db.daily = {{1, 6, kMapA, 1, "c", 10}, {1, 7, kMapB, 2, "h", 1}, {1, 8, kMapC, 3, "", 2}};
    for (int day = 2; day <= 100; ++day) db.daily.push_back({day, day, kMapA, 1, day == 2 ? "x" : "c", day});
    return db;
}

class TablePuzzleTest : public PuzzleDbTest {
protected:
    TablePuzzle& Load(bool deleteOld = false) {
        TablePuzzle& table = *TablePuzzle::instance();
        table.Init("puzzles.db", deleteOld);
        return table;
    }
};

TEST_F(TablePuzzleTest, StageLookupsFollowTheRowsOfEachMode) {
    SampleDb().Write(PackagedDb());
    const TablePuzzle& t = Load();
    EXPECT_TRUE(t.IsInit());
    EXPECT_EQ(t.SIZE(), 6);

    EXPECT_EQ(t.GetPuzzelCount(ModeType::beginner), 3);  // the id-0 row is skipped
    EXPECT_EQ(t.GetStartStageId(ModeType::beginner), 1);
    EXPECT_EQ(t.GetEndStageID(ModeType::beginner), 3);
    EXPECT_EQ(t.GetStageNumber(ModeType::beginner, 1), 1);
    EXPECT_EQ(t.GetMinMove(ModeType::beginner, 2), 4);
    EXPECT_EQ(t.GetRewardNum(ModeType::beginner, 3), -30);
    ExpectBlocks(t.GetPuzzle(ModeType::beginner, 2), {H(BlockType::player, 2, 1, 2), V(1, 4, 2)});
    // One past the last stage (and beyond) reads the last stage.
    EXPECT_TRUE(t.GetPuzzle(ModeType::beginner, 4).Equals(t.GetPuzzle(ModeType::beginner, 3)));
    EXPECT_EQ(t.GetMinMove(ModeType::beginner, 1000), 5);
    EXPECT_THROW(t.GetPuzzle(ModeType::beginner, 0), platform::IndexOutOfRangeException);

    EXPECT_EQ(t.GetStartStageId(ModeType::paris), 5);
    EXPECT_EQ(t.GetEndStageID(ModeType::paris), 6);
    EXPECT_EQ(t.GetStageNumber(ModeType::paris, 6), 2);
    EXPECT_EQ(t.GetRewardNum(ModeType::paris, 6), 2);

    EXPECT_EQ(t.GetPuzzelCount(ModeType::hard_001), 2);
    EXPECT_EQ(t.GetStartStageId(ModeType::hard_001), 0);
    EXPECT_EQ(t.GetMinMove(ModeType::hard_001, 1), 31);
    ExpectBlocks(t.GetPuzzle(ModeType::hard_001, 0), {H(BlockType::player, 2, 0, 2), V(0, 4, 3)});
    ExpectBlocks(t.GetPuzzle(ModeType::hard_001, 1), {H(BlockType::player, 2, 2, 2), V(2, 5, 2)});

    EXPECT_THROW(t.GetPuzzelCount(ModeType::master), platform::KeyNotFoundException);
    EXPECT_THROW(t.GetPuzzle(ModeType::daily, 1), platform::KeyNotFoundException);
}

TEST_F(TablePuzzleTest, DailyLookupsConvertTheDayAndTheIndex) {
    SampleDb().Write(PackagedDb());
    const TablePuzzle& t = Load();
    EXPECT_EQ(t.GetDailyPuzzleCount(1), 3);
    EXPECT_EQ(t.GetDailyPuzzleRewardType(1, 0), PuzzleRewardType::Coin);
    EXPECT_EQ(t.GetDailyPuzzleRewardType(1, 1), PuzzleRewardType::Hint);
    EXPECT_EQ(t.GetDailyPuzzleRewardType(1, 2), PuzzleRewardType::Hint);  // ""
    EXPECT_EQ(t.GetDailyPuzzleRewardType(2, 0), PuzzleRewardType::Hint);  // "x"
    EXPECT_EQ(t.GetDailyPuzzleRewardNum(1, 1), 1);
    ExpectBlocks(t.GetDailyPuzzle(1, 2),
                 {H(BlockType::player, 2, 2, 2), V(0, 5, 3), H(BlockType::obstacle, 0, 0, 2)});
    // An index past the day's count reads the day's first puzzle; a negative one raises.
    EXPECT_EQ(t.GetDailyPuzzleRewardNum(1, 3), 10);
    EXPECT_EQ(t.GetDailyPuzzleRewardNum(7, 1), 7);
    EXPECT_THROW(t.GetDailyPuzzle(1, -1), platform::IndexOutOfRangeException);
}

// The window: days 1 to 10 always, and the eleven days from the play-day count (at least 1).
TEST_F(TablePuzzleTest, TheDailyWindowFollowsThePlayDaysAtLoading) {
    SampleDb().Write(PackagedDb());
    struct Case {
        std::int32_t playDays;
        std::set<std::int32_t> days;
    };
    auto range = [](int a, int b, std::set<std::int32_t> s = {}) {
        for (int d = a; d <= b; ++d) s.insert(d);
        return s;
    };
    const Case cases[] = {{1, range(1, 11)}, {0, range(1, 11)}, {40, range(40, 50, range(1, 10))},
                          {95, range(95, 100, range(1, 10))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playDays);
        UserStorage::SetPlayDays(c.playDays);
        TablePuzzle table;
        table.Init("puzzles.db", false);
        std::set<std::int32_t> loaded;
        for (const auto& [day, list] : table.DailyPuzzles()) loaded.insert(day);
        EXPECT_EQ(loaded, c.days);
        EXPECT_EQ(table.DailyMaxDay(), 100);  // rows outside the window count too
    }
}

TEST_F(TablePuzzleTest, AnUnloadedDayFallsBackToItsRemainderThenToDayOne) {
    SampleDb().Write(PackagedDb());
    UserStorage::SetPlayDays(40);
    const TablePuzzle& t = Load();
    struct Case {
        std::int32_t day;
        std::int32_t reads;
    };
    const Case cases[] = {{45, 45}, {5, 5}, {130, 1}, {200, 1}, {99, 1}, {140, 40}, {-3, 1}, {INT32_MIN, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(t.ConvertDailyPuzzleDay(c.day), c.reads);
    }
    EXPECT_EQ(t.GetDailyPuzzleRewardNum(145, 0), 45);
}

TEST_F(TablePuzzleTest, AMissingDayOneOrAnEmptyDailyTableGiveClearErrors) {
    FixtureDb db = SampleDb();
    db.daily = {{2, 5, kMapA, 1, "c", 1}};
    db.Write(PackagedDb());
    {
        const TablePuzzle& t = Load();
        EXPECT_EQ(t.ConvertDailyPuzzleDay(5), 1);
        EXPECT_THROW(t.GetDailyPuzzle(5, 0), platform::KeyNotFoundException);
        EXPECT_EQ(t.GetDailyPuzzleCount(2), 1);
    }
    db.daily.clear();
    db.Write(PackagedDb());
    TablePuzzle empty;
    empty.Init("puzzles.db", true);
    EXPECT_THROW(empty.GetDailyPuzzle(1, 0), platform::DivideByZeroException);
    // Nothing loaded yet answers with errors, never undefined behaviour.
    TablePuzzle fresh;
    EXPECT_FALSE(fresh.IsInit());
    EXPECT_THROW(fresh.GetPuzzelCount(ModeType::beginner), platform::KeyNotFoundException);
    EXPECT_THROW(fresh.GetDailyPuzzleCount(1), platform::DivideByZeroException);
}

TEST_F(TablePuzzleTest, ASecondInitDoesNothingAndDeleteOldReadsTheNewPackage) {
    SampleDb().Write(PackagedDb());
    TablePuzzle& t = Load();
    FixtureDb changed = SampleDb();
    changed.puzzles.push_back({0, 6, kMapA, 4, 0});
    changed.Write(PackagedDb());
    t.Init("puzzles.db", true);  // already loaded: nothing happens, the old copy stays
    EXPECT_EQ(t.GetPuzzelCount(ModeType::beginner), 3);

    TablePuzzle other;
    other.Init("puzzles.db", false);  // the local copy is still the old one
    EXPECT_EQ(other.GetPuzzelCount(ModeType::beginner), 3);
    TablePuzzle renewed;
    renewed.Init("puzzles.db", true);
    EXPECT_EQ(renewed.GetPuzzelCount(ModeType::beginner), 4);
}

TEST_F(TablePuzzleTest, ADamagedDatabaseRaisesAndLeavesTheTableUnloaded) {
    struct Case {
        const char* name;
        std::string sql;
    };
    const Case cases[] = {
        {"map stored as a blob", "UPDATE puzzles SET map = x'30' WHERE stage_id = 1"},
        {"stage id stored as text", "UPDATE puzzles SET stage_id = 'one' WHERE stage_id = 2"},
        {"mode missing", "UPDATE puzzles_hard SET mode = NULL WHERE stage_id = 1"},
        {"short grid", "UPDATE puzzles_hard SET map = '..X..' WHERE stage_id = 1"},
        {"reward type missing", "UPDATE puzzles_daily SET reward_type = NULL WHERE day = 3"},
        {"too few columns", "DROP TABLE puzzles_daily; CREATE TABLE puzzles_daily (id INTEGER PRIMARY KEY, day INTEGER)"},
        {"day too large", "UPDATE puzzles_daily SET day = 5000000000 WHERE day = 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureDb db = SampleDb();
        db.extraSql = c.sql;
        db.Write(PackagedDb());
        TablePuzzle table;
        EXPECT_THROW(table.Init("puzzles.db", true), platform::CorruptDataException);
        EXPECT_FALSE(table.IsInit());
        EXPECT_TRUE(table.Puzzles().empty());
        EXPECT_TRUE(table.DailyPuzzles().empty());
    }
    // Once the package is sound again the same table loads.
    SampleDb().Write(PackagedDb());
    TablePuzzle table;
    FixtureDb bad = SampleDb();
    bad.extraSql = "UPDATE puzzles SET map = x'30' WHERE stage_id = 1";
    bad.Write(PackagedDb());
    EXPECT_THROW(table.Init("puzzles.db", true), platform::CorruptDataException);
    SampleDb().Write(PackagedDb());
    table.Init("puzzles.db", true);
    EXPECT_TRUE(table.IsInit());
}

TEST_F(TablePuzzleTest, AMissingOrIncompletePackageIsReportedNotLoaded) {
    TablePuzzle table;
    EXPECT_THROW(table.Init("puzzles.db", false), platform::IOException);  // no package at all
    FixtureDb db = SampleDb();
    db.skipTables = {"puzzles_hard"};
    db.Write(PackagedDb());
    EXPECT_THROW(table.Init("puzzles.db", false), platform::IOException);
    EXPECT_FALSE(table.IsInit());
    EXPECT_FALSE(fs::exists(LocalDb()));
}

}  // namespace
}  // namespace puzzledb_test
