// The star wheel popup in the running game: the free spin after its delays, the stop paying the
// drawn prize through the reward popup and spending the 20 stars in the same step (once; a wheel
// left before its prize spends nothing), the offer of one video spin, the back key only once the
// close button shows, a stop pressed during a stalled start, and the debug keys.
#include <memory>
#include <string>
#include <vector>

#include "game_manager_fixture.h"
#include "platform/engine/engine_random.h"
#include "platform/engine/input.h"
#include "platform/ui/button.h"
#include "rewards/panel_hint_stage_reward.h"
#include "rewards/panel_star_reward.h"
#include "screens/ad_button.h"
#include "screens/popup_seams.h"
#include "shared/random_fakes.h"
#include "storage/store_transaction.h"

namespace app_test {
namespace {

using Wheel = PanelStarReward::SpinWheelType;

class FakeVideo : public PopupServices {
public:
    bool rewarded = true;
    int shown = 0;
    void ShowRewardVideo(std::function<void()> onReward) override {
        ++shown;
        if (rewarded && onReward) onReward();
    }
};

class StarWheelTest : public GameManagerTest {
protected:
    void SetUp() override {
        StartUp();
        RunFor(1.0);
        for (int i = 0; i < 4 && gm->GetTopPopupType() != PopupType::none; ++i) gm->ClosePopupWithoutTween(gm->GetTopPopupType());
        previousServices_ = PopupServices::Install(video);
        UserStorage::SetStarForReward(23);
        UserStorage::SetCoin(100);
        UserStorage::SetHint(5);
        EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType, const EventParam&>(this, &StarWheelTest::OnEvent));
        EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &StarWheelTest::OnPlainEvent));
    }
    void TearDown() override {
        EventBus::Unsubscribe<GameEventType>(Korvo::Delegate<GameEventType, const EventParam&>(this, &StarWheelTest::OnEvent));
        EventBus::Unsubscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &StarWheelTest::OnPlainEvent));
        PopupServices::Install(previousServices_);
    }
    void OnEvent(GameEventType e, const EventParam& p) {
        if (e == GameEventType::AD_END) adEnds.push_back(p.As<std::string>());

    }

    void OnPlainEvent(GameEventType e) {
        // Each credit: whether it is inside a store transaction, and the stars left by then.
        if (e == GameEventType::ChangeCoinCount || e == GameEventType::ChangeHintCount)
            credits.emplace_back(StoreTransaction::Active(), UserStorage::StarForReward());
    }

    PanelStarReward* Open() {
        return dynamic_cast<PanelStarReward*>(gm->OpenPopup(PopupType::starReward, [this] { ++closed; }));
    }
    static bool StopShown(PanelStarReward* p, Wheel w) { return p->Info(w).widStopSpin->ActiveSelf(); }
    void UntilStopShown(PanelStarReward* p, Wheel w) {
        for (int i = 0; i < 600 && !StopShown(p, w); ++i) engine.Step();
        ASSERT_TRUE(StopShown(p, w));
    }
    // Presses stop with the draws scripted (the sector, then the rest inside it) and runs until
    // the prize's reward popup shows.
    void StopOn(PanelStarReward* p, Wheel w, float sectorDraw) {
        random->values = {sectorDraw, 0.5f};
        p->Info(w).btnStopSpin->Click();
        for (int i = 0; i < 900 && !IsOpen(PopupType::hintStageReward); ++i) engine.Step();
        ASSERT_TRUE(IsOpen(PopupType::hintStageReward));
    }
    // The prize of the drawn sector of a wheel.
    static const SpinWheelPiece& Drawn(PanelStarReward* p, Wheel w) {
        SpinWheel* wheel = p->Info(w).spinWheel.Get();
        return *wheel->GetWheelPiece(wheel->GetPieceIdCoveredNeedle());
    }
    static std::int32_t Balance(std::int32_t itemID) {
        return itemID == static_cast<std::int32_t>(Korvo::PuzzleRewardType::Hint) ? UserStorage::Hint() : UserStorage::Coin();
    }
    static std::int32_t Before(std::int32_t itemID) {
        return itemID == static_cast<std::int32_t>(Korvo::PuzzleRewardType::Hint) ? 5 : 100;
    }

    std::shared_ptr<FakeVideo> video = std::make_shared<FakeVideo>();
    std::shared_ptr<korvo_test::ScriptedEngineGenerator> random = std::make_shared<korvo_test::ScriptedEngineGenerator>();
    platform::ScopedEngineRandom scopedRandom{random};
    std::vector<std::string> adEnds;
    std::vector<std::pair<bool, std::int32_t>> credits;
    int closed = 0;

