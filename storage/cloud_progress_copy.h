#pragma once
// The player's progress as one copy in the cloud key-value store: 32 single values and the
// stage records, each under a fixed cloud key (the Korvo::Constants KEY_ constants), written
// and read in one fixed order.
//
//   CloudProgressCopy::Write(*CloudControl::instance(), TableStage::instance()->GetUnlockedStageDatas());
//
//   CloudProgressCopy::ReadResult read = CloudProgressCopy::Read(*control, table->GetAllStageDataKey());
//   if (read.copy) CloudProgressCopy::Apply(*read.copy, table->GetAllStageDataKey());
//   else ...read.error...                                    // nothing local was touched
//
// Cloud types: whole numbers are longs (a local int sign-extended), flags bools, dates texts in
// the store's own culture-free forms (UserStorage::SHORT_DATE_FORMAT for "nsrd",
// BANK_CLOSE_DATE_FORMAT for "bcd"), the owned characters and bought modes lists of longs, and
// "StageDatas" the text {"items":[{"key":"0_1","data":"1|0|3|7|1"},...]} of the unlocked
// stages' records (not written when no stage is unlocked).
//
// Read takes the whole copy and checks it before anything is stored. It refuses the copy (and
// says why) when a value has another type than its key's, a number does not fit an int, a
// list is longer than kMaxListLength or holds anything but whole numbers, a mode is unknown, a
// date does not read in its form, or the stage records are damaged: not the JSON above, a key
// not of the "{mode}_{stage}" form, a record not five whole numbers (flags 0 or 1, stars 0 to
// 3), a key twice, more records than the game has stages, or a text over kMaxStageText. A
// record of a stage this game does not have (a well-formed key of a later release) is skipped.
// Only the keys above and the game's own stage-record keys are ever written.
//
// Absent values (a copy of an earlier release): a missing bool or number stores false or 0; a
// missing list, date or "StageDatas" leaves the local value as it is. The daily values
// ("cdd", "cdi", "dpo") are taken only when the copy's "cdi" is at least 1.
//
// Apply stores the copy through the UserStorage setters (events as each setter posts them; the
// seven counters, the opened level and the totals through their silent Set operations), the
// stage records replacing every local one, all in ONE StoreTransaction: a process killed
// during a load leaves the old progress or the new, never a mix. The caller rebuilds the
// stage table from the store afterwards (TableStage::Set).
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/cloud_key_value_store.h"

class CloudControl;

class CloudProgressCopy {
public:
    static constexpr std::size_t kMaxListLength = 1024;
    static constexpr std::size_t kMaxDateText = 32;
    static constexpr std::size_t kMaxStageText = 4 * 1024 * 1024;

    // One stage record: its storage key and stored text.
    using StageRecord = std::pair<std::string, std::string>;

    // A copy that passed every check. Values are kept by cloud key; an absent one is missing.
    struct Copy {
        platform::CloudDictionary values;
        // Nothing when the copy has no "StageDatas".
        std::optional<std::vector<StageRecord>> stageRecords;

        // The copy's hints, total stars and coins (0 when absent).
        std::int32_t Hint() const;
        std::int32_t TotalStar() const;
        std::int32_t Coin() const;
        std::int32_t IntOf(const char* key) const;
    };

    struct ReadResult {
        std::optional<Copy> copy;
        std::string error;  // why the copy was refused, naming the key
    };

    // Writes every value of the local progress and the unlocked stages' records to the cloud
    // store (not synchronised).
    static void Write(CloudControl& cloud, const std::vector<StageRecord>& unlockedStageRecords);

    // Reads and checks the whole copy in the cloud store; `stageKeys` are the game's stage-record
    // keys.
    static ReadResult Read(CloudControl& cloud, const std::vector<std::string>& stageKeys);

    // Stores the copy in one transaction; `stageKeys` (every local stage-record key) are
    // deleted first when the copy carries stage records.
    // False when the store could not take the copy: then nothing of it was stored.
    [[nodiscard]] static bool Apply(const Copy& copy, const std::vector<std::string>& stageKeys);

    // Whether the text is a stage record: five whole numbers "cleared|locked|stars|best|perfect".
    static bool IsStageRecordText(std::string_view text);
    // Whether the text has the "{mode}_{stage}" form of a stage-record key.
    static bool IsStageKeyForm(std::string_view text);
};
