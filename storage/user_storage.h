#pragma once
// The player store: one static property per value the game keeps about the player (progress,
// counters, owned characters, unlocked modes, reward and calendar states, settings, language),
// plus the list, queue, counter and total operations over them.
//
// Nothing is cached: every getter reads the tagged preference store (EncryptedPlayerPrefs),
// every setter writes it at once, and a missing or tampered value reads as its default.
// Defaults are never written back. Setters that announce a change post their event on the
// event bus synchronously, so every handler has run when the setter returns.
//
// Naming: a property X has the getter X() and the setter SetX(value). Seven counters also have
// a silent store operation named SetX (it stores with no comparison, no event, no score and no
// other effect; the cloud load uses it), so their property setter is the overload X(value):
//
//   UserStorage::TotalStar(50);      // change only; leaderboard score, then GetStars(50)
//   UserStorage::SetTotalStar(50);   // stores 50, nothing else
//
// The seven are OpenLevel, TotalPlayingGames, TotalStar, TotalPerfect, PushTimes, PlayDays and
// HintUseTimes.
//
// Change-only setters compare with the getter first (an absent or tampered value compares as
// its default) and do nothing at all when the value is the same.
//
// Dates: NextDailyPuzzleOpenDate and NextSubsRewardDate hold a date as SHORT_DATE_FORMAT
// ("yyyy-MM-dd", culture-free, so the text reads back the same on every device the cloud copy
// reaches); BankCloseDate holds BANK_CLOSE_DATE_FORMAT; RewardedTimeFromTitle holds
// TIME_FORMAT with the invariant "AM"/"PM". All of them are game-clock (TimeUtil::Now) times.
//
// The game manager, the stage table, the game services, the audio categories and the
// localization are reached through the interfaces of storage/store_seams.h.
//
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/korvo_enums.h"

class UserStorage {
public:
    UserStorage() = delete;

    // "MM-dd-yyyy hh:mm:ss tt": the 12-hour time of RewardedTimeFromTitle, "AM"/"PM".
    static constexpr const char* TIME_FORMAT = "MM-dd-yyyy hh:mm:ss tt";
    // The 24-hour date and time of BankCloseDate.
    static constexpr const char* BANK_CLOSE_DATE_FORMAT = "MM-dd-yyyy HH:mm:ss";
    // The date of NextDailyPuzzleOpenDate and NextSubsRewardDate.
    static constexpr const char* SHORT_DATE_FORMAT = "yyyy-MM-dd";
    // The default of AdCountForCoin and the count it is refilled to.
    static constexpr std::int32_t AD_MAX_COUNT_FOR_COIN = 5;

    // ---- Reminders -------------------------------------------------------------------------
    static bool Notification();                       // "noti", false
    static void SetNotification(bool value);
    static bool ShowNotificationPanel();              // "snotip", false
    static void SetShowNotificationPanel(bool value);

    // ---- Daily puzzle ----------------------------------------------------------------------
    static bool DailyPuzzleOpen();                    // "dpo", false
    // True first refills AdCountForCoin; every set stores and posts ChangeDailyPuzzleOpenFlag(value).
    static void SetDailyPuzzleOpen(bool value);
    static std::string NextDailyPuzzleOpenDate();     // "ndpod", today
    static void SetNextDailyPuzzleOpenDate(std::string_view value);
    static std::int32_t CurDailyDay();                // "cdd", 0
    static void SetCurDailyDay(std::int32_t value);
    static std::int32_t CurDailyIndex();              // "cdi", 1
    static void SetCurDailyIndex(std::int32_t value);

    // ---- Daily gift ------------------------------------------------------------------------
    static bool FirstSubscription();                  // "FirstSubscription", true
    static void SetFirstSubscription(bool value);
    static std::string NextSubsRewardDate();          // "nsrd", today
    static void SetNextSubsRewardDate(std::string_view value);

    // ---- Modes -----------------------------------------------------------------------------
    static std::vector<Korvo::ModeType> OldModes();   // "oldModes", empty
    // Stores and always posts ChangeOldModes.
    static void SetOldModes(const std::vector<Korvo::ModeType>& value);
    static bool IsOldModes(Korvo::ModeType _modeType);
    // Appends a mode not in the list yet and writes the list (posts ChangeOldModes).
    static void AddOldMode(Korvo::ModeType _modeType);
    // Removes the first occurrence of a listed mode and writes the list (posts ChangeOldModes).
    static void RemoveOldMode(Korvo::ModeType _modeType);

    static std::int32_t BundleVersion();              // "BundleVer", 0
    static void SetBundleVersion(std::int32_t value);  // change only, no event