private:
    std::shared_ptr<PopupServices> previousServices_;
};

TEST_F(StarWheelTest, TheFreePrizeIsPaidAndTheStarsSpentOnceWhenTheWheelStops) {
    PanelStarReward* p = Open();
    ASSERT_NE(p, nullptr);
    SpinWheel* free = p->Info(Wheel::normal).spinWheel.Get();
    RunFor(0.4);
    EXPECT_EQ(free->GetState(), SpinWheel::State::Rest) << "it waits half a second";
    RunFor(0.2);
    EXPECT_NE(free->GetState(), SpinWheel::State::Rest);
    RunFor(0.7);
    EXPECT_FALSE(StopShown(p, Wheel::normal)) << "the stop button waits a second after the spin starts";
    UntilStopShown(p, Wheel::normal);
    EXPECT_EQ(free->GetState(), SpinWheel::State::FreeSpin);
    EXPECT_EQ(UserStorage::StarForReward(), 23) << "nothing is spent before the prize";
    EXPECT_FALSE(p->CanClose());

    StopOn(p, Wheel::normal, 0.0f);
    const SpinWheelPiece& prize = Drawn(p, Wheel::normal);
    EXPECT_EQ(prize.ID(), 0);
    EXPECT_EQ(UserStorage::StarForReward(), 3);
    EXPECT_EQ(Balance(prize.ItemID()), Before(prize.ItemID()) + prize.ItemCount());
    // One store step: the credit made inside the transaction that has already spent the stars.
    EXPECT_EQ(credits, (std::vector<std::pair<bool, std::int32_t>>{{true, 3}}));
    auto* reward = dynamic_cast<PanelHintStageReward*>(gm->GetOpeningPopup(PopupType::hintStageReward));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->rewardNum, prize.ItemCount());
    EXPECT_FALSE(p->CanClose()) << "not while the prize shows";

    // The reward popup closes: the offer. Closing pays and spends nothing more.
    gm->ClosePopupWithoutTween(PopupType::hintStageReward);  // as its timer does
    RunFor(0.5);
    EXPECT_TRUE(p->CanClose());
    EXPECT_TRUE(p->widBtnAd->ActiveSelf());
    EXPECT_TRUE(p->Info(Wheel::ad).spinWheel->node()->ActiveSelf());
    EXPECT_FALSE(free->node()->ActiveSelf());
    engine.PressKey(platform::Key::Escape);
    EXPECT_FALSE(IsOpen(PopupType::starReward));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(UserStorage::StarForReward(), 3);
    EXPECT_EQ(Balance(prize.ItemID()), Before(prize.ItemID()) + prize.ItemCount());
    EXPECT_TRUE(adEnds.empty());
}

TEST_F(StarWheelTest, AWheelLeftBeforeItsPrizeKeepsTheStars) {
    PanelStarReward* p = Open();
    ASSERT_NE(p, nullptr);
    UntilStopShown(p, Wheel::normal);
    engine.PressKey(platform::Key::Escape);
    EXPECT_TRUE(IsOpen(PopupType::starReward)) << "the back key waits for the close button";
    // Left all the same (the game quits, or the debug key closes it): nothing paid or spent.
    gm->ClosePopupWithoutTween(PopupType::starReward);
    RunFor(8.0);
    EXPECT_EQ(UserStorage::StarForReward(), 23);
    EXPECT_EQ(UserStorage::Coin(), 100);
    EXPECT_EQ(UserStorage::Hint(), 5);
    EXPECT_FALSE(IsOpen(PopupType::hintStageReward));
}

