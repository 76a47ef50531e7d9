#pragma once
// The stage table: the player's progress on every stage of the level modes, theme modes and
// hard packs (cleared, locked, best stars, fewest moves, ever perfect), one record per stage,
// built from the player store at start-up and written back whenever a record changes. The
// daily puzzles have no records.
//
//   TableStage::instance()->Set();                                 // after TablePuzzle::Init
//   TableStage::instance()->SetStageClear(mode, id, 3, 12, GameClearResult::perfect);
//
// Stored form, one tagged value per stage (UserStorage::SetString):
//   key    "{mode}_{id}", both in decimal       ("0_1", "1003_12")
//   value  "cleared|locked|stars|bestMove|perfect", cleared, locked and perfect 1 or 0
// Values of earlier releases have four fields (no perfect field); they are read with perfect
// = 1 when 0 < bestMove <= the stage's minimum move count. Every value written has five.
//
// A stored value that does not parse (fewer than four fields, a field that is no integer, or
// the empty text the store gives for a value whose integrity tag fails) reads as a new record.
// A new record is unlocked only for stage 1 of the beginner level and stage 1 of every theme
// mode and hard pack; it is not written until it changes.
//
// A clear also unlocks the cleared stage itself: a stage entered while still locked (the next
// level's first stage, or any stage under the all-stages option) ends up cleared and
// playable, so it shows as open and travels in the cloud copy with its stars.
//
// Set() registers the table as the player store's source of the star and perfect totals
// (storage/store_seams.h); the registration ends with the component.
//
// Errors: an unknown mode raises platform::KeyNotFoundException; reading or clearing a stage
// id outside the mode raises platform::IndexOutOfRangeException; Unlock skips such an id.
//
// Main thread only, like every scene singleton.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/singleton_mb.h"
#include "shared/korvo_enums.h"

class TableStageTotals;

class TableStage : public SingletonMB<TableStage> {
public:
    // One stage's record.
    class StageData {
    public:
        StageData() = default;
        StageData(std::int32_t stageID, std::string key) : key(std::move(key)), stageID_(stageID) {}

        std::int32_t StageID() const { return stageID_; }
        bool Perfect() const { return perfect == 1; }
        void SetPerfect(bool value) { perfect = value ? 1 : 0; }

        // The stored value text: "cleared|locked|stars|bestMove|perfect".
        std::string ConvertString() const;

        std::string key;
        bool cleared = false;
        bool locked = true;
        std::int32_t starNum = 0;
        // Fewest moves of any clear; 0 or less: none yet.
        std::int32_t bestMove = 0;
        // 1 when a clear was ever graded perfect, else 0.
        std::int32_t perfect = 0;

    private:
        std::int32_t stageID_ = 0;
    };

    // Key and stored value of one record.
    using StoredRecord = std::pair<std::string, std::string>;

    TableStage() = default;

    // Rebuilds every record from the store: every mode of Korvo::EnumUtil::GetAllStageType(),
    // every stage id from the puzzle table's first to its last of the mode.
    void Set();

    bool IsCleared(Korvo::ModeType _level, std::int32_t _stageID) const;
    // False while UserStorage::AllStageOpen() is set; else the record's locked.
    bool IsLocked(Korvo::ModeType _level, std::int32_t _stageID) const;
    std::int32_t GetStarNum(Korvo::ModeType _level, std::int32_t _stageID) const;
    std::int32_t GetBestMoves(Korvo::ModeType _level, std::int32_t _stageID) const;
    bool IsPerfect(Korvo::ModeType _level, std::int32_t _stageID) const;

    // Memory only; nothing is stored.
    void SetStarNum(Korvo::ModeType _level, std::int32_t _stageID, std::int32_t _starNum);
    std::int32_t SetBestMove(Korvo::ModeType _level, std::int32_t _stageID, std::int32_t _bestMove);

    // Records a clear: cleared (and no longer locked), the better stars and moves kept, perfect
    // once graded perfect; stored; the next stage unlocked; the player's totals recomputed.
    void SetStageClear(Korvo::ModeType _level, std::int32_t _stageID, std::int32_t _starNum, std::int32_t _totalMove,
                       Korvo::GameClearResult _clearResult);

    // Unlocks and stores a stage; nothing when the mode has no such stage.
    void Unlock(Korvo::ModeType _level, std::int32_t _stageID);
    // For a level mode: unlocks its first stage and sets UserStorage::OpenLevel to the mode's
    // number. Nothing for other modes.
    void UnlockLevel(Korvo::ModeType _level);
    // True unless the mode is a level mode.
    static bool NoCanUnlockLevel(Korvo::ModeType _stageType);

    std::int32_t GetClearedStageNum(Korvo::ModeType _level) const;
    std::int32_t GetClearStageNum(Korvo::ModeType _stageType) const;
    // Stars of the mode's cleared records.
    std::int32_t GetTotalMyStarNum(Korvo::ModeType _level) const;
    // The mode's stage count times 3.
    std::int32_t GetTotalStarNum(Korvo::ModeType _level) const;
    // Records with the perfect mark, over every mode.
    std::int32_t GetTotalMyPerfectCount() const;
    // Ids of the mode's records that are neither locked nor cleared, in stage order (the
    // all-stages option is not consulted).
    std::vector<std::int32_t> GetPlayableStageIds(Korvo::ModeType _gameMode) const;

    // Key and stored value of every record that is not locked, modes in the order of Set().
    std::vector<StoredRecord> GetUnlockedStageDatas() const;
    // The keys of all records, in the order of Set().
    std::vector<std::string> GetAllStageDataKey() const;

    // Writes the record's value under its key.
    void Save(Korvo::ModeType _level, std::int32_t _stageID);

    // The record, or nullptr when the id lies outside the mode's stages.
    StageData* GetStageData(Korvo::ModeType _level, std::int32_t _stageID);
    const StageData* GetStageData(Korvo::ModeType _level, std::int32_t _stageID) const;
    static std::string GetKey(Korvo::ModeType _level, std::int32_t _stageID);
    // The id minus the mode's first stage id, wrapping in 32 bits like TablePuzzle's stage numbers.
    std::int32_t ConvertStageIdToIndex(Korvo::ModeType _level, std::int32_t _stageID) const;

    // The record a stored value gives, or nullopt when the value does not parse. `minMove` is
    // the stage's minimum move count, for values of earlier releases.
    static std::optional<StageData> ParseStageData(std::int32_t stageID, std::string key, std::string_view value,
                                                   std::int32_t minMove);
    // The record of a stage that has nothing stored.
    static StageData NewStageData(Korvo::ModeType mode, std::int32_t stageID);

    // Mode number to the mode's records in stage order.
    const std::map<std::int32_t, std::vector<StageData>>& stageDatas() const { return stageDatas_; }

protected:
    void OnDestroy() override;

private:
    const std::vector<StageData>& ModeRecords(Korvo::ModeType mode) const;
    const StageData& Record(Korvo::ModeType mode, std::int32_t stageID) const;
    StageData& Record(Korvo::ModeType mode, std::int32_t stageID);
    void RegisterTotals();

    // Ordered by mode number, which is also the order of GetAllStageType().
    std::map<std::int32_t, std::vector<StageData>> stageDatas_;
    std::shared_ptr<TableStageTotals> totals_;
};
