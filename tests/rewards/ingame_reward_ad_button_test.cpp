// The bonus video offer during play: which stage starts count, when an offer is scheduled and
// shown (a whole number of seconds from the minimum to the maximum, both included, also across
// one long stalled frame), what a clear cancels, and the reward it pays through the reward popup.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine_random.h"
#include "platform/services/reachability.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_tween.h"
#include "platform/ui/widget.h"
#include "play/global_data.h"
#include "rewards/ingame_reward_ad_button.h"
#include "rewards/offer_seams.h"
#include "rewards/panel_hint_stage_reward.h"
#include "screens/popup_seams.h"
#include "screens/reward_ad_button.h"
#include "screens/screens_fixture.h"
#include "shared/random_fakes.h"
#include "storage/user_storage.h"

namespace {

using Korvo::ModeType;
using Korvo::PuzzleRewardType;
using namespace screens_test;

constexpr std::int32_t kBeginnerFirst = 1;
constexpr std::int32_t kRewardAmount = 7;

// Supplies fixed numbers in place of the game's data, so the paid amount and the one excluded
// start are known exactly.
class FakeOffers : public OfferServices {
public:
    std::int32_t GetRewardNumRandomly(PuzzleRewardType) override { return kRewardAmount; }
    // Modes other than beginner get 101 as their first stage, so the "paris 101" row below is a
    // start on that mode's own first stage, and it still counts.
    std::int32_t GetStartStageId(ModeType mode) override { return mode == ModeType::beginner ? kBeginnerFirst : 101; }
};

// Records the order of the guard and the video, and pays inside ShowRewardVideo itself, so
// whatever a click leads to has already happened when Click() returns.
class PayingVideos : public PopupServices {
public:
    void RegistAdsCallbacks(bool) override { log.push_back("guard"); }
    void ShowRewardVideo(std::function<void()> onReward) override {
        log.push_back("video");
        onReward();
    }
    std::vector<std::string> log;
};

// Builds the offer's node tree by hand, with scripted random draws and faked services, then drives
// it through the same events the game dispatches.
class InPlayOfferTest : public ScreensTest {
protected:
    InPlayOfferTest() {
        // The override is static state, so it outlives this fixture unless the destructor clears
        // it with nullopt.
        platform::Reachability::SetOverride(platform::NetworkReachability::ViaLocalAreaNetwork);
        RegisterHintStageRewardPopup();
        BuildPopups();
        // Starting from zero lets the payment test compare the balance with the reward directly.
        UserStorage::SetCoin(0);
        Node* n = Node::Create("InGameReward", root);
        for (int i = 0; i < 2; ++i) {
            Node* item = Node::Create("Item" + std::to_string(i), n);
            auto* tween = item->AddComponent<ui::TweenPosition>();
            tween->from = {560, 0, 0};
            tween->to = {200, 0, 0};
            tween->duration = 0.4f;
            for (const char* b : {"OnHint", "OnCoin"}) Node::Create(b, item)->AddComponent<ui::Button>();
            Node::Create("OffHint", item);
            Node::Create("OffCoin", item);
            Node* chars = Node::Create("Characters", item);
            Node::Create("C0", chars);
            Node::Create("C1", chars);
        }
        offer = BindInGameRewardAdButton(n);
        // Short bounds keep the waits small, yet leave 3, 4 and 5 as distinct possible delays.
        offer->SHOW_TIMING_MIN = 3;
        offer->SHOW_TIMING_MAX = 5;
        offer->Init();
        // Forgets draws recorded during setup, so ranges[0] is the first draw a test causes.
        script->ranges.clear();
    }
    ~InPlayOfferTest() override { platform::Reachability::SetOverride(std::nullopt); }

    // The event carries no mode or stage, so both must be in GlobalData before it is dispatched.
    void Start(ModeType mode, std::int32_t stage) {
        GlobalData::SetCurStageType(mode);
        GlobalData::SetCurStageID(stage);
        EventBus::Dispatch(GameEventType::CreatePuzzle);
    }
    void Clear() { EventBus::Dispatch(GameEventType::ClearLevel); }
    // Gives the lowest index whose button node is active, or -1 when none is; a second shown item
    // would not be noticed here.
    int ShownItem() const {
        for (std::size_t i = 0; i < offer->items.size(); ++i)
            if (offer->items[i].btn->node()->ActiveSelf()) return static_cast<int>(i);
        return -1;
    }

