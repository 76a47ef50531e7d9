#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/preference_store.h"
#include "platform/runtime/errors.h"
#include "puzzle/table_stage.h"
#include "records/records_fixture.h"
#include "storage/store_seams.h"
#include "storage/user_storage.h"

namespace records_test {
namespace {

using Korvo::GameClearResult;

// ---- parsing stored values ---------------------------------------------------------------------

struct ParseCase {
    std::string value;
    std::int32_t minMove;
    bool parses;
    bool cleared = false;
    bool locked = false;
    std::int32_t stars = 0;
    std::int32_t best = 0;
    std::int32_t perfect = 0;
};

TEST(StageRecordParse, FourAndFiveFieldValuesAndThePerfectRule) {
    const std::vector<ParseCase> cases = {
        // Earlier releases: four fields, perfect from the best moves against the minimum.
        {"1|0|3|15", 15, true, true, false, 3, 15, 1},
        {"1|0|3|15", 14, true, true, false, 3, 15, 0},
        {"1|0|3|15", 16, true, true, false, 3, 15, 1},
        {"1|0|0|0", 15, true, true, false, 0, 0, 0},
        {"0|1|0|-2", 15, true, false, true, 0, -2, 0},
        // Five fields: the stored flag counts, whatever the moves say.
        {"1|0|3|15|0", 15, true, true, false, 3, 15, 0},
        {"1|0|2|30|1", 15, true, true, false, 2, 30, 1},
        {"1|0|3|15|1|7", 15, true, true, false, 3, 15, 1},
        // Only 1 is true.
        {"2|3|1|9|5", 15, true, false, false, 1, 9, 0},
        // Values that do not parse: the tag-failed empty text, too few fields, no integers.
        {"", 15, false},
        {"1|0|3", 15, false},
        {"1|0|x|4", 15, false},
        {"1|0|3|15|y", 15, false},
        {"1||3|15", 15, false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE("value \"" + c.value + "\", min " + std::to_string(c.minMove));
        const std::optional<TableStage::StageData> data = TableStage::ParseStageData(7, "0_7", c.value, c.minMove);
        ASSERT_EQ(data.has_value(), c.parses);
        if (!data) continue;
        EXPECT_EQ(data->StageID(), 7);
        EXPECT_EQ(data->key, "0_7");
        EXPECT_EQ(data->cleared, c.cleared);
        EXPECT_EQ(data->locked, c.locked);
        EXPECT_EQ(data->starNum, c.stars);
        EXPECT_EQ(data->bestMove, c.best);
        EXPECT_EQ(data->perfect, c.perfect);
    }
}

TEST(StageRecordParse, StoredTextHasFiveFields) {
    TableStage::StageData data(3, "101_3");
    data.cleared = true;
    data.locked = false;
    data.starNum = 2;
    data.bestMove = 17;
    data.SetPerfect(true);
    EXPECT_EQ(data.ConvertString(), "1|0|2|17|1");
    EXPECT_EQ(TableStage::GetKey(ModeType::hard_003, 12), "1003_12");
    EXPECT_EQ(TableStage::GetKey(ModeType::beginner, 1), "0_1");
}

// ---- the table over the store ------------------------------------------------------------------

class TableStageTest : public RecordsTest {
protected:
    TableStage* Table() {
        TableStage* table = TableStage::instance();
        table->Set();
        return table;
    }
};

TEST_F(TableStageTest, NewRecordsOverAnEmptyStoreOpenOnlyTheFirstStages) {
    TableStage* table = Table();
    for (ModeType mode : Korvo::EnumUtil::GetAllStageType()) {
        SCOPED_TRACE(Korvo::EnumToString(mode));
        const bool firstOpen = mode == ModeType::beginner || !Korvo::EnumUtil::IsLevel(mode);
        EXPECT_EQ(table->IsLocked(mode, 1), !firstOpen);
        for (std::int32_t id = 2; id <= kStagesPerMode; ++id) EXPECT_TRUE(table->IsLocked(mode, id));
        for (std::int32_t id = 1; id <= kStagesPerMode; ++id) {
            EXPECT_FALSE(table->IsCleared(mode, id));
            EXPECT_EQ(table->GetStarNum(mode, id), 0);
            EXPECT_EQ(table->GetBestMoves(mode, id), 0);
            EXPECT_FALSE(table->IsPerfect(mode, id));
            // New records are not written until they change.
            EXPECT_FALSE(UserStorage::HasKey(TableStage::GetKey(mode, id)));
        }
    }
    EXPECT_EQ(table->GetAllStageDataKey().size(), 40u * kStagesPerMode);
}

TEST_F(TableStageTest, SetReadsStoredValuesAndTreatsUnreadableOnesAsNew) {
    UserStorage::SetString("1_2", "1|0|2|20|1");   // five fields
    UserStorage::SetString("1_3", "1|1|3|13");     // four fields, best 13 = minimum of stage 3
    UserStorage::SetString("1_4", "garbage");      // does not parse
    UserStorage::SetString("0_1", "1|0|3|9|1");
    // The value under 0_1 changed behind the store's back: its tag fails, so the store reads "".
    platform::PlayerPrefs::SetString("0_1", "1|0|3|8|1");
    ASSERT_TRUE(UserStorage::HasKey("0_1"));
    ASSERT_EQ(UserStorage::GetString("0_1"), "");

    TableStage* table = Table();
    EXPECT_TRUE(table->IsCleared(ModeType::advanced, 2));
    EXPECT_EQ(table->GetBestMoves(ModeType::advanced, 2), 20);
    EXPECT_TRUE(table->IsPerfect(ModeType::advanced, 2));
    EXPECT_TRUE(table->IsLocked(ModeType::advanced, 3));
    EXPECT_TRUE(table->IsPerfect(ModeType::advanced, 3));
    EXPECT_FALSE(table->IsCleared(ModeType::advanced, 4));
    EXPECT_TRUE(table->IsLocked(ModeType::advanced, 4));
    // The tampered beginner record reads as a new one: open (stage 1), nothing cleared.
    EXPECT_FALSE(table->IsCleared(ModeType::beginner, 1));
    EXPECT_FALSE(table->IsLocked(ModeType::beginner, 1));
    EXPECT_EQ(table->GetStarNum(ModeType::beginner, 1), 0);
}

TEST_F(TableStageTest, ClearsMergeStarsMovesAndPerfectAndUnlockTheNextStage) {
    TableStage* table = Table();
    const ModeType mode = ModeType::beginner;

    table->SetStageClear(mode, 2, 2, 20, GameClearResult::great);
    EXPECT_TRUE(table->IsCleared(mode, 2));
    EXPECT_EQ(table->GetStarNum(mode, 2), 2);
    EXPECT_EQ(table->GetBestMoves(mode, 2), 20);  // a first clear always sets the best moves
    EXPECT_FALSE(table->IsPerfect(mode, 2));
    EXPECT_FALSE(table->IsLocked(mode, 3));
    EXPECT_EQ(UserStorage::GetString("0_3"), "0|0|0|0|0");

    table->SetStageClear(mode, 2, 3, 18, GameClearResult::perfect);
    table->SetStageClear(mode, 2, 2, 25, GameClearResult::good);
    EXPECT_EQ(table->GetStarNum(mode, 2), 3);      // better stars kept
    EXPECT_EQ(table->GetBestMoves(mode, 2), 18);   // fewer moves kept
    EXPECT_TRUE(table->IsPerfect(mode, 2));        // perfect stays
    EXPECT_EQ(UserStorage::GetString("0_2"), "1|0|3|18|1");

    // The stored records read back the same after a rebuild.
    table->Set();
    EXPECT_EQ(table->GetStarNum(mode, 2), 3);
    EXPECT_EQ(table->GetBestMoves(mode, 2), 18);
    EXPECT_TRUE(table->IsPerfect(mode, 2));
    EXPECT_FALSE(table->IsLocked(mode, 3));
}

TEST_F(TableStageTest, ClearingTheLastStageUnlocksNothingFurther) {
    TableStage* table = Table();
    table->SetStageClear(ModeType::paris, kStagesPerMode, 3, 12, GameClearResult::wonderful);
    EXPECT_EQ(table->GetStageData(ModeType::paris, kStagesPerMode + 1), nullptr);
    EXPECT_FALSE(UserStorage::HasKey(TableStage::GetKey(ModeType::paris, kStagesPerMode + 1)));
    EXPECT_EQ(table->GetAllStageDataKey().size(), 40u * kStagesPerMode);
    EXPECT_TRUE(table->IsCleared(ModeType::paris, kStagesPerMode));
}

TEST_F(TableStageTest, ClearsRecomputeThePlayersTotals) {
    TableStage* table = Table();
    table->SetStageClear(ModeType::beginner, 1, 3, 11, GameClearResult::perfect);
    table->SetStageClear(ModeType::paris, 1, 2, 20, GameClearResult::great);
    table->SetStageClear(ModeType::hard_018, 1, 3, 11, GameClearResult::perfect);
    EXPECT_EQ(UserStorage::TotalStar(), 8);
    EXPECT_EQ(UserStorage::TotalPerfect(), 2);
    EXPECT_EQ(table->GetTotalMyPerfectCount(), 2);
    EXPECT_EQ(recorder.Starting("GetStars"), (std::vector<std::string>{"GetStars(3)", "GetStars(5)", "GetStars(8)"}));
    EXPECT_EQ(recorder.Starting("GetPerfect"), (std::vector<std::string>{"GetPerfect(1)", "GetPerfect(2)"}));

    // Clearing again without a gain changes no total and posts nothing.
    recorder.events.clear();
    table->SetStageClear(ModeType::paris, 1, 1, 30, GameClearResult::good);
    EXPECT_TRUE(recorder.Starting("GetStars").empty());
    EXPECT_TRUE(recorder.Starting("GetPerfect").empty());
}

TEST_F(TableStageTest, AClearedStageEnteredWhileLockedIsOpenAndCopied) {
    TableStage* table = Table();
    ASSERT_TRUE(table->IsLocked(ModeType::advanced, 1));
    table->SetStageClear(ModeType::advanced, 1, 3, 11, GameClearResult::perfect);
    EXPECT_FALSE(table->IsLocked(ModeType::advanced, 1));
    const auto copied = table->GetUnlockedStageDatas();
    const auto found = std::find_if(copied.begin(), copied.end(), [](const auto& r) { return r.first == "1_1"; });
    ASSERT_NE(found, copied.end());
    EXPECT_EQ(found->second, "1|0|3|11|1");
}

TEST_F(TableStageTest, UnlockedStageDatasLeaveOutLockedRecords) {
    TableStage* table = Table();
    const auto copied = table->GetUnlockedStageDatas();
    // Stage 1 of beginner, of the 17 themes and of the 18 hard packs.
    ASSERT_EQ(copied.size(), 36u);
    EXPECT_EQ(copied.front(), (TableStage::StoredRecord{"0_1", "0|0|0|0|0"}));
    EXPECT_EQ(copied[1].first, "101_1");
    EXPECT_EQ(copied.back().first, "1018_1");
    for (const auto& [key, value] : copied) EXPECT_EQ(value, "0|0|0|0|0") << key;

    table->SetStageClear(ModeType::beginner, 1, 2, 14, GameClearResult::great);
    const auto after = table->GetUnlockedStageDatas();
    ASSERT_EQ(after.size(), 37u);
    EXPECT_EQ(after[0], (TableStage::StoredRecord{"0_1", "1|0|2|14|0"}));
    EXPECT_EQ(after[1], (TableStage::StoredRecord{"0_2", "0|0|0|0|0"}));
}

TEST_F(TableStageTest, UnlockLevelOpensTheFirstStageOfLevelModesOnly) {
    TableStage* table = Table();
    table->UnlockLevel(ModeType::beginner);
    EXPECT_EQ(UserStorage::OpenLevel(), 0);
    EXPECT_EQ(UserStorage::GetString("0_1"), "0|0|0|0|0");

    table->UnlockLevel(ModeType::master);
    EXPECT_FALSE(table->IsLocked(ModeType::master, 1));
    EXPECT_TRUE(table->IsLocked(ModeType::master, 2));
    EXPECT_EQ(UserStorage::OpenLevel(), 2);
    EXPECT_EQ(recorder.Starting("OpenLevel"), (std::vector<std::string>{"OpenLevel(3)"}));

    table->UnlockLevel(ModeType::paris);
    EXPECT_FALSE(UserStorage::HasKey("101_1"));
    EXPECT_EQ(UserStorage::OpenLevel(), 2);
    EXPECT_TRUE(TableStage::NoCanUnlockLevel(ModeType::paris));
    EXPECT_TRUE(TableStage::NoCanUnlockLevel(ModeType::daily));
    EXPECT_FALSE(TableStage::NoCanUnlockLevel(ModeType::ultimate));
}

TEST_F(TableStageTest, CountsPlayableIdsAndTheAllStagesOption) {
    TableStage* table = Table();
    table->SetStageClear(ModeType::seoul, 1, 2, 15, GameClearResult::great);
    table->SetStageClear(ModeType::seoul, 2, 3, 12, GameClearResult::perfect);
    EXPECT_EQ(table->GetClearedStageNum(ModeType::seoul), 2);
    EXPECT_EQ(table->GetClearStageNum(ModeType::seoul), 2);
    EXPECT_EQ(table->GetTotalMyStarNum(ModeType::seoul), 5);
    EXPECT_EQ(table->GetTotalStarNum(ModeType::seoul), 3 * kStagesPerMode);
    EXPECT_EQ(table->GetPlayableStageIds(ModeType::seoul), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(table->ConvertStageIdToIndex(ModeType::seoul, 3), 2);

    // Memory-only setters are not stored.
    table->SetStarNum(ModeType::seoul, 1, 1);
    EXPECT_EQ(table->SetBestMove(ModeType::seoul, 1, 99), 99);
    EXPECT_EQ(UserStorage::GetString("102_1"), "1|0|2|15|0");

    EXPECT_TRUE(table->IsLocked(ModeType::ultimate, 3));
    UserStorage::SetAllStageOpen(true);
    EXPECT_FALSE(table->IsLocked(ModeType::ultimate, 3));
    EXPECT_EQ(table->GetPlayableStageIds(ModeType::ultimate), std::vector<std::int32_t>{});
}

TEST_F(TableStageTest, StageIdToIndexWrapsLikeThePuzzleTableForExtremeIds) {
    // Every mode starts at id 1. The index is the id minus the start in wrapping 32-bit
    // arithmetic, the same as the puzzle table's stage number minus one.
    struct Case {
        std::int32_t id;
        std::int32_t index;
    };
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const Case cases[] = {
        {1, 0}, {3, 2}, {kStagesPerMode, kStagesPerMode - 1}, {0, -1}, {-1, -2},
        {kMin, kMax}, {kMin + 1, kMin}, {kMax, kMax - 1},
    };
    TableStage* table = Table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(table->ConvertStageIdToIndex(ModeType::seoul, c.id), c.index);
        const auto number = static_cast<std::uint32_t>(TablePuzzle::instance()->GetStageNumber(ModeType::seoul, c.id));
        EXPECT_EQ(static_cast<std::int32_t>(number - 1u), c.index);
        // Such ids have no record, and looking one up says so.
        if (c.id < 1 || c.id > kStagesPerMode) {
            EXPECT_EQ(table->GetStageData(ModeType::seoul, c.id), nullptr);
        }
    }
}

TEST_F(TableStageTest, UnknownModesAndIdsOutsideTheModeAreReported) {
    TableStage* table = Table();
    EXPECT_THROW(table->IsCleared(ModeType::daily, 1), platform::KeyNotFoundException);
    EXPECT_THROW(table->IsCleared(ModeType::beginner, kStagesPerMode + 1), platform::IndexOutOfRangeException);
    EXPECT_THROW(table->IsCleared(ModeType::beginner, 0), platform::IndexOutOfRangeException);
    EXPECT_THROW(table->SetStageClear(ModeType::beginner, 0, 3, 5, GameClearResult::perfect),
                 platform::IndexOutOfRangeException);
    EXPECT_EQ(table->GetStageData(ModeType::beginner, -5), nullptr);
    table->Unlock(ModeType::beginner, kStagesPerMode + 1);  // skipped
    EXPECT_FALSE(UserStorage::HasKey(TableStage::GetKey(ModeType::beginner, kStagesPerMode + 1)));
}

TEST_F(TableStageTest, TheTableIsThePlayerStoresSourceOfTotalsWhileItLives) {
    TableStage* table = Table();
    ASSERT_TRUE(PlayerStoreStageTable::IsInstalled());
    table->SetStageClear(ModeType::rio, 1, 3, 11, GameClearResult::perfect);
    EXPECT_EQ(PlayerStoreStageTable::Current()->GetTotalMyStarNum(ModeType::rio), 3);
    EXPECT_EQ(PlayerStoreStageTable::Current()->GetTotalMyPerfectCount(), 1);

    platform::Destroy(table->node());
    engine.Step();
    EXPECT_FALSE(PlayerStoreStageTable::IsInstalled());
}

}  // namespace
}  // namespace records_test
