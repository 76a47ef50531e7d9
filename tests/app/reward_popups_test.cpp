// The level-up and move-reward popups in the running game: the level-up popup shows the level
// the game manager's level check opened; the move-reward popup draws its share through the
// engine's random source, counts, and pays the stage controller exactly once, whether the timer,
// a long stalled frame or the skip button ends the act.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_manager_fixture.h"
#include "platform/engine/preference_store.h"
#include "support/kill_harness.h"
#include "platform/engine/engine_random.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "rewards/panel_levelup.h"
#include "rewards/panel_move_reward.h"
#include "screens/back_button_control.h"

namespace app_test {
namespace {

// --- the share of the moves -------------------------------------------------------------------

TEST(MoveRewardCount, ASharesOfTheMovesRoundsHalfToEvenAndIsAtLeastOne) {
    struct Case {
        std::int32_t moves;
        float rate;
        std::int32_t expected;
    };
    const Case cases[] = {
        {17, 50, 9},  // 8.5: halves up
        {17, 30, 5},  // 5.1
        {7, 50, 4},   // 3.5
        {9, 50, 5},   // 4.5: halves up, never to even
        {11, 50, 6},  // 5.5
        {5, 50, 3},   // 2.5
        {5, 10, 1},   // 0.5
        {1, 10, 1},  {1, 50, 1},  {0, 50, 1}, {-4, 50, 1},
        {20, 40, 8}, {100, 50, 50}, {2147483647, 50, 1073741824}, {3, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.moves) + " moves at " + std::to_string(c.rate) + " %");
        EXPECT_EQ(PanelMoveReward::CalcMoveCount(c.moves, c.rate), c.expected);
    }
}

// --- the popups in the game -------------------------------------------------------------------

// The engine's generator answering the test's script: every Range call takes the next value.
class ScriptedRandom : public platform::RandomGenerator {
public:
    void InitState(std::int32_t) override {}
    std::int32_t Range(std::int32_t, std::int32_t) override { return next; }
    float Value() override { return 0.0f; }
    std::int32_t next = 0;
};

class RewardPopupsTest : public GameManagerTest {
protected:
    void SetUp() override {
        StartUp();
        GlobalData::SetCurStageType(ModeType::beginner);
        UserStorage::SetCurStageType(ModeType::beginner);
        GlobalData::SetCurStageID(1);
        controller->curStageID = 1;
        controller->Enter();
        // The stage's own entry popups go first, so the move reward is the only popup.
        RunFor(1.0);
        for (int i = 0; i < 4 && gm->GetTopPopupType() != PopupType::none; ++i) gm->ClosePopupWithoutTween(gm->GetTopPopupType());
        ASSERT_EQ(gm->GetTopPopupType(), PopupType::none);
        EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType, const EventParam&>(this, &RewardPopupsTest::OnEvent));
    }
    void TearDown() override {
        EventBus::Unsubscribe<GameEventType>(Korvo::Delegate<GameEventType, const EventParam&>(this, &RewardPopupsTest::OnEvent));
    }
    void OnEvent(GameEventType e, const EventParam& p) {
        if (e == GameEventType::MoveReward) paid.push_back(p.As<std::int32_t>());
    }

    // The stage controller asks for the move reward, as the retry popup's video does.
    PanelMoveReward* TryMoveReward(std::int32_t moves) {
        controller->SetTotalMove(moves);
        EventBus::Dispatch(GameEventType::TryMoveReward);
        return dynamic_cast<PanelMoveReward*>(gm->GetOpeningPopup(PopupType::moveReward));
    }
    std::string Count(PanelMoveReward* p) const { return p->lblRewardMoveCount->Text(); }
    bool ClaimShown(PanelMoveReward* p) const { return p->widClaim->ActiveSelf(); }
    bool SkipShown(PanelMoveReward* p) const { return p->btnSkip->node()->ActiveSelf(); }

    std::shared_ptr<ScriptedRandom> random = std::make_shared<ScriptedRandom>();
    platform::ScopedEngineRandom scopedRandom{random};
    std::vector<std::int32_t> paid;
};

