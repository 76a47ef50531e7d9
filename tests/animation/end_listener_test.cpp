// AnimationEndListener: delayed plays, the armed end event and the end presets; the state
// animator and AnimatorEndListener's polling to the last pose.
#include "animation_fixture.h"
#include "foundation/visual/animation_end_listener.h"
#include "foundation/visual/animator_end_listener.h"
#include "platform/engine/state_animator.h"

namespace animtest {
namespace {

using Korvo::AnimationEndListener;
using Preset = AnimationEndListener::ActionPreset;

// Checks how two listeners run a caller's action when an animation ends. For the clip animation,
// the listener puts an OnEnd event on the clip itself; reaching it runs the action and then the
// preset. For the state animator, the listener looks at the state's progress frame by frame and
// stops the animator at the last pose. Both fixtures wire a node, its animation and its listener
// in the constructor, so a test only calls Play and steps the engine.
class EndListenerTest : public AnimationTest {
protected:
    EndListenerTest() {
        clip = MoveClip("Pop", 1.0f, WrapMode::Once);
        other = MoveClip("Shake", 1.0f, WrapMode::Once);
        anim = MakeAnimated("Block", clip);
        anim->AddClip(other);
        listener = anim->node()->AddComponent<AnimationEndListener>();
        listener->anim = anim;
        listener->clip = clip;
    }
    std::shared_ptr<AnimationClip> clip, other;
    ClipAnimation* anim = nullptr;
    AnimationEndListener* listener = nullptr;
};

TEST_F(EndListenerTest, DelayZeroPlaysAtOnceAndANewDelayedPlayCancelsTheFirst) {
    listener->Play(0.0f);
    EXPECT_TRUE(anim->IsPlaying("Pop"));
    EXPECT_EQ(listener->lastPlayedClip, "Pop");
    anim->Stop();

    int firstEnds = 0, secondEnds = 0;
    listener->Play(0.5f, "Pop", [&] { ++firstEnds; });
    engine.Step(kQuarter);
    // The first play was due at 0.5 s; this one, asked for at 0.25 s, is due at 0.75 s, so the
    // frame ending at 0.5 s must start nothing.
    listener->Play(0.5f, "Shake", [&] { ++secondEnds; });
    engine.Step(kQuarter);  // the first play's time passes: nothing
    EXPECT_FALSE(anim->IsPlaying());
    engine.Step(kQuarter);
    EXPECT_TRUE(anim->IsPlaying("Shake"));
    engine.Steps(8, kQuarter);
    EXPECT_EQ(firstEnds, 0);
    EXPECT_EQ(secondEnds, 1);
    EXPECT_EQ(listener->lastPlayedClip, "Shake");
}

TEST_F(EndListenerTest, WithoutEndActionOrPresetNoEndEventIsArmed) {
    clip->AddEvent({0.5f, "Stale", {}});
    listener->Play();
    EXPECT_TRUE(clip->Events().empty());  // the clip's earlier events are gone as well
    listener->onEndAction = Preset::Deactivate;
    listener->Play();
    // A preset alone is enough to arm the end: one event named OnEnd, placed at the clip's length.
    ASSERT_EQ(clip->Events().size(), 1u);
    EXPECT_EQ(clip->Events()[0].functionName, "OnEnd");
    EXPECT_EQ(clip->Events()[0].time, 1.0f);
}

TEST_F(EndListenerTest, EndPresetsRunAfterTheEndAction) {
    struct Case {
        Preset preset;
        bool activeAfter;
        bool aliveAfter;
    };
    for (const Case& c : {Case{Preset::None, true, true}, Case{Preset::Deactivate, false, true},
                          Case{Preset::Destroy, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.preset));
        auto pop = MoveClip("Pop", 1.0f, WrapMode::Once);
        ClipAnimation* a = MakeAnimated("Block", pop);
        auto* l = a->node()->AddComponent<AnimationEndListener>();
        l->anim = a;
        l->onEndAction = c.preset;
        // A handle and not a plain pointer: the Destroy preset removes the node, and the handle
        // can still be asked afterwards.
        platform::Handle<Node> block(a->node());
        bool activeDuringAction = false;
        int actions = 0;
        l->Play([&] {
            ++actions;
            // Read inside the action: it is true for Deactivate and Destroy as well, which shows
            // that the preset runs afterwards.
            activeDuringAction = block->ActiveSelf();
        });
        engine.Step(2.0);  // one long frame past the end
        EXPECT_EQ(actions, 1);
        EXPECT_TRUE(activeDuringAction);
        EXPECT_EQ(block.Alive(), c.aliveAfter);
        if (block) {
            EXPECT_EQ(block->ActiveSelf(), c.activeAfter);
        }
        if (block) platform::Destroy(block.Get());
        engine.Step(0);
    }
}

TEST_F(EndListenerTest, TheEndEventStaysOnTheClipSoAReplayEndsTheSameWay) {
    listener->onEndAction = Preset::Deactivate;
    int actions = 0;
    listener->Play([&] { ++actions; });
    engine.Step(1.0);
    EXPECT_FALSE(anim->node()->ActiveSelf());
    anim->node()->SetActive(true);
    // The event from the earlier play is still on the clip and runs the preset, but the action was
    // given up after its one call, so actions stays 1.
    anim->Play("Pop");  // by other means: no end action, the preset still applies
    engine.Step(1.0);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(anim->node()->ActiveSelf());
    // Stop clears the clip's events and the pending action.
    anim->node()->SetActive(true);
    listener->Play([&] { ++actions; });
    listener->Stop();
    EXPECT_TRUE(clip->Events().empty());
    EXPECT_FALSE(listener->onEnd);
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(EndListenerTest, PlayActivatesTheNodeAndResumeStartsFromTheProgress) {
    anim->node()->SetActive(false);
    EXPECT_FALSE(listener->isPlaying());
    int ends = 0;
    // Starts halfway through the 1 s clip at speed 1: one quarter frame gives time 0.75 and x 7.5,
    // the second reaches the end.
    listener->Resume(0.5f, [&] { ++ends; }, 1.0f);
    EXPECT_TRUE(anim->node()->ActiveSelf());
    EXPECT_TRUE(listener->isPlaying());
    engine.Step(kQuarter);
    EXPECT_FLOAT_EQ(anim->node()->LocalPosition().x, 7.5f);
    engine.Step(kQuarter);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(listener->duration(), 1.0f);
    // Backwards from the end: the end is reached at 0.
    listener->Resume(1.0f, [&] { ++ends; }, -1.0f);
    engine.Steps(4, kQuarter);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(anim->node()->LocalPosition().x, 0.0f);
}

TEST_F(EndListenerTest, DestroyingTheListenerCancelsItsDelayedPlay) {
    listener->Play(0.5f);
    // The delay of 0.5 s would run out within the second stepped below. The fixture's listener
    // pointer must not be used from here on, so the check goes through anim.
    platform::Destroy(listener);
    engine.Steps(4, kQuarter);
    EXPECT_FALSE(anim->IsPlaying());
}

// --- state animator and its end listener ---

class AnimatorTest : public AnimationTest {
protected:
    AnimatorTest() {
        node = Node::Create("Block");
        animator = node->AddComponent<platform::StateAnimator>();
        // The last argument is the state's loop flag. The clips carry the default wrap mode, so it
        // is this flag that makes Idle loop and lets Pop and Fade end.
        animator->AddState(0, "Idle", MoveClip("Idle", 1.0f), true);
        animator->AddState(0, "Pop", MoveClip("Pop", 1.0f), false);
        animator->AddState(0, "Fade", MoveClip("Fade", 0.5f), false);
        listener = node->AddComponent<Korvo::AnimatorEndListener>();
        listener->anim = animator;
    }
    Node* node = nullptr;
    platform::StateAnimator* animator = nullptr;
    Korvo::AnimatorEndListener* listener = nullptr;
};

TEST_F(AnimatorTest, NonLoopingStatesHoldTheLastPoseWhileLoopingOnesStartOver) {
    EXPECT_EQ(animator->CurrentStateInfo(0).name, "Idle");  // the layer's first state
    engine.Step(1.25);
    // Normalized time counts whole passes: 1.25 is one pass and a quarter, and the pose comes from
    // the quarter, 10 * 0.25.
    EXPECT_FLOAT_EQ(animator->CurrentStateInfo(0).normalizedTime, 1.25f);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 2.5f);
    animator->Play("Pop");
    engine.Step(2.0);
    // Without looping the time still runs on to 2.0 while the pose is held at 10, so a time past 1
    // does not mean that the pose moves.
    EXPECT_FLOAT_EQ(animator->CurrentStateInfo(0).normalizedTime, 2.0f);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 10.0f);
    EXPECT_FALSE(animator->CurrentStateInfo(0).loop);
    // Playing an ended state starts it again; a running one goes on.
    animator->Play("Pop");
    EXPECT_EQ(animator->CurrentStateInfo(0).normalizedTime, 0.0f);
    engine.Step(kQuarter);
    animator->Play("Pop");
    EXPECT_FLOAT_EQ(animator->CurrentStateInfo(0).normalizedTime, 0.25f);
    ASSERT_EQ(animator->CurrentClipInfo(0).size(), 1u);
    EXPECT_EQ(animator->CurrentClipInfo(0)[0].clip->Name(), "Pop");
    EXPECT_FALSE(animator->Play("Missing"));
    EXPECT_THROW(animator->CurrentStateInfo(3), platform::ArgumentOutOfRangeException);
}

TEST_F(AnimatorTest, ThePollerEndsOnceAtTheLastPoseAndLeavesTheAnimatorStopped) {
    int ends = 0;
    listener->Play("Pop", [&] { ++ends; });
    EXPECT_TRUE(animator->Enabled());
    engine.Step(kQuarter);
    engine.Step(2.0);  // a stalled frame far past the end
    EXPECT_EQ(ends, 0);  // seen by the next frame's poll
    engine.Step(kQuarter);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(listener->isPlaying);
    EXPECT_EQ(listener->stateName, "");
    EXPECT_FALSE(animator->Enabled());
    // The listener takes the animator back from 2.25 to exactly 1, sets its speed to 0 and
    // disables it, so the last pose stays.
    EXPECT_EQ(animator->Speed(), 0.0f);
    EXPECT_EQ(node->LocalPosition().x, 10.0f);
    EXPECT_EQ(animator->CurrentStateInfo(0).normalizedTime, 1.0f);
    engine.Steps(8, kQuarter);
    EXPECT_EQ(ends, 1);
}

TEST_F(AnimatorTest, ALoopingStateNeverEndsThePoller) {
    int ends = 0;
    listener->Play("Idle", [&] { ++ends; });
    // 5 s and another 2.5 s make more than seven passes; for a looping state a time above 1 does
    // not count as the end.
    engine.Step(5.0);
    engine.Steps(10, kQuarter);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(listener->isPlaying);
}

TEST_F(AnimatorTest, AnEndActionMayPlayTheNextState) {
    Strings order;
    listener->Play("Pop", [&] {
        order.push_back("Pop");
        // Called from within the first end: the listener must have finished its own clean-up
        // before it calls the action, or that clean-up would wipe the play of Fade.
        listener->Play("Fade", [&] { order.push_back("Fade"); });
    });
    engine.Steps(12, kQuarter);
    EXPECT_EQ(order, (Strings{"Pop", "Fade"}));
    EXPECT_FALSE(animator->Enabled());
}

TEST_F(AnimatorTest, PlayWithoutNameTakesTheCurrentStatesFirstClipAndOnEndLogs) {
    animator->Play("Fade");
    listener->Play();
    EXPECT_EQ(listener->stateName, "Fade");
    platform::LogCapture capture;
    int ends = 0;
    listener->onEnd = [&] { ++ends; };
    // Called directly, without stepping a frame: it logs the line checked below, runs the action
    // once and leaves onEnd empty.
    listener->OnEnd();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(listener->onEnd);
    EXPECT_TRUE(capture.Contains("XXXXXXXX  OnEnd  XXXXXXXXX", platform::LogLevel::Info));
}

}  // namespace
}  // namespace animtest
