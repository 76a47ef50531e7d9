// Every stored value of the player store, as one table: its default on a fresh store and after
// tampering, a write that is stored at once and what it posts, and what writing the default
// over an absent value does.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "user_storage_fixture.h"

namespace user_storage_test {
namespace {

using platform::PlayerPrefs;
using E = EncryptedPlayerPrefs;
using U = UserStorage;

enum class Engine { Int, Text, IntList };  // how the engine store holds the value
enum class Write { Plain, ChangeOnly };

std::string Show(bool v) { return v ? "true" : "false"; }
std::string Show(std::int32_t v) { return std::to_string(v); }
std::string Show(const std::string& v) { return "\"" + v + "\""; }
std::string Show(ModeType v) { return Korvo::EnumToString(v); }
std::string Show(const std::vector<std::int32_t>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s + "]";
}
std::string Show(const std::vector<ModeType>& v) {
    std::vector<std::int32_t> numbers;
    for (ModeType m : v) numbers.push_back(Korvo::ToInt(m));
    return Show(numbers);
}

struct Row {
    std::string name;
    std::string key;
    Engine engine;
    std::function<std::string()> read;
    std::string defaultText;
    std::function<void()> writeDefault;
    std::function<void()> writeSample;
    std::string sampleText;
    Log sampleLog;   // posted (and called) by the sample write on a fresh store
    Write write;
    Log defaultLog;  // posted by writing the default over an absent value (Plain rows)
};

template <class V, class Get, class Set>
Row MakeRow(std::string name, std::string key, Engine engine, Get get, Set set, V def, V sample, Log sampleLog,
            Write write = Write::Plain, Log defaultLog = {}) {
    return Row{std::move(name),
               std::move(key),
               engine,
               [get] { return Show(static_cast<V>(get())); },
               Show(def),
               [set, def] { set(def); },
               [set, sample] { set(sample); },
               Show(sample),
               std::move(sampleLog),
               write,
               std::move(defaultLog)};
}

#define PROP(name) [] { return U::name(); }, [](auto v) { U::Set##name(v); }
// The seven counters whose property setter is the overload X(value).
#define COUNTER(name) [] { return U::name(); }, [](auto v) { U::name(v); }

std::vector<Row> AllProperties() {
    using M = ModeType;
    using I = std::int32_t;
    using S = std::string;
    using L = std::vector<I>;
    using ML = std::vector<M>;
    const Engine iE = Engine::Int, tE = Engine::Text, lE = Engine::IntList;
    const Write chg = Write::ChangeOnly;
    return {
        MakeRow<bool>("Notification", "noti", iE, PROP(Notification), false, true, {}),
        MakeRow<bool>("ShowNotificationPanel", "snotip", iE, PROP(ShowNotificationPanel), false, true, {}),
        MakeRow<bool>("DailyPuzzleOpen", "dpo", iE, PROP(DailyPuzzleOpen), false, true,
                      {"ChangeDailyPuzzleOpenFlag(True)"}, Write::Plain, {"ChangeDailyPuzzleOpenFlag(False)"}),
        MakeRow<S>("NextDailyPuzzleOpenDate", "ndpod", tE, PROP(NextDailyPuzzleOpenDate), "2026-03-05", "2026-03-09", {}),
        MakeRow<I>("CurDailyDay", "cdd", iE, PROP(CurDailyDay), 0, 3, {}),
        MakeRow<I>("CurDailyIndex", "cdi", iE, PROP(CurDailyIndex), 1, 2, {}),
        MakeRow<bool>("FirstSubscription", "FirstSubscription", iE, PROP(FirstSubscription), true, false, {}),
        MakeRow<S>("NextSubsRewardDate", "nsrd", tE, PROP(NextSubsRewardDate), "2026-03-05", "2026-04-01", {}),
        MakeRow<ML>("OldModes", "oldModes", lE, PROP(OldModes), ML{}, ML{M::advanced, M::newYork}, {"ChangeOldModes"},
                    Write::Plain, {"ChangeOldModes"}),
        MakeRow<I>("BundleVersion", "BundleVer", iE, PROP(BundleVersion), 0, 7, {}, chg),
        MakeRow<bool>("HintTutorial", "HintTuto", iE, PROP(HintTutorial), false, true, {}),
        MakeRow<bool>("CoinTutorial", "CoinTuto", iE, PROP(CoinTutorial), false, true, {}),
        MakeRow<I>("Hint", "User.Hint", iE, PROP(Hint), 0, 4, {"ChangeHintCount"}, chg),
        MakeRow<I>("AdCountForCoin", "adCountCoin", iE, PROP(AdCountForCoin), 5, 2, {}),
        MakeRow<bool>("AdCoinFirst", "adCoinF", iE, PROP(AdCoinFirst), false, true, {}),
        MakeRow<bool>("BankRewardToReceive", "BankRewardToReceive", iE, PROP(BankRewardToReceive), false, true, {}),
        MakeRow<bool>("BankNoFirst", "bnf", iE, PROP(BankNoFirst), false, true, {}),
        MakeRow<S>("BankCloseDate", "bcd", tE, PROP(BankCloseDate), "03-12-2026 15:04:05", "01-02-2030 13:14:15",
                   {"ChangeBankCloseDate"}, Write::Plain, {"ChangeBankCloseDate"}),
        MakeRow<I>("PerfectNumInTime", "pnit", iE, PROP(PerfectNumInTime), 0, 3, {"ChangePerfectNumInTime"}, chg),
        MakeRow<bool>("Attendance", "Attendance", iE, PROP(Attendance), false, true, {}),
        MakeRow<bool>("AttendanceReward", "AttendanceReward", iE, PROP(AttendanceReward), false, true, {}),
        MakeRow<bool>("AttendanceAdReward", "AttendanceAdReward", iE, PROP(AttendanceAdReward), false, true, {}),
        MakeRow<bool>("FirstAttendance", "FirstAttendance", iE, PROP(FirstAttendance), true, false, {}),
        MakeRow<I>("RunTimeYear", "User.RunTimeYear", iE, PROP(RunTimeYear), 2026, 2025, {}),
        MakeRow<I>("RunTimeDay", "User.RunTimeDay", iE, PROP(RunTimeDay), 64, 100, {}),
        MakeRow<S>("RewardedTimeFromTitle", "RTFromTitle", tE, PROP(RewardedTimeFromTitle), "",
                   "03-05-2026 03:04:05 PM", {"ChangeRewardedTimeFromTitle"}, chg),
        MakeRow<I>("ClearNum", "ClearNum", iE, PROP(ClearNum), 0, 6, {}),
        MakeRow<M>("CurStageType", "User.CurLevel", iE, PROP(CurStageType), M::beginner, M::newYork,
                   {"ChangeStageType(newYork)"}, Write::Plain, {"ChangeStageType(beginner)"}),
        MakeRow<I>("OpenLevel", "User.OpenLevel", iE, COUNTER(OpenLevel), 0, 3, {"OpenLevel(4)"}, chg),
        MakeRow<I>("CurPlayer", "User.CurPlayer", iE, PROP(CurPlayer), 0, 12, {"OnChangePlayer"}, chg),
        MakeRow<L>("MyPlayers", "User.MyPlayers", lE, PROP(MyPlayers), L{}, L{3, 8}, {}),
        MakeRow<ML>("PurchasedStage", "purs", lE, PROP(PurchasedStage), ML{}, ML{M::paris, static_cast<M>(1002)}, {}),
        MakeRow<I>("PlayerRewardTotalCount", "playerRewardCount", iE, PROP(PlayerRewardTotalCount), 0, 2, {}),
        MakeRow<I>("TotalPlayingGames", "User.TotalPlayingGames", iE, COUNTER(TotalPlayingGames), 0, 9, {"PlayGames(9)"},
                   chg),
        MakeRow<I>("TotalStar", "User.TotalStar", iE, COUNTER(TotalStar), 0, 50,
                   {"SetScore(total_stars,50)", "GetStars(50)"}, chg),
        MakeRow<I>("StarForReward", "starfr", iE, PROP(StarForReward), 0, 13, {}),
        MakeRow<bool>("ReceiveStep1CoinByStars", "rs1cbs", iE, PROP(ReceiveStep1CoinByStars), false, true, {}),
        MakeRow<I>("TotalPerfect", "tp", iE, COUNTER(TotalPerfect), 0, 7,
                   {"ChangePerfectNumInTime", "SetScore(total_perfect,7)", "GetPerfect(7)"}, chg),
        MakeRow<I>("Coin", "coin", iE, PROP(Coin), 0, 120, {"ChangeCoinCount"}, chg),
        MakeRow<I>("PushTimes", "User.PushTimes", iE, COUNTER(PushTimes), 0, 30, {"PushBlock(30)"}, chg),
        MakeRow<I>("PlayDays", "User.PlayDays", iE, COUNTER(PlayDays), 1, 4, {"ChangePlayDays(4)"}, chg),
        MakeRow<I>("HintUseTimes", "User.HintUseTimes", iE, COUNTER(HintUseTimes), 0, 5, {"UseHint(5)"}, chg),
        MakeRow<bool>("Bgm", "User.Bgm", iE, PROP(Bgm), true, false, {"Volume(BGM,0)"}, Write::Plain, {"Volume(BGM,1)"}),
        MakeRow<bool>("SFX", "User.SFX", iE, PROP(SFX), true, false, {"Volume(SFX,0)"}, Write::Plain, {"Volume(SFX,1)"}),
        MakeRow<bool>("Taptic", "Taptic", iE, PROP(Taptic), true, false, {}),
        MakeRow<bool>("AutomaticHint", "AutomaticHint", iE, PROP(AutomaticHint), true, false, {}),
        MakeRow<bool>("Review", "Review", iE, PROP(Review), false, true, {}),
        MakeRow<I>("ReviewIndex", "ReviewIndex", iE, PROP(ReviewIndex), 1, 3, {}),
        MakeRow<bool>("AllStageOpen", "AllStageOpen", iE, PROP(AllStageOpen), false, true, {}),
        MakeRow<S>("Language", "Language", tE, PROP(Language), "de", "ko", {"SetLanguage(ko)"}, Write::Plain,
                   {"SetLanguage(de)"}),
        MakeRow<L>("PlayerGetQueue", "User.PlayerGetQueue", lE, PROP(PlayerGetQueue), L{}, L{4, 9}, {}),
        MakeRow<I>("PlusDay", "PlusDay", iE, PROP(PlusDay), 0, 2, {}),
    };
}

#undef PROP
#undef COUNTER

// Replaces the stored value by another well-formed one and keeps the old tag.
void TamperValue(const Row& row) {
    switch (row.engine) {
        case Engine::Int: PlayerPrefs::SetInt(row.key, PlayerPrefs::GetInt(row.key) + 1); break;
        case Engine::Text: PlayerPrefs::SetString(row.key, PlayerPrefs::GetString(row.key) + "x"); break;
        case Engine::IntList:
            E::SetIntArray("scratch", {77, 78});
            PlayerPrefs::SetString(row.key, PlayerPrefs::GetString("scratch"));
            break;
    }
}

class UserStorageProperties : public UserStorageTest {};

// The table is a faithful map of what the store writes: one row per property and per key, and
// writing every row stores exactly the table's keys, each with its tag, and nothing else.
TEST_F(UserStorageProperties, TableCoversEveryStoredValue) {
    const std::vector<Row> rows = AllProperties();
    std::set<std::string> names, keys, expected;
    for (const Row& row : rows) {
        EXPECT_TRUE(names.insert(row.name).second) << "two rows for " << row.name;
        EXPECT_TRUE(keys.insert(row.key).second) << "two rows store " << row.key;
        expected.insert(row.key);
        expected.insert(row.key + "_dbl_kv");
    }
    Fresh();
    for (const Row& row : rows) row.writeSample();
    std::set<std::string> stored;
    for (const std::string& key : PlayerPrefs::Store().Keys())
        if (key != Korvo::PlatformUtil::KEY_UNIQUE_IDENTIFIER) stored.insert(key);
    EXPECT_EQ(stored, expected);
}

TEST_F(UserStorageProperties, FreshStoreReadsEveryDefault) {
    for (const Row& row : AllProperties()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.read(), row.defaultText);
        EXPECT_FALSE(E::HasKey(row.key)) << "reading stores nothing";
    }
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(UserStorageProperties, WriteIsStoredAtOnceAndPostsItsEvents) {
    for (const Row& row : AllProperties()) {
        SCOPED_TRACE(row.name);
        Fresh();
        row.writeSample();
        EXPECT_EQ(TakeLog(), row.sampleLog);
        EXPECT_TRUE(E::HasKey(row.key));
        EXPECT_EQ(row.read(), row.sampleText);
        ReopenStore();  // nothing was held back in memory
        EXPECT_EQ(row.read(), row.sampleText);
        EXPECT_TRUE(TakeLog().empty()) << "reading posts nothing";
    }
}

TEST_F(UserStorageProperties, TamperedValueReadsItsDefault) {
    for (const Row& row : AllProperties()) {
        SCOPED_TRACE(row.name);
        Fresh();
        row.writeSample();
        TamperValue(row);
        EXPECT_EQ(row.read(), row.defaultText) << "changed value";

        row.writeSample();
        PlayerPrefs::DeleteKey(row.key + "_dbl_kv");
        EXPECT_EQ(row.read(), row.defaultText) << "missing tag";
    }
}

TEST_F(UserStorageProperties, WritingTheDefaultOverAnAbsentValue) {
    for (const Row& row : AllProperties()) {
        SCOPED_TRACE(row.name);
        Fresh();
        row.writeDefault();
        if (row.write == Write::ChangeOnly) {
            EXPECT_FALSE(E::HasKey(row.key)) << "a change-only setter stores nothing";
            EXPECT_TRUE(TakeLog().empty());
        } else {
            EXPECT_TRUE(E::HasKey(row.key));
            EXPECT_EQ(TakeLog(), row.defaultLog);
        }
        EXPECT_EQ(row.read(), row.defaultText);
    }
}

TEST_F(UserStorageProperties, ChangeOnlySettersIgnoreTheStoredValueAgain) {
    for (const Row& row : AllProperties()) {
        if (row.write != Write::ChangeOnly) continue;
        SCOPED_TRACE(row.name);
        Fresh();
        row.writeSample();
        log.clear();
        row.writeSample();
        EXPECT_TRUE(TakeLog().empty());
        EXPECT_EQ(row.read(), row.sampleText);
    }
}

TEST_F(UserStorageProperties, TamperedChangeOnlyValueComparesAsItsDefault) {
    U::SetHint(3);
    PlayerPrefs::SetInt("User.Hint", 40);  // edited outside the game
    log.clear();
    U::SetHint(0);  // equals the default the tampered value reads as
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(PlayerPrefs::GetInt("User.Hint"), 40) << "nothing was stored";
    U::SetHint(4);
    EXPECT_EQ(TakeLog(), Log{"ChangeHintCount"});
    EXPECT_EQ(U::Hint(), 4);
}

}  // namespace
}  // namespace user_storage_test
