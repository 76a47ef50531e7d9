#pragma once
// Play through the input layer: a touch router in the scene, pointer events injected as a
// finger would make them (down on the block's screen position through the world camera, moves,
// a still hold, up), and frames stepped as a machine steps them.
#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/collider.h"
#include "platform/engine/input.h"
#include "play/hint_block.h"
#include "play/hint_button.h"
#include "play/hint_checker.h"
#include "play/touch_checker.h"
#include "play_fixture.h"

namespace play_test {

// Counts the hint events the automatic hint posts.
struct HintEvents {
    int shown = 0, hidden = 0, guide = 0;
    HintEvents() { Korvo::EventBusSystem::EventBus::Subscribe<Korvo::GameEventType>({this, &HintEvents::On}); }
    ~HintEvents() { Korvo::EventBusSystem::EventBus::Unsubscribe<Korvo::GameEventType>({this, &HintEvents::On}); }
    void On(Korvo::GameEventType e) {
        if (e == Korvo::GameEventType::ShowHint) ++shown;
        if (e == Korvo::GameEventType::HideHint) ++hidden;
        if (e == Korvo::GameEventType::ShowHintButtonGuide) ++guide;
    }
};

class TouchPlayTest : public PlayTest {
protected:
    TouchPlayTest() {
        router = platform::Node::Create("Touch")->AddComponent<TouchChecker>();
        UserStorage::SetAutomaticHint(false);
    }

    float Cell() const { return State().CellSize(); }
    // A point inside block i's top or left cell, in the world.
    platform::Vector3 Grip(std::size_t i) const {
        return Obj(i)->TransformPoint({Cell() * 0.5f, -Cell() * 0.5f, 0.0f});
    }
    static platform::Vector2 Screen(const platform::Vector3& world) {
        const platform::Vector3 s = platform::WorldToScreen(world);
        return {s.x, s.y};
    }
    // The world direction of one cell along block i's axis (rows grow downwards).
    platform::Vector3 Axis(std::size_t i) const {
        return State().GameBoard.Blocks().at(i).IsHorizontal() ? platform::Vector3{Cell(), 0, 0}
                                                               : platform::Vector3{0, -Cell(), 0};
    }
    void StepUntilSettled(std::size_t i, double frame) {
        for (int k = 0; k < 400 && Movement(i) && Movement(i)->IsMoving(); ++k) engine_.Step(frame);
    }

    // A finger drags block i by `cells` from `at` (its grip point by default), holds still five
    // frames and lifts; then frames run until the block has settled.
    void FingerDrag(std::size_t i, float cells, double frame, const platform::Vector3* at = nullptr) {
        const platform::Vector3 start = at ? *at : Grip(i);
        const platform::Vector3 d = Axis(i) * cells;
        const int steps = 4 * static_cast<int>(std::ceil(std::fabs(cells))) + 2;
        platform::Input::InjectPointerDown(Screen(start));
        engine_.Step(frame);
        for (int k = 1; k <= steps; ++k) {
            platform::Input::InjectPointerMove(Screen(start + d * (static_cast<float>(k) / steps)));
            engine_.Step(frame);
        }
        for (int k = 0; k < 5; ++k) engine_.Step(frame);
        platform::Input::InjectPointerUp(Screen(start + d));
        engine_.Step(frame);
        StepUntilSettled(i, frame);
    }

    // A finger throws block i: it slides to one cell short of the target, stops for a frame,
    // then moves fast for three frames and lifts still moving. The mean of the last five speeds
    // (0, v, v, v and 0 in the lift frame) times the drag factor carries the block more than half
    // a cell on, onto the target: without the throw it would settle a cell short. 1/60 s frames.
    void FingerFlick(std::size_t i, int cells) {
        constexpr double kFrame = 1.0 / 60.0;
        const platform::Vector3 start = Grip(i);
        const platform::Vector3 axis = Axis(i) * (cells < 0 ? -1.0f : 1.0f);  // one cell forwards
        const float dist = static_cast<float>(std::abs(cells));
        // fast cells a frame: 3 f + drag factor x 0.6 x f / frame = 1 cell.
        const float f = 1.0f / (3.0f + controller->DragFactor() * 0.6f / static_cast<float>(kFrame));
        platform::Input::InjectPointerDown(Screen(start));
        engine_.Step(kFrame);
        const int slow = 4 * static_cast<int>(dist - 1.0f);
        for (int k = 1; k <= slow; ++k) {
            platform::Input::InjectPointerMove(Screen(start + axis * ((dist - 1.0f) * k / slow)));
            engine_.Step(kFrame);
        }
        engine_.Step(kFrame);  // still
        for (int k = 1; k <= 3; ++k) {
            platform::Input::InjectPointerMove(Screen(start + axis * (dist - 1.0f + f * k)));
            engine_.Step(kFrame);
        }
        platform::Input::InjectPointerUp(Screen(start + axis * (dist - 1.0f + f * 3)));
        engine_.Step(kFrame);
        StepUntilSettled(i, kFrame);
    }

    // The block that moves between two boards, and by how many cells.
    static std::pair<std::size_t, int> MoveOf(const Board& a, const Board& b) {
        for (std::size_t i = 0; i < a.Blocks().size(); ++i) {
            const Block& x = a.Blocks()[i];
            const Block& y = b.Blocks()[i];
            if (!x.Equals(y)) return {i, x.IsHorizontal() ? y.Column() - x.Column() : y.Row() - x.Row()};
        }
        return {0, 0};
    }

    TouchChecker* router = nullptr;
};

}  // namespace play_test
