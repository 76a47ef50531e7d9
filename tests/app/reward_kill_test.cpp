// Every claim and purchase of the rewards killed before each of its store commits and after its
// last, and the game started again on the same data folder: what the claim touches (balances,
// owned things, the marks that say it is taken) reads either as before it or as after the whole
// of it, never anything between; and the claim made again after the restart, where the game
// still offers it, pays exactly what was not yet paid.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/game_clock.h"
#include "foundation/time_util.h"
#include "game_manager_fixture.h"
#include "platform/runtime/device_clock.h"
#include "shared/constants.h"
#include "rewards/catalog_seams.h"
#include "rewards/spin_wheel.h"
#include "platform/engine/preference_store.h"
#include "play/game_mode_control.h"
#include "play/tuning.h"
#include "puzzle/table_puzzle.h"
#include "rewards/bank_opener.h"
#include "rewards/ingame_reward_ad_button.h"
#include "rewards/panel_attendance.h"
#include "rewards/panel_bank.h"
#include "rewards/panel_hint_stage_reward.h"
#include "rewards/panel_lock_player_info.h"
#include "rewards/panel_player_reward.h"
#include "rewards/panel_shop.h"
#include "rewards/panel_star_reward.h"
#include "rewards/panel_subscription_reward.h"
#include "rewards/panel_theme_purchase.h"
#include "rewards/player_select_seams.h"
#include "screens/popup_seams.h"
#include "screens/scene_title.h"
#include "shared/random_fakes.h"
#include "support/kill_harness.h"

namespace app_test {
namespace {

using Korvo::PuzzleRewardType;
using testing_support::KillPoint;

// What a claim touches, by name, as the store holds it.
using Ledger = std::map<std::string, std::string>;

// Turns each value into text so that numbers, flags and stored dates can share one map and be
// compared in one step. A bool arrives as an integer and becomes "1" or "0".
std::string Of(std::int64_t v) { return std::to_string(v); }
std::string Of(const std::vector<std::int32_t>& v) {
    // Each element is followed by a comma, so a queue holding 80 reads "80," and an empty one
    // reads as the empty string.
    std::string s;
    for (std::int32_t x : v) s += std::to_string(x) + ",";
    return s;
}

// Rewarded videos that end with their reward at once.
class PayingVideos : public PopupServices {
public:
    explicit PayingVideos(std::shared_ptr<PopupServices> real) : real_(std::move(real)) {}
    void RegistAdsCallbacks(bool) override {}
    // The reward is paid before this call returns, which keeps every store commit of a video's
    // reward inside the claim that the kill harness runs.
    void ShowRewardVideo(std::function<void()> onReward) override { onReward(); }
    std::string GetModeName(ModeType mode) override { return real_->GetModeName(mode); }
    std::int32_t GetPuzzleCount(ModeType mode) override { return real_->GetPuzzleCount(mode); }
    std::string GetSpriteName_Plate(ModeType mode) override { return real_->GetSpriteName_Plate(mode); }
    void SetThemePurchase(PopupBase* popup, ModeType mode) override { real_->SetThemePurchase(popup, mode); }

private:
    std::shared_ptr<PopupServices> real_;
};

// The game's catalogue services with the network date known.
class SyncedCatalog : public CatalogServices {
public:
    explicit SyncedCatalog(std::shared_ptr<CatalogServices> real) : real_(std::move(real)) {}
    std::vector<std::int32_t> GetRewardPlayerIdList() override { return real_->GetRewardPlayerIdList(); }
    std::string GetPlayerRewardCondition(std::int32_t id) override { return real_->GetPlayerRewardCondition(id); }
    std::vector<std::int32_t> GetSubscriptionPlayerIdList() override { return real_->GetSubscriptionPlayerIdList(); }
    platform::DateTime Now() override { return real_->Now(); }
    // The only answer that differs from the wrapped services; the date itself still comes from
    // them through Now().
    bool IsDateSynchronized() override { return true; }

private:
    std::shared_ptr<CatalogServices> real_;
};

class RewardKillTest : public GameManagerTest {
protected:
    void SetUp() override {
        GameClock::Install(nullptr);
        StartUp();
        RunFor(1.0);
        // Popups that the start of the game leaves open are closed from the top down. The loop is
        // limited to four rounds so that one which keeps coming back fails the assertion below
        // instead of hanging the test.
        for (int i = 0; i < 4 && gm->GetTopPopupType() != PopupType::none; ++i) gm->ClosePopupWithoutTween(gm->GetTopPopupType());
        ASSERT_EQ(gm->GetTopPopupType(), PopupType::none);
        auto* modes = platform::Node::Create("Modes")->AddComponent<GameModeControl>();
        modes->LoadModeInfos(Tuning::Current());
        gm->gameModeControl = modes;
        // The wrapper is given the services in force at this moment, since its argument is
        // evaluated before the seam is constructed around it.
        videoGuard = std::make_unique<Korvo::ScopedSeam<PopupServices>>(std::make_shared<PayingVideos>(PopupServices::Current()));
    }
    // Ends the seam here, ahead of the fixture's own destruction, rather than leaving it to the
    // order in which the members go.
    void TearDown() override { videoGuard.reset(); }