    // ---- Tutorials, hints, coins, ads ------------------------------------------------------
    static bool HintTutorial();                       // "HintTuto", false
    static void SetHintTutorial(bool value);
    static bool CoinTutorial();                       // "CoinTuto", false
    static void SetCoinTutorial(bool value);
    static std::int32_t Hint();                       // "User.Hint", 0
    static void SetHint(std::int32_t value);           // change only; ChangeHintCount
    static std::int32_t Coin();                       // "coin", 0
    static void SetCoin(std::int32_t value);           // change only; ChangeCoinCount
    // Adds a reward to its item's balance (hints for Hint, coins for Coin), held at the largest
    // balance; any other type, or an amount of 0 or less, adds nothing.
    static void AddReward(Korvo::PuzzleRewardType type, std::int64_t amount);
    static std::int32_t AdCountForCoin();             // "adCountCoin", AD_MAX_COUNT_FOR_COIN
    static void SetAdCountForCoin(std::int32_t value);
    static bool AdCoinFirst();                        // "adCoinF", false
    static void SetAdCoinFirst(bool value);

    // ---- Coin bank -------------------------------------------------------------------------
    static bool BankRewardToReceive();                // "BankRewardToReceive", false
    static void SetBankRewardToReceive(bool value);
    static bool BankNoFirst();                        // "bnf", false
    static void SetBankNoFirst(bool value);
    // "bcd"; while none is stored, GetBankCloseDateResetValue() of the moment of the read.
    static std::string BankCloseDate();
    static void SetBankCloseDate(std::string_view value);  // stores; always ChangeBankCloseDate
    // The game clock's date and time plus 7 days, as BANK_CLOSE_DATE_FORMAT.
    static std::string GetBankCloseDateResetValue();
    static void ResetBankCloseDate();
    static std::int32_t PerfectNumInTime();           // "pnit", 0
    static void SetPerfectNumInTime(std::int32_t value);  // change only; ChangePerfectNumInTime

    // ---- Attendance ------------------------------------------------------------------------
    static bool Attendance();                         // "Attendance", false
    // Stores; true then clears AttendanceReward and AttendanceAdReward.
    static void SetAttendance(bool value);
    static bool AttendanceReward();                   // "AttendanceReward", false
    static void SetAttendanceReward(bool value);
    static bool AttendanceAdReward();                 // "AttendanceAdReward", false
    static void SetAttendanceAdReward(bool value);
    static bool FirstAttendance();                    // "FirstAttendance", true
    static void SetFirstAttendance(bool value);

    // ---- Calendar --------------------------------------------------------------------------
    static std::int32_t RunTimeYear();                // "User.RunTimeYear", the clock's year
    static void SetRunTimeYear(std::int32_t value);
    static std::int32_t RunTimeDay();                 // "User.RunTimeDay", the clock's day of year
    static void SetRunTimeDay(std::int32_t value);
    static std::string RewardedTimeFromTitle();       // "RTFromTitle", ""
    // Stores and posts ChangeRewardedTimeFromTitle only when the text differs.
    static void SetRewardedTimeFromTitle(std::string_view value);
    static std::int32_t PlusDay();                    // "PlusDay", 0
    static void SetPlusDay(std::int32_t value);

    // ---- Progress --------------------------------------------------------------------------
    static std::int32_t ClearNum();                   // "ClearNum", 0
    static void SetClearNum(std::int32_t value);
    static Korvo::ModeType CurStageType();            // "User.CurLevel", beginner
    // Always stores, then posts ChangeStageType with the mode read back.
    static void SetCurStageType(Korvo::ModeType value);

    static std::int32_t OpenLevel();                  // "User.OpenLevel", 0
    // Change only: SetOpenLevel(value), then posts OpenLevel(value + 1).
    static void OpenLevel(std::int32_t value);
    // Stores without event; then a level mode numbered _value in OldModes is removed from it.
    static void SetOpenLevel(std::int32_t _value);

    static std::vector<Korvo::ModeType> PurchasedStage();  // "purs", empty
    static void SetPurchasedStage(const std::vector<Korvo::ModeType>& value);
    static bool HasStage(Korvo::ModeType _stageType);
    // Appends a mode not in the list yet.
    static void AddStageType(Korvo::ModeType _stageType);

    // ---- Characters ------------------------------------------------------------------------
    static std::int32_t CurPlayer();                  // "User.CurPlayer", 0
    // Change only: stores, then the game manager's OnChangePlayer.
    static void SetCurPlayer(std::int32_t value);
    static std::vector<std::int32_t> MyPlayers();      // "User.MyPlayers", empty
    static void SetMyPlayers(const std::vector<std::int32_t>& value);
    static std::int32_t PlayerRewardTotalCount();     // "playerRewardCount", 0
    static void SetPlayerRewardTotalCount(std::int32_t value);
    // True for -1 (Korvo::PlayerType::random) and every owned id.
    static bool HasPlayer(std::int32_t _id);
    static std::int32_t GetMyPlayerCount();
    // Adds an id not owned yet, counts it as a reward unless _getType is none, and posts
    // GetMyPlayer with the new owned count.
    static void AddPlayer(std::int32_t _id, Korvo::PlayerGetType _getType);
    static void AddRewardPlayer(std::int32_t _id);   // AddPlayer(_id, playGames)
    static void AddDefaultPlayer(std::int32_t _id);  // AddPlayer(_id, none)

