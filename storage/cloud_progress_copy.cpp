/*
 * Carries the player's progress between local storage and the cloud store by walking one table of
 * rows, each tying a cloud key to a type, a local getter and a store action. Write walks the table
 * outwards; Read walks it, checks what the cloud holds and gathers it in a detached Copy; Apply
 * walks it once more and stores that Copy inside a transaction. The store actions dereference
 * typed pointers without testing them, so Apply relies on the checks Read has made. Stage records
 * travel beside the table as one JSON text.
 */
#include "storage/cloud_progress_copy.h"

#include <exception>
#include <functional>
#include <set>
#include <string_view>
#include <unordered_set>

#include "foundation/json_helper.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_text.h"
#include "shared/constants.h"
#include "shared/enum_names.h"
#include "shared/korvo_enums.h"
#include "storage/cloud_control.h"
#include "storage/store_transaction.h"
#include "storage/user_storage.h"

using C = Korvo::Constants;
using Korvo::ModeType;
using platform::CloudList;
using platform::CloudValue;

namespace {

// One stage record inside "StageDatas".
struct CloudStageData {
    std::string key;
    std::string data;
    // The quoted names are the member names in the JSON text, so renaming one makes copies already
    // in the cloud unreadable by their old names.
    static constexpr auto JsonFields() {
        return std::make_tuple(JsonField{"key", &CloudStageData::key}, JsonField{"data", &CloudStageData::data});
    }
};

// The type picks the check in CheckValue, the cloud setter in Write and what Apply does with an
// absent value. Mode is an Int that must also be a defined enum number; the two dates differ in
// the format they must parse with.
enum class Type { Bool, Int, Mode, IntList, ModeList, ShortDate, BankDate };

// One single value of the copy: its cloud key and type, how the save reads it locally and how
// the load stores it.
struct Row {
    const char* key;
    Type type;
    // Called each time Write reaches the row, so the table can be built once and still deliver
    // current values.
    std::function<CloudValue()> local;
    // Expects a value that passed CheckValue for this row, or a default of the matching type made
    // by Apply; another type would dereference a null pointer.
    std::function<void(const CloudValue&)> store;
};

CloudList ToList(const std::vector<std::int32_t>& values) {
    CloudList list;
    list.reserve(values.size());
    for (std::int32_t v : values) list.emplace_back(static_cast<std::int64_t>(v));
    return list;
}

// Modes travel as their enum numbers, so renumbering ModeType would change the meaning of copies
// already stored.
CloudList ToList(const std::vector<ModeType>& values) {
    CloudList list;
    list.reserve(values.size());
    for (ModeType v : values) list.emplace_back(static_cast<std::int64_t>(Korvo::ToInt(v)));
    return list;
}

// Whether the text is a decimal int: an optional minus, then digits only.
bool ReadInt(std::string_view text, std::int32_t& out) {
    // Eleven characters is the length of "-2147483648", the longest int without leading zeros.
    if (text.empty() || text.size() > 11) return false;
    // A minus counts only in first place with something after it: "-5" passes, while "-", "+5",
    // "5-" and " 5" fail.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] >= '0' && text[i] <= '9') && !(i == 0 && text[i] == '-' && text.size() > 1)) return false;
    // The shape test does not settle the range: "9999999999" is all digits yet too large for an
    // int, so the parser has the last word.
    return platform::TryParseInt32(text, out);
}

// A list element as an int: its text read as a decimal whole number.
bool ElementToInt(const CloudValue& element, std::int32_t& out) {
    // Elements may be longs or texts, so 12 and "12" both give 12. Other kinds are refused here,
    // before their text form could happen to look like a number.
    if (!element.AsLong() && !element.AsString()) return false;
    return ReadInt(element.ToText(), out);
}

// For lists that passed CheckValue: the list pointer is not tested and the result of each
// conversion is not looked at.
std::vector<std::int32_t> Ints(const CloudValue& value) {
    std::vector<std::int32_t> out;
    for (const CloudValue& e : *value.AsList()) {
        std::int32_t v = 0;
        ElementToInt(e, v);
        out.push_back(v);
    }
    return out;
}

// The cast accepts any number; that each one is a defined mode was settled by CheckValue for
// ModeList rows.
std::vector<ModeType> Modes(const CloudValue& value) {
    std::vector<ModeType> out;
    for (std::int32_t v : Ints(value)) out.push_back(static_cast<ModeType>(v));
    return out;
}

// The narrowing keeps the value because CheckValue refuses longs outside the int range.
std::int32_t Int(const CloudValue& value) { return static_cast<std::int32_t>(*value.AsLong()); }

#define BOOL_ROW(key, getter, setter) \
    Row { key, Type::Bool, [] { return CloudValue(UserStorage::getter()); }, [](const CloudValue& v) { UserStorage::setter(*v.AsBool()); } }
// The local int is widened to 64 bits so that the CloudValue holds a long, the type that Write and
// CheckValue ask for with AsLong.
#define INT_ROW(key, getter, setter)                                                                       \
    Row {                                                                                                  \
        key, Type::Int, [] { return CloudValue(static_cast<std::int64_t>(UserStorage::getter())); },        \
            [](const CloudValue& v) { UserStorage::setter(Int(v)); }                                       \
    }

// The single values in the order both directions handle them; "StageDatas" comes between
// "nsrd" and "adCoinF" (kStageRecordsAfter).
const std::vector<Row>& Rows() {
    // Built on first use and shared by Write, Read and Apply, so a row added here takes part in
    // all three. The row named by kStageRecordsAfter has to stay, since Write and Apply handle the
    // stage records while visiting it.
    static const std::vector<Row> rows = {
        BOOL_ROW(C::KEY_ATTENDANCE, Attendance, SetAttendance),
        BOOL_ROW(C::KEY_ATTENDANCE_REWARD, AttendanceReward, SetAttendanceReward),
        BOOL_ROW(C::KEY_ATTENDANCE_AD_REWARD, AttendanceAdReward, SetAttendanceAdReward),
        INT_ROW(C::KEY_HINT, Hint, SetHint),
        Row{C::KEY_CUR_STAGE_TYPE, Type::Mode,
            [] { return CloudValue(static_cast<std::int64_t>(Korvo::ToInt(UserStorage::CurStageType()))); },
            [](const CloudValue& v) { UserStorage::SetCurStageType(static_cast<ModeType>(Int(v))); }},
        INT_ROW(C::KEY_OPEN_LEVEL, OpenLevel, SetOpenLevel),
        INT_ROW(C::KEY_CUR_PLAYER, CurPlayer, SetCurPlayer),
        Row{C::KEY_MY_PLAYERS, Type::IntList, [] { return CloudValue(ToList(UserStorage::MyPlayers())); },
            [](const CloudValue& v) { UserStorage::SetMyPlayers(Ints(v)); }},
        Row{C::KEY_PURCHASED_STAGE, Type::ModeList, [] { return CloudValue(ToList(UserStorage::PurchasedStage())); },
            [](const CloudValue& v) { UserStorage::SetPurchasedStage(Modes(v)); }},
        INT_ROW(C::KEY_TOTAL_PLAYING_GAMES, TotalPlayingGames, SetTotalPlayingGames),
        INT_ROW(C::KEY_TOTAL_STAR, TotalStar, SetTotalStar),
        INT_ROW(C::KEY_STAR_FOR_REWARD, StarForReward, SetStarForReward),
        BOOL_ROW(C::KEY_RECEIVE_STEP_1_COIN_BY_STARS, ReceiveStep1CoinByStars, SetReceiveStep1CoinByStars),
        INT_ROW(C::KEY_TOTAL_PERFECT, TotalPerfect, SetTotalPerfect),
        INT_ROW(C::KEY_PERFECT_NUM_IN_TIME, PerfectNumInTime, SetPerfectNumInTime),
        INT_ROW(C::KEY_PUSH_TIMES, PushTimes, SetPushTimes),
        INT_ROW(C::KEY_PLAY_DAYS, PlayDays, SetPlayDays),
        INT_ROW(C::KEY_HINT_USE_TIMES, HintUseTimes, SetHintUseTimes),
        BOOL_ROW(C::KEY_REVIEW, Review, SetReview),
        BOOL_ROW(C::KEY_HINT_TUTORIAL, HintTutorial, SetHintTutorial),
        BOOL_ROW(C::KEY_COIN_TUTORIAL, CoinTutorial, SetCoinTutorial),
        INT_ROW(C::KEY_CUR_DAILY_DAY, CurDailyDay, SetCurDailyDay),
        INT_ROW(C::KEY_CUR_DAILY_INDEX, CurDailyIndex, SetCurDailyIndex),
        BOOL_ROW(C::KEY_DAILY_PUZZLE_OPEN, DailyPuzzleOpen, SetDailyPuzzleOpen),
        INT_ROW(C::KEY_COIN, Coin, SetCoin),
        Row{C::KEY_NEXT_SUBS_REWARD_DATE, Type::ShortDate, [] { return CloudValue(UserStorage::NextSubsRewardDate()); },
            [](const CloudValue& v) { UserStorage::SetNextSubsRewardDate(*v.AsString()); }},
        BOOL_ROW(C::KEY_AD_COIN_FIRST, AdCoinFirst, SetAdCoinFirst),
        INT_ROW(C::KEY_AD_COUNT_FOR_COIN, AdCountForCoin, SetAdCountForCoin),
        BOOL_ROW(C::KEY_NOTIFICATION, Notification, SetNotification),
        BOOL_ROW(C::KEY_SHOW_NOTIFICATION_PANEL, ShowNotificationPanel, SetShowNotificationPanel),
        BOOL_ROW(C::KEY_BANK_NO_FIRST, BankNoFirst, SetBankNoFirst),
        Row{C::KEY_BANK_CLOSE_DATE, Type::BankDate, [] { return CloudValue(UserStorage::BankCloseDate()); },
            [](const CloudValue& v) { UserStorage::SetBankCloseDate(*v.AsString()); }},
    };
    return rows;
}

#undef BOOL_ROW
#undef INT_ROW

// A string_view, so that comparing it with a row's key compares characters; two const char
// pointers would compare addresses.
constexpr std::string_view kStageRecordsAfter = C::KEY_NEXT_SUBS_REWARD_DATE;

// These three values are taken or left as a group, so that a load does not combine the copy's day
// with the local index.
bool IsDailyKey(std::string_view key) {
    return key == C::KEY_CUR_DAILY_DAY || key == C::KEY_CUR_DAILY_INDEX || key == C::KEY_DAILY_PUZZLE_OPEN;
}

// Why the value cannot stand for its row, or empty when it can.
std::string CheckValue(const Row& row, const CloudValue& value) {
    switch (row.type) {
        case Type::Bool:
            return value.AsBool() ? "" : "not a bool";
        case Type::Int:
        case Type::Mode: {
            const std::int64_t* v = value.AsLong();
            if (!v) return "not a whole number";
            // Tested before the cast below: 2147483648 would otherwise wrap to a negative int and
            // be judged as a different number.
            if (!std::in_range<std::int32_t>(*v)) return "the number does not fit an int";
            if (row.type == Type::Mode && !Korvo::EnumIsDefinedNumber<ModeType>(static_cast<std::int32_t>(*v)))
                return "not a known mode";
            return "";
        }
        case Type::IntList:
        case Type::ModeList: {
            const CloudList* list = value.AsList();
            if (!list) return "not a list";
            // Checked before the loop, so an overlong list is refused without converting its
            // elements.
            if (list->size() > CloudProgressCopy::kMaxListLength) return "the list is too long";
            for (const CloudValue& e : *list) {
                std::int32_t v = 0;
                if (!ElementToInt(e, v)) return "an element is not a whole number";
                // Unlike a plain list, each number must also name a defined mode, because Modes
                // casts without asking.
                if (row.type == Type::ModeList && !Korvo::EnumIsDefinedNumber<ModeType>(v)) return "an element is not a known mode";
            }
            return "";
        }
        case Type::ShortDate:
        case Type::BankDate: {
            const std::string* text = value.AsString();
            if (!text) return "not a text";
            if (text->empty()) return "";  // leaves the local date as it is
            if (text->size() > CloudProgressCopy::kMaxDateText) return "the text is too long";
            platform::DateTime date;
            const char* format =
                row.type == Type::ShortDate ? UserStorage::SHORT_DATE_FORMAT : UserStorage::BANK_CLOSE_DATE_FORMAT;
            // The parsed date is dropped; parsing serves as the test, and the original text is
            // what gets stored.
            if (!platform::DateTime::TryParseExact(*text, format, date)) return std::string("not a date of the form ") + format;
            return "";
        }
    }
    return "unknown type";
}

// The checked stage records of the text, or an error.
std::string ReadStageRecords(const std::string& text, const std::vector<std::string>& stageKeys,
                             std::vector<CloudProgressCopy::StageRecord>& out) {
    // The size is tested before parsing, so a text above 4 * 1024 * 1024 = 4194304 bytes never
    // reaches the JSON reader.
    if (text.size() > CloudProgressCopy::kMaxStageText) return "the text is too long";
    std::vector<CloudStageData> items;
    try {
        items = JsonHelper::FromJson<CloudStageData>(text);
    } catch (const std::exception& e) {  // a damaged text, whatever the reader raises
        return std::string("not readable: ") + e.what();
    }
    // Records of unknown stages count too: with 100 stage keys, a copy of 101 records is refused
    // before any of them is looked at.
    if (items.size() > stageKeys.size()) return "more records than the game has stages";
    const std::unordered_set<std::string> known(stageKeys.begin(), stageKeys.end());
    // Kept apart from the output so that a repeated key is noticed even when its stage is unknown
    // and nothing was added for it.
    std::set<std::string, std::less<>> seen;
    for (CloudStageData& item : items) {
        if (!CloudProgressCopy::IsStageKeyForm(item.key)) return "a record's key is not a stage key";
        if (!CloudProgressCopy::IsStageRecordText(item.data)) return "the record of " + item.key + " is damaged";
        if (!seen.insert(item.key).second) return "the record of " + item.key + " is there twice";
        // Comes after the checks above, so a damaged or repeated record refuses the copy even if
        // its stage is unknown.
        if (!known.count(item.key)) continue;  // a stage this game does not have
        out.emplace_back(std::move(item.key), std::move(item.data));
    }
    return "";
}

}  // namespace

