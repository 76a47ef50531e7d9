// Sprite flip-books (by frame rate, by frame durations, across long frames), their random
// replayer, sprite objects, the world sprite order and the render queue that follows a widget.
#include "animation_fixture.h"
#include "foundation/math_util.h"
#include "foundation/visual/render_queue_modifier.h"
#include "foundation/visual/sprite_animation.h"
#include "foundation/visual/sprite_animation_random_play.h"
#include "foundation/visual/sprite_object.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/ui/ui.h"
#include "shared/random_fakes.h"

namespace animtest {
namespace {

using Korvo::SpriteAnimation;
using platform::AtlasSprite;
using platform::SpriteRenderer;

// Checks sprite flip-books frame by frame, then the components around them: a random replayer,
// sprite sizes, the draw order and render queues tied to a widget. Frame makes sprites named by
// their index, so the name on the renderer tells which flip-book frame is shown. Make builds a
// flip-book on an inactive node and activates it last; the fixture keeps the renderer of the
// latest one for Shown. Frame times at 8 fps and the quarter-second steps are exact in binary,
// which matters because a flip-book changes only when strictly more than a frame time has passed.
AtlasSprite Frame(int i) { return {"fx", "spark_" + std::to_string(i), 100.0f, {0, 0, 64, 64}, {}}; }

class SpriteAnimationTest : public AnimationTest {
protected:
    // A flip-book of `count` frames set up before its node is active, as a scene builds it.
    SpriteAnimation* Make(int count, int fps, bool loop = true, std::vector<float> durations = {}) {
        Node* n = Node::Create("Spark");
        // Activation readies and starts the flip-book, so its renderer, rate and frames have to be
        // in place first.
        n->SetActive(false);
        renderer = n->AddComponent<SpriteRenderer>();
        auto* a = n->AddComponent<SpriteAnimation>();
        a->sprTarget = renderer;
        a->fps = fps;
        a->useLoop = loop;
        // durations is either empty or needs at least count entries, as it is read by index
        // without a check.
        for (int i = 0; i < count; ++i)
            a->frames.push_back({Frame(i), durations.empty() ? 0.0f : durations[static_cast<std::size_t>(i)]});
        a->useFrameDuration = !durations.empty();
        n->SetActive(true);
        return a;
    }
    std::string Shown() const { return renderer->Sprite().name; }

