// The clear popups' offers in the running game: the rewarded video shown by the ad service pays
// once through the reward popup when it was watched to the end and nothing when it was not, and
// the fifth opening's character on sale opens the lock-info popup filled with that character;
// the daily-puzzle button goes through the entry popup, and the daily popup knows the day is done.
#include <memory>
#include <vector>

#include "game_manager_fixture.h"
#include "foundation/enum_util.h"
#include "platform/services/simulated_ad_client.h"
#include "platform/ui/button.h"
#include "rewards/panel_hint_stage_reward.h"
#include "rewards/panel_lock_player_info.h"
#include "screens/daily_puzzle_button.h"
#include "screens/panel_stage_entry.h"
#include "screens/reward_ad_button.h"
#include "shared/random_fakes.h"

namespace app_test {
namespace {

using Korvo::PuzzleRewardType;

// Plays the clear popups against a started game whose ads run on a simulated client. Setup brings
// the ads manager to its ready state; a test then opens a popup through the game manager, fills it
// with Set, lets its opening animation finish and clicks a button. What follows is read from the
// popups the game manager reports as open and from the balances in UserStorage. Several tests open
// the same popup type repeatedly within one game, so each pass closes it without a tween before
// the next begins.
class ClearPopupServicesTest : public GameManagerTest {
protected:
    void SetUp() override {
        StartUp();
        AdsManager* ads = AdsManager::instance();
        // The callback clears waitInitialized, and the second of running below gives the simulated
        // client time to answer. If the manager is still not ready, the fatal assertion in SetUp
        // keeps the test body from running.
        ads->Init(adstest::TestOptions(), true, false, [ads](bool) { ads->waitInitialized = false; });
        RunFor(1.0);
        ASSERT_TRUE(ads->isInited());
    }

