// The hint reward's count (credited at once, the blocker down when the count ends or its node
// goes away), the per-mode scene nodes following the mode, and the score steps of a level.
#include "platform/ui/label.h"
#include "play/hint_stage_reward_act.h"
#include "play/ingame_theme_control.h"
#include "play/intelligence_control.h"
#include "play/number_plus_actor.h"
#include "play_fixture.h"

namespace play_test {
namespace {

using Korvo::ModeType;

// Three separate groups of checks. The fixture puts a label, a counter and the reward act on one
// node, wired so that the act drives the counter and the counter writes the label; its tests step
// the engine by hand and read the manager's blocker tallies. The theme test fills a control with
// two hand-made entries before Init, then changes the stored mode and looks at which node is
// active. The last test calls the step calculation directly and needs no play fixture.
class HintRewardActTest : public PlayTest {
protected:
    HintRewardActTest() {
        platform::Node* n = platform::Node::Create("HintReward");
        label = n->AddComponent<platform::ui::Label>();
        counter = n->AddComponent<NumberPlusActor>();
        counter->lblNumber = label;
        act = n->AddComponent<HintStageRewardAct>();
        act->hintNumActor = counter;
        // The known starting balance behind the totals below: 4 + 3 = 7 and 4 + 5 = 9.
        UserStorage::SetHint(4);
        // Zeroed last, so the tests tally only what happens after the setup.
        manager->blockerOpen = manager->blockerClose = 0;
    }
    platform::ui::Label* label = nullptr;
    NumberPlusActor* counter = nullptr;
    HintStageRewardAct* act = nullptr;
};

TEST_F(HintRewardActTest, CreditsAtOnceAndLowersTheBlockerWhenTheCountEnds) {
    act->Play(3);
    // No frame has run since Play, so the credit cannot depend on the count finishing.
    EXPECT_EQ(UserStorage::Hint(), 7);
    EXPECT_EQ(manager->blockerOpen, 1);
    EXPECT_EQ(manager->blockerClose, 0);
    // One stalled frame then ordinary ones: the count still ends on the new number.
    engine_.Step(0.75);
    // Capped at 120 frames, two seconds, so a count that never ends fails the checks below instead
    // of hanging.
    for (int i = 0; i < 120 && manager->blockerClose == 0; ++i) engine_.Step(1.0 / 60.0);
    EXPECT_EQ(label->Text(), "7");
    EXPECT_EQ(manager->blockerClose, 1);
    EXPECT_FALSE(act->IsBlocking());
}

TEST_F(HintRewardActTest, LeavingMidCountTakesTheBlockerDown) {
    act->Play(5);
    engine_.Step(1.0 / 60.0);
    // The count must still be running here, or switching the node off would prove nothing.
    ASSERT_EQ(manager->blockerClose, 0);
    act->node()->SetActive(false);
    EXPECT_EQ(manager->blockerClose, 1);
    EXPECT_EQ(UserStorage::Hint(), 9);
    act->node()->SetActive(true);
    engine_.Steps(120);
    EXPECT_EQ(manager->blockerClose, 1) << "the blocker is taken down once";
}

TEST_F(PlayTest, TheThemeEntryOfTheCurrentModeShowsAndFollowsTheMode) {
    auto* control = platform::Node::Create("Themes")->AddComponent<IngameThemeControl>();
    struct Entry {
        ModeType mode;
        platform::Node* obj;
        platform::ui::Label* best;
    };
    std::vector<Entry> entries;
    for (ModeType mode : {ModeType::paris, ModeType::rome}) {
        platform::Node* obj = platform::Node::Create("Obj", control->node());
        auto* best = platform::Node::Create("Best", obj)->AddComponent<platform::ui::Label>();
        auto* cur = platform::Node::Create("Cur", obj)->AddComponent<platform::ui::Label>();
        control->themeInfos.push_back({{platform::Handle<platform::Node>(obj)}, best, cur, mode});
        entries.push_back({mode, obj, best});
    }
    // Stored before Init, so Init has to pick the entry itself without waiting for a change event.
    UserStorage::SetCurStageType(ModeType::rome);
    control->Init();
    EXPECT_FALSE(entries[0].obj->ActiveSelf());
    EXPECT_TRUE(entries[1].obj->ActiveSelf());
    EXPECT_EQ(control->GetLabel_BestMove(), entries[1].best);

    // The stored mode's change event switches the entry; a mode without one hides them all.
    UserStorage::SetCurStageType(ModeType::paris);
    EXPECT_TRUE(entries[0].obj->ActiveSelf());
    EXPECT_FALSE(entries[1].obj->ActiveSelf());
    EXPECT_EQ(control->GetLabel_BestMove(), entries[0].best);
    UserStorage::SetCurStageType(ModeType::beginner);
    EXPECT_FALSE(entries[0].obj->ActiveSelf());
    EXPECT_FALSE(entries[1].obj->ActiveSelf());
    // With no matching entry the getter gives null, not the previous mode's label.
    EXPECT_EQ(control->GetLabel_CurMove(), nullptr);
}

TEST(IntelligenceStepsTest, StepsRunFromTheMinimumInTruncatedEqualSteps) {
    using Info = IntelligenceControl::IntelligenceInfo;
    struct Case {
        std::int32_t min, max, n;
        std::vector<std::int32_t> steps;
    };
    // The maximum is not itself a step: 10..40 in 3 stops at 30. A falling range rounds its step
    // toward zero, so 10..0 in 3 goes down by 3. A count of zero or less gives an empty list.
    const Case cases[] = {
        {10, 40, 3, {10, 20, 30}}, {0, 10, 3, {0, 3, 6}},   {5, 4, 2, {5, 5}},
        {10, 0, 3, {10, 7, 4}},    {0, 10, 0, {}}, {0, 10, -1, {}}, {INT32_MIN, INT32_MAX, 2, {INT32_MIN, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " / " + std::to_string(c.n));
        EXPECT_EQ(Info::CreateSteps(c.min, c.max, c.n), c.steps);
    }
    Info info;
    info.min = 10;
    info.max = 40;
    info.Init(ModeType::advanced);
    EXPECT_EQ(info.level, ModeType::advanced);
    // Two steps here and three for the score, over the same range: 30 / 2 = 15 and 30 / 3 = 10.
    EXPECT_EQ(info.minSteps, (std::vector<std::int32_t>{10, 25}));
    EXPECT_EQ(info.scoreSteps, (std::vector<std::int32_t>{10, 20, 30}));
}

}  // namespace
}  // namespace play_test
