// AnimationRandomPlay's replay cycle with scripted pauses, and AnimationSequence's end item,
// delays and replay.
#include "animation_fixture.h"
#include "foundation/math_util.h"
#include "foundation/visual/animation_random_play.h"
#include "foundation/visual/animation_sequence.h"
#include "shared/random_fakes.h"

namespace animtest {
namespace {

// Tests one component that replays a clip after random pauses and another that plays several
// animations with delays and reports the end of the longest. The random source is scripted and
// handed to MathUtil, so pauses have known lengths and the draws can be counted. Run turns a
// stretch of frames into a string of letters, which lets a test compare the whole timing at once.
// The sequence tests need no random numbers and step the engine themselves.
class RandomPlayTest : public AnimationTest {
protected:
    RandomPlayTest() {
        random = std::make_shared<korvo_test::ScriptedSystemRandom>();
        Korvo::MathUtil::SetRnd(random);
    }
    // The source is set through a static call, so it would outlive the test without this reset,
    // which runs before the base fixture's engine is destroyed.
    ~RandomPlayTest() override { Korvo::MathUtil::SetRnd(nullptr); }

    // One letter a frame: F forwards, B backwards, '.' not playing.
    std::string Run(ClipAnimation* anim, int frames) {
        std::string out;
        for (int i = 0; i < frames; ++i) {
            engine.Step(kQuarter);
            platform::AnimationState* s = anim->State(anim->DefaultClipName());
            out += !anim->IsPlaying() ? '.' : (s->Speed() < 0 ? 'B' : 'F');
        }
        return out;
    }

    // A node whose player is set up before it becomes active, as a scene builds it.
    Korvo::AnimationRandomPlay* Build(const std::shared_ptr<AnimationClip>& clip, float startDelay = 0.0f) {
        Node* n = Node::Create("Sparkle");
        n->SetActive(false);
        anim = n->AddComponent<ClipAnimation>();
        anim->AddClip(clip);
        auto* p = n->AddComponent<Korvo::AnimationRandomPlay>();
        p->anim = anim;
        p->clip = clip;
        p->startDelay = startDelay;
        // Activation starts the player, so anim, clip and startDelay have to be set before it.
        n->SetActive(true);
        return p;
    }