    // Kills `claim` before each of its commits and after its last. After each restart the ledger
    // reads `before` (read now) or `paid`, and `paid` once every commit landed. Then `again`,
    // when given (the claim as the restarted game still offers it), must leave exactly `paid`.
    // A claim with nothing durable to mark it (a video's reward) has no `again`: the video is
    // over, and a reward it lost to the kill is simply not paid.
    void ExpectAllOrNothing(const std::function<void()>& claim, const std::function<Ledger()>& read, const Ledger& paid,
                            const std::function<void()>& again) {
        // Read when the helper is called, so a test must have set every balance and mark
        // beforehand. The expected ledger has to be built from the same starting state.
        const Ledger before = read();
        // With equal ledgers the check inside the loop would hold whatever the claim did, and the
        // test would prove nothing.
        ASSERT_NE(before, paid) << "the claim must change something";
        // The harness is given the folder that holds the preference file, not the file itself.
        const std::filesystem::path prefs = platform::PlayerPrefs::Store().FilePath().parent_path();
        const int commits = testing_support::ForEachKillPoint(prefs, claim, [&](const KillPoint& at) {
            // Whole maps are compared, so a half-done claim matches neither side: coins credited
            // while the mark still reads "0" differs from before in one entry and from paid in the
            // other.
            const Ledger now = read();
            EXPECT_TRUE(now == before || now == paid) << at << "\n  read:   " << testing::PrintToString(now)
                                                      << "\n  before: " << testing::PrintToString(before)
                                                      << "\n  paid:   " << testing::PrintToString(paid);
            // Once no commit is left to lose, the old state is no longer an acceptable answer.
            if (at.AllLanded()) {
                EXPECT_EQ(now, paid) << at;
            }
            if (!again) return;
            // Runs after each kill, whichever state the restart found. From before it has to pay
            // in full; from paid it has to change nothing, which is how a double payment would
            // show.
            again();
            EXPECT_EQ(read(), paid) << at << ", claimed again after the restart";
        });
        // A claim that never reaches the store would have no commit to be killed at, so at least
        // one is demanded.
        EXPECT_GE(commits, 1);
    }

    // Gives null when no reward popup is open, or when the open one is of another class.
    static PanelHintStageReward* OpenReward() {
        return dynamic_cast<PanelHintStageReward*>(ScreensGameManager::Current()->GetOpeningPopup(PopupType::hintStageReward));
    }
    static void Require(bool ok, const char* what) {
        // Throws instead of using a googletest assertion, because an ASSERT inside a claim would
        // only leave that one function and the kill run would carry on with a claim that had not
        // happened.
        if (!ok) throw std::runtime_error(what);
    }