    // The clear popup as the level controller opens it.
    PanelClear* OpenClear() {
        // Gives null when the popup is missing or of another class, so callers assert on the
        // result before using it. Set follows in the same call, before any frame has run.
        auto* p = dynamic_cast<PanelClear*>(gm->OpenPopup(PopupType::clear));
        if (p) p->Set(12, 3, 0, GameClearResult::wonderful, false, [] {}, [] {}, [] {}, [] {});
        return p;
    }
    // Picks the button by the offer's current reward type, so a test that forces a type must do so
    // before calling this.
    static platform::ui::Button* OfferButton(PanelClear* p) {
        RewardAdButton* offer = p->btnReward.Get();
        return offer->rewardType == PuzzleRewardType::Hint ? offer->onButtonHint.Get() : offer->onButtonCoin.Get();
    }
    static std::int32_t Paid(PuzzleRewardType type) {
        return type == PuzzleRewardType::Hint ? UserStorage::Hint() : UserStorage::Coin();
    }
};

TEST_F(ClearPopupServicesTest, AWatchedVideoPaysOnceThroughTheRewardPopup) {
    // Both passes share one game and its balances, which is why the starting balance is read
    // afresh in each. Coins go first, and the fixed 25 expected below belongs to that first video.
    for (PuzzleRewardType type : {PuzzleRewardType::Coin, PuzzleRewardType::Hint}) {
        SCOPED_TRACE(Korvo::EnumToString(type));
        PanelClear* p = OpenClear();
        ASSERT_NE(p, nullptr);
        RunFor(p->GetActEndTime() + 0.5);
        // Forces the type so that both kinds are covered whatever the popup picked by itself.
        // CheckState comes after the change, and the offer must be showing before it is clicked.
        p->btnReward->SetRewardType(type);
        p->btnReward->CheckState();
        ASSERT_TRUE(p->btnReward->node()->ActiveSelf());
        const std::int32_t before = Paid(type);
        OfferButton(p)->Click();
        EXPECT_FALSE(p->btnReward->node()->ActiveSelf()) << "the offer is taken away until the next opening";
        EXPECT_FALSE(IsOpen(PopupType::hintStageReward)) << "nothing before the video has played";
        EXPECT_EQ(Paid(type), before);

        // Steps frame by frame and stops as soon as the reward popup opens, so it is examined
        // before it closes by itself. The limit of 600 frames turns a video that never pays into a
        // failed assertion instead of an endless loop.
        for (int i = 0; i < 600 && !IsOpen(PopupType::hintStageReward); ++i) engine.Step();
        auto* reward = dynamic_cast<PanelHintStageReward*>(gm->GetOpeningPopup(PopupType::hintStageReward));
        ASSERT_NE(reward, nullptr) << "the watched video pays through the reward popup";
        EXPECT_EQ(reward->rewardType, type);
        if (type == PuzzleRewardType::Coin) {
            EXPECT_EQ(reward->rewardNum, 25) << "the first coin reward of a video";
        } else {
            EXPECT_GE(reward->rewardNum, 1);
            EXPECT_LE(reward->rewardNum, 3);
        }
        // The balance has already grown while the reward popup is still open: a coin reward of 25
        // on a balance of 100 must read 125 here.
        EXPECT_EQ(Paid(type), before + reward->rewardNum);
        for (int i = 0; i < 600 && IsOpen(PopupType::hintStageReward); ++i) engine.Step();
        EXPECT_FALSE(IsOpen(PopupType::hintStageReward));
        // Keeps the game running after the reward popup has gone, so that a late second payment
        // would show in the balance.
        RunFor(5.0);
        EXPECT_EQ(Paid(type), before + reward->rewardNum) << "paid exactly once";
        EXPECT_FALSE(IsOpen(PopupType::loading));
        gm->ClosePopupWithoutTween(PopupType::clear);
    }
}

TEST_F(ClearPopupServicesTest, AVideoClosedBeforeItsEndPaysNothing) {
    PanelClear* p = OpenClear();
    ASSERT_NE(p, nullptr);
    RunFor(p->GetActEndTime() + 0.5);
    // The outcome applies to the next show, so it is scripted before the click that starts the
    // video.
    adClient->ScriptNextShow(platform::SimulatedShow::Skip);
    // The offer's type is not forced here, so both balances are recorded and neither may move.
    const std::int32_t hints = UserStorage::Hint(), coins = UserStorage::Coin();
    OfferButton(p)->Click();
    RunFor(8.0);
    EXPECT_FALSE(IsOpen(PopupType::hintStageReward));
    EXPECT_FALSE(IsOpen(PopupType::loading)) << "the ad guard has ended";
    EXPECT_EQ(UserStorage::Hint(), hints);
    EXPECT_EQ(UserStorage::Coin(), coins);
    EXPECT_FALSE(p->btnReward->node()->ActiveSelf());
}

TEST_F(ClearPopupServicesTest, TheFifthOpeningOffersACharacterOnSaleAndItsButtonOpensItsLockInfo) {
    UserStorage::SetCoin(100000);
    const std::vector<std::int32_t> candidates = gm->GetBuyablePlayerIdList();
    // With at least two candidates the last differs in position from the first, so the check can
    // tell a drawn index from one fixed at 0.
    ASSERT_GE(candidates.size(), 2u) << "the shipped catalogue sells characters for coins";
    // Uses up the openings before the one that makes the offer: with the fifth as the threshold,
    // this runs for openings 1 to 4.
    for (int opening = 1; opening < PanelClearBase::OPEN_COUNT_BUYABLE_PLAYER; ++opening) {
        PanelClear* p = OpenClear();
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->btnBuyPlayer->node()->ActiveSelf()) << opening;
        gm->ClosePopupWithoutTween(PopupType::clear);
    }

