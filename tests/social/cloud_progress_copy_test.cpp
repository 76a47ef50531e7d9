// The progress copied through the cloud store: a save on one device and a load on another
// (two preference folders over one cloud file) bring every value and stage record across;
// damaged and hostile copies are refused before anything local is touched; a load killed at
// any point leaves the old progress or the new one, never a mix.
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "foundation/enum_util.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/node.h"
#include "shared/constants.h"
#include "social_fixture.h"
#include "storage/cloud_control.h"
#include "storage/cloud_progress_copy.h"
#include "storage/user_storage.h"
#include "support/kill_harness.h"

using C = Korvo::Constants;
using Korvo::ModeType;
using platform::CloudList;
using platform::CloudValue;

namespace {

using Snapshot = std::map<std::string, std::string>;

std::string Join(const std::vector<std::int32_t>& v) {
    std::string s;
    for (std::int32_t x : v) s += std::to_string(x) + ",";
    return s;
}

// The stage records of this game in these tests: stages of a level mode, a theme and a pack.
const std::vector<std::string> kStageKeys = {"0_1", "0_2", "0_3", "1_1", "113_1", "1001_4"};

// Everything the copy carries, as this device's store holds it.
Snapshot Local() {
    using U = UserStorage;
    Snapshot s = {
        {"atten", std::to_string(U::Attendance())},
        {"attenR", std::to_string(U::AttendanceReward())},
        {"attenAR", std::to_string(U::AttendanceAdReward())},
        {"hint", std::to_string(U::Hint())},
        {"mode", std::to_string(Korvo::ToInt(U::CurStageType()))},
        {"openLevel", std::to_string(U::OpenLevel())},
        {"player", std::to_string(U::CurPlayer())},
        {"players", Join(U::MyPlayers())},
        {"purs", Join(Korvo::EnumUtil::ConvertToNumberArray(U::PurchasedStage()))},
        {"games", std::to_string(U::TotalPlayingGames())},
        {"stars", std::to_string(U::TotalStar())},
        {"starfr", std::to_string(U::StarForReward())},
        {"rs1cbs", std::to_string(U::ReceiveStep1CoinByStars())},
        {"tp", std::to_string(U::TotalPerfect())},
        {"pnit", std::to_string(U::PerfectNumInTime())},
        {"push", std::to_string(U::PushTimes())},
        {"days", std::to_string(U::PlayDays())},
        {"hintUse", std::to_string(U::HintUseTimes())},
        {"review", std::to_string(U::Review())},
        {"hintTuto", std::to_string(U::HintTutorial())},
        {"coinTuto", std::to_string(U::CoinTutorial())},
        {"cdd", std::to_string(U::CurDailyDay())},
        {"cdi", std::to_string(U::CurDailyIndex())},
        {"dpo", std::to_string(U::DailyPuzzleOpen())},
        {"coin", std::to_string(U::Coin())},
        {"nsrd", U::NextSubsRewardDate()},
        {"adCoinF", std::to_string(U::AdCoinFirst())},
        {"adCount", std::to_string(U::AdCountForCoin())},
        {"noti", std::to_string(U::Notification())},
        {"snotip", std::to_string(U::ShowNotificationPanel())},
        {"bnf", std::to_string(U::BankNoFirst())},
        {"bcd", U::BankCloseDate()},
    };
    for (const std::string& key : kStageKeys) s["stage " + key] = U::HasKey(key) ? U::GetString(key) : "(none)";
    return s;
}

// A progress unlike the defaults in every value.
void FillProgress() {
    using U = UserStorage;
    U::SetAttendance(true);
    U::SetAttendanceReward(true);
    U::SetHint(-3);  // negative numbers travel too
    U::SetCurStageType(ModeType::rome);
    U::SetOpenLevel(3);
    U::SetCurPlayer(7);
    U::SetMyPlayers({0, 7, 12});
    U::SetPurchasedStage({ModeType::rome, ModeType::hard_001});
    U::SetTotalPlayingGames(42);
    U::SetTotalStar(55);
    U::SetStarForReward(9);
    U::SetReceiveStep1CoinByStars(true);
    U::SetTotalPerfect(6);
    U::SetPerfectNumInTime(2);
    U::SetPushTimes(321);
    U::SetPlayDays(12);
    U::SetHintUseTimes(4);
    U::SetReview(true);
    U::SetHintTutorial(true);
    U::SetCoinTutorial(true);
    U::SetCurDailyDay(5);
    U::SetCurDailyIndex(3);
    U::SetDailyPuzzleOpen(true);
    U::SetCoin(1234);
    U::SetNextSubsRewardDate("2031-04-05");
    U::SetAdCoinFirst(true);
    U::SetAdCountForCoin(2);
    U::SetNotification(true);
    U::SetShowNotificationPanel(true);
    U::SetBankNoFirst(true);
    U::SetBankCloseDate("03-04-2031 10:20:30");
    U::SetString("0_1", "1|0|3|7|1");
    U::SetString("0_2", "1|0|2|11|0");
    U::SetString("113_1", "0|0|0|0|0");
    U::SetString("1001_4", "1|0|1|30|0");
}

std::vector<CloudProgressCopy::StageRecord> StoredRecords() {
    std::vector<CloudProgressCopy::StageRecord> records;
    for (const std::string& key : kStageKeys)
        if (UserStorage::HasKey(key)) records.emplace_back(key, UserStorage::GetString(key));
    return records;
}

class CloudProgressCopyTest : public socialtest::ServicesTest {
protected:
    // Switches to another device: its own preference folder, its own cloud store (over the same
    // cloud file), started.
    void UseDevice(const std::string& name) {
        platform::PlayerPrefs::UseFolder(data.path() / name);
        EncryptedPlayerPrefs::ResetForTesting();
        cloud = std::make_shared<platform::LocalCloudKeyValueStore>();
        platform::CloudKeyValueStore::Install(cloud);
        control = CloudControl::instance();
        control->node()->SetActive(false);  // subscribes to the new store
        control->node()->SetActive(true);
        bool started = false;
        control->Init([&](bool ok) { started = ok; });
        Wait(1);
        ASSERT_TRUE(started);
    }

