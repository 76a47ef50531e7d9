/*
 * Holds one progress record per stage in memory, in a vector for each mode, and writes records as
 * text to the player store. Set has to run before the lookups, and after the puzzle table is
 * loaded, since it takes each mode's id range from there; it reads stored text through
 * ParseStageData and fills the gaps with NewStageData. Later calls find a record by its offset
 * from the mode's first id, and SetStageClear and Unlock change it and write it back. The store
 * gets its totals through a small adapter, which Set registers and OnDestroy withdraws.
 */
#include "puzzle/table_stage.h"

#include <algorithm>

#include "foundation/enum_util.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_text.h"
#include "puzzle/table_puzzle.h"
#include "storage/store_seams.h"
#include "storage/user_storage.h"

using Korvo::GameClearResult;
using Korvo::ModeType;

// The player store's view of the table's totals. It answers for the table it was made for;
// the table withdraws it when it is destroyed.
class TableStageTotals final : public PlayerStoreStageTable {
public:
    explicit TableStageTotals(TableStage* table) : table_(table) {}

    std::int32_t GetTotalMyStarNum(ModeType mode) override {
        // The store shares ownership of this adapter, so it can outlive the table; the handle is
        // asked on each call and a missing table counts as 0.
        TableStage* table = table_.Get();
        return table ? table->GetTotalMyStarNum(mode) : 0;
    }
    std::int32_t GetTotalMyPerfectCount() override {
        TableStage* table = table_.Get();
        return table ? table->GetTotalMyPerfectCount() : 0;
    }

private:
    platform::Handle<TableStage> table_;
};

// ---- StageData ---------------------------------------------------------------------------------

std::string TableStage::StageData::ConvertString() const {
    // A cleared, open stage with 3 stars, 12 moves and a perfect grade gives "1|0|3|12|1".
    // ParseStageData reads the fields by position, so the order here and there must stay the same.
    return std::string(cleared ? "1" : "0") + "|" + (locked ? "1" : "0") + "|" + std::to_string(starNum) + "|" +
           std::to_string(bestMove) + "|" + std::to_string(perfect);
}

// ---- building ----------------------------------------------------------------------------------

std::string TableStage::GetKey(ModeType _level, std::int32_t _stageID) {
    return std::to_string(Korvo::ToInt(_level)) + "_" + std::to_string(_stageID);
}

TableStage::StageData TableStage::NewStageData(ModeType mode, std::int32_t stageID) {
    StageData data(stageID, GetKey(mode, stageID));
    // Stage 1 of a level mode other than beginner starts locked and waits for UnlockLevel. The
    // test is on id 1 itself, not on the mode's first id.
    data.locked = !(stageID == 1 && (mode == ModeType::beginner || !Korvo::EnumUtil::IsLevel(mode)));
    return data;
}

std::optional<TableStage::StageData> TableStage::ParseStageData(std::int32_t stageID, std::string key,
                                                                std::string_view value, std::int32_t minMove) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        // Splits without copying: the fields are views into value. An empty value still gives one
        // empty field, which the count check below turns away.
        const std::size_t bar = value.find('|', start);
        fields.push_back(value.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    if (fields.size() < 4) return std::nullopt;

    std::int32_t numbers[5] = {};
    // Fields past the fifth are ignored, not even checked for being numbers.
    const std::size_t count = std::min<std::size_t>(fields.size(), 5);
    for (std::size_t i = 0; i < count; ++i)
        if (!platform::TryParseInt32(fields[i], numbers[i])) return std::nullopt;

    StageData data(stageID, std::move(key));
    // Just the number 1 means true for the flags; a 2, for example, reads as false.
    data.cleared = numbers[0] == 1;
    data.locked = numbers[1] == 1;
    data.starNum = numbers[2];
    data.bestMove = numbers[3];
    // With four fields the grade is derived: "1|0|3|12" is perfect for a minimum of 12 moves but
    // not for 11. A bestMove of 0 means no clear yet, so it must not pass as being under the
    // minimum.
    if (count >= 5)
        data.perfect = numbers[4] == 1 ? 1 : 0;
    else
        data.perfect = (data.bestMove > 0 && data.bestMove <= minMove) ? 1 : 0;
    return data;
}

void TableStage::Set() {
    TablePuzzle* puzzles = TablePuzzle::instance();
    // Built aside and moved in at the end, so an exception on the way leaves the former records in
    // place.
    std::map<std::int32_t, std::vector<StageData>> built;
    for (ModeType mode : Korvo::EnumUtil::GetAllStageType()) {
        // Creates the mode's entry even when its id range is empty, so that ModeRecords finds an
        // empty list instead of raising.
        std::vector<StageData>& records = built[Korvo::ToInt(mode)];
        const std::int32_t first = puzzles->GetStartStageId(mode);
        const std::int32_t last = puzzles->GetEndStageID(mode);
        for (std::int32_t id = first; id <= last; ++id) {
            std::string key = GetKey(mode, id);
            std::optional<StageData> stored;
            if (UserStorage::HasKey(key))
                stored = ParseStageData(id, key, UserStorage::GetString(key), puzzles->GetMinMove(mode, id));
            records.push_back(stored ? std::move(*stored) : NewStageData(mode, id));
        }
    }
    stageDatas_ = std::move(built);
    RegisterTotals();
}