    // Opened without OpenClear because the scripted generator must be in place while Set draws the
    // character, and only then.
    auto* p = dynamic_cast<PanelClear*>(gm->OpenPopup(PopupType::clear));
    ASSERT_NE(p, nullptr);
    auto generator = std::make_shared<korvo_test::ScriptedEngineGenerator>();
    {
        platform::ScopedEngineRandom scoped(generator);
        // The offset counts from the start of the requested range: with 3 candidates the range is
        // 0 to 3, the upper end excluded, and offset 2 selects index 2, the last.
        generator->rangeOffsets = {static_cast<std::int32_t>(candidates.size()) - 1};  // the last candidate
        p->Set(12, 3, 0, GameClearResult::wonderful, false, [] {}, [] {}, [] {}, [] {});
    }
    ASSERT_FALSE(generator->ranges.empty());
    EXPECT_EQ(generator->ranges.front(), (std::pair<std::int32_t, std::int32_t>{0, static_cast<std::int32_t>(candidates.size())}));
    const std::int32_t offered = candidates.back();
    ASSERT_TRUE(p->btnBuyPlayer->node()->ActiveSelf());
    EXPECT_FALSE(p->btnReward->node()->ActiveSelf());
    EXPECT_EQ(p->textureBuyablePlayer->TextureName(), gm->GetPlayerTexture(offered));
    RunFor(p->GetActEndTime() + 0.5);

    p->btnBuyPlayer->Click();
    auto* info = dynamic_cast<PanelLockPlayerInfo*>(gm->GetOpeningPopup(PopupType::lockPlayerInfo));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->playerID, offered) << "the lock-info popup shows the character offered";
    EXPECT_EQ(info->texture->TextureName(), gm->GetPlayerTexture(offered));
    EXPECT_TRUE(IsOpen(PopupType::clear)) << "the clear popup stays beneath";
}

// The bank's wrapper still sets up the bank button over these services.
TEST_F(ClearPopupServicesTest, TheBankButtonShowsOnceTheBankHasOpened) {
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened);
        UserStorage::SetBankNoFirst(opened);
        PanelClear* p = OpenClear();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->btnBank->ActiveSelf(), opened);
        gm->ClosePopupWithoutTween(PopupType::clear);
    }
}

TEST_F(ClearPopupServicesTest, TheDailyButtonOpensTheEntryWhoseStartClosesTheClearPopup) {
    UserStorage::SetDailyPuzzleOpen(true);
    TableStage::instance()->SetStageClear(ModeType::beginner, 4, 3, 10, GameClearResult::perfect);
    PanelClear* p = OpenClear();
    ASSERT_NE(p, nullptr);
    RunFor(p->GetActEndTime() + 0.5);
    // Active in the hierarchy also requires every parent node to be active, so this shows that the
    // button can really be seen.
    ASSERT_TRUE(p->btnDailyPuzzle->node()->ActiveInHierarchy());
    p->btnDailyPuzzle->btnOn->Click();
    auto* entry = dynamic_cast<PanelDailyPuzzleEnter*>(gm->GetOpeningPopup(PopupType::dailyPuzzleEnter));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(IsOpen(PopupType::clear));
    entry->btnStart->Click();
    // No frame runs between the click and these checks, so both popups must be gone by the time
    // the click returns.
    EXPECT_FALSE(IsOpen(PopupType::dailyPuzzleEnter));
    EXPECT_FALSE(IsOpen(PopupType::clear)) << "entering the daily puzzle takes the clear popup away";
}

// The daily clear popup's all-solved caption follows the day's run.
TEST_F(ClearPopupServicesTest, TheDailyClearPopupTellsWhenTheDaysPuzzlesAreAllSolved) {
    struct Case { std::int32_t index; bool allSolved; };
    // The two cases sit on either side of the boundary: a daily index of 3 still leaves a puzzle
    // to solve, while 4 means the day is finished.
    for (const Case c : {Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.index);
        UserStorage::SetCurDailyIndex(c.index);
        auto* d = dynamic_cast<PanelClearDailyPuzzle*>(gm->OpenPopup(PopupType::clearDailyPuzzle));
        ASSERT_NE(d, nullptr);
        d->Set(9, GameClearResult::great, [] {}, [] {}, [] {});
        RunFor(1.0);
        EXPECT_EQ(d->allClearDesc->ActiveSelf(), c.allSolved);
        gm->ClosePopupWithoutTween(PopupType::clearDailyPuzzle);
    }
}

}  // namespace
}  // namespace app_test
