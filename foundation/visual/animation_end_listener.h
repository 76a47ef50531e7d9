#pragma once
// Plays a clip of a clip animation and reports its end: an optional end action, then what the
// scene chose to do with the node (nothing, deactivate it, destroy it).
//
//   listener->anim = node->GetComponent<platform::ClipAnimation>();
//   listener->onEndAction = Korvo::AnimationEndListener::ActionPreset::Deactivate;
//   listener->Play([] { ShowNext(); });          // the default clip
//   listener->Play(0.5f, "Pop");                 // after half a second (scaled time)
//
// The end is an event "OnEnd" at the clip's length, added to the clip by each play; the event
// reaches OnEnd only when this component sits on the animation's node. It stays on the clip
// after it fired, so a later replay of that clip by other means ends the same way again (with
// no end action, only onEndAction applies), until the next play or Stop clears it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/animation_events.h"
#include "platform/engine/clip_animation.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/task_runner.h"

namespace Korvo {

class AnimationEndListener : public platform::Component, public platform::AnimationEventReceiver {
public:
    enum class ActionPreset { None = 0, Deactivate = 1, Destroy = 2 };
    using Action = std::function<void()>;

    AnimationEndListener();

    // Scene-set.
    platform::Handle<platform::ClipAnimation> anim;
    // The clip whose events Stop clears.
    std::shared_ptr<platform::AnimationClip> clip;
    ActionPreset onEndAction = ActionPreset::None;

    // The name of the clip last played.
    std::string lastPlayedClip;
    // The pending end action; empty for none.
    Action onEnd;
    // The pending delayed play; empty for none.
    platform::Task delayCall;

    platform::ClipAnimation* targetAnimation() const { return anim.Get(); }
    const std::shared_ptr<platform::AnimationClip>& targetClip() const { return clip; }
    // The length of the default clip (0 without an animation or a default clip).
    float duration() const;
    // anim set, the node itself active, and anim playing.
    bool isPlaying() const;

    // The default clip (as named when called).
    void Play(Action onEnd = {});
    void Play(Action onEnd, float speed);
    // Cancels a pending delayed play; nothing more without a node, an animation or a clip of
    // that name. Otherwise activates the node when it is inactive, arms the end event, rewinds
    // the clip to 0 and plays it.
    void Play(const std::string& name, Action onEnd = {});
    void Play(const std::string& name, Action onEnd, float speed);
    // After delay seconds of scaled time (at once when delay <= 0); cancels an earlier delayed
    // play.
    void Play(float delay, Action onEnd = {}, float speed = 1.0f);
    void Play(float delay, const std::string& name, Action onEnd = {}, float speed = 1.0f);
    // Like Play(name, onEnd, speed) from normalised time progress. Needs the node and anim.
    void Resume(float progress, Action onEnd = {}, float speed = 1.0f);
    void Resume(float progress, const std::string& name, Action onEnd = {}, float speed = 1.0f);
    // Cancels a pending delayed play, clears clip's events, drops the end action, stops anim.
    void Stop();
    // Clears the clip's events; then, unless there is neither an end action nor an end preset,
    // adds the "OnEnd" event at its length. A given end action becomes the pending one; none
    // leaves an earlier pending action in place.
    void AddEndEventTo(const std::shared_ptr<platform::AnimationClip>& target, Action onEnd = {});
    // The clip-event handler: the pending end action (taken, then run), then onEndAction.
    void OnEnd();
    void KillDelayCall();

protected:
    void OnDestroy() override;

private:
    void PlayNamed(const std::string& name, Action endAction, std::optional<float> speed);
    std::string DefaultName() const;
};

}  // namespace Korvo
