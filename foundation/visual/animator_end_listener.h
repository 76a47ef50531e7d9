#pragma once
// Plays a state of a state-machine animator and reports its end by polling, once a frame, the
// normalised time of layer 0's current state.
//
//   listener->anim = node->GetComponent<platform::StateAnimator>();
//   listener->Play("Pop", [] { Next(); });
//
// When a state that does not loop reaches normalised time 1 the listener shows its last pose,
// stops (animator disabled at speed 0) and then runs the end action, so an end action may
// start the next state. A looping state never ends.
#include <functional>
#include <string>

#include "platform/engine/animation_events.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/state_animator.h"

namespace Korvo {

class AnimatorEndListener : public platform::Component, public platform::AnimationEventReceiver {
public:
    using Action = std::function<void()>;

    AnimatorEndListener();

    // Scene-set.
    platform::Handle<platform::StateAnimator> anim;
    // The pending end action; empty for none.
    Action onEnd;
    // The state being played; "" when stopped.
    std::string stateName;
    bool isPlaying = false;

    void SetSpeed(float speed);
    // Replaces the end action (none drops an earlier one), sets speed 1, enables the animator
    // and plays the state on layer 0.
    void Play(const std::string& name, Action onEnd = {});
    // The state named like the first clip of layer 0's current state.
    void Play(Action onEnd = {});
    // Needs the animator.
    void Stop();
    // Handler for a clip event "OnEnd" authored into the animator's clips: logs a line, then
    // runs the pending end action (taken first).
    void OnEnd();

protected:
    void OnUpdate() override;
};

}  // namespace Korvo