// An absent value and one that is not a long both give 0. The cast does not test the range; for a
// Copy from Read, CheckValue has done so.
std::int32_t CloudProgressCopy::Copy::IntOf(const char* key) const {
    const CloudValue* v = values.Find(key);
    return v && v->AsLong() ? static_cast<std::int32_t>(*v->AsLong()) : 0;
}
std::int32_t CloudProgressCopy::Copy::Hint() const { return IntOf(C::KEY_HINT); }
std::int32_t CloudProgressCopy::Copy::TotalStar() const { return IntOf(C::KEY_TOTAL_STAR); }
std::int32_t CloudProgressCopy::Copy::Coin() const { return IntOf(C::KEY_COIN); }

bool CloudProgressCopy::IsStageKeyForm(std::string_view text) {
    const std::size_t bar = text.find('_');
    // Each side of the bar needs one to ten digits: "0_1" passes, "_1" and "3_" do not. This
    // judges the form alone; whether the stage exists is decided against the known keys.
    if (bar == std::string_view::npos || bar == 0 || bar + 1 >= text.size() || bar > 10 || text.size() - bar - 1 > 10)
        return false;
    // Only the first underscore is exempt, so "1_2_3" fails on its second one.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != bar && !(text[i] >= '0' && text[i] <= '9')) return false;
    return true;
}

