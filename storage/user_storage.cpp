#include "storage/user_storage.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include "foundation/enum_util.h"
#include "foundation/eventbus/event_bus.h"
#include "foundation/platform_util.h"
#include "foundation/time_util.h"
#include "platform/runtime/errors.h"
#include "shared/constants.h"
#include "storage/encrypted_player_prefs.h"
#include "storage/store_seams.h"

using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::PlayerGetType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
using E = EncryptedPlayerPrefs;

namespace {

// The stored keys.
namespace Key {
constexpr const char* Notification = "noti";
constexpr const char* ShowNotificationPanel = "snotip";
constexpr const char* DailyPuzzleOpen = "dpo";
constexpr const char* NextDailyPuzzleOpenDate = "ndpod";
constexpr const char* CurDailyDay = "cdd";
constexpr const char* CurDailyIndex = "cdi";
constexpr const char* FirstSubscription = "FirstSubscription";
constexpr const char* NextSubsRewardDate = "nsrd";
constexpr const char* OldModes = "oldModes";
constexpr const char* BundleVersion = "BundleVer";
constexpr const char* HintTutorial = "HintTuto";
constexpr const char* CoinTutorial = "CoinTuto";
constexpr const char* Hint = "User.Hint";
constexpr const char* AdCountForCoin = "adCountCoin";
constexpr const char* AdCoinFirst = "adCoinF";
constexpr const char* BankRewardToReceive = "BankRewardToReceive";
constexpr const char* BankNoFirst = "bnf";
constexpr const char* BankCloseDate = "bcd";
constexpr const char* PerfectNumInTime = "pnit";
constexpr const char* Attendance = "Attendance";
constexpr const char* AttendanceReward = "AttendanceReward";
constexpr const char* AttendanceAdReward = "AttendanceAdReward";
constexpr const char* FirstAttendance = "FirstAttendance";
constexpr const char* RunTimeYear = "User.RunTimeYear";
constexpr const char* RunTimeDay = "User.RunTimeDay";
constexpr const char* RewardedTimeFromTitle = "RTFromTitle";
constexpr const char* ClearNum = "ClearNum";
constexpr const char* CurStageType = "User.CurLevel";
constexpr const char* OpenLevel = "User.OpenLevel";
constexpr const char* CurPlayer = "User.CurPlayer";
constexpr const char* MyPlayers = "User.MyPlayers";
constexpr const char* PurchasedStage = "purs";
constexpr const char* PlayerRewardTotalCount = "playerRewardCount";
constexpr const char* TotalPlayingGames = "User.TotalPlayingGames";
constexpr const char* TotalStar = "User.TotalStar";
constexpr const char* StarForReward = "starfr";
constexpr const char* ReceiveStep1CoinByStars = "rs1cbs";
constexpr const char* TotalPerfect = "tp";
constexpr const char* Coin = "coin";
constexpr const char* PushTimes = "User.PushTimes";
constexpr const char* PlayDays = "User.PlayDays";
constexpr const char* HintUseTimes = "User.HintUseTimes";
constexpr const char* Bgm = "User.Bgm";
constexpr const char* SFX = "User.SFX";
constexpr const char* Taptic = "Taptic";
constexpr const char* AutomaticHint = "AutomaticHint";
constexpr const char* Review = "Review";
constexpr const char* ReviewIndex = "ReviewIndex";
constexpr const char* AllStageOpen = "AllStageOpen";
constexpr const char* Language = "Language";
constexpr const char* PlayerGetQueue = "User.PlayerGetQueue";
constexpr const char* PlusDay = "PlusDay";
}  // namespace Key

constexpr const char* kFallbackLanguage = "en";

void Post(GameEventType event) { EventBus::Dispatch(event); }
void Post(GameEventType event, const EventParam& param) { EventBus::Dispatch(event, param); }

// value + 1 for the stored counters, held at the largest int instead of wrapping round.
std::int32_t PlusOne(std::int32_t value) {
    return value == std::numeric_limits<std::int32_t>::max() ? value : value + 1;
}

std::int32_t ClampToInt(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::vector<ModeType> ReadModes(const char* key) {
    std::vector<ModeType> modes;
    for (std::int32_t number : E::GetIntArray(key)) modes.push_back(static_cast<ModeType>(number));
    return modes;
}

void WriteModes(const char* key, const std::vector<ModeType>& modes) {
    E::SetIntArray(key, Korvo::EnumUtil::ConvertToNumberArray(modes));
}

template <class T>
bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::string TodayShortDate() { return TimeUtil::Now().ToString(UserStorage::SHORT_DATE_FORMAT); }

// Stores a change-only int: nothing at all when the stored value (or its default) is the same.
template <class Getter>
bool StoreChangedInt(const char* key, std::int32_t value, Getter current) {
    if (current() == value) return false;
    E::SetInt(key, value);
    return true;
}

using EventValueGetters = std::map<PlayerGetType, std::function<std::int32_t()>>;

std::optional<EventValueGetters>& eventValueGetters() {
    static std::optional<EventValueGetters> getters;
    return getters;
}

}  // namespace

// ---- Reminders -------------------------------------------------------------------------------

bool UserStorage::Notification() { return E::GetBool(Key::Notification, false); }
void UserStorage::SetNotification(bool value) { E::SetBool(Key::Notification, value); }
bool UserStorage::ShowNotificationPanel() { return E::GetBool(Key::ShowNotificationPanel, false); }
void UserStorage::SetShowNotificationPanel(bool value) { E::SetBool(Key::ShowNotificationPanel, value); }

// ---- Daily puzzle ----------------------------------------------------------------------------

bool UserStorage::DailyPuzzleOpen() { return E::GetBool(Key::DailyPuzzleOpen, false); }

void UserStorage::SetDailyPuzzleOpen(bool value) {
    if (value) SetAdCountForCoin(AD_MAX_COUNT_FOR_COIN);
    E::SetBool(Key::DailyPuzzleOpen, value);
    Post(GameEventType::ChangeDailyPuzzleOpenFlag, value);
}

std::string UserStorage::NextDailyPuzzleOpenDate() { return E::GetString(Key::NextDailyPuzzleOpenDate, TodayShortDate()); }
void UserStorage::SetNextDailyPuzzleOpenDate(std::string_view value) { E::SetString(Key::NextDailyPuzzleOpenDate, value); }
std::int32_t UserStorage::CurDailyDay() { return E::GetInt(Key::CurDailyDay, 0); }
void UserStorage::SetCurDailyDay(std::int32_t value) { E::SetInt(Key::CurDailyDay, value); }
std::int32_t UserStorage::CurDailyIndex() { return E::GetInt(Key::CurDailyIndex, 1); }
void UserStorage::SetCurDailyIndex(std::int32_t value) { E::SetInt(Key::CurDailyIndex, value); }

// ---- Daily gift ------------------------------------------------------------------------------

bool UserStorage::FirstSubscription() { return E::GetBool(Key::FirstSubscription, true); }
void UserStorage::SetFirstSubscription(bool value) { E::SetBool(Key::FirstSubscription, value); }
std::string UserStorage::NextSubsRewardDate() { return E::GetString(Key::NextSubsRewardDate, TodayShortDate()); }
void UserStorage::SetNextSubsRewardDate(std::string_view value) { E::SetString(Key::NextSubsRewardDate, value); }

// ---- Modes -----------------------------------------------------------------------------------

std::vector<ModeType> UserStorage::OldModes() { return ReadModes(Key::OldModes); }

void UserStorage::SetOldModes(const std::vector<ModeType>& value) {
    WriteModes(Key::OldModes, value);
    Post(GameEventType::ChangeOldModes);
}

bool UserStorage::IsOldModes(ModeType _modeType) { return Contains(OldModes(), _modeType); }

void UserStorage::AddOldMode(ModeType _modeType) {
    std::vector<ModeType> modes = OldModes();
    if (Contains(modes, _modeType)) return;
    modes.push_back(_modeType);
    SetOldModes(modes);
}

void UserStorage::RemoveOldMode(ModeType _modeType) {
    std::vector<ModeType> modes = OldModes();
    const auto found = std::find(modes.begin(), modes.end(), _modeType);
    if (found == modes.end()) return;
    modes.erase(found);
    SetOldModes(modes);
}

std::int32_t UserStorage::BundleVersion() { return E::GetInt(Key::BundleVersion, 0); }
void UserStorage::SetBundleVersion(std::int32_t value) { StoreChangedInt(Key::BundleVersion, value, &BundleVersion); }

// ---- Tutorials, hints, coins, ads ------------------------------------------------------------

bool UserStorage::HintTutorial() { return E::GetBool(Key::HintTutorial, false); }
void UserStorage::SetHintTutorial(bool value) { E::SetBool(Key::HintTutorial, value); }
bool UserStorage::CoinTutorial() { return E::GetBool(Key::CoinTutorial, false); }
void UserStorage::SetCoinTutorial(bool value) { E::SetBool(Key::CoinTutorial, value); }

std::int32_t UserStorage::Hint() { return E::GetInt(Key::Hint, 0); }
void UserStorage::SetHint(std::int32_t value) {
    if (StoreChangedInt(Key::Hint, value, &Hint)) Post(GameEventType::ChangeHintCount);
}

std::int32_t UserStorage::Coin() { return E::GetInt(Key::Coin, 0); }
void UserStorage::SetCoin(std::int32_t value) {
    if (StoreChangedInt(Key::Coin, value, &Coin)) Post(GameEventType::ChangeCoinCount);
}

void UserStorage::AddReward(Korvo::PuzzleRewardType type, std::int64_t amount) {
    if (amount <= 0) return;
    const bool hint = type == Korvo::PuzzleRewardType::Hint;
    if (!hint && type != Korvo::PuzzleRewardType::Coin) return;
    const std::int64_t sum = static_cast<std::int64_t>(hint ? Hint() : Coin()) + amount;
    const auto held = static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
    if (hint) {
        SetHint(held);
    } else {
        SetCoin(held);
    }
}

std::int32_t UserStorage::AdCountForCoin() { return E::GetInt(Key::AdCountForCoin, AD_MAX_COUNT_FOR_COIN); }
void UserStorage::SetAdCountForCoin(std::int32_t value) { E::SetInt(Key::AdCountForCoin, value); }
bool UserStorage::AdCoinFirst() { return E::GetBool(Key::AdCoinFirst, false); }
void UserStorage::SetAdCoinFirst(bool value) { E::SetBool(Key::AdCoinFirst, value); }

// ---- Coin bank -------------------------------------------------------------------------------

bool UserStorage::BankRewardToReceive() { return E::GetBool(Key::BankRewardToReceive, false); }
void UserStorage::SetBankRewardToReceive(bool value) { E::SetBool(Key::BankRewardToReceive, value); }
bool UserStorage::BankNoFirst() { return E::GetBool(Key::BankNoFirst, false); }
void UserStorage::SetBankNoFirst(bool value) { E::SetBool(Key::BankNoFirst, value); }

std::string UserStorage::BankCloseDate() { return E::GetString(Key::BankCloseDate, GetBankCloseDateResetValue()); }

void UserStorage::SetBankCloseDate(std::string_view value) {
    E::SetString(Key::BankCloseDate, value);
    Post(GameEventType::ChangeBankCloseDate);
}

std::string UserStorage::GetBankCloseDateResetValue() {
    return TimeUtil::Now().AddDays(7).ToString(BANK_CLOSE_DATE_FORMAT);
}

void UserStorage::ResetBankCloseDate() { SetBankCloseDate(GetBankCloseDateResetValue()); }

std::int32_t UserStorage::PerfectNumInTime() { return E::GetInt(Key::PerfectNumInTime, 0); }
void UserStorage::SetPerfectNumInTime(std::int32_t value) {
    if (StoreChangedInt(Key::PerfectNumInTime, value, &PerfectNumInTime)) Post(GameEventType::ChangePerfectNumInTime);
}

// ---- Attendance ------------------------------------------------------------------------------

bool UserStorage::Attendance() { return E::GetBool(Key::Attendance, false); }

void UserStorage::SetAttendance(bool value) {
    E::SetBool(Key::Attendance, value);
    if (value) {
        SetAttendanceReward(false);
        SetAttendanceAdReward(false);
    }
}

bool UserStorage::AttendanceReward() { return E::GetBool(Key::AttendanceReward, false); }
void UserStorage::SetAttendanceReward(bool value) { E::SetBool(Key::AttendanceReward, value); }
bool UserStorage::AttendanceAdReward() { return E::GetBool(Key::AttendanceAdReward, false); }
void UserStorage::SetAttendanceAdReward(bool value) { E::SetBool(Key::AttendanceAdReward, value); }
bool UserStorage::FirstAttendance() { return E::GetBool(Key::FirstAttendance, true); }
void UserStorage::SetFirstAttendance(bool value) { E::SetBool(Key::FirstAttendance, value); }

// ---- Calendar --------------------------------------------------------------------------------

std::int32_t UserStorage::RunTimeYear() { return E::GetInt(Key::RunTimeYear, TimeUtil::Now().Year()); }
void UserStorage::SetRunTimeYear(std::int32_t value) { E::SetInt(Key::RunTimeYear, value); }
std::int32_t UserStorage::RunTimeDay() { return E::GetInt(Key::RunTimeDay, TimeUtil::Now().DayOfYear()); }
void UserStorage::SetRunTimeDay(std::int32_t value) { E::SetInt(Key::RunTimeDay, value); }

std::string UserStorage::RewardedTimeFromTitle() { return E::GetString(Key::RewardedTimeFromTitle, ""); }

void UserStorage::SetRewardedTimeFromTitle(std::string_view value) {
    if (RewardedTimeFromTitle() == value) return;
    E::SetString(Key::RewardedTimeFromTitle, value);
    Post(GameEventType::ChangeRewardedTimeFromTitle);
}

std::int32_t UserStorage::PlusDay() { return E::GetInt(Key::PlusDay, 0); }
void UserStorage::SetPlusDay(std::int32_t value) { E::SetInt(Key::PlusDay, value); }

// ---- Progress --------------------------------------------------------------------------------

std::int32_t UserStorage::ClearNum() { return E::GetInt(Key::ClearNum, 0); }
void UserStorage::SetClearNum(std::int32_t value) { E::SetInt(Key::ClearNum, value); }

ModeType UserStorage::CurStageType() {
    return static_cast<ModeType>(E::GetInt(Key::CurStageType, Korvo::ToInt(ModeType::beginner)));
}

void UserStorage::SetCurStageType(ModeType value) {
    E::SetInt(Key::CurStageType, Korvo::ToInt(value));
    Post(GameEventType::ChangeStageType, CurStageType());
}

std::int32_t UserStorage::OpenLevel() { return E::GetInt(Key::OpenLevel, 0); }

void UserStorage::OpenLevel(std::int32_t value) {
    if (OpenLevel() == value) return;
    SetOpenLevel(value);
    Post(GameEventType::OpenLevel, PlusOne(value));
}

void UserStorage::SetOpenLevel(std::int32_t _value) {
    E::SetInt(Key::OpenLevel, _value);
    const auto mode = static_cast<ModeType>(_value);
    if (IsOldModes(mode)) RemoveOldMode(mode);
}

std::vector<ModeType> UserStorage::PurchasedStage() { return ReadModes(Key::PurchasedStage); }
void UserStorage::SetPurchasedStage(const std::vector<ModeType>& value) { WriteModes(Key::PurchasedStage, value); }
bool UserStorage::HasStage(ModeType _stageType) { return Contains(PurchasedStage(), _stageType); }

void UserStorage::AddStageType(ModeType _stageType) {
    std::vector<ModeType> modes = PurchasedStage();
    if (Contains(modes, _stageType)) return;
    modes.push_back(_stageType);
    SetPurchasedStage(modes);
}

// ---- Characters ------------------------------------------------------------------------------

std::int32_t UserStorage::CurPlayer() { return E::GetInt(Key::CurPlayer, 0); }

void UserStorage::SetCurPlayer(std::int32_t value) {
    if (StoreChangedInt(Key::CurPlayer, value, &CurPlayer)) PlayerStoreGameManager::Current()->OnChangePlayer();
}

std::vector<std::int32_t> UserStorage::MyPlayers() { return E::GetIntArray(Key::MyPlayers); }
void UserStorage::SetMyPlayers(const std::vector<std::int32_t>& value) { E::SetIntArray(Key::MyPlayers, value); }
std::int32_t UserStorage::PlayerRewardTotalCount() { return E::GetInt(Key::PlayerRewardTotalCount, 0); }
void UserStorage::SetPlayerRewardTotalCount(std::int32_t value) { E::SetInt(Key::PlayerRewardTotalCount, value); }

bool UserStorage::HasPlayer(std::int32_t _id) {
    return _id == Korvo::ToInt(Korvo::PlayerType::random) || Contains(MyPlayers(), _id);
}

std::int32_t UserStorage::GetMyPlayerCount() { return static_cast<std::int32_t>(MyPlayers().size()); }

void UserStorage::AddPlayer(std::int32_t _id, PlayerGetType _getType) {
    if (HasPlayer(_id)) return;
    std::vector<std::int32_t> players = MyPlayers();
    players.push_back(_id);
    SetMyPlayers(players);
    if (_getType != PlayerGetType::none) SetPlayerRewardTotalCount(PlusOne(PlayerRewardTotalCount()));
    Post(GameEventType::GetMyPlayer, GetMyPlayerCount());
}

void UserStorage::AddRewardPlayer(std::int32_t _id) { AddPlayer(_id, PlayerGetType::playGames); }
void UserStorage::AddDefaultPlayer(std::int32_t _id) { AddPlayer(_id, PlayerGetType::none); }

std::vector<std::int32_t> UserStorage::PlayerGetQueue() { return E::GetIntArray(Key::PlayerGetQueue); }
void UserStorage::SetPlayerGetQueue(const std::vector<std::int32_t>& value) { E::SetIntArray(Key::PlayerGetQueue, value); }
std::int32_t UserStorage::GetPlayerQueueCount() { return static_cast<std::int32_t>(PlayerGetQueue().size()); }
bool UserStorage::HasPlayerQueue(std::int32_t _id) { return Contains(PlayerGetQueue(), _id); }

void UserStorage::PushPlayerQueue(std::int32_t _id) {
    std::vector<std::int32_t> queue = PlayerGetQueue();
    if (Contains(queue, _id)) return;
    queue.push_back(_id);
    SetPlayerGetQueue(queue);
}

std::int32_t UserStorage::PopPlayerQueue() {
    std::vector<std::int32_t> queue = PlayerGetQueue();
    if (queue.empty()) throw platform::InvalidOperationException("PopPlayerQueue: the character queue is empty");
    const std::int32_t first = queue.front();
    queue.erase(queue.begin());
    SetPlayerGetQueue(queue);
    return first;
}

// ---- Counters and totals ---------------------------------------------------------------------

std::int32_t UserStorage::TotalPlayingGames() { return E::GetInt(Key::TotalPlayingGames, 0); }
void UserStorage::TotalPlayingGames(std::int32_t value) {
    if (TotalPlayingGames() == value) return;
    SetTotalPlayingGames(value);
    Post(GameEventType::PlayGames, value);
}
void UserStorage::SetTotalPlayingGames(std::int32_t _value) { E::SetInt(Key::TotalPlayingGames, _value); }

std::int32_t UserStorage::TotalStar() { return E::GetInt(Key::TotalStar, 0); }
void UserStorage::TotalStar(std::int32_t value) {
    if (TotalStar() == value) return;
    SetTotalStar(value);
    PlayerStoreGameServices::Current()->SetScore(Korvo::Constants::LEADERBOARD_TOTAL_STAR, value);
    Post(GameEventType::GetStars, value);
}
void UserStorage::SetTotalStar(std::int32_t _value) { E::SetInt(Key::TotalStar, _value); }

std::int32_t UserStorage::StarForReward() { return E::GetInt(Key::StarForReward, 0); }
void UserStorage::SetStarForReward(std::int32_t value) { E::SetInt(Key::StarForReward, value); }
bool UserStorage::ReceiveStep1CoinByStars() { return E::GetBool(Key::ReceiveStep1CoinByStars, false); }
void UserStorage::SetReceiveStep1CoinByStars(bool value) { E::SetBool(Key::ReceiveStep1CoinByStars, value); }

std::int32_t UserStorage::TotalPerfect() { return E::GetInt(Key::TotalPerfect, 0); }
void UserStorage::TotalPerfect(std::int32_t value) {
    const std::int32_t stored = TotalPerfect();
    if (stored == value) return;
    // A growing total counts one perfect clear in the bank's period, whatever the difference.
    if (stored < value) SetPerfectNumInTime(PlusOne(PerfectNumInTime()));
    SetTotalPerfect(value);
    PlayerStoreGameServices::Current()->SetScore(Korvo::Constants::LEADERBOARD_TOTAL_PERFECT, value);
    Post(GameEventType::GetPerfect, value);
}
void UserStorage::SetTotalPerfect(std::int32_t _value) { E::SetInt(Key::TotalPerfect, _value); }

std::int32_t UserStorage::PushTimes() { return E::GetInt(Key::PushTimes, 0); }
void UserStorage::PushTimes(std::int32_t value) {
    if (PushTimes() == value) return;
    SetPushTimes(value);
    Post(GameEventType::PushBlock, value);
}
void UserStorage::SetPushTimes(std::int32_t _value) { E::SetInt(Key::PushTimes, _value); }

std::int32_t UserStorage::PlayDays() { return E::GetInt(Key::PlayDays, 1); }
void UserStorage::PlayDays(std::int32_t value) {
    if (PlayDays() == value) return;
    SetPlayDays(value);
    Post(GameEventType::ChangePlayDays, value);
}
void UserStorage::SetPlayDays(std::int32_t _value) { E::SetInt(Key::PlayDays, _value); }

std::int32_t UserStorage::HintUseTimes() { return E::GetInt(Key::HintUseTimes, 0); }
void UserStorage::HintUseTimes(std::int32_t value) {
    if (HintUseTimes() == value) return;
    SetHintUseTimes(value);
    Post(GameEventType::UseHint, value);
}
void UserStorage::SetHintUseTimes(std::int32_t _value) { E::SetInt(Key::HintUseTimes, _value); }

void UserStorage::UpdateTotalMyStarNum() {
    if (!PlayerStoreStageTable::IsInstalled()) return;
    const auto table = PlayerStoreStageTable::Current();
    std::int64_t sum = 0;
    for (ModeType mode : Korvo::EnumUtil::GetAllStageType()) sum += table->GetTotalMyStarNum(mode);
    TotalStar(ClampToInt(sum));
}

void UserStorage::UpdateTotalMyPerfectCount() {
    if (!PlayerStoreStageTable::IsInstalled()) return;
    TotalPerfect(PlayerStoreStageTable::Current()->GetTotalMyPerfectCount());
}

// ---- Settings --------------------------------------------------------------------------------

bool UserStorage::Bgm() { return E::GetBool(Key::Bgm, true); }
void UserStorage::SetBgm(bool value) {
    PlayerStoreAudio::Current()->SetCategoryVolume("BGM", value ? 1.0f : 0.0f);
    E::SetBool(Key::Bgm, value);
}

bool UserStorage::SFX() { return E::GetBool(Key::SFX, true); }
void UserStorage::SetSFX(bool value) {
    PlayerStoreAudio::Current()->SetCategoryVolume("SFX", value ? 1.0f : 0.0f);
    E::SetBool(Key::SFX, value);
}

bool UserStorage::Taptic() { return E::GetBool(Key::Taptic, true); }
void UserStorage::SetTaptic(bool value) { E::SetBool(Key::Taptic, value); }
bool UserStorage::AutomaticHint() { return E::GetBool(Key::AutomaticHint, true); }
void UserStorage::SetAutomaticHint(bool value) { E::SetBool(Key::AutomaticHint, value); }
bool UserStorage::Review() { return E::GetBool(Key::Review, false); }
void UserStorage::SetReview(bool value) { E::SetBool(Key::Review, value); }
std::int32_t UserStorage::ReviewIndex() { return E::GetInt(Key::ReviewIndex, 1); }
void UserStorage::SetReviewIndex(std::int32_t value) { E::SetInt(Key::ReviewIndex, value); }
bool UserStorage::AllStageOpen() { return E::GetBool(Key::AllStageOpen, false); }
void UserStorage::SetAllStageOpen(bool value) { E::SetBool(Key::AllStageOpen, value); }

std::string UserStorage::Language() {
    std::string code = E::GetString(Key::Language, "");
    if (code.empty()) return Korvo::PlatformUtil::GetLanguageCode(false);
    return code;
}

void UserStorage::SetLanguage(std::string_view value) {
    const auto localization = PlayerStoreLocalization::Current();
    const std::vector<std::string> known = localization->KnownLanguages();
    std::string code(value);
    if (!Contains(known, code)) code = kFallbackLanguage;
    localization->SetCurrentLanguage(code);
    E::SetString(Key::Language, code);
}

// ---- Game-event values -----------------------------------------------------------------------

void UserStorage::Init() {
    EventValueGetters getters;
    getters[PlayerGetType::playGames] = &GetGameEventValue_PlayGames;
    getters[PlayerGetType::stars] = &GetGameEventValue_Stars;
    getters[PlayerGetType::openLevel] = &GetGameEventValue_OpenLevel;
    getters[PlayerGetType::pushTimes] = &GetGameEventValue_PushTimes;
    getters[PlayerGetType::playDays] = &GetGameEventValue_PlayDays;
    getters[PlayerGetType::hintUseTimes] = &GetGameEventValue_HintUseTimes;
    getters[PlayerGetType::myPlayerNum] = &GetGameEventValue_MyPlayerNum;
    getters[PlayerGetType::perfect] = &GetGameEventValue_Perfect;
    getters[PlayerGetType::onlyCoin] = &GetGameEventValue_Coin;
    getters[PlayerGetType::subscription] = &GetGameEventValue_Subs;
    eventValueGetters() = std::move(getters);
}

std::int32_t UserStorage::GetGameEventValue(PlayerGetType _event) {
    const auto& getters = eventValueGetters();
    if (!getters) throw platform::InvalidOperationException("GetGameEventValue: UserStorage.Init has not run");
    const auto found = getters->find(_event);
    if (found == getters->end())
        throw platform::KeyNotFoundException("GetGameEventValue: no value for " + Korvo::EnumToString(_event));
    return found->second();
}

std::int32_t UserStorage::GetGameEventValue_PlayGames() { return TotalPlayingGames(); }
std::int32_t UserStorage::GetGameEventValue_Stars() { return TotalStar(); }
std::int32_t UserStorage::GetGameEventValue_OpenLevel() { return PlusOne(OpenLevel()); }
std::int32_t UserStorage::GetGameEventValue_PushTimes() { return PushTimes(); }
std::int32_t UserStorage::GetGameEventValue_PlayDays() { return PlayDays(); }
std::int32_t UserStorage::GetGameEventValue_HintUseTimes() { return HintUseTimes(); }
std::int32_t UserStorage::GetGameEventValue_MyPlayerNum() { return GetMyPlayerCount(); }
std::int32_t UserStorage::GetGameEventValue_Perfect() { return TotalPerfect(); }
std::int32_t UserStorage::GetGameEventValue_Coin() { return Coin(); }

std::int32_t UserStorage::GetGameEventValue_Subs() {
    const auto manager = PlayerStoreGameManager::Current();
    const std::vector<std::int32_t> owned = MyPlayers();
    std::int32_t count = 0;
    for (std::int32_t id : manager->GetSubscriptionPlayerIdList())
        if (id == Korvo::ToInt(Korvo::PlayerType::random) || Contains(owned, id)) ++count;
    return count;
}

// ---- Stage records and the whole store ---------------------------------------------------------

bool UserStorage::HasKey(std::string_view _key) { return E::HasKey(_key); }
std::string UserStorage::GetString(std::string_view _key) { return E::GetString(_key, ""); }
void UserStorage::SetString(std::string_view _key, std::string_view _value) { E::SetString(_key, _value); }
void UserStorage::DeleteKey(std::string_view _key) { E::DeleteKey(_key); }
void UserStorage::Clear() { E::DeleteAll(); }

void UserStorage::ResetForTesting() { eventValueGetters().reset(); }