void TableStage::RegisterTotals() {
    // A repeated Set reuses the adapter, which reads the table live and so needs no renewal when
    // the records are replaced.
    if (!totals_) totals_ = std::make_shared<TableStageTotals>(this);
    PlayerStoreStageTable::Install(totals_);
}

void TableStage::OnDestroy() {
    // Withdraws the registration just when it is still this table's own; one installed since by
    // another table stays.
    if (totals_ && PlayerStoreStageTable::IsInstalled() &&
        PlayerStoreStageTable::Current().get() == static_cast<PlayerStoreStageTable*>(totals_.get()))
        PlayerStoreStageTable::Install(nullptr);
    totals_.reset();
}

// ---- lookup ------------------------------------------------------------------------------------

const std::vector<TableStage::StageData>& TableStage::ModeRecords(ModeType mode) const {
    const auto found = stageDatas_.find(Korvo::ToInt(mode));
    if (found == stageDatas_.end())
        throw platform::KeyNotFoundException("the stage table has no records of mode " + Korvo::EnumToString(mode));
    return found->second;
}

const TableStage::StageData* TableStage::GetStageData(ModeType _level, std::int32_t _stageID) const {
    const std::vector<StageData>& records = ModeRecords(_level);
    if (records.empty()) return nullptr;
    // Works because Set adds the ids without gaps: with a first id of 1, stage 12 is at index 11.
    // The 64-bit subtraction cannot overflow for any 32-bit id.
    const std::int64_t index = static_cast<std::int64_t>(_stageID) - records.front().StageID();
    if (index < 0 || index >= static_cast<std::int64_t>(records.size())) return nullptr;
    return &records[static_cast<std::size_t>(index)];
}

TableStage::StageData* TableStage::GetStageData(ModeType _level, std::int32_t _stageID) {
    // Casting const away is sound here because this overload is called on a non-const table, which
    // owns the record.
    return const_cast<StageData*>(static_cast<const TableStage*>(this)->GetStageData(_level, _stageID));
}

const TableStage::StageData& TableStage::Record(ModeType mode, std::int32_t stageID) const {
    // Turns the nullptr of GetStageData into an exception, for callers that need the stage to
    // exist.
    const StageData* data = GetStageData(mode, stageID);
    if (data == nullptr)
        throw platform::IndexOutOfRangeException("mode " + Korvo::EnumToString(mode) + " has no stage " +
                                                 std::to_string(stageID));
    return *data;
}

TableStage::StageData& TableStage::Record(ModeType mode, std::int32_t stageID) {
    return const_cast<StageData&>(static_cast<const TableStage*>(this)->Record(mode, stageID));
}

std::int32_t TableStage::ConvertStageIdToIndex(ModeType _level, std::int32_t _stageID) const {
    // Wraps in 32 bits, as the puzzle table's stage numbers do, instead of overflowing for ids
    // far from the mode's first one.
    const auto start = static_cast<std::uint32_t>(TablePuzzle::instance()->GetStartStageId(_level));
    // No range check: with a first id of 1, id 0 gives -1, so the result has to be checked before
    // it is used as an index.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(_stageID) - start);
}

// ---- single records ----------------------------------------------------------------------------

bool TableStage::IsCleared(ModeType _level, std::int32_t _stageID) const { return Record(_level, _stageID).cleared; }

bool TableStage::IsLocked(ModeType _level, std::int32_t _stageID) const {
    // Comes before the lookup, so with the option set an id outside the mode gives false instead
    // of raising.
    if (UserStorage::AllStageOpen()) return false;
    return Record(_level, _stageID).locked;
}

std::int32_t TableStage::GetStarNum(ModeType _level, std::int32_t _stageID) const {
    return Record(_level, _stageID).starNum;
}

std::int32_t TableStage::GetBestMoves(ModeType _level, std::int32_t _stageID) const {
    return Record(_level, _stageID).bestMove;
}

bool TableStage::IsPerfect(ModeType _level, std::int32_t _stageID) const { return Record(_level, _stageID).Perfect(); }

void TableStage::SetStarNum(ModeType _level, std::int32_t _stageID, std::int32_t _starNum) {
    // Replaces the value even when it is lower, unlike SetStageClear, which keeps the better one.
    Record(_level, _stageID).starNum = _starNum;
}

