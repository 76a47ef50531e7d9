#pragma once
// The state-machine animator: per layer a set of named states, each playing one clip, looping
// or not; one current state per layer.
//
//   auto* animator = node->AddComponent<platform::StateAnimator>();
//   animator->AddState(0, "Idle", idleClip, true);    // a layer's first state is its default
//   animator->AddState(0, "Pop", popClip, false);
//   animator->Play("Pop");
//   if (animator->CurrentStateInfo(0).normalizedTime >= 1) ...
//
// Each layer starts in its default state at time 0. The animator advances with the other
// players (animation_player.h) while it is enabled (Component::SetEnabled is its on/off flag),
// by delta x Speed(). A looping state starts over at each end of its clip; a state that does
// not loop holds its clip's last pose while its normalised time goes on growing past 1. The
// clip's own wrap mode is not used. Events of the clips reach the handlers on this node as with
// the clip animation, and a Play from a handler drops the rest of that move's events.
//
// Play shows the pose of the new time at once. Without a normalised time it starts the state
// from 0, unless that state is already the layer's current one and has not ended (a
// non-looping state has ended at normalised time 1), in which case it goes on.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/animation_clip.h"
#include "platform/engine/animation_player.h"

namespace platform {

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0.0f;
    float length = 0.0f;  // seconds of the state's clip
    bool loop = false;
};

struct AnimatorClipInfo {
    std::shared_ptr<AnimationClip> clip;
    float weight = 1.0f;
};

class StateAnimator : public AnimationPlayer {
public:
    // Adds (or replaces) a state on a layer; layers up to that index are created. Raises
    // ArgumentOutOfRangeException for a negative layer.
    void AddState(int layer, std::string name, std::shared_ptr<AnimationClip> clip, bool loop);
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    bool HasState(std::string_view name, int layer = 0) const;

    // False (and nothing changes) when the layer has no such state.
    bool Play(std::string_view name, int layer = 0, std::optional<float> normalizedTime = std::nullopt);

    float Speed() const { return speed_; }
    // Non-finite values count as 0.
    void SetSpeed(float speed);

    // The layer's current state; an empty info for a layer without states. Raises
    // ArgumentOutOfRangeException for a layer that does not exist.
    AnimatorStateInfo CurrentStateInfo(int layer) const;
    // The clips the current state plays (one, or none without a clip).
    std::vector<AnimatorClipInfo> CurrentClipInfo(int layer) const;

protected:
    void Advance(float deltaTime) override;

private:
    struct StateDef {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
        bool loop = false;
    };
    struct Layer {
        std::vector<StateDef> states;
        int current = -1;  // index into states
        double time = 0;
        bool fromStart = true;
        unsigned generation = 0;
    };
    const Layer& LayerAt(int layer) const;
    void Show(Layer& layer);

    std::vector<Layer> layers_;
    float speed_ = 1.0f;
};

}  // namespace platform