TEST_F(RewardPopupsTest, TheDrawnRateSetsTheShareOfTheMoves) {
    // Draws over the weights 35, 30, 20, 10, 5 (a total of 100): the first and last value of
    // each band.
    struct Case {
        std::int32_t draw;
        std::int32_t expected;  // of 20 moves
    };
    const Case cases[] = {{0, 2}, {34, 2}, {35, 4}, {64, 4}, {65, 6}, {84, 6}, {85, 8}, {94, 8}, {95, 10}, {99, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE("draw " + std::to_string(c.draw));
        random->next = c.draw;
        PanelMoveReward* panel = TryMoveReward(20);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->rewardMoveCount, c.expected);
        EXPECT_EQ(panel->maxRewardMoveCount, 10);
        panel->OnActEnd();
        gm->ClosePopupWithoutTween(PopupType::moveReward);
    }
}

TEST_F(RewardPopupsTest, TheTimerEndsTheActAndPaysTheStageOnce) {
    random->next = 65;  // 30 %
    PanelMoveReward* panel = TryMoveReward(17);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->maxRewardMoveCount, 9);
    EXPECT_TRUE(SkipShown(panel));
    EXPECT_FALSE(ClaimShown(panel));
    EXPECT_FALSE(panel->CanClose());

    // The count runs 0, -1 .. -9 and around again while the act lasts.
    std::vector<std::string> seen{Count(panel)};
    for (int i = 0; i < 45; ++i) {
        engine.Step();
        if (seen.back() != Count(panel)) seen.push_back(Count(panel));
    }
    ASSERT_GE(seen.size(), 11u);
    seen.resize(11);
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "-1", "-2", "-3", "-4", "-5", "-6", "-7", "-8", "-9", "0"}));
    EXPECT_TRUE(paid.empty());

    RunFor(PanelMoveReward::ACT_DURATION);
    EXPECT_EQ(paid, (std::vector<std::int32_t>{5}));
    EXPECT_EQ(controller->TotalMove(), 12);
    EXPECT_EQ(Count(panel), "-5");
    EXPECT_TRUE(ClaimShown(panel));
    EXPECT_FALSE(SkipShown(panel));
    EXPECT_TRUE(panel->CanClose());

    panel->btnSkip->Click();
    RunFor(3.0);
    EXPECT_EQ(paid.size(), 1u) << "a late skip pays nothing more";
    EXPECT_EQ(Count(panel), "-5") << "the count stopped";
    panel->btnClose->Click();
    EXPECT_FALSE(IsOpen(PopupType::moveReward));
    EXPECT_EQ(controller->TotalMove(), 12);
}

TEST_F(RewardPopupsTest, ALongStalledFrameEndsTheActOnce) {
    random->next = 95;  // 50 %
    PanelMoveReward* panel = TryMoveReward(9);
    ASSERT_NE(panel, nullptr);
    engine.Step(5.0);
    engine.Step();
    EXPECT_EQ(paid, (std::vector<std::int32_t>{5}));  // 4.5 gives 5
    EXPECT_EQ(controller->TotalMove(), 4);
    EXPECT_TRUE(ClaimShown(panel));
}