bool CloudProgressCopy::IsStageRecordText(std::string_view text) {
    std::int32_t fields[5] = {};
    std::size_t start = 0;
    for (int i = 0; i < 5; ++i) {
        // The last field runs to the end of the text, so a sixth field is caught as well: in
        // "1|0|3|7|1|2" the fifth field becomes "1|2", which ReadInt refuses.
        const std::size_t end = i < 4 ? text.find('|', start) : text.size();
        if (end == std::string_view::npos) return false;
        const std::string_view field = text.substr(start, end - start);
        if (!ReadInt(field, fields[i])) return false;
        start = end + 1;
    }
    auto flag = [](std::int32_t v) { return v == 0 || v == 1; };
    // The fourth field may be any int, negative ones included. "1|0|3|7|1" passes, while
    // "1|0|4|7|1" fails because the third field exceeds 3.
    return flag(fields[0]) && flag(fields[1]) && fields[2] >= 0 && fields[2] <= 3 && flag(fields[4]);
}

void CloudProgressCopy::Write(CloudControl& cloud, const std::vector<StageRecord>& unlockedStageRecords) {
    for (const Row& row : Rows()) {
        // The row's getter builds the value in the type its tag names, which is why the pointers
        // below are dereferenced without a test.
        const CloudValue value = row.local();
        switch (row.type) {
            case Type::Bool: cloud.SetBool(row.key, *value.AsBool()); break;
            case Type::Int:
            case Type::Mode: cloud.SetLong(row.key, *value.AsLong()); break;
            case Type::IntList:
            case Type::ModeList: cloud.SetList(row.key, *value.AsList()); break;
            case Type::ShortDate:
            case Type::BankDate: cloud.SetString(row.key, *value.AsString()); break;
        }
        // The stage records are written right after their anchor row. With no unlocked stage,
        // nothing is written under their key.
        if (row.key != kStageRecordsAfter || unlockedStageRecords.empty()) continue;
        std::vector<CloudStageData> items;
        items.reserve(unlockedStageRecords.size());
        for (const auto& [key, data] : unlockedStageRecords) items.push_back({key, data});
        cloud.SetString(C::KEY_STAGE_DATAS, JsonHelper::ToJson(items));
    }
}

