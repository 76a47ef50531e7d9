#pragma once
// Delivery of clip events to named handlers on the components of the animated node.
//
//   class Door : public platform::Component, public platform::AnimationEventReceiver {
//   public:
//       Door() {
//           AddAnimationEventHandler("OnOpened", [this] { opened = true; });
//           AddAnimationEventHandler("OnStep", [this](const std::any& p) { Step(p); });
//       }
//   };
//
// When a clip event fires, every live component of the node that carries the playing animation
// and registered a handler of the event's name is called, in component order (enabled or not,
// like the node's other callbacks they run while the node may change). A handler without a
// parameter ignores the event's object parameter. An exception escaping a handler is logged as
// an error and the other handlers still run. An event that finds no handler logs a warning.
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Node;
struct AnimationEvent;

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;

    // Calls the handlers of that name; false when there is none.
    bool ReceiveAnimationEvent(std::string_view name, const std::any& parameter);
    bool HasAnimationEventHandler(std::string_view name) const;

protected:
    // Several handlers may share a name; they run in the order they were added.
    void AddAnimationEventHandler(std::string name, std::function<void()> handler);
    void AddAnimationEventHandler(std::string name, std::function<void(const std::any&)> handler);

private:
    std::vector<std::pair<std::string, std::function<void(const std::any&)>>> handlers_;
};

// Sends the event to the receivers on node; returns how many handler sets were called.
int SendAnimationEvent(Node& node, const AnimationEvent& event);

}  // namespace platform
