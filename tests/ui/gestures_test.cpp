// Board touch gestures: world picking, the events of one touch and their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/collider.h"
#include "platform/engine/gestures.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_engine.h"

namespace {

using platform::BoxCollider2D;
using platform::Gesture;
using platform::GestureKind;
using platform::Gestures;
using platform::GestureSubscription;
using platform::Node;
using platform::Vector2;
using platform::Vector3;
using platform::ui::UiTestEngine;

// The default view: 720 x 1280 screen, camera at the origin with size 5, so one world unit is
// 128 pixels and the world origin is the screen centre (360, 640).
Vector2 ScreenOf(float wx, float wy) { return {360 + wx * 128, 640 + wy * 128}; }

Node* Block(const std::string& name, Vector3 pos, Vector2 size = {1, 1}) {
    Node* n = Node::Create(name);
    n->SetPosition(pos);
    n->AddComponent<BoxCollider2D>()->size = size;
    return n;
}

std::string NameOf(const Gesture& g) { return g.picked ? g.picked->Name() : "-"; }

class GestureTest : public ::testing::Test {
protected:
    GestureTest() {
        const GestureKind kinds[] = {GestureKind::TouchStart, GestureKind::TouchHeld,   GestureKind::DragStart,
                                     GestureKind::DragEnd,    GestureKind::TouchRelease, GestureKind::AnyRelease};
        const char* names[] = {"start", "held", "dragstart", "dragend", "release", "any"};
        for (int i = 0; i < 6; ++i) {
            std::string label = names[i];
            subs.emplace_back(kinds[i], [this, label](const Gesture& g) { log.push_back(label + ":" + NameOf(g)); });
        }
    }
    std::vector<std::string> Take() {
        auto out = log;
        log.clear();
        return out;
    }

    UiTestEngine engine;
    std::vector<GestureSubscription> subs;
    std::vector<std::string> log;
};

using Strings = std::vector<std::string>;

TEST_F(GestureTest, TapGivesStartHeldReleaseAndAnyReleaseInOneFrame) {
    Block("A", {0, 0, 0});
    engine.Tap(ScreenOf(0.1f, 0.1f));
    EXPECT_EQ(Take(), (Strings{"start:A", "release:A", "any:A"}));
}

TEST_F(GestureTest, DragEndComesBeforeReleaseAndHeldEveryFrame) {
    Block("A", {0, 0, 0});
    engine.Press(ScreenOf(0, 0));
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"start:A", "held:A"}));
    engine.Step();  // no movement: still held
    EXPECT_EQ(Take(), (Strings{"held:A"}));
    engine.Move(ScreenOf(0.02f, 0));  // 2.56 px: below the 8 px threshold
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"held:A"}));
    engine.Move(ScreenOf(1.0f, 0));
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"dragstart:A", "held:A"}));
    engine.Move(ScreenOf(2.0f, 0));
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"held:A"}));  // drag start only once
    engine.Release(ScreenOf(2.0f, 0));
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"dragend:A", "release:A", "any:A"}));
}

// A lift away from where the finger was last held is held there first: a whole drag in one
// stalled frame, and a move with the lift in the same frame.
TEST_F(GestureTest, ALiftAwayFromTheLastHeldPlaceIsHeldThereFirst) {
    Block("A", {0, 0, 0});
    engine.Press(ScreenOf(0, 0));
    engine.Move(ScreenOf(1.0f, 0));
    engine.Move(ScreenOf(2.0f, 0));
    engine.Release(ScreenOf(2.0f, 0));
    std::vector<Vector2> held;
    GestureSubscription where(GestureKind::TouchHeld, [&](const Gesture& g) { held.push_back(g.screenPosition); });
    engine.Step(0.7);
    EXPECT_EQ(Take(), (Strings{"start:A", "dragstart:A", "held:A", "dragend:A", "release:A", "any:A"}));
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0], ScreenOf(2.0f, 0));

    held.clear();
    engine.Press(ScreenOf(0, 0));
    engine.Step();
    engine.Move(ScreenOf(1.0f, 0));
    engine.Release(ScreenOf(1.5f, 0));
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"start:A", "held:A", "dragstart:A", "held:A", "dragend:A", "release:A", "any:A"}));
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[1], ScreenOf(1.5f, 0));
}

TEST_F(GestureTest, PickedNodeIsFixedForTheWholeTouch) {
    Node* a = Block("A", {0, 0, 0});
    Block("B", {3, 0, 0});
    engine.Press(ScreenOf(0, 0));
    engine.Step();
    // The finger moves onto B and A's collider is switched off: events still name A.
    a->GetComponent<BoxCollider2D>()->SetEnabled(false);
    engine.Move(ScreenOf(3, 0));
    engine.Step();
    engine.Release(ScreenOf(3, 0));
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"start:A", "held:A", "dragstart:A", "held:A", "dragend:A", "release:A", "any:A"}));
    // The next touch on B picks B.
    engine.Tap(ScreenOf(3, 0));
    EXPECT_EQ(Take(), (Strings{"start:B", "release:B", "any:B"}));
}

TEST_F(GestureTest, TouchOnNothingStillReportsAnyRelease) {
    engine.Tap(ScreenOf(1, 1));
    EXPECT_EQ(Take(), (Strings{"start:-", "release:-", "any:-"}));
}

TEST_F(GestureTest, DestroyedPickedNodeReadsAsNull) {
    Node* a = Block("A", {0, 0, 0});
    engine.Press(ScreenOf(0, 0));
    engine.Step();
    platform::Destroy(a);
    engine.Step();  // destroyed at the end of this frame
    Take();
    engine.Release(ScreenOf(0, 0));
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"release:-", "any:-"}));
}