    // Device A saves its progress to the cloud.
    void SaveFromDeviceA() {
        UseDevice("deviceA");
        FillProgress();
        saved = Local();
        CloudProgressCopy::Write(*control, StoredRecords());
        bool synced = false;
        control->Synchronise([&](bool ok) { synced = ok; });
        Wait(1);
        ASSERT_TRUE(synced);
    }

    // Changes A's copy in the cloud.
    void ChangeCloud(const std::function<void(CloudControl&)>& change) {
        change(*control);
        bool synced = false;
        control->Synchronise([&](bool ok) { synced = ok; });
        Wait(1);
        ASSERT_TRUE(synced);
    }

    // Device B with progress of its own.
    void DeviceBWithItsOwnProgress() {
        UseDevice("deviceB");
        UserStorage::SetCoin(5);
        UserStorage::SetNextSubsRewardDate("2030-01-01");
        UserStorage::SetBankCloseDate("01-01-2030 00:00:00");
        UserStorage::SetString("0_1", "1|0|1|20|0");
        UserStorage::SetString("1_1", "1|0|2|9|0");
        before = Local();
    }

    CloudControl* control = nullptr;
    Snapshot saved, before;
};

TEST_F(CloudProgressCopyTest, ALoadOnAnotherDeviceRestoresEveryValueAndStageRecord) {
    SaveFromDeviceA();
    DeviceBWithItsOwnProgress();
    ASSERT_NE(before, saved);

    CloudProgressCopy::ReadResult read = CloudProgressCopy::Read(*control, kStageKeys);
    ASSERT_TRUE(read.copy) << read.error;
    ASSERT_TRUE(CloudProgressCopy::Apply(*read.copy, kStageKeys));
    EXPECT_EQ(Local(), saved) << "B's own stage records are replaced, the one A lacks is gone";
}

TEST_F(CloudProgressCopyTest, TheDailyValuesComeOnlyWithADailyIndexOfAtLeastOne) {
    SaveFromDeviceA();
    ChangeCloud([](CloudControl& c) { c.SetLong(C::KEY_CUR_DAILY_INDEX, 0); });
    DeviceBWithItsOwnProgress();
    CloudProgressCopy::ReadResult read = CloudProgressCopy::Read(*control, kStageKeys);
    ASSERT_TRUE(read.copy) << read.error;
    ASSERT_TRUE(CloudProgressCopy::Apply(*read.copy, kStageKeys));
    const Snapshot after = Local();
    EXPECT_EQ(after.at("cdd"), before.at("cdd"));
    EXPECT_EQ(after.at("cdi"), before.at("cdi"));
    EXPECT_EQ(after.at("dpo"), before.at("dpo"));
    EXPECT_EQ(after.at("coin"), saved.at("coin"));
}

TEST_F(CloudProgressCopyTest, ACopyOfAnEarlierReleaseStoresDefaultsForMissingFlagsAndKeepsMissingTexts) {
    SaveFromDeviceA();
    ChangeCloud([](CloudControl& c) {
        for (const char* key : {C::KEY_REVIEW, C::KEY_COIN, C::KEY_MY_PLAYERS, C::KEY_BANK_CLOSE_DATE, C::KEY_STAGE_DATAS})
            c.Remove(key);
        c.SetString(C::KEY_NEXT_SUBS_REWARD_DATE, "");
    });
    DeviceBWithItsOwnProgress();
    UserStorage::SetReview(true);
    UserStorage::SetMyPlayers({3});
    before = Local();
    CloudProgressCopy::ReadResult read = CloudProgressCopy::Read(*control, kStageKeys);
    ASSERT_TRUE(read.copy) << read.error;
    ASSERT_TRUE(CloudProgressCopy::Apply(*read.copy, kStageKeys));
    const Snapshot after = Local();
    EXPECT_EQ(after.at("review"), "0");
    EXPECT_EQ(after.at("coin"), "0");
    EXPECT_EQ(after.at("players"), before.at("players"));
    EXPECT_EQ(after.at("bcd"), before.at("bcd"));
    EXPECT_EQ(after.at("nsrd"), before.at("nsrd"));
    EXPECT_EQ(after.at("stage 1_1"), before.at("stage 1_1")) << "no stage records: the local ones stay";
    EXPECT_EQ(after.at("hint"), saved.at("hint"));
}

// --- damaged and hostile copies ---------------------------------------------------------------

struct BadCopy {
    const char* name;
    const char* key;  // the key the refusal names
    std::function<void(CloudControl&)> damage;
};

void PrintTo(const BadCopy& c, std::ostream* os) { *os << c.name; }

std::string Records(const std::string& items) { return "{\"items\":[" + items + "]}"; }

class BadCopyTest : public CloudProgressCopyTest, public ::testing::WithParamInterface<BadCopy> {};

TEST_P(BadCopyTest, IsRefusedNamingTheKeyAndNothingLocalChanges) {
    SaveFromDeviceA();
    ChangeCloud(GetParam().damage);
    DeviceBWithItsOwnProgress();
    CloudProgressCopy::ReadResult read = CloudProgressCopy::Read(*control, kStageKeys);
    EXPECT_FALSE(read.copy);
    EXPECT_EQ(read.error.rfind(std::string(GetParam().key) + ":", 0), 0u) << read.error;
    EXPECT_EQ(Local(), before);
}

const std::string kGood = R"({"key":"0_1","data":"1|0|3|7|1"})";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCopyTest,
    ::testing::Values(
        BadCopy{"TextForANumber", C::KEY_COIN, [](CloudControl& c) { c.SetString(C::KEY_COIN, "99999"); }},
        BadCopy{"NumberForAFlag", C::KEY_REVIEW, [](CloudControl& c) { c.SetLong(C::KEY_REVIEW, 1); }},
        BadCopy{"NumberBeyondAnInt", C::KEY_COIN, [](CloudControl& c) { c.SetLong(C::KEY_COIN, (1LL << 32) + 5); }},
        BadCopy{"UnknownMode", C::KEY_CUR_STAGE_TYPE, [](CloudControl& c) { c.SetLong(C::KEY_CUR_STAGE_TYPE, 777); }},
        BadCopy{"TextInTheList", C::KEY_MY_PLAYERS,
                [](CloudControl& c) { c.SetList(C::KEY_MY_PLAYERS, CloudList{1, CloudValue("x")}); }},
        BadCopy{"OverlongList", C::KEY_MY_PLAYERS,
                [](CloudControl& c) { c.SetList(C::KEY_MY_PLAYERS, CloudList(CloudProgressCopy::kMaxListLength + 1, 1)); }},
        BadCopy{"UnknownBoughtMode", C::KEY_PURCHASED_STAGE,
                [](CloudControl& c) { c.SetList(C::KEY_PURCHASED_STAGE, CloudList{113, 9999}); }},
        BadCopy{"DateOfTheDeviceCulture", C::KEY_NEXT_SUBS_REWARD_DATE,
                [](CloudControl& c) { c.SetString(C::KEY_NEXT_SUBS_REWARD_DATE, "05.04.2031"); }},
        BadCopy{"BankDateNotADate", C::KEY_BANK_CLOSE_DATE,
                [](CloudControl& c) { c.SetString(C::KEY_BANK_CLOSE_DATE, "soon"); }},
        BadCopy{"TruncatedRecords", C::KEY_STAGE_DATAS,
                [](CloudControl& c) { c.SetString(C::KEY_STAGE_DATAS, R"({"items":[{"key":"0_1","da)"); }},
        BadCopy{"RecordsNotText", C::KEY_STAGE_DATAS, [](CloudControl& c) { c.SetLong(C::KEY_STAGE_DATAS, 3); }},
        BadCopy{"PathAsStageKey", C::KEY_STAGE_DATAS,
                [](CloudControl& c) { c.SetString(C::KEY_STAGE_DATAS, Records(kGood + R"(,{"key":"../x","data":"1|0|3|7|1"})")); }},
        BadCopy{"StoreKeyAsStageKey", C::KEY_STAGE_DATAS,
                [](CloudControl& c) { c.SetString(C::KEY_STAGE_DATAS, Records(R"({"key":"coin","data":"1|0|3|7|1"})")); }},
        BadCopy{"PlayerKeyAsStageKey", C::KEY_STAGE_DATAS,
                [](CloudControl& c) { c.SetString(C::KEY_STAGE_DATAS, Records(R"({"key":"User.Coin","data":"99999"})")); }},
        BadCopy{"RecordNotFiveNumbers", C::KEY_STAGE_DATAS,
                [](CloudControl& c) { c.SetString(C::KEY_STAGE_DATAS, Records(R"({"key":"0_2","data":"1|0|3|7"})")); }},
        BadCopy{"RecordWithFourStars", C::KEY_STAGE_DATAS,
                [](CloudControl& c) { c.SetString(C::KEY_STAGE_DATAS, Records(R"({"key":"0_2","data":"1|0|4|7|1"})")); }},
        BadCopy{"RecordTwice", C::KEY_STAGE_DATAS,
                [](CloudControl& c) { c.SetString(C::KEY_STAGE_DATAS, Records(kGood + "," + kGood)); }},
        BadCopy{"MoreRecordsThanStages", C::KEY_STAGE_DATAS,
                [](CloudControl& c) {
                    std::string items;
                    for (int i = 1; i <= 7; ++i) items += std::string(i > 1 ? "," : "") + R"({"key":"5_)" + std::to_string(i) + R"(","data":"0|0|0|0|0"})";
                    c.SetString(C::KEY_STAGE_DATAS, Records(items));
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloudProgressCopyTest, ARecordOfAStageThisGameLacksIsSkipped) {
    SaveFromDeviceA();
    ChangeCloud([](CloudControl& c) {
        c.SetString(C::KEY_STAGE_DATAS, Records(kGood + R"(,{"key":"4_900","data":"1|0|3|7|1"})"));
    });
    DeviceBWithItsOwnProgress();
    CloudProgressCopy::ReadResult read = CloudProgressCopy::Read(*control, kStageKeys);
    ASSERT_TRUE(read.copy) << read.error;
    ASSERT_TRUE(CloudProgressCopy::Apply(*read.copy, kStageKeys));
    EXPECT_FALSE(UserStorage::HasKey("4_900"));
    EXPECT_EQ(UserStorage::GetString("0_1"), "1|0|3|7|1");
}

// A store that refuses a write half-way (a full disk, an I/O error) takes none of the copy, and
// the load says it failed.
TEST_F(CloudProgressCopyTest, AStoreThatRefusesAWriteTakesNoneOfTheCopyAndSaysSo) {
    SaveFromDeviceA();
    DeviceBWithItsOwnProgress();
    CloudProgressCopy::ReadResult read = CloudProgressCopy::Read(*control, kStageKeys);
    ASSERT_TRUE(read.copy) << read.error;
    sqlite3* db = nullptr;
    const auto file = data.path() / "deviceB" / platform::PreferenceStore::kDefaultFileName;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse_insert BEFORE INSERT ON prefs WHEN NEW.key LIKE '%1001_4%' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                           "CREATE TRIGGER refuse_update BEFORE UPDATE ON prefs WHEN NEW.key LIKE '%1001_4%' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_FALSE(CloudProgressCopy::Apply(*read.copy, kStageKeys));
    EXPECT_EQ(Local(), before);
}

// --- a load killed part-way ----------------------------------------------------------------------

TEST_F(CloudProgressCopyTest, ALoadKilledAtAnyPointLeavesTheOldProgressOrTheNew) {
    SaveFromDeviceA();
    DeviceBWithItsOwnProgress();
    CloudProgressCopy::ReadResult read = CloudProgressCopy::Read(*control, kStageKeys);
    ASSERT_TRUE(read.copy) << read.error;
    const CloudProgressCopy::Copy copy = *read.copy;
    const Snapshot old = before, loaded = saved;
    const int commits = testing_support::ForEachKillPoint(
        data.path() / "deviceB", [&] { (void)CloudProgressCopy::Apply(copy, kStageKeys); },
        [&](const testing_support::KillPoint& at) {
            const Snapshot now = Local();
            EXPECT_TRUE(now == old || now == loaded) << at;
            EXPECT_EQ(now == loaded, at.AllLanded()) << at;
        });
    EXPECT_EQ(commits, 1);
}

}  // namespace