    // Characters won but not announced yet: first in, first out, no duplicates.
    static std::vector<std::int32_t> PlayerGetQueue();  // "User.PlayerGetQueue", empty
    static void SetPlayerGetQueue(const std::vector<std::int32_t>& value);
    static std::int32_t GetPlayerQueueCount();
    static bool HasPlayerQueue(std::int32_t _id);
    static void PushPlayerQueue(std::int32_t _id);
    // Removes and returns the oldest id; platform::InvalidOperationException when empty.
    static std::int32_t PopPlayerQueue();

    // ---- Counters and totals ---------------------------------------------------------------
    static std::int32_t TotalPlayingGames();          // "User.TotalPlayingGames", 0
    static void TotalPlayingGames(std::int32_t value);  // change only; PlayGames(value)
    static void SetTotalPlayingGames(std::int32_t _value);  // silent
    static std::int32_t TotalStar();                  // "User.TotalStar", 0
    // Change only: stores, reports "total_stars", posts GetStars(value).
    static void TotalStar(std::int32_t value);
    static void SetTotalStar(std::int32_t _value);     // silent
    static std::int32_t StarForReward();              // "starfr", 0
    static void SetStarForReward(std::int32_t value);
    static bool ReceiveStep1CoinByStars();            // "rs1cbs", false
    static void SetReceiveStep1CoinByStars(bool value);
    static std::int32_t TotalPerfect();               // "tp", 0
    // Change only: a growing total first adds 1 to PerfectNumInTime (through its setter);
    // stores, reports "total_perfect", posts GetPerfect(value).
    static void TotalPerfect(std::int32_t value);
    static void SetTotalPerfect(std::int32_t _value);  // silent
    static std::int32_t PushTimes();                  // "User.PushTimes", 0
    static void PushTimes(std::int32_t value);         // change only; PushBlock(value)
    static void SetPushTimes(std::int32_t _value);     // silent
    static std::int32_t PlayDays();                   // "User.PlayDays", 1
    static void PlayDays(std::int32_t value);          // change only; ChangePlayDays(value)
    static void SetPlayDays(std::int32_t _value);      // silent
    static std::int32_t HintUseTimes();               // "User.HintUseTimes", 0
    static void HintUseTimes(std::int32_t value);      // change only; UseHint(value)
    static void SetHintUseTimes(std::int32_t _value);  // silent

    // TotalStar := the stage table's stars over Korvo::EnumUtil::GetAllStageType(), through the
    // property setter. Does nothing while no stage table is registered.
    static void UpdateTotalMyStarNum();
    // TotalPerfect := the stage table's perfect count, through the property setter. Does
    // nothing while no stage table is registered.
    static void UpdateTotalMyPerfectCount();

    // ---- Settings --------------------------------------------------------------------------
    static bool Bgm();                                // "User.Bgm", true
    // First sets the "BGM" category volume to 1 or 0, then stores.
    static void SetBgm(bool value);
    static bool SFX();                                // "User.SFX", true
    static void SetSFX(bool value);                    // the same with "SFX"
    static bool Taptic();                             // "Taptic", true
    static void SetTaptic(bool value);
    static bool AutomaticHint();                      // "AutomaticHint", true
    static void SetAutomaticHint(bool value);
    static bool Review();                             // "Review", false
    static void SetReview(bool value);
    static std::int32_t ReviewIndex();                // "ReviewIndex", 1
    static void SetReviewIndex(std::int32_t value);
    static bool AllStageOpen();                       // "AllStageOpen", false
    static void SetAllStageOpen(bool value);
    // "Language"; the device's language code while none (or "") is stored.
    static std::string Language();
    // A code the localization does not list (exact, case-sensitive) becomes "en"; the
    // localization switches to the code, then it is stored.
    static void SetLanguage(std::string_view value);

    // ---- Game-event values -----------------------------------------------------------------
    // Creates the table of GetGameEventValue anew.
    static void Init();
    // The current value of a counter type. platform::InvalidOperationException before Init;
    // platform::KeyNotFoundException for none and modeStageClear, which have no value here.
    static std::int32_t GetGameEventValue(Korvo::PlayerGetType _event);
    static std::int32_t GetGameEventValue_PlayGames();     // TotalPlayingGames
    static std::int32_t GetGameEventValue_Stars();         // TotalStar
    static std::int32_t GetGameEventValue_OpenLevel();     // OpenLevel + 1
    static std::int32_t GetGameEventValue_PushTimes();     // PushTimes
    static std::int32_t GetGameEventValue_PlayDays();      // PlayDays
    static std::int32_t GetGameEventValue_HintUseTimes();  // HintUseTimes
    static std::int32_t GetGameEventValue_MyPlayerNum();   // owned characters
    static std::int32_t GetGameEventValue_Perfect();       // TotalPerfect
    static std::int32_t GetGameEventValue_Coin();          // Coin
    static std::int32_t GetGameEventValue_Subs();          // owned daily-gift characters

    // ---- Stage records and the whole store ---------------------------------------------------
    static bool HasKey(std::string_view _key);
    static std::string GetString(std::string_view _key);  // "" when absent or tampered
    static void SetString(std::string_view _key, std::string_view _value);
    static void DeleteKey(std::string_view _key);
    // Deletes every stored value.
    static void Clear();

    // Forgets the GetGameEventValue table, as before Init (tests).
    static void ResetForTesting();
};
