// The player store's operations beyond plain reads and writes: the setters with side effects,
// the mode, character and queue lists, dates, language, game-event values and the totals.
#include <limits>
#include <stdexcept>

#include "foundation/enum_util.h"
#include "platform/runtime/errors.h"
#include "user_storage_fixture.h"

namespace user_storage_test {
namespace {

using platform::PlayerPrefs;
using Korvo::PlayerGetType;
using E = EncryptedPlayerPrefs;
using U = UserStorage;
using ML = std::vector<ModeType>;
using IL = std::vector<std::int32_t>;

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// ---- Totals and counters ---------------------------------------------------------------------

TEST_F(UserStorageTest, GrowingTotalPerfectCountsExactlyOnePerfectInTheBankPeriod) {
    U::SetTotalPerfect(5);
    U::SetPerfectNumInTime(2);
    log.clear();

    std::int32_t totalSeenByHandler = -1;
    recorder.spy = [&](GameEventType e) {
        if (e == GameEventType::ChangePerfectNumInTime) totalSeenByHandler = U::TotalPerfect();
    };
    U::TotalPerfect(7);
    EXPECT_EQ(TakeLog(), (Log{"ChangePerfectNumInTime", "SetScore(total_perfect,7)", "GetPerfect(7)"}));
    EXPECT_EQ(U::PerfectNumInTime(), 3) << "grows by 1, not by the difference";
    EXPECT_EQ(U::TotalPerfect(), 7);
    EXPECT_EQ(totalSeenByHandler, 5) << "the handler runs before the new total is stored";

    U::TotalPerfect(6);  // smaller, as after a cloud load
    EXPECT_EQ(TakeLog(), (Log{"SetScore(total_perfect,6)", "GetPerfect(6)"}));
    EXPECT_EQ(U::PerfectNumInTime(), 3);
    EXPECT_EQ(U::TotalPerfect(), 6);
}

TEST_F(UserStorageTest, PerfectCountInTimeStopsAtTheLargestInt) {
    U::SetPerfectNumInTime(kIntMax);
    log.clear();
    U::TotalPerfect(1);
    EXPECT_EQ(U::PerfectNumInTime(), kIntMax);
    EXPECT_EQ(TakeLog(), (Log{"SetScore(total_perfect,1)", "GetPerfect(1)"}));
}

TEST_F(UserStorageTest, ARewardAddsToItsItemAndStopsAtTheLargestBalance) {
    using Korvo::PuzzleRewardType;
    struct Case {
        PuzzleRewardType type;
        std::int64_t amount;
        std::int32_t hintsBefore, coinsBefore, hints, coins;
    };
    const Case cases[] = {
        {PuzzleRewardType::Hint, 3, 2, 10, 5, 10},
        {PuzzleRewardType::Coin, 25, 2, 10, 2, 35},
        {PuzzleRewardType::Coin, 1, 0, kIntMax - 1, 0, kIntMax},
        {PuzzleRewardType::Coin, 5'000'000'000LL, 0, 7, 0, kIntMax},
        {PuzzleRewardType::Hint, 0, 4, 4, 4, 4},
        {PuzzleRewardType::Coin, -5, 4, 4, 4, 4},
        {PuzzleRewardType::Player, 9, 4, 4, 4, 4},
    };
    for (const Case& c : cases) {
        U::SetHint(c.hintsBefore);
        U::SetCoin(c.coinsBefore);
        U::AddReward(c.type, c.amount);
        EXPECT_EQ(U::Hint(), c.hints) << c.amount;
        EXPECT_EQ(U::Coin(), c.coins) << c.amount;
    }
}

// The silent counter stores: no comparison, no event, no score, no other effect.
TEST_F(UserStorageTest, SilentCounterStoresPostNothing) {
    struct Case {
        const char* name;
        void (*silent)(std::int32_t);
        void (*property)(std::int32_t);
        std::int32_t (*read)();
    } cases[] = {
        {"TotalPlayingGames", &U::SetTotalPlayingGames, &U::TotalPlayingGames, &U::TotalPlayingGames},
        {"TotalStar", &U::SetTotalStar, &U::TotalStar, &U::TotalStar},
        {"TotalPerfect", &U::SetTotalPerfect, &U::TotalPerfect, &U::TotalPerfect},
        {"PushTimes", &U::SetPushTimes, &U::PushTimes, &U::PushTimes},
        {"PlayDays", &U::SetPlayDays, &U::PlayDays, &U::PlayDays},
        {"HintUseTimes", &U::SetHintUseTimes, &U::HintUseTimes, &U::HintUseTimes},
        {"OpenLevel", &U::SetOpenLevel, &U::OpenLevel, &U::OpenLevel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.silent(50);
        EXPECT_EQ(c.read(), 50);
        EXPECT_EQ(U::PerfectNumInTime(), 0);
        c.property(50);  // already stored: a no-op
        c.silent(50);    // stored again, still silent
        EXPECT_TRUE(TakeLog().empty());
    }
}

TEST_F(UserStorageTest, SilentOpenLevelStillGivesTheModeItsNewMarkBack) {
    U::SetOldModes({ModeType::master, ModeType::paris});
    log.clear();
    U::SetOpenLevel(2);
    EXPECT_EQ(U::OpenLevel(), 2);
    EXPECT_EQ(U::OldModes(), ML{ModeType::paris});
    EXPECT_EQ(TakeLog(), Log{"ChangeOldModes"});
}

TEST_F(UserStorageTest, OpeningALevelRemovesItFromTheOldModesThenAnnouncesIt) {
    U::OpenLevel(1);
    U::SetOldModes({ModeType::advanced, ModeType::master, ModeType::paris});
    log.clear();
    U::OpenLevel(2);
    EXPECT_EQ(TakeLog(), (Log{"ChangeOldModes", "OpenLevel(3)"}));
    EXPECT_EQ(U::OpenLevel(), 2);
    EXPECT_EQ(U::OldModes(), (ML{ModeType::advanced, ModeType::paris}));

    U::OpenLevel(3);  // not an old mode: the list stays
    EXPECT_EQ(TakeLog(), Log{"OpenLevel(4)"});
    EXPECT_EQ(U::OldModes(), (ML{ModeType::advanced, ModeType::paris}));
}

TEST_F(UserStorageTest, CounterPropertiesPostTheirNewValue) {
    U::TotalPlayingGames(U::TotalPlayingGames() + 1);
    U::PushTimes(U::PushTimes() + 1);
    U::PlayDays(U::PlayDays() + 1);
    U::HintUseTimes(U::HintUseTimes() + 1);
    EXPECT_EQ(TakeLog(), (Log{"PlayGames(1)", "PushBlock(1)", "ChangePlayDays(2)", "UseHint(1)"}));
}

// ---- Setters with side effects ---------------------------------------------------------------

TEST_F(UserStorageTest, OpeningTheDailyPuzzleRefillsTheCoinVideosFirst) {
    U::SetAdCountForCoin(0);
    bool flagSeen = false;
    std::int32_t countSeen = -1;
    recorder.spy = [&](GameEventType e) {
        if (e != GameEventType::ChangeDailyPuzzleOpenFlag) return;
        flagSeen = U::DailyPuzzleOpen();
        countSeen = U::AdCountForCoin();
    };
    U::SetDailyPuzzleOpen(true);
    EXPECT_EQ(U::AdCountForCoin(), U::AD_MAX_COUNT_FOR_COIN);
    EXPECT_TRUE(flagSeen);
    EXPECT_EQ(countSeen, 5);
    EXPECT_EQ(TakeLog(), Log{"ChangeDailyPuzzleOpenFlag(True)"});

    U::SetAdCountForCoin(1);
    U::SetDailyPuzzleOpen(false);
    U::SetDailyPuzzleOpen(false);  // posts again, unchanged or not
    EXPECT_EQ(U::AdCountForCoin(), 1) << "closing leaves the count alone";
    EXPECT_EQ(TakeLog(), (Log{"ChangeDailyPuzzleOpenFlag(False)", "ChangeDailyPuzzleOpenFlag(False)"}));
}

TEST_F(UserStorageTest, AttendanceTrueClearsBothRewardFlags) {
    U::SetAttendanceReward(true);
    U::SetAttendanceAdReward(true);
    U::SetAttendance(false);
    EXPECT_TRUE(U::AttendanceReward());
    EXPECT_TRUE(U::AttendanceAdReward());

    U::SetAttendance(true);
    EXPECT_TRUE(U::Attendance());
    EXPECT_FALSE(U::AttendanceReward());
    EXPECT_FALSE(U::AttendanceAdReward());
}

TEST_F(UserStorageTest, CurStageTypeAlwaysStoresAndPostsTheModeReadBack) {
    U::SetCurStageType(ModeType::newYork);
    U::SetCurStageType(ModeType::newYork);
    EXPECT_EQ(TakeLog(), (Log{"ChangeStageType(newYork)", "ChangeStageType(newYork)"}));
    EXPECT_EQ(PlayerPrefs::GetInt("User.CurLevel"), 103);
}

TEST_F(UserStorageTest, SoundSettingsSetTheVolumeBeforeStoringAndReapplyOnEverySet) {
    struct Audio final : PlayerStoreAudio {
        std::vector<std::string> calls;
        void SetCategoryVolume(std::string_view category, float volume) override {
            const bool stored = category == "BGM" ? U::Bgm() : U::SFX();
            calls.push_back(std::string(category) + "=" + platform::ToText(volume) + " stored " + (stored ? "on" : "off"));
        }
    };
    auto audio = std::make_shared<Audio>();
    ScopedStoreSeam<PlayerStoreAudio> seam(audio);
    U::SetBgm(false);
    U::SetBgm(false);
    U::SetSFX(false);
    U::SetSFX(true);
    EXPECT_EQ(audio->calls, (std::vector<std::string>{"BGM=0 stored on", "BGM=0 stored off", "SFX=0 stored on",
                                                      "SFX=1 stored off"}));
    EXPECT_FALSE(U::Bgm());
    EXPECT_TRUE(U::SFX());
}

TEST_F(UserStorageTest, CurPlayerCallsTheGameManagerAfterStoringAChange) {
    struct Manager final : PlayerStoreGameManager {
        std::int32_t seen = -99;
        void OnChangePlayer() override { seen = U::CurPlayer(); }
        const IL& GetSubscriptionPlayerIdList() override { return ids; }
        IL ids;
    };
    auto manager = std::make_shared<Manager>();
    ScopedStoreSeam<PlayerStoreGameManager> seam(manager);
    U::SetCurPlayer(-1);
    EXPECT_EQ(manager->seen, -1);
    manager->seen = -99;
    U::SetCurPlayer(-1);
    EXPECT_EQ(manager->seen, -99) << "unchanged: not called";
}

TEST_F(UserStorageTest, RewardedTimeFromTitleStoresAndPostsOnlyADifferentText) {
    U::SetRewardedTimeFromTitle("03-05-2026 03:04:05 PM");
    U::SetRewardedTimeFromTitle("03-05-2026 03:04:05 PM");
    U::SetRewardedTimeFromTitle("03-05-2026 03:04:06 PM");
    EXPECT_EQ(TakeLog(), (Log{"ChangeRewardedTimeFromTitle", "ChangeRewardedTimeFromTitle"}));
    EXPECT_EQ(U::RewardedTimeFromTitle(), "03-05-2026 03:04:06 PM");
}

// ---- Dates -----------------------------------------------------------------------------------

TEST_F(UserStorageTest, BankCloseDateWithoutAStoredValueIsSevenDaysAfterEachRead) {
    EXPECT_EQ(U::BankCloseDate(), "03-12-2026 15:04:05");
    clock->Advance(platform::TimeSpan::FromHours(10));
    EXPECT_EQ(U::BankCloseDate(), "03-13-2026 01:04:05") << "24-hour clock";
    EXPECT_FALSE(E::HasKey("bcd"));

    U::ResetBankCloseDate();
    EXPECT_EQ(TakeLog(), Log{"ChangeBankCloseDate"});
    clock->Advance(platform::TimeSpan::FromDays(2));
    EXPECT_EQ(U::BankCloseDate(), "03-13-2026 01:04:05") << "stored: fixed from now on";
    EXPECT_EQ(U::GetBankCloseDateResetValue(), "03-15-2026 01:04:05");
}

TEST_F(UserStorageTest, DateDefaultsFollowTheLocalGameClock) {
    // 20:30 UTC is already the next day nine hours east.
    clock->SetUtcNow(platform::DateTime(2024, 12, 31, 20, 30, 0, platform::DateTimeKind::Utc));
    clock->SetUtcOffset(platform::TimeSpan::FromHours(9));
    EXPECT_EQ(U::NextDailyPuzzleOpenDate(), "2025-01-01");
    EXPECT_EQ(U::NextSubsRewardDate(), "2025-01-01");
    EXPECT_EQ(U::RunTimeYear(), 2025);
    EXPECT_EQ(U::RunTimeDay(), 1);

    clock->SetUtcOffset(platform::TimeSpan::Zero());
    EXPECT_EQ(U::RunTimeYear(), 2024);
    EXPECT_EQ(U::RunTimeDay(), 366) << "leap year";
    EXPECT_EQ(U::NextSubsRewardDate(), "2024-12-31");
    EXPECT_EQ(U::GetBankCloseDateResetValue(), "01-07-2025 20:30:00");
}

TEST_F(UserStorageTest, ShortDateTextReadsBackToTheSameDate) {
    const std::string text = U::NextSubsRewardDate();
    const platform::DateTime date = platform::DateTime::ParseExact(text, U::SHORT_DATE_FORMAT);
    EXPECT_EQ(date, platform::DateTime(2026, 3, 5));
}

// ---- Language --------------------------------------------------------------------------------

TEST_F(UserStorageTest, LanguageFallsBackToEnglishForACodeTheLocalizationDoesNotList) {
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {{"ko", "ko"}, {"zh_Hant", "zh_Hant"}, {"xx", "en"}, {"KO", "en"}, {"", "en"}, {"ko ", "en"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        log.clear();
        U::SetLanguage(c.given);
        EXPECT_EQ(TakeLog(), Log{std::string("SetLanguage(") + c.stored + ")"});
        EXPECT_EQ(E::GetString("Language"), c.stored);
        EXPECT_EQ(U::Language(), c.stored);
    }
}

TEST_F(UserStorageTest, StoredEmptyLanguageReadsAsTheDeviceCode) {
    E::SetString("Language", "");
    EXPECT_EQ(U::Language(), "de");
    U::SetLanguage(U::Language());  // the start-up step: stores the device code
    EXPECT_EQ(E::GetString("Language"), "de");
}

TEST_F(UserStorageTest, WithoutALocalizationOnlyEnglishIsKnown) {
    ScopedStoreSeam<PlayerStoreLocalization> none(nullptr);
    U::SetLanguage("de");
    EXPECT_EQ(U::Language(), "en");
}

// ---- Mode lists ------------------------------------------------------------------------------

TEST_F(UserStorageTest, OldModesAddOnceAndRemoveTheFirstOccurrence) {
    U::AddOldMode(ModeType::master);
    U::AddOldMode(ModeType::master);
    U::AddOldMode(ModeType::rome);
    EXPECT_EQ(TakeLog(), (Log{"ChangeOldModes", "ChangeOldModes"}));
    EXPECT_TRUE(U::IsOldModes(ModeType::rome));
    EXPECT_FALSE(U::IsOldModes(ModeType::beginner));

    U::RemoveOldMode(ModeType::beginner);  // absent: nothing
    EXPECT_TRUE(TakeLog().empty());

    U::SetOldModes({ModeType::master, ModeType::rome, ModeType::master});
    log.clear();
    U::RemoveOldMode(ModeType::master);
    EXPECT_EQ(U::OldModes(), (ML{ModeType::rome, ModeType::master}));
    EXPECT_EQ(TakeLog(), Log{"ChangeOldModes"});
}

TEST_F(UserStorageTest, PurchasedStagesAreAddedOnceWithoutEvent) {
    const auto hard2 = static_cast<ModeType>(1002);
    EXPECT_FALSE(U::HasStage(ModeType::paris));
    U::AddStageType(ModeType::paris);
    U::AddStageType(hard2);
    U::AddStageType(ModeType::paris);
    EXPECT_EQ(U::PurchasedStage(), (ML{ModeType::paris, hard2}));
    EXPECT_TRUE(U::HasStage(hard2));
    EXPECT_EQ(E::GetIntArray("purs"), (IL{101, 1002}));
    EXPECT_TRUE(TakeLog().empty());
}

// ---- Characters ------------------------------------------------------------------------------

TEST_F(UserStorageTest, AddingCharacters) {
    EXPECT_TRUE(U::HasPlayer(-1)) << "the random character is always owned";
    U::AddPlayer(-1, PlayerGetType::playGames);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(U::GetMyPlayerCount(), 0);

    U::AddDefaultPlayer(3);
    EXPECT_EQ(TakeLog(), Log{"GetMyPlayer(1)"});
    EXPECT_EQ(U::PlayerRewardTotalCount(), 0) << "a starting character is not a reward";

    U::AddRewardPlayer(3);  // owned already: nothing at all
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(U::PlayerRewardTotalCount(), 0);

    U::AddRewardPlayer(8);
    U::AddPlayer(5, PlayerGetType::subscription);
    EXPECT_EQ(TakeLog(), (Log{"GetMyPlayer(2)", "GetMyPlayer(3)"}));
    EXPECT_EQ(U::PlayerRewardTotalCount(), 2);
    EXPECT_EQ(U::MyPlayers(), (IL{3, 8, 5}));
    EXPECT_EQ(E::GetIntArray("User.MyPlayers"), (IL{3, 8, 5}));
    EXPECT_TRUE(U::HasPlayer(8));
    EXPECT_FALSE(U::HasPlayer(9));
}

TEST_F(UserStorageTest, CharacterQueueIsFirstInFirstOutWithoutDuplicates) {
    U::PushPlayerQueue(4);
    U::PushPlayerQueue(9);
    U::PushPlayerQueue(4);
    EXPECT_EQ(U::PlayerGetQueue(), (IL{4, 9}));
    EXPECT_EQ(U::GetPlayerQueueCount(), 2);
    EXPECT_TRUE(U::HasPlayerQueue(9));
    EXPECT_FALSE(U::HasPlayerQueue(5));

    EXPECT_EQ(U::PopPlayerQueue(), 4);
    EXPECT_EQ(E::GetIntArray("User.PlayerGetQueue"), IL{9}) << "stored after every change";
    U::PushPlayerQueue(4);  // gone from the queue, so it may come again, at the end
    EXPECT_EQ(U::PopPlayerQueue(), 9);
    EXPECT_EQ(U::PopPlayerQueue(), 4);
    EXPECT_EQ(U::GetPlayerQueueCount(), 0);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(UserStorageTest, PoppingAnEmptyCharacterQueueIsACallerError) {
    EXPECT_THROW(U::PopPlayerQueue(), platform::InvalidOperationException);
    EXPECT_EQ(U::GetPlayerQueueCount(), 0);
    EXPECT_FALSE(E::HasKey("User.PlayerGetQueue")) << "nothing half done";
}

// ---- Game-event values -----------------------------------------------------------------------

TEST_F(UserStorageTest, GameEventValuesAnswerTheCurrentCounters) {
    game->subscriptionIds = {21, 22, 23};
    U::Init();
    U::SetTotalPlayingGames(11);
    U::SetTotalStar(12);
    U::SetOpenLevel(3);
    U::SetPushTimes(14);
    U::SetPlayDays(15);
    U::SetHintUseTimes(16);
    U::SetMyPlayers({1, 2, 22, 23});
    U::SetTotalPerfect(18);
    U::SetCoin(19);

    struct Case {
        PlayerGetType type;
        std::int32_t value;
        std::int32_t (*getter)();
    } cases[] = {
        {PlayerGetType::playGames, 11, &U::GetGameEventValue_PlayGames},
        {PlayerGetType::stars, 12, &U::GetGameEventValue_Stars},
        {PlayerGetType::openLevel, 4, &U::GetGameEventValue_OpenLevel},
        {PlayerGetType::pushTimes, 14, &U::GetGameEventValue_PushTimes},
        {PlayerGetType::playDays, 15, &U::GetGameEventValue_PlayDays},
        {PlayerGetType::hintUseTimes, 16, &U::GetGameEventValue_HintUseTimes},
        {PlayerGetType::myPlayerNum, 4, &U::GetGameEventValue_MyPlayerNum},
        {PlayerGetType::perfect, 18, &U::GetGameEventValue_Perfect},
        {PlayerGetType::onlyCoin, 19, &U::GetGameEventValue_Coin},
        {PlayerGetType::subscription, 2, &U::GetGameEventValue_Subs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Korvo::EnumToString(c.type));
        EXPECT_EQ(U::GetGameEventValue(c.type), c.value);
        EXPECT_EQ(c.getter(), c.value);
    }

    U::SetCoin(20);  // read anew at every call
    EXPECT_EQ(U::GetGameEventValue(PlayerGetType::onlyCoin), 20);
}

TEST_F(UserStorageTest, GameEventValueHasNoAnswerBeforeInitOrForTypesWithoutACounter) {
    EXPECT_THROW(U::GetGameEventValue(PlayerGetType::stars), platform::InvalidOperationException);
    U::Init();
    EXPECT_THROW(U::GetGameEventValue(PlayerGetType::none), platform::KeyNotFoundException);
    EXPECT_THROW(U::GetGameEventValue(PlayerGetType::modeStageClear), platform::KeyNotFoundException);
    U::Init();  // anew: still complete
    EXPECT_EQ(U::GetGameEventValue(PlayerGetType::playDays), 1);
}

TEST_F(UserStorageTest, OpenLevelEventValueStopsAtTheLargestInt) {
    U::Init();
    U::SetOpenLevel(kIntMax);
    EXPECT_EQ(U::GetGameEventValue(PlayerGetType::openLevel), kIntMax);
}

// ---- Totals from the stage table -------------------------------------------------------------

TEST_F(UserStorageTest, StarTotalSumsEveryStageModeOfTheTable) {
    game->stars = {{ModeType::beginner, 30}, {ModeType::london, 9}, {static_cast<ModeType>(1018), 3}};
    U::UpdateTotalMyStarNum();
    EXPECT_EQ(game->askedModes, Korvo::EnumUtil::GetAllStageType()) << "the forty stage modes, in order";
    EXPECT_EQ(U::TotalStar(), 42);
    EXPECT_EQ(TakeLog(), (Log{"SetScore(total_stars,42)", "GetStars(42)"}));

    U::UpdateTotalMyStarNum();  // a clear that added no star
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(UserStorageTest, PerfectTotalComesFromTheTable) {
    game->perfectCount = 4;
    U::UpdateTotalMyPerfectCount();
    EXPECT_EQ(U::TotalPerfect(), 4);
    EXPECT_EQ(U::PerfectNumInTime(), 1);
    EXPECT_EQ(TakeLog(), (Log{"ChangePerfectNumInTime", "SetScore(total_perfect,4)", "GetPerfect(4)"}));
    U::UpdateTotalMyPerfectCount();
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(UserStorageTest, StarTotalHeldAtTheLargestIntInsteadOfWrapping) {
    game->stars = {{ModeType::beginner, kIntMax}, {ModeType::advanced, kIntMax}};
    U::UpdateTotalMyStarNum();
    EXPECT_EQ(U::TotalStar(), kIntMax);
}

TEST_F(UserStorageTest, TotalsStayWhileNoStageTableIsRegistered) {
    U::SetTotalStar(50);
    U::SetTotalPerfect(6);
    ScopedStoreSeam<PlayerStoreStageTable> none(nullptr);
    U::UpdateTotalMyStarNum();
    U::UpdateTotalMyPerfectCount();
    EXPECT_EQ(U::TotalStar(), 50);
    EXPECT_EQ(U::TotalPerfect(), 6);
    EXPECT_TRUE(TakeLog().empty());
}

// ---- Stage records and the whole store ---------------------------------------------------------

TEST_F(UserStorageTest, StageRecordsPassThroughTheTaggedStore) {
    EXPECT_FALSE(U::HasKey("103_7"));
    EXPECT_EQ(U::GetString("103_7"), "");
    U::SetString("103_7", "1|0|3|12|1");
    EXPECT_TRUE(U::HasKey("103_7"));
    EXPECT_EQ(U::GetString("103_7"), "1|0|3|12|1");
    EXPECT_EQ(E::GetString("103_7"), "1|0|3|12|1");

    PlayerPrefs::SetString("103_7", "1|0|3|12|9");  // edited outside the game
    EXPECT_EQ(U::GetString("103_7"), "");
    EXPECT_TRUE(U::HasKey("103_7")) << "value and tag are both there";

    U::DeleteKey("103_7");
    EXPECT_FALSE(U::HasKey("103_7"));
    EXPECT_FALSE(PlayerPrefs::HasKey("103_7_dbl_kv"));
}

TEST_F(UserStorageTest, ClearBringsBackEveryDefault) {
    U::SetCoin(300);
    U::AddDefaultPlayer(2);
    U::SetString("0_1", "1|0|3|5|1");
    U::Clear();
    EXPECT_EQ(U::Coin(), 0);
    EXPECT_EQ(U::GetMyPlayerCount(), 0);
    EXPECT_FALSE(U::HasKey("0_1"));
    U::SetCoin(5);  // values written afterwards verify after a restart
    ReopenStore();
    EXPECT_EQ(U::Coin(), 5);
}

}  // namespace
}  // namespace user_storage_test