    SpriteRenderer* renderer = nullptr;
};

TEST_F(SpriteAnimationTest, FramesFlipAtTheFrameRateAndOneLongFramePassesSeveral) {
    SpriteAnimation* a = Make(4, 10);
    EXPECT_TRUE(a->ready);
    EXPECT_TRUE(a->isPlaying);
    EXPECT_EQ(Shown(), "spark_0");
    engine.Step(0.1);  // exactly one frame time: not yet (strictly more is needed)
    EXPECT_EQ(a->idx(), 0);
    engine.Step(0.0);
    a->Reset();
    a->Play();
    // Reset dropped the 0.1 s gathered before, so 0.35 s passes the changes at 0.1, 0.2 and 0.3.
    // With the old time kept, 0.45 s would wrap to frame 0.
    engine.Step(0.35);
    EXPECT_EQ(a->idx(), 3);
    EXPECT_EQ(Shown(), "spark_3");
}

TEST_F(SpriteAnimationTest, SpeedDividesEveryFrameTimeAlsoWithFrameDurations) {
    SpriteAnimation* a = Make(3, 10, true, {0.3f, 0.5f, 0.25f});
    EXPECT_FLOAT_EQ(a->frameTime(), 0.3f);
    a->animationSpeed(2.0f);
    EXPECT_FLOAT_EQ(a->frameTime(), 0.15f);
    engine.Step(0.125);
    EXPECT_EQ(a->idx(), 0);
    engine.Step(0.125);  // 0.25 > 0.15
    EXPECT_EQ(a->idx(), 1);
    EXPECT_FLOAT_EQ(a->frameTime(), 0.25f);
    a->framesPerSecond(4);
    // Setting a rate takes over from the durations while the speed stays: 1 / 4 / 2 = 0.125.
    EXPECT_FLOAT_EQ(a->frameTime(), 0.125f);
}

TEST_F(SpriteAnimationTest, CompletionsPerPassLoopingAndNotAcrossAStalledFrame) {
    struct Case {
        bool loop;
        int completions;
        bool playing;
        const char* shown;
    };
    // 4 frames at 8 fps: a pass is half a second; one 2 s frame passes 15 frame changes.
    for (const Case& c : {Case{true, 3, true, "spark_3"}, Case{false, 1, false, "spark_3"}}) {
        SCOPED_TRACE(c.loop ? "looping" : "not looping");
        SpriteAnimation* a = Make(4, 8, c.loop);
        int completions = 0;
        a->AddOnComplete([&] { ++completions; });
        engine.Step(2.0);
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(a->isPlaying, c.playing);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(a->idx(), 3);
        engine.Steps(8, kQuarter);
        // 4 s in all give 31 changes with 7 wraps; the stopped flip-book completes no more.
        EXPECT_EQ(completions, c.loop ? 7 : 1);
        platform::Destroy(a->node());
        engine.Step(0);
    }
}

TEST_F(SpriteAnimationTest, ResetShowsTheFirstFrameStoppedAndPlayPlaysFromIt) {
    SpriteAnimation* a = Make(4, 8);
    engine.Step(0.3);
    EXPECT_EQ(Shown(), "spark_2");
    a->Reset();
    EXPECT_EQ(Shown(), "spark_0");
    EXPECT_FALSE(a->isPlaying);
    engine.Step(0.3);
    EXPECT_EQ(Shown(), "spark_0");
    a->Play();
    EXPECT_TRUE(a->isPlaying);
    engine.Step(0.3);
    EXPECT_EQ(Shown(), "spark_2");
    a->GotoAndStop(1);
    EXPECT_EQ(Shown(), "spark_1");
    EXPECT_FALSE(a->isPlaying);
    // Valid indexes are 0 to 3; the frame count itself is already out of range.
    EXPECT_THROW(a->GotoAndStop(4), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(a->GotoAndStop(-1), platform::ArgumentOutOfRangeException);
}

TEST_F(SpriteAnimationTest, AZeroDurationOrSpeedHoldsTheFrameInsteadOfSpinning) {
    // Frame 1 has no duration: stepping past it would use up no time, so the flip-book holds
    // there.
    SpriteAnimation* a = Make(3, 10, true, {0.125f, 0.0f, 0.125f});
    engine.Step(1.0);  // reaches the frame without duration and holds there
    EXPECT_EQ(a->idx(), 1);
    EXPECT_EQ(Shown(), "spark_1");
    a->animationSpeed(0.0f);
    engine.Step(1.0);
    EXPECT_EQ(a->idx(), 1);
    // With too few frames, or no frame rate, nothing steps.
    SpriteAnimation* single = Make(1, 10);
    SpriteAnimation* noRate = Make(3, 0);
    engine.Step(1.0);
    EXPECT_FALSE(single->hasAnimation());
    EXPECT_EQ(single->idx(), 0);
    EXPECT_FALSE(noRate->hasAnimation());
    EXPECT_EQ(noRate->idx(), 0);
}

TEST_F(SpriteAnimationTest, DisposeTakesTheSpriteObjectsNodeWhenThereIsOne) {
    SpriteAnimation* a = Make(2, 10);
    auto* object = a->node()->AddComponent<Korvo::SpriteObject>();
    object->sprite = renderer;
    // The node lives on, inactive, until the next step, so it can still be asked; after that the
    // handle reports it gone.
    platform::Handle<Node> node(a->node());
    a->Dispose();
    EXPECT_FALSE(a->ready);
    EXPECT_FALSE(a->hasAnimation());
    EXPECT_FALSE(node->ActiveSelf());  // gone from view at once
    engine.Step(0);
    EXPECT_FALSE(node.Alive());
}

// --- random replay ---

class SpriteRandomPlayTest : public SpriteAnimationTest {
protected:
    SpriteRandomPlayTest() {
        random = std::make_shared<korvo_test::ScriptedSystemRandom>();
        Korvo::MathUtil::SetRnd(random);
    }
    ~SpriteRandomPlayTest() override { Korvo::MathUtil::SetRnd(nullptr); }
    std::shared_ptr<korvo_test::ScriptedSystemRandom> random;
};

TEST_F(SpriteRandomPlayTest, HiddenDuringTheStartDelayAndEachPauseShownForEachPlay) {
    SpriteAnimation* a = Make(4, 8, false);  // half a second a pass
    // The player sits on its own node, because disableOnEnd hides the flip-book's node and a
    // player there would be hidden with it.
    Node* holder = Node::Create("Holder");
    holder->SetActive(false);
    auto* player = holder->AddComponent<Korvo::SpriteAnimationRandomPlay>();
    player->anim = a;
    player->startDelay = 1.0f;
    player->disableOnEnd = true;
    random->doubles = {0.0, 0.0};  // pauses of 2 s
    holder->SetActive(true);
    EXPECT_FALSE(a->node()->ActiveSelf());
    engine.Steps(3, kQuarter);
    EXPECT_FALSE(a->node()->ActiveSelf());
    engine.Step(kQuarter);  // 1 s: shown and played from frame 0
    EXPECT_TRUE(a->node()->ActiveSelf());
    EXPECT_TRUE(a->isPlaying);
    EXPECT_EQ(player->target(), renderer);
    // After two steps the 0.5 s of the pass is only equalled, not exceeded, so the pass ends with
    // the third step, 0.75 s after it began.
    engine.Steps(3, kQuarter);  // the pass ends: hidden for the pause
    EXPECT_FALSE(a->node()->ActiveSelf());
    EXPECT_EQ(random->Draws(), 1);
    // Seven steps are 1.75 s of the 2 s pause; the eighth shows the flip-book again, from frame 0
    // and not from the frame it ended on.
    engine.Steps(7, kQuarter);
    EXPECT_FALSE(a->node()->ActiveSelf());
    engine.Step(kQuarter);
    EXPECT_TRUE(a->node()->ActiveSelf());
    EXPECT_EQ(Shown(), "spark_0");
    // Destroyed: the pending play is cancelled and the completion handler removed.
    platform::Destroy(player);
    engine.Step(0);
    // A handler left behind could still be called at a later completion, after its player is gone.
    EXPECT_EQ(a->OnCompleteCount(), 0u);
}

// --- sprite objects, world sprite order, render queues ---

TEST_F(AnimationTest, SpriteObjectSizesBySpritePixels) {
    Node* n = Node::Create("Coin");
    n->SetActive(false);
    auto* r = n->AddComponent<SpriteRenderer>();
    r->SetSprite({"coins", "coin", 64.0f, {0, 0, 128, 96}, {}});
    auto* object = n->AddComponent<Korvo::SpriteObject>();
    object->sprite = r;
    n->SetActive(true);
    // The sizes are filled in at activation: 128 x 96 pixels at 64 per unit are 2 x 1.5 units.
    EXPECT_EQ(object->PPU, 64.0f);
    EXPECT_EQ(object->pixelSize, (platform::Vector2{128, 96}));
    EXPECT_EQ(object->unitSize, (platform::Vector2{2.0f, 1.5f}));
    // The width decides: 64 / 128 = 0.5 on the three axes, and the radius is half the shown width,
    // 128 * 0.5 / 2 = 32.
    object->size(64);
    EXPECT_EQ(n->LocalScale(), (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(object->radius(), 32.0f);
    n->SetLocalScale(Vector3::One());
    object->radius(32);
    EXPECT_EQ(n->LocalScale(), (Vector3{0.5f, 0.5f, 0.5f}));
    object->position({1.0f, 2.0f, 0.0f});
    // x and y are in pixels: 1 and 2 units times 64.
    EXPECT_EQ(object->x(), 64.0f);
    EXPECT_EQ(object->y(), 128.0f);
    object->SetColor({1, 0, 0, 0.5f});
    EXPECT_EQ(r->GetColor(), (platform::ui::Color{1, 0, 0, 0.5f}));
    // A sprite without width gives nothing to scale by: the scale stays.
    r->SetSprite({"coins", "empty", 64.0f, {}, {}});
    n->SetActive(false);
    auto* blank = n->AddComponent<Korvo::SpriteObject>();
    blank->sprite = r;
    n->SetActive(true);
    blank->size(64);
    EXPECT_EQ(n->LocalScale(), (Vector3{0.5f, 0.5f, 0.5f}));
}

TEST_F(AnimationTest, VisibleSpritesAreOrderedByQueueThenSortingOrderThenScene) {
    auto add = [](const std::string& name, int queue, int order, Node* parent = nullptr) {
        auto* r = Node::Create(name, parent)->AddComponent<SpriteRenderer>();
        r->SetSprite({"a", name, 100.0f, {0, 0, 100, 50}, {}});
        r->Materials()[0].renderQueue = queue;
        r->SetSortingOrder(order);
        return r;
    };
    // Made first but drawn last, since the queue outweighs scene order. BlockA and BlockB tie on
    // queue and sorting order, and Board's child comes first in the scene.
    add("Front", 4000, 0);
    SpriteRenderer* board = add("Board", 3000, 0);
    board->node()->SetLocalScale({2, 2, 2});
    add("BlockA", 3000, 1, board->node());
    add("BlockB", 3000, 1);
    // This sprite and the next two are left out of the list for different reasons: an inactive
    // node, zero alpha, a disabled renderer.
    add("Hidden", 3000, 0)->node()->SetActive(false);
    add("Clear", 3000, 0)->SetColor({1, 1, 1, 0});
    add("Off", 3000, 0)->SetEnabled(false);
    Strings names;
    for (const platform::SpriteDraw& d : platform::VisibleSprites()) names.push_back(d.node->Name());
    EXPECT_EQ(names, (Strings{"Board", "BlockA", "BlockB", "Front"}));
    const platform::SpriteDraw first = platform::VisibleSprites()[0];
    // unitSize is the size before scaling, 100 x 50 pixels at 100 per unit; the node's scale of 2
    // is given apart from it.
    EXPECT_EQ(first.unitSize, (platform::Vector2{1.0f, 0.5f}));
    EXPECT_EQ(first.scale, (Vector3{2, 2, 2}));
}

TEST_F(AnimationTest, RenderQueueFollowsTheWidgetsDrawCall) {
    namespace ui = platform::ui;
    Node* uiRoot = Node::Create("UI");
    uiRoot->AddComponent<ui::UiRoot>();
    auto addSprite = [&](const std::string& name, int depth) {
        auto* s = Node::Create(name, uiRoot)->AddComponent<ui::Sprite>();
        s->SetSpriteName(name);
        s->SetDepth(depth);
        return s;
    };
    ui::Sprite* backdrop = addSprite("Backdrop", 0);
    EXPECT_EQ(ui::DrawCallRenderQueue(backdrop), 3000);
    Node* world = Node::Create("World");
    auto* block = Node::Create("Block", world)->AddComponent<SpriteRenderer>();
    block->SetMaterials({{"a", 3000}, {"b", 3000}});
    auto* modifier = world->AddComponent<Korvo::RenderQueueModifier>();
    modifier->SetTarget(backdrop);
    modifier->type = Korvo::RenderQueueModifier::RenderType::Back;
    engine.Step();
    // Back puts the sprites 1000 below the widget's queue, 3000 - 1000, on both materials of the
    // renderer under the modifier's node.
    EXPECT_EQ(block->Materials()[0].renderQueue, 2000);
    EXPECT_EQ(block->Materials()[1].renderQueue, 2000);
    // While the widget's queue stays, nothing is written.
    block->Materials()[0].renderQueue = 42;
    engine.Step();
    EXPECT_EQ(block->Materials()[0].renderQueue, 42);
    // A widget drawn before it moves its draw call on.
    addSprite("Shade", -1);
    engine.Step();
    EXPECT_EQ(ui::DrawCallRenderQueue(backdrop), 3001);
    // The new widget pushes the backdrop from 3000 to 3001, and that change makes the modifier
    // write again, over the 42.
    EXPECT_EQ(block->Materials()[0].renderQueue, 2001);
    // A change of type is written too, although the widget's queue stays: 3001 + 1000 = 4001.
    modifier->type = Korvo::RenderQueueModifier::RenderType::Front;
    engine.Step();
    EXPECT_EQ(block->Materials()[1].renderQueue, 4001);
    // A widget that is not drawn leaves the queue alone.
    backdrop->node()->SetActive(false);
    // With no value there is no queue to follow, so the modifier keeps the 4001 written last.
    EXPECT_FALSE(ui::DrawCallRenderQueue(backdrop).has_value());
    engine.Step();
    EXPECT_EQ(block->Materials()[1].renderQueue, 4001);
}

}  // namespace
}  // namespace animtest