TEST_F(StarWheelTest, OneVideoGivesOneSpinOfTheVideoWheel) {
    PanelStarReward* p = Open();
    ASSERT_NE(p, nullptr);
    UntilStopShown(p, Wheel::normal);
    StopOn(p, Wheel::normal, 0.0f);
    const std::int32_t free = Drawn(p, Wheel::normal).ItemCount();
    gm->ClosePopupWithoutTween(PopupType::hintStageReward);
    ASSERT_EQ(p->GetState(), PanelStarReward::State::Offer);
    const std::int32_t coins = UserStorage::Coin(), hints = UserStorage::Hint();

    video->rewarded = false;
    p->btnAd->btnAd->Click();
    EXPECT_EQ(video->shown, 1);
    EXPECT_EQ(p->GetState(), PanelStarReward::State::Offer) << "no reward, no spin";

    video->rewarded = true;
    p->btnAd->btnAd->Click();
    EXPECT_EQ(adEnds, std::vector<std::string>{"StarReward"});
    EXPECT_FALSE(p->widBtnAd->ActiveSelf());
    EXPECT_FALSE(p->CanClose());
    p->OnCompleteAD();  // the reward reported twice
    EXPECT_EQ(adEnds.size(), 1u);
    UntilStopShown(p, Wheel::ad);
    // The last sector, with a weight of its own; the video wheel's prize spends no stars.
    StopOn(p, Wheel::ad, 1.0f);
    const SpinWheelPiece& prize = Drawn(p, Wheel::ad);
    EXPECT_EQ(prize.ID(), static_cast<std::int32_t>(p->Info(Wheel::ad).spinWheel->pieces.size()) - 1);
    EXPECT_EQ(UserStorage::StarForReward(), 3);
    const bool hint = prize.ItemID() == static_cast<std::int32_t>(Korvo::PuzzleRewardType::Hint);
    EXPECT_EQ(UserStorage::Coin(), coins + (hint ? 0 : prize.ItemCount()));
    EXPECT_EQ(UserStorage::Hint(), hints + (hint ? prize.ItemCount() : 0));
    EXPECT_GT(free, 0);

    // Its reward popup closing closes the wheel; no second video spin is offered.
    gm->ClosePopupWithoutTween(PopupType::hintStageReward);
    EXPECT_FALSE(IsOpen(PopupType::starReward));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(adEnds.size(), 1u);
}

TEST_F(StarWheelTest, AStopPressedInAStalledStartWaitsForTheFreeSpin) {
    PanelStarReward* p = Open();
    ASSERT_NE(p, nullptr);
    RunFor(0.6);
    // One frame of 1.2 s: the stop button's second passes while the wheel ends its back-swing.
    engine.Step(1.2);
    SpinWheel* free = p->Info(Wheel::normal).spinWheel.Get();
    ASSERT_TRUE(StopShown(p, Wheel::normal));
    ASSERT_NE(free->GetState(), SpinWheel::State::FreeSpin);
    p->Info(Wheel::normal).btnStopSpin->Click();
    EXPECT_EQ(random->valueCalls, 0) << "nothing drawn";
    for (int i = 0; i < 60 && free->GetState() != SpinWheel::State::FreeSpin; ++i) engine.Step();
    ASSERT_EQ(free->GetState(), SpinWheel::State::FreeSpin);
    RunFor(1.0);
    EXPECT_EQ(free->GetState(), SpinWheel::State::FreeSpin) << "the early press did not start a stop";
    StopOn(p, Wheel::normal, 0.0f);
    EXPECT_EQ(UserStorage::StarForReward(), 3);
}

TEST_F(StarWheelTest, TheDebugKeysOpenWithoutSpendingRespinAndClose) {
    if (!platform::Input::DebugKeysEnabled()) GTEST_SKIP() << "debug keys are not in this build";
    engine.PressKey(platform::Key::Digit1);
    auto* p = dynamic_cast<PanelStarReward*>(gm->GetOpeningPopup(PopupType::starReward));
    ASSERT_NE(p, nullptr);
    UntilStopShown(p, Wheel::normal);
    StopOn(p, Wheel::normal, 0.0f);
    EXPECT_EQ(UserStorage::StarForReward(), 23);
    gm->ClosePopupWithoutTween(PopupType::hintStageReward);
    engine.PressKey(platform::Key::Digit9);
    EXPECT_EQ(p->GetState(), PanelStarReward::State::FreeSpin);
    UntilStopShown(p, Wheel::normal);
    const SpinWheelPiece& first = *p->Info(Wheel::normal).spinWheel->GetWheelPiece(0);
    const std::int32_t before = Balance(first.ItemID());
    StopOn(p, Wheel::normal, 0.0f);
    EXPECT_EQ(Balance(first.ItemID()), before + first.ItemCount()) << "the second free prize is paid too";
    EXPECT_EQ(UserStorage::StarForReward(), 23);
    gm->ClosePopupWithoutTween(PopupType::hintStageReward);
    engine.PressKey(platform::Key::Digit2);
    RunFor(1.0);
    EXPECT_FALSE(IsOpen(PopupType::starReward));
}

}  // namespace
}  // namespace app_test
