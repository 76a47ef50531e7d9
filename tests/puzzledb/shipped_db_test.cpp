// The shipped assets/puzzles.db: it keeps every rule (every board re-solved by the game's search
// on the board the reader's decoding builds), and TablePuzzle gives back exactly those boards,
// minimums and rewards.
#include <gtest/gtest.h>

#include "play/tuning.h"
#include "tools/puzzlerules/db_version_record.h"
#include "tools/puzzlerules/puzzle_rules.h"
#include "puzzle/table_puzzle.h"
#include "puzzledb_fixture.h"
#include "storage/user_storage.h"

namespace puzzledb_test {
namespace {

using Korvo::ModeType;

fs::path ShippedDb() { return fs::path(KORVO_SOURCE_DIR) / "assets" / "puzzles.db"; }

std::string Describe(const PuzzleRules::Report& report) {
    std::string text;
    std::size_t shown = 0;
    for (const std::string& v : report.violations) {
        if (++shown > 25) break;
        text += "  " + v + "\n";
    }
    return text;
}

// The board a raw row describes, decoded the way the reader decodes it.
Board RawBoard(const PuzzleRules::Row& row, bool grid) {
    const std::string& map = row.columns[3].text;
    return TablePuzzle::PuzzleInfoBase(grid ? TablePuzzle::ConvertGridToList(map) : map, 0, 0).CreateBoard();
}

fs::path Assets() { return fs::path(KORVO_SOURCE_DIR) / "assets"; }

TEST(ShippedPuzzleDb, KeepsEveryRule) {
    ASSERT_TRUE(fs::exists(ShippedDb())) << ShippedDb();
    const Tuning tuning = Tuning::LoadFile(Assets() / Tuning::FILE_NAME);
    const PuzzleRules::Report report =
        PuzzleRules::Check(PuzzleRules::Read(ShippedDb()), tuning.StarCountForLevelup(), true);
    EXPECT_TRUE(report.Ok()) << report.violations.size() << " violations, first ones:\n" << Describe(report);
    EXPECT_GE(report.totalStages, PuzzleRules::kMinTotalStages);
    EXPECT_GE(report.perfectClears, PuzzleRules::kMinPerfectClears);
    EXPECT_GE(report.dailyDays, PuzzleRules::kMinDailyDays);
}

// A changed database must ship under a new data version, or installed games keep their copy.
TEST(ShippedPuzzleDb, IsTheDatabaseRecordedForTheCurrentDataVersion) {
    const std::int32_t version = Tuning::LoadFile(Assets() / Tuning::FILE_NAME).BundleVersion();
    const fs::path recordFile = Assets() / DbVersionRecord::kFileName;
    ASSERT_TRUE(fs::exists(recordFile)) << recordFile;
    std::vector<std::string> problems;
    const std::vector<DbVersionRecord::Entry> entries =
        DbVersionRecord::Parse(testing_support::ReadBytes(recordFile), problems);
    DbVersionRecord::Check(entries, version, DbVersionRecord::Sha256OfFile(ShippedDb()), problems);
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

class ShippedThroughReader : public PuzzleDbTest {};

// Every stage and, window by window, every daily puzzle comes back from TablePuzzle as stored:
// the same board the rule check re-solved, the same minimum and the same reward.
TEST_F(ShippedThroughReader, TheReaderGivesBackEveryPuzzleAsStored) {
    ASSERT_TRUE(fs::exists(ShippedDb()));
    fs::copy_file(ShippedDb(), PackagedDb());
    const PuzzleRules::Content raw = PuzzleRules::Read(ShippedDb());

    std::int32_t lastDay = 0;
    for (const PuzzleRules::Row& row : raw.puzzlesDaily.rows) lastDay = std::max<std::int32_t>(lastDay, row.columns[1].integer);
    ASSERT_GE(lastDay, PuzzleRules::kMinDailyDays);

    // Windows of play days that together load every day.
    std::vector<std::int32_t> playDays;
    for (std::int32_t a = 1; a <= lastDay; a += TablePuzzle::kDailyWindow + 1) playDays.push_back(a);

    for (std::size_t w = 0; w < playDays.size(); ++w) {
        SCOPED_TRACE("play days " + std::to_string(playDays[w]));
        UserStorage::SetPlayDays(playDays[w]);
        TablePuzzle table;
        table.Init("puzzles.db", true);
        ASSERT_TRUE(table.IsInit());
        EXPECT_EQ(table.DailyMaxDay(), lastDay);

        if (w == 0) {
            // Stages do not depend on the window: check them once.
            auto stages = [&](const PuzzleRules::Table& t, bool grid) {
                for (const PuzzleRules::Row& row : t.rows) {
                    const auto mode = static_cast<ModeType>(row.columns[1].integer);
                    const auto id = static_cast<std::int32_t>(row.columns[4].integer);
                    const Board board = table.GetPuzzle(mode, id);
                    ASSERT_TRUE(board.Equals(RawBoard(row, grid))) << Korvo::EnumToString(mode) << " " << id;
                    ASSERT_EQ(table.GetMinMove(mode, id), row.columns[2].integer);
                    ASSERT_EQ(table.GetRewardNum(mode, id), row.columns[5].integer);
                }
            };
            stages(raw.puzzles, false);
            stages(raw.puzzlesHard, true);
            for (ModeType mode : PuzzleRules::StageModes()) {
                const std::int32_t count = table.GetPuzzelCount(mode);
                EXPECT_GT(count, 0);
                EXPECT_EQ(table.GetStartStageId(mode), 1);
                EXPECT_EQ(table.GetEndStageID(mode), count);
                EXPECT_EQ(table.GetStageNumber(mode, count), count);
            }
        }

        for (const PuzzleRules::Row& row : raw.puzzlesDaily.rows) {
            const auto day = static_cast<std::int32_t>(row.columns[1].integer);
            if (table.DailyPuzzles().count(day) == 0) continue;
            const auto index = static_cast<std::int32_t>(row.columns[4].integer) - 1;
            ASSERT_EQ(table.GetDailyPuzzleCount(day), PuzzleRules::kPuzzlesPerDay);
            const Board board = table.GetDailyPuzzle(day, index);
            ASSERT_TRUE(board.Equals(RawBoard(row, false))) << "day " << day << " #" << index;
            EXPECT_EQ(table.GetDailyPuzzleRewardType(day, index), TablePuzzle::ConvertRewardType(row.columns[5].text));
            EXPECT_EQ(table.GetDailyPuzzleRewardNum(day, index), row.columns[6].integer);
        }
    }
}

}  // namespace
}  // namespace puzzledb_test
