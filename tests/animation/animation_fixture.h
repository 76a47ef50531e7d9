#pragma once
// Shared helpers of the animation tests: a fresh headless engine (with the widget layer) per
// test, a clip maker and a component that records the clip events it receives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/animation_clip.h"
#include "platform/engine/animation_events.h"
#include "platform/engine/clip_animation.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/ui/ui_test_engine.h"

namespace animtest {

using platform::AnimatedProperty;
using platform::AnimationClip;
using platform::ClipAnimation;
using platform::Node;
using platform::Vector3;
using platform::WrapMode;
using Strings = std::vector<std::string>;

// Records the name of every clip event it has a handler for, in the order received.
class EventLog : public platform::Component, public platform::AnimationEventReceiver {
public:
    explicit EventLog(const Strings& names) {
        for (const std::string& n : names) AddAnimationEventHandler(n, [this, n] { got.push_back(n); });
    }
    int Count(const std::string& name) const {
        int c = 0;
        for (const auto& g : got) c += g == name ? 1 : 0;
        return c;
    }
    Strings got;
};

// A clip of `length` seconds that moves the node's local x from 0 to 10 over its length.
inline std::shared_ptr<AnimationClip> MoveClip(const std::string& name, float length,
                                               WrapMode mode = WrapMode::Default) {
    auto clip = std::make_shared<AnimationClip>(name, length, mode);
    clip->AddCurve("", AnimatedProperty::LocalPositionX, {{0.0f, 0.0f}, {length, 10.0f}});
    return clip;
}

class AnimationTest : public ::testing::Test {
protected:
    // A node carrying a clip animation with one clip (its default).
    ClipAnimation* MakeAnimated(const std::string& nodeName, const std::shared_ptr<AnimationClip>& clip,
                                Node* parent = nullptr) {
        Node* n = Node::Create(nodeName, parent);
        auto* anim = n->AddComponent<ClipAnimation>();
        anim->AddClip(clip);
        return anim;
    }

    // Frames of a quarter second: exact in binary, so times add up without rounding.
    static constexpr double kQuarter = 0.25;

    platform::ui::UiTestEngine engine;
};

}  // namespace animtest