TEST_F(GestureTest, WorldPickingTakesTheTopmostAndIgnoresTheUiLayer) {
    struct Case {
        const char* what;
        float zA, zB;
        int orderA, orderB;
        const char* expected;
    } cases[] = {
        {"nearer to the camera wins", 0, -1, 0, 0, "B"},
        {"nearer to the camera wins (other way)", -1, 0, 0, 0, "A"},
        {"higher order beats nearer", 0, -1, 1, 0, "A"},
        {"equal: the one enabled last", 0, 0, 0, 0, "B"},
    };
    for (const Case& c : cases) {
        platform::Engine::Reset();
        Node* a = Block("A", {0, 0, c.zA});
        Node* b = Block("B", {0.2f, 0, c.zB});
        a->GetComponent<BoxCollider2D>()->order = c.orderA;
        b->GetComponent<BoxCollider2D>()->order = c.orderB;
        Node* picked = Gestures::Pick(ScreenOf(0.1f, 0));
        ASSERT_NE(picked, nullptr) << c.what;
        EXPECT_EQ(picked->Name(), c.expected) << c.what;
    }
    // A collider in the UI layer, and the whole UI with its input blocker, are not in the way.
    platform::Engine::Reset();
    Block("Board", {0, 0, 0});
    Node* uiCollider = Block("OnUi", {0, 0, -5});
    uiCollider->SetLayer(platform::kUiLayer);
    Node* ui = Node::Create("UI");
    ui->AddComponent<platform::ui::UiRoot>();
    Node::Create("Blocker", ui)->AddComponent<platform::ui::InputBlocker>();
    ASSERT_NE(Gestures::Pick(ScreenOf(0, 0)), nullptr);
    EXPECT_EQ(Gestures::Pick(ScreenOf(0, 0))->Name(), "Board");
}

TEST_F(GestureTest, RotatedAndMirroredCollidersPickByTheirOwnShape) {
    // A 3 x 1 block turned downwards (0, 180, -90) covers x in [-0.5, 0.5], y in [-1.5, 1.5].
    Node* n = Block("V", {0, 0, 0}, {3, 1});
    n->SetLocalEulerAngles({0, 180, -90});
    EXPECT_NE(Gestures::Pick(ScreenOf(0.2f, -1.3f)), nullptr);
    EXPECT_EQ(Gestures::Pick(ScreenOf(1.2f, 0)), nullptr);
}

TEST_F(GestureTest, FrameEventComesFirstForTouchesThatBeganEarlier) {
    Block("A", {0, 0, 0});
    std::vector<Vector2> frames;
    GestureSubscription sub(GestureKind::Frame, [&](const Gesture& g) {
        frames.push_back(g.screenPosition);
        log.push_back("frame");
    });
    engine.Press(ScreenOf(0, 0));
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"start:A", "held:A"}));  // no frame event in the touch's first frame
    engine.Move(ScreenOf(1, 0));
    engine.Release(ScreenOf(1, 0));
    engine.Step();
    // The sample sees the frame's final position before the drag end; the finger, moved since
    // its last hold, is held where it lifts.
    EXPECT_EQ(Take(), (Strings{"frame", "dragstart:A", "held:A", "dragend:A", "release:A", "any:A"}));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], ScreenOf(1, 0));
}

TEST_F(GestureTest, HandlersMayUnsubscribeDuringDispatchAndExceptionsAreLogged) {
    Block("A", {0, 0, 0});
    platform::LogCapture capture;
    int second = 0;
    Gestures::SubscriptionId secondId = 0;
    GestureSubscription first(GestureKind::TouchStart, [&](const Gesture&) {
        Gestures::Unsubscribe(secondId);  // removed meanwhile: skipped
        throw std::runtime_error("boom");
    });
    secondId = Gestures::Subscribe(GestureKind::TouchStart, [&](const Gesture&) { ++second; });
    engine.Tap(ScreenOf(0, 0));
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(capture.Contains("boom", platform::LogLevel::Error));
    EXPECT_EQ(Take(), (Strings{"start:A", "release:A", "any:A"}));  // the others still ran
}

TEST_F(GestureTest, WorldPointerTargetsGetDownUpAndClickOnlyWhenLiftedOverThem) {
    struct Recorder : platform::WorldPointerTarget {
        std::vector<std::string>* out;
        void OnPointerDown(const Gesture&) override { out->push_back("down"); }
        void OnPointerEnter(const Gesture&) override { out->push_back("enter"); }
        void OnPointerExit(const Gesture&) override { out->push_back("exit"); }
        void OnPointerUp(const Gesture&) override { out->push_back("up"); }
        void OnPointerClick(const Gesture&) override { out->push_back("click"); }
    };
    Node* a = Block("A", {0, 0, 0});
    std::vector<std::string> events;
    a->AddComponent<Recorder>()->out = &events;
    engine.Tap(ScreenOf(0, 0));
    EXPECT_EQ(events, (Strings{"down", "enter", "up", "click", "exit"}));
    events.clear();
    engine.Press(ScreenOf(0, 0));
    engine.Step();
    engine.Move(ScreenOf(3, 0));
    engine.Step();
    engine.Release(ScreenOf(3, 0));
    engine.Step();
    EXPECT_EQ(events, (Strings{"down", "enter", "exit", "up"}));
}

TEST_F(GestureTest, SubscribeRejectsAnEmptyHandler) {
    EXPECT_THROW(Gestures::Subscribe(GestureKind::TouchStart, {}), platform::ArgumentNullException);
}

}  // namespace
