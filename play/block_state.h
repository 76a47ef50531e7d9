#pragma once
// One visual state of a block object (init, move, released): the animations among its node and
// its children, collected once when the component is created, and played together.
//
// By default the animations are the clip animations (their default clip, from its start) and the
// state-machine animators (their current state, from its start) found below the state's node,
// inactive nodes included. A test or a tool may install another finder (SetAnimationFinder);
// with an empty finder installed a state has no animation list, and Play does nothing.
//
//   BlockState::SetAnimationFinder([](platform::Node& n) { return ClipsBelow(n); });
#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/node.h"

class BlockState : public platform::Component {
public:
    // Plays one animation from its start.
    using Animation = std::function<void()>;
    // Every animation among a node and its children, in tree order.
    using AnimationFinder = std::function<std::vector<Animation>(platform::Node&)>;

    // The finder of the clip animations and animators below a node (the default).
    static std::vector<Animation> FindEngineAnimations(platform::Node& node);

    // Installs the finder for states created from now on (empty: none); returns the previous one.
    static AnimationFinder SetAnimationFinder(AnimationFinder finder);

    // Missing when no finder was installed at creation.
    std::optional<std::vector<Animation>> animList;

    void Play() const;

protected:
    void OnCreate() override;
};