// Values gather in a local Copy that moves into the result at the very end, so a result carries
// either a copy or an error, and the first bad value ends the reading.
CloudProgressCopy::ReadResult CloudProgressCopy::Read(CloudControl& cloud, const std::vector<std::string>& stageKeys) {
    ReadResult result;
    Copy copy;
    for (const Row& row : Rows()) {
        // An absent value is no error here; it is left out of the copy, and Apply chooses the
        // default by the row's type.
        if (std::optional<CloudValue> value = cloud.GetValue(row.key)) {
            const std::string why = CheckValue(row, *value);
            if (!why.empty()) {
                result.error = std::string(row.key) + ": " + why;
                return result;
            }
            copy.values.Set(row.key, std::move(*value));
        }
    }
    if (std::optional<CloudValue> stages = cloud.GetValue(C::KEY_STAGE_DATAS)) {
        const std::string* text = stages->AsString();
        std::vector<StageRecord> records;
        const std::string why = text ? ReadStageRecords(*text, stageKeys, records) : "not a text";
        if (!why.empty()) {
            result.error = std::string(C::KEY_STAGE_DATAS) + ": " + why;
            return result;
        }
        // Set even when the list is empty. An empty list makes Apply delete the local records,
        // whereas an unset one leaves them alone.
        copy.stageRecords = std::move(records);
    }
    result.copy = std::move(copy);
    return result;
}