std::int32_t TableStage::SetBestMove(ModeType _level, std::int32_t _stageID, std::int32_t _bestMove) {
    Record(_level, _stageID).bestMove = _bestMove;
    return _bestMove;
}

void TableStage::SetStageClear(ModeType _level, std::int32_t _stageID, std::int32_t _starNum, std::int32_t _totalMove,
                               GameClearResult _clearResult) {
    // Raises for an unknown stage before anything has changed. The reference stays valid through
    // the Unlock below, which edits records in place.
    StageData& data = Record(_level, _stageID);
    data.cleared = true;
    // A cleared stage has been played, so it is open from now on, even when it was entered
    // while still locked.
    data.locked = false;
    data.starNum = std::max(data.starNum, _starNum);
    // The test below 1 lets the first clear in; otherwise the initial 0 would beat every real
    // count. Clears in 14, 12 and 15 moves leave 14, 12 and 12.
    if (data.bestMove < 1 || _totalMove < data.bestMove) data.bestMove = _totalMove;
    // Goes from 0 to 1 and not back: a later, poorer clear keeps the mark.
    if (data.perfect == 0 && _clearResult == GameClearResult::perfect) data.perfect = 1;
    // Must follow all the field changes, as the stored text is built from the record as it stands.
    Save(_level, _stageID);

    // After the mode's last stage there is no such id, and Unlock then does nothing.
    Unlock(_level, _stageID + 1);

    // Comes last so that totals taken from this table already include the clear.
    UserStorage::UpdateTotalMyStarNum();
    UserStorage::UpdateTotalMyPerfectCount();
}

void TableStage::Unlock(ModeType _level, std::int32_t _stageID) {
    StageData* data = GetStageData(_level, _stageID);
    if (data == nullptr) return;
    data->locked = false;
    // Writes the whole record, so an earlier clear, its stars and moves are kept when an open
    // stage is unlocked again.
    UserStorage::SetString(data->key, data->ConvertString());
}

void TableStage::UnlockLevel(ModeType _level) {
    if (NoCanUnlockLevel(_level)) return;
    Unlock(_level, TablePuzzle::instance()->GetStartStageId(_level));
    // Runs even when the mode has no stages and the Unlock above found nothing to open.
    UserStorage::OpenLevel(Korvo::ToInt(_level));
}

bool TableStage::NoCanUnlockLevel(ModeType _stageType) { return !Korvo::EnumUtil::IsLevel(_stageType); }

void TableStage::Save(ModeType _level, std::int32_t _stageID) {
    const StageData& data = Record(_level, _stageID);
    UserStorage::SetString(data.key, data.ConvertString());
}

// ---- counts ------------------------------------------------------------------------------------

std::int32_t TableStage::GetClearedStageNum(ModeType _level) const {
    const std::vector<StageData>& records = ModeRecords(_level);
    return static_cast<std::int32_t>(
        std::count_if(records.begin(), records.end(), [](const StageData& d) { return d.cleared; }));
}

std::int32_t TableStage::GetClearStageNum(ModeType _stageType) const {
    // Gives the same number as GetClearedStageNum, so a change to what counts as cleared belongs
    // in both.
    std::int32_t count = 0;
    for (const StageData& d : ModeRecords(_stageType))
        if (d.cleared) ++count;
    return count;
}

std::int32_t TableStage::GetTotalMyStarNum(ModeType _level) const {
    std::int32_t stars = 0;
    for (const StageData& d : ModeRecords(_level))
        if (d.cleared) stars += d.starNum;
    return stars;
}

std::int32_t TableStage::GetTotalStarNum(ModeType _level) const {
    // Taken from the puzzle table, not from the records: 20 stages give 60.
    return TablePuzzle::instance()->GetPuzzelCount(_level) * 3;
}

std::int32_t TableStage::GetTotalMyPerfectCount() const {
    std::int32_t count = 0;
    for (const auto& [mode, records] : stageDatas_)
        for (const StageData& d : records)
            if (d.Perfect()) ++count;
    return count;
}

std::vector<std::int32_t> TableStage::GetPlayableStageIds(ModeType _gameMode) const {
    std::vector<std::int32_t> ids;
    for (const StageData& d : ModeRecords(_gameMode))
        if (!d.locked && !d.cleared) ids.push_back(d.StageID());
    return ids;
}

std::vector<TableStage::StoredRecord> TableStage::GetUnlockedStageDatas() const {
    std::vector<StoredRecord> unlocked;
    for (const auto& [mode, records] : stageDatas_)
        for (const StageData& d : records)
            if (!d.locked) unlocked.emplace_back(d.key, d.ConvertString());
    return unlocked;
}

std::vector<std::string> TableStage::GetAllStageDataKey() const {
    std::vector<std::string> keys;
    for (const auto& [mode, records] : stageDatas_)
        for (const StageData& d : records) keys.push_back(d.key);
    return keys;
}