TEST_F(RewardPopupsTest, SkipEndsTheActAtOnceAndTheTimerNoLongerFires) {
    random->next = 0;  // 10 %
    PanelMoveReward* panel = TryMoveReward(5);
    ASSERT_NE(panel, nullptr);
    engine.Steps(3);
    panel->btnSkip->Click();
    EXPECT_EQ(paid, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(Count(panel), "-1");
    EXPECT_EQ(controller->TotalMove(), 4);
    RunFor(PanelMoveReward::ACT_DURATION + 1.0);
    panel->OnActEnd();  // the act's end reached twice (the timer and the button in one frame)
    EXPECT_EQ(paid.size(), 1u);
    EXPECT_EQ(controller->TotalMove(), 4);
}

TEST_F(RewardPopupsTest, TheBackKeyClosesThePopupOnlyAfterTheAct) {
    auto* back = platform::Node::Create("Back")->AddComponent<BackButtonControl>();
    PanelMoveReward* panel = TryMoveReward(10);
    ASSERT_NE(panel, nullptr);
    RunFor(0.5);
    ASSERT_FALSE(gm->IsScreenBlocked());
    back->CloseTopPopup();
    EXPECT_TRUE(IsOpen(PopupType::moveReward));
    RunFor(PanelMoveReward::ACT_DURATION);
    back->CloseTopPopup();
    EXPECT_FALSE(IsOpen(PopupType::moveReward));
    EXPECT_EQ(paid.size(), 1u);
}

TEST_F(RewardPopupsTest, ClosingDuringTheActStopsItWithoutPaying) {
    PanelMoveReward* panel = TryMoveReward(10);
    ASSERT_NE(panel, nullptr);
    gm->ClosePopupWithoutTween(PopupType::moveReward);
    RunFor(PanelMoveReward::ACT_DURATION + 1.0);
    EXPECT_TRUE(paid.empty());
    EXPECT_EQ(controller->TotalMove(), 10);
}

TEST_F(RewardPopupsTest, ANewOpeningDrawsAgainAndPaysAgain) {
    random->next = 0;
    PanelMoveReward* panel = TryMoveReward(20);
    ASSERT_NE(panel, nullptr);
    RunFor(PanelMoveReward::ACT_DURATION + 0.1);
    panel->btnClose->Click();
    random->next = 99;
    panel = TryMoveReward(controller->TotalMove());  // 18 moves
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(ClaimShown(panel));
    RunFor(PanelMoveReward::ACT_DURATION + 0.1);
    EXPECT_EQ(paid, (std::vector<std::int32_t>{2, 9}));
    EXPECT_EQ(controller->TotalMove(), 9);
}

// The move reward is paid into the stage being played, never into the store: a game killed
// anywhere in the act starts again with the store exactly as it was, so nothing of it can be
// paid twice or kept half-way.
TEST_F(RewardPopupsTest, AKilledMoveRewardLeavesTheStoreAsItWas) {
    auto contents = [] {
        platform::PreferenceStore& store = platform::PlayerPrefs::Store();
        std::vector<std::string> rows;
        for (const std::string& key : store.Keys())
            rows.push_back(key + "=" + store.GetString(key, "?") + "|" + std::to_string(store.GetInt(key, -7)));
        return rows;
    };
    const std::vector<std::string> before = contents();
    const std::filesystem::path prefs = platform::PlayerPrefs::Store().FilePath().parent_path();
    random->next = 65;  // 30 %
    const int commits = testing_support::ForEachKillPoint(
        prefs,
        [this] {
            if (TryMoveReward(17) == nullptr) throw std::runtime_error("no move-reward popup");
            engine.Step(5.0);  // one long stalled frame ends the act
            engine.Step();
            if (paid != std::vector<std::int32_t>{5}) throw std::runtime_error("not paid once");
            gm->ClosePopupWithoutTween(PopupType::moveReward);
        },
        [&](const testing_support::KillPoint& at) { EXPECT_EQ(contents(), before) << at; });
    EXPECT_EQ(commits, 0);
}

TEST_F(RewardPopupsTest, TheLevelUpPopupShowsTheLevelItIsGiven) {
    auto* panel = dynamic_cast<PanelLevelup*>(gm->OpenPopup(PopupType::levelUp));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->levelImages.size(), 5u);
    const char* const names[] = {"VK_UI_0011", "VK_UI_0012", "VK_UI_0013", "VK_UI_0014", "VK_UI_0015"};
    for (int level = 0; level <= 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        panel->Set(static_cast<ModeType>(level));
        EXPECT_EQ(panel->lblDesc->Text(), level < 5 ? platform::ui::Localization::Get(names[level]) : std::string());
        for (int i = 0; i < 5; ++i) EXPECT_EQ(panel->levelImages[static_cast<std::size_t>(i)]->ActiveSelf(), i == level) << i;
    }
    EXPECT_EQ(panel->_descFormat, platform::ui::Localization::Get("VK_UI_0031"));
    panel->btnClose->Click();
    EXPECT_FALSE(IsOpen(PopupType::levelUp));
}

TEST_F(RewardPopupsTest, TheLevelCheckShowsTheHighestLevelOpened) {
    gm->starCountForLevelup = {30, 90, 180, 300};
    UserStorage::SetTotalStar(100);
    bool ended = false;
    gm->HandleLevelOpen([&ended] { ended = true; });
    auto* panel = dynamic_cast<PanelLevelup*>(gm->GetOpeningPopup(PopupType::levelUp));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->lblDesc->Text(), platform::ui::Localization::Get("VK_UI_0013"));
    EXPECT_TRUE(panel->levelImages[2]->ActiveSelf());
    EXPECT_FALSE(panel->levelImages[1]->ActiveSelf());
    EXPECT_FALSE(ended);
    panel->btnClose->Click();
    EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace app_test
