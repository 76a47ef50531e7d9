// Keys, pointer event queueing and the screen / camera mappings.
#include <gtest/gtest.h>

#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/node.h"
#include "platform/ui/ui_test_engine.h"

namespace {

using platform::Camera;
using platform::Input;
using platform::Key;
using platform::Node;
using platform::PointerEventType;
using platform::Screen;
using platform::UiCamera;
using platform::Vector2;
using platform::Vector3;
using platform::ui::UiTestEngine;

TEST(InputKeys, DownAndUpInOneFrameAreBothSeenAndNothingStaysHeld) {
    UiTestEngine engine;
    Input::InjectKeyPress(Key::Escape);
    engine.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::BackKeyDown());
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    engine.Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
}

TEST(InputKeys, HeldKeyGoesDownOnceAndUpOnce) {
    UiTestEngine engine;
    Input::InjectKeyDown(Key::Q);
    engine.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Q));
    Input::InjectKeyDown(Key::Q);  // key repeat of the window system
    engine.Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::Q));
    EXPECT_TRUE(Input::GetKey(Key::Q));
    Input::InjectKeyUp(Key::Q);
    engine.Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Q));
    EXPECT_FALSE(Input::GetKey(Key::Q));
}

TEST(InputKeys, DebugKeysAnswerOnlyInDebugBuilds) {
    UiTestEngine engine;
    Input::InjectKeyPress(Key::Digit1);
    engine.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Digit1));
#ifdef KORVO_DEBUG_KEYS
    EXPECT_TRUE(Input::DebugKeysEnabled());
    EXPECT_TRUE(Input::DebugKeyDown(Key::Digit1));
#else
    EXPECT_FALSE(Input::DebugKeysEnabled());
    EXPECT_FALSE(Input::DebugKeyDown(Key::Digit1));
#endif
}

TEST(InputKeys, UnknownKeyValueRaises) {
    UiTestEngine engine;
    EXPECT_THROW(Input::GetKey(Key::Count), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(Input::InjectKeyDown(static_cast<Key>(9999)), platform::ArgumentOutOfRangeException);
}

TEST(InputPointer, EventsApplyAtTheNextFrameInOrder) {
    UiTestEngine engine;
    Input::InjectPointerMove({5, 5});  // a move while up is no touch event
    Input::InjectPointerDown({10, 20});
    Input::InjectPointerDown({11, 21});  // a second down while down counts as a move
    EXPECT_FALSE(Input::PointerHeld());  // nothing before the frame
    engine.Step();
    ASSERT_EQ(Input::PointerEvents().size(), 2u);
    EXPECT_EQ(Input::PointerEvents()[0].type, PointerEventType::Down);
    EXPECT_EQ(Input::PointerEvents()[1].type, PointerEventType::Move);
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    EXPECT_EQ(Input::PointerPosition(), (Vector2{11, 21}));
    EXPECT_EQ(Input::TouchCount(), 1);
    Input::InjectPointerUp({12, 22});
    Input::InjectPointerUp({13, 23});  // an up while up only moves the pointer
    engine.Step();
    ASSERT_EQ(Input::PointerEvents().size(), 1u);
    EXPECT_EQ(Input::PointerEvents()[0].type, PointerEventType::Up);
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), (Vector2{13, 23}));
}

TEST(InputPointer, RejectsNonFinitePositionsAndThresholds) {
    UiTestEngine engine;
    EXPECT_THROW(Input::InjectPointerDown({NAN, 0}), platform::ArgumentException);
    EXPECT_THROW(Input::SetDragThreshold(-1), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(Input::SetDragThreshold(INFINITY), platform::ArgumentOutOfRangeException);
}

TEST(InputPointer, ResetForgetsQueuedEventsAndHeldState) {
    UiTestEngine engine;
    Input::InjectPointerDown({1, 1});
    engine.Step();
    ASSERT_TRUE(Input::PointerHeld());
    Input::InjectKeyDown(Key::A);
    Input::Reset();
    engine.Step();
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_FALSE(Input::GetKey(Key::A));
}

TEST(Cameras, WorldCameraMapsScreenWithBottomLeftOrigin) {
    UiTestEngine engine;
    Screen::SetSize(1080, 1920);
    Node* n = Node::Create("Camera");
    n->SetPosition({1, 2, -10});
    auto* cam = n->AddComponent<Camera>();
    cam->SetOrthographicSize(5);
    ASSERT_EQ(Camera::Main(), cam);
    // The screen centre is the camera's position; the top edge is size above it.
    EXPECT_TRUE(Vector3::Approximately(cam->ScreenToWorldPoint({540, 960, 0}), {1, 2, -10}));
    EXPECT_TRUE(Vector3::Approximately(cam->ScreenToWorldPoint({540, 1920, 0}), {1, 7, -10}));
    EXPECT_TRUE(Vector3::Approximately(cam->ScreenToWorldPoint({0, 0, 0}), {1 - 2.8125f, -3, -10}));
    const Vector3 back = cam->WorldToScreenPoint({3, -1, 0});
    EXPECT_TRUE(Vector3::Approximately(cam->ScreenToWorldPoint({back.x, back.y, 0}), {3, -1, -10}, 1e-4f));
    EXPECT_THROW(cam->SetOrthographicSize(0), platform::ArgumentOutOfRangeException);
}

TEST(Cameras, MainPrefersTheMainFlagAndFallsBackToADefaultView) {
    UiTestEngine engine;
    EXPECT_EQ(Camera::Main(), nullptr);
    // Default view: at (0, 0, -10), size 5, on the 720 x 1280 screen.
    EXPECT_TRUE(Vector3::Approximately(platform::ScreenToWorld({360, 1280, 0}), {0, 5, -10}));
    auto* a = Node::Create("A")->AddComponent<Camera>();
    auto* b = Node::Create("B")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), a);
    b->SetMain(true);
    EXPECT_EQ(Camera::Main(), b);
    b->node()->SetActive(false);
    EXPECT_EQ(Camera::Main(), a);
}

TEST(Cameras, UiScaleFitsTheLogicalResolutionIntoTheWindow) {
    UiTestEngine engine;
    struct Case {
        int w, h;
        float scale;
        Vector2 visible;
    } cases[] = {
        {720, 1280, 1.0f, {720, 1280}},
        {1080, 1920, 1.5f, {720, 1280}},
        {1080, 2340, 1.5f, {720, 1560}},  // a taller phone shows more height
        {1280, 1280, 1.0f, {1280, 1280}},  // a square window shows more width
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        EXPECT_FLOAT_EQ(UiCamera::Scale(), c.scale) << c.w << "x" << c.h;
        EXPECT_TRUE(Vector2::Approximately(UiCamera::VisibleSize(), c.visible)) << c.w << "x" << c.h;
        // Origin at the screen centre, y up.
        EXPECT_TRUE(Vector2::Approximately(UiCamera::ScreenToUi({c.w / 2.0f, c.h / 2.0f}), {0, 0}));
        EXPECT_TRUE(Vector2::Approximately(UiCamera::ScreenToUi({c.w / 2.0f, static_cast<float>(c.h)}), {0, c.visible.y / 2}));
        EXPECT_TRUE(Vector2::Approximately(UiCamera::UiToScreen(UiCamera::ScreenToUi({10, 30})), {10, 30}, 1e-3f));
    }
    EXPECT_THROW(Screen::SetSize(0, 10), platform::ArgumentOutOfRangeException);
}

}  // namespace
