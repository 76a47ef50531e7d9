// Block objects in the world: the pooled templates' world sprites and their state clips, world
// transforms kept across re-parenting onto a turned block, position tweens that end exactly on
// their targets whatever the frame length, and deactivation ending routines and tweens silently.
#include <gtest/gtest.h>

#include "platform/engine/clip_animation.h"
#include "platform/engine/routine.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/ui/value_tween.h"
#include "play_fixture.h"

namespace play_test {
namespace {

using platform::Node;
using platform::SpriteRenderer;
using platform::Vector3;

// Adds nothing to PlayTest and only gives these tests their own suite name. Time moves only when a
// test steps engine_, so each test picks its own frame lengths.
class BlockWorldTest : public PlayTest {};

// The glow of a state, by the state's index (init 0, move 1, released 2).
SpriteRenderer* Glow(Node* block, const char* state) {
    // The lookup goes by child name, such as "State_Move". An unknown state gives nullptr, while a
    // state that is found must have a Glow child, because that result is used unchecked.
    Node* s = block->FindChild(state);
    return s ? s->FindChild("Glow")->GetComponent<SpriteRenderer>() : nullptr;
}

TEST_F(BlockWorldTest, PooledBlocksDrawWithWorldSpritesAndPlayTheirStateClips) {
    Play(Korvo::ModeType::beginner, 1);
    ExpectPlacement();
    // The body renderer's box is the block's cells, turned for a vertical block.
    const float c = State().CellSize();
    // Index i must mean the same block in gameObjs, Obj(i), Movement(i) and the board's block
    // list.
    for (std::size_t i = 0; i < State().gameObjs.size(); ++i) {
        SCOPED_TRACE("block " + std::to_string(i));
        const Block& b = State().GameBoard.Blocks()[i];
        auto* body = Obj(i)->FindChild("_")->GetComponent<SpriteRenderer>();
        ASSERT_NE(body, nullptr);
        const platform::WorldBounds box = body->Bounds();
        // Extents are half sizes, hence the 0.5: a block two cells long has c along its length and
        // c / 2 across it.
        const float along = c * static_cast<float>(b.Length()) * 0.5f, across = c * 0.5f;
        EXPECT_NEAR(box.extents.x, b.IsHorizontal() ? along : across, 1e-4f);
        EXPECT_NEAR(box.extents.y, b.IsHorizontal() ? across : along, 1e-4f);
        // GetBlockPosition is compared with the box's smallest x and largest y, so it is a corner,
        // not the centre, and y grows upward.
        const Vector3 topLeft = State().GetBlockPosition(b);
        EXPECT_NEAR(box.Min().x, topLeft.x, 1e-4f);
        EXPECT_NEAR(box.Max().y, topLeft.y, 1e-4f);
        EXPECT_LT(Vector3::Distance(Movement(i)->GetBodyCenterPos(), box.center), 1e-5f);
    }
    // Init: the appearing glow fades out; a touch holds the move glow; the release fades it.
    Node* player = Obj(0);
    engine_.Step(1.0 / 60.0);
    EXPECT_GT(Glow(player, "State_Init")->GetColor().a, 0.3f);
    engine_.Step(0.5);  // a long stalled frame ends the clip on its end pose
    // The comparison is exact because the clip has to land on its last pose, not merely come close
    // to it.
    EXPECT_EQ(Glow(player, "State_Init")->GetColor().a, 0.0f);
    BlockMovement* m = Movement(0);
    // Start and release both use the block's own position, so the state changes are tested without
    // a drag.
    m->On_TouchStart(player->Position());
    engine_.Steps(10);
    EXPECT_TRUE(player->FindChild("State_Move")->ActiveSelf());
    EXPECT_FALSE(player->FindChild("State_Init")->ActiveSelf());
    EXPECT_NEAR(Glow(player, "State_Move")->GetColor().a, 0.35f, 1e-5f);
    m->On_TouchUp(player->Position());
    // The released state need not appear in the frame of the touch up, so up to 30 frames are
    // allowed. The assertion after the loop reports a state that never came.
    for (int k = 0; k < 30 && !player->FindChild("State_Released")->ActiveSelf(); ++k) engine_.Step(1.0 / 60.0);
    ASSERT_TRUE(player->FindChild("State_Released")->ActiveSelf());
    engine_.Step(1.0 / 60.0);
    EXPECT_GT(Glow(player, "State_Released")->GetColor().a, 0.2f);
    engine_.Step(0.4);
    EXPECT_EQ(Glow(player, "State_Released")->GetColor().a, 0.0f);
}

TEST_F(BlockWorldTest, ReparentingOntoATurnedBlockKeepsTheWorldTransform) {
    Node* block = Node::Create("Block");
    block->SetPosition({1.2f, -0.4f, 0});
    // The arrow's 270 about z is the same turn as -90 here, so both nodes face alike and differ in
    // position and scale.
    block->SetLocalEulerAngles({0, 180, -90});
    block->SetLocalScale({1.5f, 1.5f, 1});
    Node* arrow = Node::Create("Arrow");
    arrow->SetPosition({0.3f, 0.9f, 0});
    arrow->SetLocalEulerAngles({0, 180, 270});
    const Vector3 pos = arrow->Position();
    const platform::Quaternion rot = arrow->Rotation();
    // A point one unit out also exposes scale: if the parent's 1.5 leaked into the arrow, the tip
    // would lie 1.5 from its pivot instead of 1.
    const Vector3 tip = arrow->TransformPoint({1, 0, 0});
    arrow->SetParent(block);
    EXPECT_LT(Vector3::Distance(arrow->Position(), pos), 1e-5f);
    // Turned axes are compared, not quaternion components, since q and -q are the same rotation.
    for (const Vector3 axis : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}})
        EXPECT_LT(Vector3::Distance(arrow->Rotation() * axis, rot * axis), 1e-5f);
    EXPECT_LT(Vector3::Distance(arrow->TransformPoint({1, 0, 0}), tip), 1e-5f);
    arrow->SetParent(nullptr);
    EXPECT_LT(Vector3::Distance(arrow->Position(), pos), 1e-5f);
    EXPECT_LT(Vector3::Distance(arrow->TransformPoint({1, 0, 0}), tip), 1e-5f);
}

