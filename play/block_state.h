#pragma once
// One visual state of a block object (init, move, released): the animations among its child
// nodes, collected once when the component is created, and played together.
//
// The animations are found through a finder that the animation layer installs
// (SetAnimationFinder). Without a finder a state has no animation list, and Play does nothing.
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

    // Installs the finder for states created from now on (empty: none); returns the previous one.
    static AnimationFinder SetAnimationFinder(AnimationFinder finder);

    // Missing when no finder was installed at creation.
    std::optional<std::vector<Animation>> animList;

    void Play() const;

protected:
    void OnCreate() override;
};