    // A clock that stands still: every run of a claim stores the same dates and times.
    std::shared_ptr<platform::FakeDeviceClock> clock =
        std::make_shared<platform::FakeDeviceClock>(platform::DateTime(2024, 5, 10, 12, 0, 0), platform::TimeSpan::Zero());
    // Members are initialised in the order they are declared, so the clock exists before it is
    // installed here, and the installation is in place before SetUp starts the game. Without a
    // fixed time, stored dates could not be compared as exact text.
    platform::ScopedDeviceClock scopedClock{clock};
    std::unique_ptr<Korvo::ScopedSeam<PopupServices>> videoGuard;
};

// --- attendance --------------------------------------------------------------------------------

class AttendanceKillTest : public RewardKillTest {
protected:
    void SetUp() override {
        RewardKillTest::SetUp();
        // The play day counts from one while dayInfos counts from zero, so day 2 is the entry at
        // index 1 picked below.
        UserStorage::SetPlayDays(2);
        UserStorage::SetAttendance(true);
        // The two balances differ, so a reward credited to the wrong one cannot pass unnoticed.
        UserStorage::SetHint(3);
        UserStorage::SetCoin(7);
        gm->OpenPopup(PopupType::attendance, [] {});
        panel = dynamic_cast<PanelAttendance*>(gm->GetOpeningPopup(PopupType::attendance));
        ASSERT_NE(panel, nullptr);
        // Copied out of the panel, so the amounts the test expects stay fixed while the claims run
        // on the panel itself.
        day = panel->dayInfos[1];
    }
    static Ledger Read() {
        return {{"hints", Of(UserStorage::Hint())},
                {"coins", Of(UserStorage::Coin())},
                {"dayTaken", Of(UserStorage::AttendanceReward())},
                {"videoTaken", Of(UserStorage::AttendanceAdReward())},
                {"due", Of(UserStorage::Attendance())}};
    }
    PanelAttendance* panel = nullptr;
    PanelAttendance::Day day;
};

TEST_F(AttendanceKillTest, TheDaysRewardIsCreditedIffItIsMarkedTaken) {
    ASSERT_GT(day.rewardCount, 0);
    // Starts from the current ledger and changes only what the claim should touch; every other
    // entry is thereby required to stay as it is. For a coin day of 10, coins would go from 7 to
    // 17 and hints would stay at 3.
    Ledger paid = Read();
    paid[day.rewardType == PuzzleRewardType::Hint ? "hints" : "coins"] =
        Of((day.rewardType == PuzzleRewardType::Hint ? 3 : 7) + day.rewardCount);
    paid["dayTaken"] = Of(true);
    paid["due"] = Of(false);
    PanelAttendance* p = panel;
    // The same panel is pressed again after each restart. When the day is already marked taken,
    // that second press must neither pay nor disturb the marks.
    ExpectAllOrNothing([p] { p->OnClick_Get(); }, &Read, paid, [p] { p->OnClick_Get(); });
}

TEST_F(AttendanceKillTest, TheDaysVideoIsCreditedIffItIsMarkedTaken) {
    ASSERT_GT(day.adRewardCount, 0);
    Ledger paid = Read();
    // The video pays coins whatever the day's own reward is, and it has its own mark: dayTaken
    // must stay as it was, while due is cleared just as by the ordinary claim.
    paid["coins"] = Of(7 + day.adRewardCount);
    paid["videoTaken"] = Of(true);
    paid["due"] = Of(false);
    PanelAttendance* p = panel;
    ExpectAllOrNothing([p] { p->OnClick_AD(); }, &Read, paid, [p] { p->OnClick_AD(); });
}

// --- the coin bank -----------------------------------------------------------------------------

class BankKillTest : public RewardKillTest {
protected:
    void SetUp() override {
        RewardKillTest::SetUp();
        BankOpener::ResetForTesting();
        UserStorage::SetCoin(5);
        UserStorage::SetBankNoFirst(true);
        // Ten perfects are enough for the bank to offer its claim, which the last assertion of
        // this set-up confirms.
        UserStorage::SetPerfectNumInTime(10);
        gm->OpenPopup(PopupType::bank, [] {});
        RunFor(2.5);  // the gauge fills and the claim shows
        bank = dynamic_cast<PanelBank*>(gm->GetOpeningPopup(PopupType::bank));
        ASSERT_NE(bank, nullptr);
        // Checks the whole chain of parents and not just the button's own flag, so the claim is
        // really on screen before a test presses it.
        ASSERT_TRUE(bank->btnReward->node()->ActiveInHierarchy());
    }
    static Ledger Read() {
        return {{"coins", Of(UserStorage::Coin())},
                {"perfects", Of(UserStorage::PerfectNumInTime())},
                {"toReceive", Of(UserStorage::BankRewardToReceive())},
                {"closes", UserStorage::BankCloseDate()}};
    }
    PanelBank* bank = nullptr;
};

TEST_F(BankKillTest, TheClaimEmptiesTheBankIffItPays) {
    Ledger paid = Read();
    paid["coins"] = Of(5 + ::Bank::REWARD_COUNT);
    // The count goes to zero together with the payment. A kill between the two would either pay
    // from a bank that is still full or empty it for nothing, and the ledger rejects both.
    paid["perfects"] = Of(0);
    paid["toReceive"] = Of(false);
    // Computed in the store's own text format. The clock stands still, so the date written in each
    // run equals this one however often the claim is repeated.
    paid["closes"] = TimeUtil::Now().AddDays(7).ToString(UserStorage::BANK_CLOSE_DATE_FORMAT);  // a fresh period
    PanelBank* b = bank;
    ExpectAllOrNothing([b] { b->OnClick_Reward(); }, &Read, paid, [b] { b->OnClick_Reward(); });
}

TEST_F(BankKillTest, TheVideoAfterTheClaimPaysAtMostOnce) {
    // The claim itself is made once, outside the kill run, because the video is offered after it.
    // Its popup is closed and the balance read afterwards, so the baseline already includes the
    // claim.
    bank->OnClick_Reward();
    gm->ClosePopupWithoutTween(PopupType::hintStageReward);
    const std::int32_t coins = UserStorage::Coin();
    PanelBank* b = bank;
    Ledger paid = {{"coins", Of(coins + ::Bank::AD_REWARD_COUNT)}};
    // Only the coins are followed and nothing is claimed again: no stored mark tells that this
    // video was seen, so a reward lost to the kill stays lost.
    ExpectAllOrNothing([b] { b->OnClick_AD(); }, [] { return Ledger{{"coins", Of(UserStorage::Coin())}}; }, paid, nullptr);
}

// --- the daily gift ----------------------------------------------------------------------------

TEST_F(RewardKillTest, TheDailyGiftGivesItsCharacterHintsAndCoinsIffItIsMarkedTaken) {
    // Installed before the popup opens, so the gift already finds the date known when it works out
    // whether it is due.
    Korvo::ScopedSeam<CatalogServices> synced{std::make_shared<SyncedCatalog>(CatalogServices::Current())};
    UserStorage::SetHint(1);
    UserStorage::SetCoin(5);
    auto* gift = dynamic_cast<PanelSubscriptionReward*>(gm->OpenPopup(PopupType::subscriptionReward, [] {}));
    ASSERT_NE(gift, nullptr);
    ASSERT_EQ(gift->GetRemainSec(), -1) << "due";
    // Remembered by value, so the ledger keeps asking about the same character even if the panel
    // later holds another one.
    const std::int32_t character = gift->rewardPlayerID;
    ASSERT_NE(character, PanelSubscriptionReward::NONE_PLAYER_REWARD_ID);
    const std::function<Ledger()> read = [character] {
        return Ledger{{"hints", Of(UserStorage::Hint())},
                      {"coins", Of(UserStorage::Coin())},
                      {"owned", Of(UserStorage::HasPlayer(character))},
                      {"next", UserStorage::NextSubsRewardDate()}};
    };
    Ledger paid = read();
    paid["hints"] = Of(1 + PanelSubscriptionReward::REWARD_COUNT_HINT);
    paid["coins"] = Of(5 + PanelSubscriptionReward::REWARD_COUNT_COIN);
    paid["owned"] = Of(true);
    // The next gift is due at the start of the following day and not a full day after the claim:
    // taken at noon, it returns after twelve hours.
    paid["next"] = TimeUtil::GetTomorrowBegin(CatalogServices::Current()->Now()).ToString(UserStorage::SHORT_DATE_FORMAT);
    ExpectAllOrNothing([gift] { gift->OnClick_Reward(); }, read, paid, [gift] { gift->OnClick_Reward(); });
}

// --- the star wheel ----------------------------------------------------------------------------

TEST_F(RewardKillTest, TheStarWheelSpendsItsStarsIffItPaysThePrize) {
    using Wheel = PanelStarReward::SpinWheelType;
    // Replaces the engine's random source, so that the sector the wheel stops on is chosen by the
    // test and the prize is known in advance.
    auto random = std::make_shared<korvo_test::ScriptedEngineGenerator>();
    platform::ScopedEngineRandom scopedRandom{random};
    UserStorage::SetStarForReward(23);
    UserStorage::SetCoin(100);
    UserStorage::SetHint(5);
    auto* wheel = dynamic_cast<PanelStarReward*>(gm->OpenPopup(PopupType::starReward, [] {}));
    ASSERT_NE(wheel, nullptr);
    // Steps frame by frame until the stop button shows. The limit of 900 frames turns a wheel that
    // never gets there into a failed assertion instead of an endless loop.
    for (int i = 0; i < 900 && !wheel->Info(Wheel::normal).widStopSpin->ActiveSelf(); ++i) engine.Step();
    ASSERT_TRUE(wheel->Info(Wheel::normal).widStopSpin->ActiveSelf());
    // The claim covers everything from the press to the prize popup, since the commits may fall on
    // any frame in between. The random values are set again in each run because earlier runs may
    // have used them up.
    auto stop = [this, wheel, random] {
        random->values = {0.0f, 0.5f};  // the first sector
        wheel->Info(Wheel::normal).btnStopSpin->Click();
        for (int i = 0; i < 900 && !IsOpen(PopupType::hintStageReward); ++i) engine.Step();
        // Without a prize the ledger would still read as before and could pass for a killed claim,
        // so the run is stopped with an error.
        Require(IsOpen(PopupType::hintStageReward), "no prize");
    };
    SpinWheel* spin = wheel->Info(Wheel::normal).spinWheel.Get();
    const SpinWheelPiece& first = *spin->GetWheelPiece(0);
    // The piece stores its reward type as a plain number, hence the cast before comparing. The
    // prize is read from the wheel, so the test does not depend on what the first sector holds.
    const bool hint = first.ItemID() == static_cast<std::int32_t>(PuzzleRewardType::Hint);
    const auto read = [] {
        return Ledger{{"stars", Of(UserStorage::StarForReward())}, {"hints", Of(UserStorage::Hint())}, {"coins", Of(UserStorage::Coin())}};
    };
    Ledger paid = read();
    // The stars beyond the cost have to remain: the claim takes the price of one spin and does not
    // clear the count.
    paid["stars"] = Of(23 - Korvo::Constants::STAR_FOR_COIN_REWARD);
    paid[hint ? "hints" : "coins"] = Of((hint ? 5 : 100) + first.ItemCount());
    // After a restart the wheel is not spinning: the stars left decide whether it is offered.
    ExpectAllOrNothing(stop, read, paid, [read, paid, stop] {
        // Both conditions are needed. Too few stars mean no spin can be made; and if the rest
        // still covers another spin, stopping again would be a second, regular one and would move
        // the ledger past paid, so a claim already paid is left alone.
        if (UserStorage::StarForReward() >= Korvo::Constants::STAR_FOR_COIN_REWARD && read() != paid) stop();
    });
}

// --- purchases ---------------------------------------------------------------------------------

TEST_F(RewardKillTest, ACharacterBoughtInTheLockInfoIsDebitedIffGranted) {
    constexpr std::int32_t kCharacter = 80;  // a coin character of the shipped catalogue
    const std::int32_t price = PlayerSelectServices::Current()->GetPlayerGetValue(kCharacter);
    ASSERT_GT(price, 0);
    UserStorage::SetCoin(2 * price);  // enough for a second, wrongful, debit
    auto* info = dynamic_cast<PanelLockPlayerInfo*>(gm->OpenPopup(PopupType::lockPlayerInfo));
    ASSERT_NE(info, nullptr);
    info->Set(kCharacter);
    const auto read = [] { return Ledger{{"coins", Of(UserStorage::Coin())}, {"owned", Of(UserStorage::HasPlayer(kCharacter))}}; };
    // One debit from twice the price leaves the price, so the repeated press could still afford
    // the character and must be turned away because it is owned.
    const Ledger paid = {{"coins", Of(price)}, {"owned", Of(true)}};
    ExpectAllOrNothing([info] { info->OnClick_Buy(); }, read, paid, [info] { info->OnClick_Buy(); });
}

// A theme and a hard pack go through the same popup, so both are put to the same test. The balance
// is set anew for each mode from its own price.
TEST_F(RewardKillTest, AThemeOrHardPackUnlockIsDebitedIffGranted) {
    for (const ModeType mode : {ModeType::rome, ModeType::hard_003}) {
        SCOPED_TRACE(Korvo::EnumToString(mode));
        const std::int32_t price = gm->GetThemePrice(mode);
        ASSERT_GT(price, 0);
        UserStorage::SetCoin(2 * price);
        auto* panel = dynamic_cast<PanelThemePurchase*>(gm->OpenPopup(PopupType::themePurchase));
        ASSERT_NE(panel, nullptr);
        panel->Set(mode);
        const auto read = [mode] { return Ledger{{"coins", Of(UserStorage::Coin())}, {"owned", Of(UserStorage::HasStage(mode))}}; };
        const Ledger paid = {{"coins", Of(price)}, {"owned", Of(true)}};
        ExpectAllOrNothing([panel] { panel->OnClick_Buy(); }, read, paid, [panel] { panel->OnClick_Buy(); });
        // Both popups are closed so that the second mode starts without the first one's
        // confirmation or panel still open.
        gm->ClosePopupWithoutTween(PopupType::modePurchaseConfirm);
        gm->ClosePopupWithoutTween(PopupType::themePurchase);
    }
}

// --- rewarded videos ---------------------------------------------------------------------------

// The videos' rewards: the first coin video of the game pays its fixed first reward and marks
// it given; the unlock popups' videos use one of the day's videos as they pay.
TEST_F(RewardKillTest, EachVideosRewardLandsWithWhatItMarks) {
    // Every case is read with the same five entries, including those it should not touch, so a
    // shop video that used up one of the day's videos would fail.
    const auto read = [] {
        return Ledger{{"hints", Of(UserStorage::Hint())},
                      {"coins", Of(UserStorage::Coin())},
                      {"firstCoinGiven", Of(UserStorage::AdCoinFirst())},
                      {"videosLeft", Of(UserStorage::AdCountForCoin())},
                      {"titleVideoAt", UserStorage::RewardedTimeFromTitle()}};
    };
    struct Case {
        const char* what;
        // Each press calls the panel's handler directly, on panels that are opened once before the
        // loop and shared by all kill runs of their case.
        std::function<void()> play;  // the video's press, with its popup open
        PuzzleRewardType type;
        std::int32_t amount;
        bool usesAVideo;  // of the day's videos for coins
        bool title;       // the title's video, which stores its time
    };
    auto* title = platform::Node::Create("Title", root)->AddComponent<SceneTitle>();
    auto* shop = dynamic_cast<PanelShop*>(gm->OpenPopup(PopupType::shop));
    ASSERT_NE(shop, nullptr);
    auto* inPlay = platform::Node::Create("InGameReward", root)->AddComponent<InGameRewardAdButton>();
    constexpr std::int32_t kCharacter = 80;
    auto* lockInfo = dynamic_cast<PanelLockPlayerInfo*>(gm->OpenPopup(PopupType::lockPlayerInfo));
    ASSERT_NE(lockInfo, nullptr);
    lockInfo->Set(kCharacter);
    auto* theme = dynamic_cast<PanelThemePurchase*>(gm->OpenPopup(PopupType::themePurchase));
    ASSERT_NE(theme, nullptr);
    theme->Set(ModeType::rome);
    const Case cases[] = {
        {"shop hint", [shop] { shop->OnClick_AD(PuzzleRewardType::Hint); }, PuzzleRewardType::Hint, PanelShop::REWARD_COUNT_SHOP, false, false},
        {"shop coin", [shop] { shop->OnClick_AD(PuzzleRewardType::Coin); }, PuzzleRewardType::Coin, PanelShop::REWARD_COIN_SHOP, false, false},
        {"in play, first coins", [inPlay] { inPlay->OnClick_AD(PuzzleRewardType::Coin); }, PuzzleRewardType::Coin,
         GameManager::kFirstAdCoinReward, false, false},
        {"lock info, first coins", [lockInfo] { lockInfo->OnClick_AD(PuzzleRewardType::Coin); }, PuzzleRewardType::Coin,
         GameManager::kFirstAdCoinReward, true, false},
        {"theme, first coins", [theme] { theme->OnClick_AD(PuzzleRewardType::Coin); }, PuzzleRewardType::Coin,
         GameManager::kFirstAdCoinReward, true, false},
        {"title hint", [title] { title->OnClick_AD(PuzzleRewardType::Hint); }, PuzzleRewardType::Hint, SceneTitle::kHintReward,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set afresh for every case, so each begins with no first coin reward given and three
        // videos left, whatever the case before it paid or marked.
        UserStorage::SetHint(4);
        UserStorage::SetCoin(9);
        UserStorage::SetAdCoinFirst(false);
        UserStorage::SetAdCountForCoin(3);
        UserStorage::SetRewardedTimeFromTitle("");
        Ledger paid = read();
        if (c.type == PuzzleRewardType::Hint) paid["hints"] = Of(4 + c.amount);
        if (c.type == PuzzleRewardType::Coin) paid["coins"] = Of(9 + c.amount);
        // Tells a first reward by its amount. This works because the first coin video pays 25 and
        // the shop's coin video five; if the two amounts were made equal, the shop case would
        // wrongly expect the mark.
        if (c.amount == GameManager::kFirstAdCoinReward) paid["firstCoinGiven"] = Of(true);
        // One of the three videos is used, and it has to go in the same step as the payment: a
        // kill may not leave 2 videos without the coins, nor the coins with 3.
        if (c.usesAVideo) paid["videosLeft"] = Of(2);
        // Can be compared exactly because the clock does not move between this line and the runs
        // of the claim.
        if (c.title) paid["titleVideoAt"] = TimeUtil::Now().ToString(UserStorage::TIME_FORMAT);
        ExpectAllOrNothing(c.play, read, paid, nullptr);
        // The reward popup of the last run is closed so that the next case can show its own.
        gm->ClosePopupWithoutTween(PopupType::hintStageReward);
    }
}

// --- the announcement --------------------------------------------------------------------------

TEST_F(RewardKillTest, AnAnnouncedCharacterLeavesTheQueueIffItIsOwned) {
    constexpr std::int32_t kCharacter = 80;
    UserStorage::PushPlayerQueue(kCharacter);  // won by an earlier run, not yet announced
    const auto read = [] {
        return Ledger{{"queue", Of(UserStorage::PlayerGetQueue())}, {"owned", Of(UserStorage::HasPlayer(kCharacter))}};
    };
    // An emptied queue reads as the empty string. Dropping the entry before granting the character
    // could lose it for good, and the reverse could announce it twice, so both must land together.
    const Ledger paid = {{"queue", ""}, {"owned", Of(true)}};
    GameManager* g = gm;
    auto announce = [g] { g->OpenPanel_NewPlayer([](std::int32_t) {}); };
    // The claim and its repetition are the same call: it announces the character while the queue
    // still holds it, and has to do nothing once the queue is empty.
    ExpectAllOrNothing(announce, read, paid, announce);
}

// --- the daily puzzle's step -------------------------------------------------------------------

TEST_F(RewardKillTest, TheDailyStepRewardIsCreditedIffTheRunMovesOn) {
    UserStorage::SetCurDailyDay(1);
    UserStorage::SetCurDailyIndex(DailyPuzzleController::DAILY_FIRST_INDEX);
    UserStorage::SetDailyPuzzleOpen(true);
    UserStorage::SetHint(2);
    UserStorage::SetCoin(3);
    const TablePuzzle* table = TablePuzzle::instance();
    // The reward table counts steps from zero within a day, so the first puzzle of day 1 is the
    // pair 1, 0, while the stored index starts at DAILY_FIRST_INDEX.
    const bool hint = table->GetDailyPuzzleRewardType(1, 0) == PuzzleRewardType::Hint;
    const std::int32_t amount = table->GetDailyPuzzleRewardNum(1, 0);
    ASSERT_GT(amount, 0);
    const auto read = [] {
        return Ledger{{"hints", Of(UserStorage::Hint())},
                      {"coins", Of(UserStorage::Coin())},
                      {"index", Of(UserStorage::CurDailyIndex())},
                      {"open", Of(UserStorage::DailyPuzzleOpen())}};
    };
    // The open flag is copied and not changed: after the first step the day's run goes on, so it
    // has to stay open.
    Ledger paid = read();
    paid[hint ? "hints" : "coins"] = Of((hint ? 2 : 3) + amount);
    paid["index"] = Of(DailyPuzzleController::DAILY_FIRST_INDEX + 1);
    DailyPuzzleController* d = daily;
    // The qualified name calls the base class's own version even if the object's type overrides
    // it, so the real crediting code runs.
    auto step = [d] { d->DailyPuzzleController::HandleRewardStageClearAct([] {}); };
    // After a restart the first puzzle is played again only while the run has not moved on.
    ExpectAllOrNothing(step, read, paid, [step] {
        // Once the index has moved on, the same call would credit the next step, which is a
        // payment in its own right and not a repetition of this one.
        if (UserStorage::CurDailyIndex() == DailyPuzzleController::DAILY_FIRST_INDEX) step();
    });
}

TEST_F(RewardKillTest, TheDailyStepRewardIsShownAsCreditedAndPaidOnce) {
    UserStorage::SetCurDailyDay(1);
    UserStorage::SetCurDailyIndex(DailyPuzzleController::DAILY_FIRST_INDEX);
    UserStorage::SetDailyPuzzleOpen(true);
    const TablePuzzle* table = TablePuzzle::instance();
    const PuzzleRewardType type = table->GetDailyPuzzleRewardType(1, 0);
    const std::int32_t amount = table->GetDailyPuzzleRewardNum(1, 0);
    const auto balance = [type] { return type == PuzzleRewardType::Hint ? UserStorage::Hint() : UserStorage::Coin(); };
    const std::int32_t before = balance();
    bool ended = false;
    daily->DailyPuzzleController::HandleRewardStageClearAct([&] { ended = true; });
    // Checked straight after the call and before any time passes: the step credits the balance
    // itself and does not wait for the popup to close.
    EXPECT_EQ(balance(), before + amount);
    PanelHintStageReward* shown = OpenReward();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->rewardType, type);
    EXPECT_EQ(shown->rewardNum, amount);
    // Long enough for the reward popup to close by its own timer, after which the chain's callback
    // must have run and the balance must be unchanged.
    RunFor(6.0);
    EXPECT_FALSE(IsOpen(PopupType::hintStageReward)) << "closed by its timer";
    EXPECT_TRUE(ended);
    EXPECT_EQ(balance(), before + amount) << "the popup only showed it";

    // With a reward popup already showing, the step is still credited and the chain goes on.
    ASSERT_NE(gm->OpenPopup(PopupType::hintStageReward), nullptr);
    ended = false;
    const std::int32_t second = table->GetDailyPuzzleRewardNum(1, 1);
    const std::int32_t hints = UserStorage::Hint(), coins = UserStorage::Coin();
    daily->DailyPuzzleController::HandleRewardStageClearAct([&] { ended = true; });
    // Checked without running the game any further: with the popup already taken there is no
    // closing to wait for, so the callback has to come within the call.
    EXPECT_TRUE(ended);
    // The second step may pay hints or coins and the test does not look up which. The sum of both
    // balances grows by the amount in either case.
    EXPECT_EQ(UserStorage::Hint() + UserStorage::Coin(), hints + coins + second);
    EXPECT_EQ(UserStorage::CurDailyIndex(), DailyPuzzleController::DAILY_FIRST_INDEX + 2);
}

}  // namespace
}  // namespace app_test