TEST_F(BlockWorldTest, NamedPositionTweensEndExactlyOnTheirTargetsWhateverTheFrames) {
    struct Case {
        const char* name;
        float duration;
        // A positive value is the length of every frame; a negative one selects the stalled
        // sequence further down.
        double frame;
        bool local;
    };
    // In the stall case 1/60 + 0.2 s is about 0.217 of 0.3 s, so the tween is still under way
    // after the stall and needs about five more short frames.
    const Case cases[] = {{"steady frames", 0.25f, 1.0 / 60.0, false},
                          {"one long stalled frame", 0.25f, 0.75, false},
                          {"a stall in the middle", 0.3f, -1.0, false},
                          {"local position under a turned parent", 0.2f, 0.5, true}};
    Node* parent = Node::Create("Turned");
    parent->SetLocalEulerAngles({0, 180, -90});
    parent->SetPosition({0.13f, 0.71f, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::Create("Moving", c.local ? parent : nullptr);
        // This sets the world position even for the child of the turned parent, whose local start
        // therefore differs. The target is read as local only when c.local is set.
        n->SetPosition({-2.35f, 2.05f, 0});
        const Vector3 target{-2.35f + 0.77f * 3, 2.05f - 0.77f * 2, 0};
        int completions = 0;
        ASSERT_TRUE(platform::ui::ValueTweens::MoveTo(n, "TouchUpTween", target, c.duration, [&] { ++completions; },
                                                      nullptr, c.local));
        if (c.frame > 0) {
            // The cap of 200 frames turns a tween that never completes into a failed check instead
            // of a hang.
            for (int k = 0; k < 200 && completions == 0; ++k) engine_.Step(c.frame);
        } else {
            engine_.Step(1.0 / 60.0);
            engine_.Step(0.2);
            for (int k = 0; k < 200 && completions == 0; ++k) engine_.Step(1.0 / 60.0);
        }
        EXPECT_EQ(completions, 1);
        const Vector3 got = c.local ? n->LocalPosition() : n->Position();
        EXPECT_LT(Vector3::Distance(got, target), 1e-5f);
        // Further frames would reveal a completion that is called again.
        engine_.Steps(3);
        EXPECT_EQ(completions, 1);
    }
}

// A component whose routine counts its steps and marks its end.
class Ticker : public platform::Component {
public:
    int ticks = 0;
    bool finished = false;
    platform::Routine Run() {
        for (int i = 0; i < 30; ++i) {
            // Counting comes before the wait, so a routine stopped while waiting keeps the ticks
            // it has, and finished is set only after all 30 waits.
            ++ticks;
            co_await platform::WaitFrames(1);
        }
        finished = true;
    }
};

TEST_F(BlockWorldTest, DeactivatingABlockStopsItsRoutinesAndTweensWithoutTheirCompletions) {
    Play(Korvo::ModeType::beginner, 1);
    Node* block = Obj(1);
    auto* ticker = block->AddComponent<Ticker>();
    ticker->StartRoutine(ticker->Run(), "Tick");
    bool moved = false, valued = false;
    platform::ui::ValueTweens::MoveTo(block, "TouchUpTween", block->Position() + Vector3{0.77f, 0, 0}, 0.5f,
                                      [&] { moved = true; });
    platform::ui::ValueTweens::Start(block, "Fade", 0, 1, 0.5f, [](float) {}, [&] { valued = true; });
    engine_.Steps(3);
    const int ticks = ticker->ticks;
    block->SetActive(false);
    // Checked before any further step: the tweens must already be gone when SetActive(false)
    // returns.
    EXPECT_FALSE(platform::ui::ValueTweens::IsRunning(block, "TouchUpTween"));
    EXPECT_FALSE(platform::ui::ValueTweens::IsRunning(block, "Fade"));
    // Sixty frames are twice what the routine needs, so one that had survived would have finished
    // by now.
    engine_.Steps(60);
    EXPECT_EQ(ticker->ticks, ticks);
    EXPECT_FALSE(ticker->finished);
    EXPECT_FALSE(moved);
    EXPECT_FALSE(valued);
    // Handed out again, the block has nothing left running.
    block->SetActive(true);
    // Stepping again after reactivation tells stopped from merely paused: a paused routine or
    // tween would resume here and change the ticks or flags.
    engine_.Steps(60);
    EXPECT_EQ(ticker->ticks, ticks);
    EXPECT_FALSE(moved);
    EXPECT_FALSE(valued);
}

}  // namespace
}  // namespace play_test