bool CloudProgressCopy::Apply(const Copy& copy, const std::vector<std::string>& stageKeys) {
    // An absent index counts as 0, so a copy without it leaves the local daily values untouched.
    const bool takeDaily = copy.IntOf(C::KEY_CUR_DAILY_INDEX) >= 1;
    // Opened before the first setter runs, so that the deletions and stores below belong to the
    // one Commit at the end.
    StoreTransaction transaction;
    for (const Row& row : Rows()) {
        // Skipped daily rows also miss the defaults below; otherwise an absent daily value would
        // overwrite the local one with false or 0.
        if (!(IsDailyKey(row.key) && !takeDaily)) {
            const CloudValue* value = copy.values.Find(row.key);
            if (value) {
                const bool emptyDate = (row.type == Type::ShortDate || row.type == Type::BankDate) && value->AsString()->empty();
                if (!emptyDate) row.store(*value);
            } else if (row.type == Type::Bool) {
                // Lists and dates have no branch here, so when absent they keep their local value.
                row.store(CloudValue(false));
            } else if (row.type == Type::Int || row.type == Type::Mode) {
                row.store(CloudValue(std::int64_t{0}));
            }
        }
        if (row.key == kStageRecordsAfter && copy.stageRecords) {
            // Deleting first means a stage missing from the copy ends without a record instead of
            // keeping its old local one. It must come before the loop that writes the new records.
            for (const std::string& key : stageKeys) UserStorage::DeleteKey(key);
            for (const auto& [key, data] : *copy.stageRecords) UserStorage::SetString(key, data);
        }
    }
    return transaction.Commit();
}