    std::shared_ptr<korvo_test::ScriptedSystemRandom> random;
    ClipAnimation* anim = nullptr;
};

TEST_F(RandomPlayTest, PingPongPlaysForwardsThenBackwardsAtOnceThenPauses) {
    auto clip = MoveClip("Blink", 1.0f, WrapMode::PingPong);
    // A draw d becomes a pause of 2 + 3d seconds: 0 gives 2, 1/3 gives 3, and the 0.5 used further
    // down gives 3.5.
    random->doubles = {0.0, 1.0 / 3.0};  // pauses of 2 s, then 3 s
    Build(clip);
    // The player does the turning itself: with the clip set to Once, a pass has an end at which it
    // can reverse or pause.
    EXPECT_EQ(clip->GetWrapMode(), WrapMode::Once);
    // 1 s forwards, at once 1 s backwards (the turn is in the fourth frame), a 2 s pause,
    // forwards again.
    EXPECT_EQ(Run(anim, 20), "FFFBBBB........FFFBB");
    EXPECT_EQ(random->Draws(), 1);
    EXPECT_EQ(Run(anim, 4), "BB..");
    EXPECT_EQ(random->Draws(), 2);
}

TEST_F(RandomPlayTest, LoopAndClampForeverPlayOncePerCycleAndAreGivenBackTheirMode) {
    struct Case {
        WrapMode mode;
        WrapMode restored;
    };
    // The modes differ once the player is gone: Loop comes back, while a ClampForever clip is left
    // at Once.
    for (const Case& c : {Case{WrapMode::Loop, WrapMode::Loop}, Case{WrapMode::ClampForever, WrapMode::Once},
                          Case{WrapMode::Once, WrapMode::Once}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto clip = MoveClip("Blink", 0.5f, c.mode);
        random->doubles = {0.5};  // 3.5 s
        auto* player = Build(clip, 0.5f);
        // The start delay (the play starts in frame 2), one pass that ends in frame 3, a pause
        // of 3.5 s from there, the next pass.
        EXPECT_EQ(Run(anim, 19), ".F." + std::string(13, '.') + "F..");
        platform::Destroy(player);
        engine.Step(0);
        EXPECT_EQ(clip->GetWrapMode(), c.restored);
        EXPECT_TRUE(clip->Events().empty());
        platform::Destroy(anim->node());
        engine.Step(0);
    }
}

TEST_F(RandomPlayTest, ADefaultWrapModeClipIsNeverReplayed) {
    auto clip = MoveClip("Blink", 0.5f, WrapMode::Default);
    Build(clip);
    // The 0.5 s pass shows F in frame 1 and ends in frame 2. No pause is drawn after it, so
    // nothing follows.
    EXPECT_EQ(Run(anim, 20), "F" + std::string(19, '.'));
    EXPECT_EQ(random->Draws(), 0);
}

TEST_F(RandomPlayTest, DestroyingThePlayerCancelsThePendingPlay) {
    auto clip = MoveClip("Blink", 0.5f, WrapMode::Once);
    random->doubles = {0.0};
    auto* player = Build(clip);
    // Two frames end the 0.5 s pass and leave a 2 s pause pending; the 20 frames below last 5 s
    // and would show its play.
    Run(anim, 2);
    ASSERT_TRUE(player->delayCall.Running());
    platform::Destroy(player);
    EXPECT_EQ(Run(anim, 20), std::string(20, '.'));
}

// --- sequence ---

using Korvo::AnimationSequence;

class SequenceTest : public AnimationTest {
protected:
    // Item animations on their own nodes; the sequence sits on the first one.
    ClipAnimation* Item(const std::string& name, float length) {
        return MakeAnimated(name, MoveClip(name, length, WrapMode::Once));
    }
    // Items as (animation, delay) pairs.
    AnimationSequence* Sequence(Node* on, std::vector<std::pair<ClipAnimation*, float>> items) {
        on->SetActive(false);
        auto* s = on->AddComponent<AnimationSequence>();
        s->autoPlay = false;
        for (const auto& [anim, delay] : items) {
            AnimationSequence::SequenceItem item;
            item.anim = anim;
            item.delay = delay;
            s->items.push_back(item);
        }
        on->SetActive(true);
        return s;
    }
};

TEST_F(SequenceTest, TheFirstOfTheLongestItemsCarriesTheEndAction) {
    ClipAnimation* late = Item("Late", 1.0f);   // delay 1 + 1 = 2
    ClipAnimation* long_ = Item("Long", 2.0f);  // 2
    ClipAnimation* shortItem = Item("Short", 0.5f);
    // An item ends at delay plus length: Late 1 + 1 = 2, Long 0 + 2 = 2, Short 0.5. The tie goes
    // to the earlier item, so Late's clip carries the event and Long's stays without one, which
    // keeps the end action to one call.
    AnimationSequence* seq = Sequence(late->node(), {{late, 1.0f}, {long_, 0.0f}, {shortItem, 0.0f}});
    EXPECT_EQ(seq->duration(), 2.0f);
    int ends = 0;
    seq->Play([&] { ++ends; });
    ASSERT_EQ(late->DefaultClip()->Events().size(), 1u);
    EXPECT_EQ(late->DefaultClip()->Events()[0].functionName, "OnAnimationEvent");
    EXPECT_TRUE(long_->DefaultClip()->Events().empty());
    EXPECT_FALSE(late->IsPlaying());  // waits for its delay
    EXPECT_TRUE(long_->IsPlaying());
    engine.Steps(4, kQuarter);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(late->IsPlaying());
    engine.Step(2.0);  // a long frame over the end
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(late->DefaultClip()->Events().empty());
    EXPECT_FALSE(seq->isPlaying());
    engine.Steps(8, kQuarter);
    EXPECT_EQ(ends, 1);
}

TEST_F(SequenceTest, ItemsThatAllWaitDoNotCountAsPlaying) {
    ClipAnimation* a = Item("A", 1.0f);
    ClipAnimation* b = Item("B", 1.0f);
    b->node()->SetActive(false);
    AnimationSequence* seq = Sequence(a->node(), {{a, 0.5f}, {b, 0.75f}});
    seq->Play();
    // isPlaying looks at running animations and not at pending delays, so false does not mean that
    // the sequence is over.
    EXPECT_FALSE(seq->isPlaying());
    engine.Step(kQuarter);
    EXPECT_FALSE(seq->isPlaying());
    engine.Step(kQuarter);
    EXPECT_TRUE(seq->isPlaying());
    EXPECT_FALSE(b->IsPlaying());
    engine.Step(kQuarter);
    EXPECT_TRUE(b->node()->ActiveSelf());  // activated for its play
    EXPECT_TRUE(b->IsPlaying());
}

TEST_F(SequenceTest, StopCancelsTheWaitingItemsAndTheEndAction) {
    ClipAnimation* a = Item("A", 1.0f);
    ClipAnimation* b = Item("B", 1.0f);
    AnimationSequence* seq = Sequence(a->node(), {{a, 0.0f}, {b, 0.5f}});
    int ends = 0;
    seq->Play([&] { ++ends; });
    seq->Stop();
    engine.Steps(12, kQuarter);
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(seq->delays.empty());
    EXPECT_TRUE(seq->events.empty());
}

TEST_F(SequenceTest, AnEndActionThatPlaysTheSequenceAgainIsCalledAgain) {
    ClipAnimation* a = Item("A", 1.0f);
    AnimationSequence* seq = Sequence(a->node(), {{a, 0.0f}});
    int ends = 0;
    // Captures itself by reference, so it must live until the steps below have run.
    std::function<void()> again = [&] {
        ++ends;
        // Three plays of 1 s fit in the 4 s stepped below. The sequence has to let go of the old
        // action before calling it, or the new one would be lost.
        if (ends < 3) seq->Play(again);
    };
    seq->Play(again);
    engine.Steps(16, kQuarter);
    EXPECT_EQ(ends, 3);
}

TEST_F(SequenceTest, AutoPlayStartsBeforeTheFirstFrame) {
    ClipAnimation* a = Item("A", 1.0f);
    a->node()->SetActive(false);
    // Built without the Sequence helper, which turns autoPlay off; here the default stays on.
    auto* seq = a->node()->AddComponent<AnimationSequence>();
    AnimationSequence::SequenceItem item;
    item.anim = a;
    seq->items = {item};
    a->node()->SetActive(true);
    EXPECT_FALSE(a->IsPlaying());
    engine.Step(kQuarter);
    EXPECT_TRUE(a->IsPlaying());
}

}  // namespace
}  // namespace animtest