    // Declaration order matters: members initialise top to bottom, so script must exist before
    // random takes it, and videos before videoGuard.
    std::shared_ptr<korvo_test::ScriptedEngineGenerator> script = std::make_shared<korvo_test::ScriptedEngineGenerator>();
    platform::ScopedEngineRandom random{script};
    Korvo::ScopedSeam<OfferServices> offers{std::make_shared<FakeOffers>()};
    std::shared_ptr<PayingVideos> videos = std::make_shared<PayingVideos>();
    ScopedScreensSeam<PopupServices> videoGuard{videos};
    InGameRewardAdButton* offer = nullptr;
};

TEST_F(InPlayOfferTest, EveryStartButTheBeginnersFirstCountsAndTheSecondSchedulesAnOffer) {
    enum Step { Create, ClearIt, Wait4 };
    // The last three fields are the state expected after the step, not inputs.
    struct Case {
        const char* what;
        Step step;
        ModeType mode;
        std::int32_t stage;
        std::int32_t count;
        bool scheduled;
        bool shown;
    };
    // The rows form one continuous run, each starting from the state the previous one left. The
    // clear cancels the wait but keeps the count at 2, so the next start makes it 3 and schedules
    // again: two is a threshold, not an exact match. Only showing the offer returns the count to
    // 0.
    const Case cases[] = {
        {"beginner's first stage", Create, ModeType::beginner, kBeginnerFirst, 0, false, false},
        {"its restart", Create, ModeType::beginner, kBeginnerFirst, 0, false, false},
        {"beginner 2", Create, ModeType::beginner, 2, 1, false, false},
        {"beginner 2 restarted", Create, ModeType::beginner, 2, 2, true, false},
        {"cleared during the delay", ClearIt, ModeType::beginner, 2, 2, false, false},
        {"paris 101 (not beginner's first)", Create, ModeType::paris, 101, 3, true, false},
        {"the delay passes", Wait4, ModeType::paris, 101, 0, false, true},
        {"the next start hides it", Create, ModeType::daily, 1, 1, false, false},
        {"advanced 1", Create, ModeType::advanced, 1, 2, true, false},
    };
    script->rangeOffsets.assign(20, 0);  // every delay the minimum, 3 s
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.step == Create) Start(c.mode, c.stage);
        if (c.step == ClearIt) Clear();
        // Just past the 3 s minimum that the zero offsets produce.
        if (c.step == Wait4) Wait(3.1);
        EXPECT_EQ(offer->stagePlayCount, c.count);
        EXPECT_EQ(offer->doRoutine.IsRunning(), c.scheduled);
        EXPECT_EQ(ShownItem() >= 0, c.shown);
    }
}

TEST_F(InPlayOfferTest, TheDelayIsAWholeNumberOfSecondsWithBothBoundsIncluded) {
    struct Case {
        std::int32_t min, max, offset, expected;
    };
    // A draw yields the lower bound plus the scripted offset: 3 + 2 reaches the maximum 5, and
    // 4..4 leaves a single possible value.
    for (const Case c : {Case{3, 5, 0, 3}, Case{3, 5, 2, 5}, Case{4, 4, 0, 4}}) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " +" + std::to_string(c.offset));
        offer->SHOW_TIMING_MIN = c.min;
        offer->SHOW_TIMING_MAX = c.max;
        // One start is already counted, so the single Start below is the second and schedules.
        offer->stagePlayCount = 1;
        script->ranges.clear();
        script->rangeOffsets = {c.offset};
        Start(ModeType::master, 9);
        ASSERT_FALSE(script->ranges.empty());
        // The integer range excludes its upper end, so the maximum is reachable only when max + 1
        // is passed: 3..5 is drawn as (3, 6).
        EXPECT_EQ(script->ranges[0], std::make_pair(c.min, c.max + 1));
        // Brackets the moment of showing: for a 3 s delay nothing is visible at 2.8 s, and the
        // offer is there at 3.1 s.
        Wait(c.expected - 0.2);
        EXPECT_EQ(ShownItem(), -1);
        Wait(0.3);
        EXPECT_EQ(ShownItem(), 0);
        EXPECT_EQ(offer->stagePlayCount, 0);
        Clear();
    }
}

TEST_F(InPlayOfferTest, OneLongStalledFrameShowsOneOfferOnce) {
    offer->stagePlayCount = 1;
    script->rangeOffsets = {0, 1, 50, 1};  // 3 s; the second item; coins; the second character
    Start(ModeType::master, 9);
    // One 30 s frame overshoots the 3 s delay by far; the ordinary frame after it would reveal a
    // routine that was still running or showed again.
    engine.Step(30.0);
    engine.Step();
    EXPECT_EQ(ShownItem(), 1);
    EXPECT_EQ(offer->items[1].btn->rewardType, PuzzleRewardType::Coin);
    EXPECT_TRUE(offer->items[1].characters[1]->ActiveSelf());
    EXPECT_FALSE(offer->items[1].characters[0]->ActiveSelf());
    EXPECT_FALSE(offer->doRoutine.IsRunning());
    EXPECT_EQ(offer->stagePlayCount, 0);
}

TEST_F(InPlayOfferTest, TheVideoHidesTheOfferAndPaysTheRewardRollThroughTheRewardPopup) {
    std::vector<std::string> ads;
    auto onAd = [&](GameEventType e, const EventParam& param) {
        // The type is checked before the parameter is read, because other events may carry
        // something other than a string.
        if (e == GameEventType::CLICK_AD || e == GameEventType::AD_END) ads.push_back(param.As<std::string>());
    };
    Korvo::Delegate<GameEventType, const EventParam&> d(onAd);
    EventBus::Subscribe<GameEventType>(d);
    offer->stagePlayCount = 1;
    script->rangeOffsets = {0, 0, 50, 0};
    Start(ModeType::master, 9);
    Wait(3.2);
    ASSERT_EQ(ShownItem(), 0);
    offer->items[0].btn->onButtonCoin->Click();
    EXPECT_EQ(videos->log, (std::vector<std::string>{"guard", "video"}));
    // The click and the end of the video both report the same label, hence two equal entries.
    EXPECT_EQ(ads, (std::vector<std::string>{"ingame_Coin", "ingame_Coin"}));
    EXPECT_EQ(ShownItem(), -1);
    EXPECT_TRUE(Shown(PopupType::hintStageReward));
    EXPECT_EQ(UserStorage::Coin(), kRewardAmount);

    // The reward popup already open: that reward is not paid.
    offer->items[0].Show();
    // Showing the item by hand bypasses the scheduled draw, so its reward type is set here.
    offer->items[0].btn->SetRewardType(PuzzleRewardType::Coin);
    offer->OnClick_AD(PuzzleRewardType::Coin);
    // Still 7; a second payment would have made it 14.
    EXPECT_EQ(UserStorage::Coin(), kRewardAmount);
    // The delegate writes to the local ads list, so the subscription has to end before the test
    // returns.
    EventBus::Unsubscribe<GameEventType>(d);
}

}  // namespace
