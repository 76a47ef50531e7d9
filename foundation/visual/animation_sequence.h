#pragma once
// Starts several clip animations, each after its own delay, and reports when the one that
// ends last is over.
//
//   sequence->items = {{popIn, 0.0f}, {glow, 0.5f}};
//   sequence->Play([] { Done(); });
//
// Each item plays its animation's default clip. The end action rides on an event
// "OnAnimationEvent" at the end of the clip of the first item (in array order) whose delay plus
// clip length is the longest; it reaches the sequence only when the sequence sits on that
// item's animation node. Items without an animation are skipped (their delay still counts in
// duration()). Plays before their delay are tasks on scaled time.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/animation_events.h"
#include "platform/engine/clip_animation.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/task_runner.h"

namespace Korvo {

class AnimationSequence : public platform::Component, public platform::AnimationEventReceiver {
public:
    using Action = std::function<void()>;
    using ClipPtr = std::shared_ptr<platform::AnimationClip>;

    enum class AnimationSequenceEventType { Start = 0, AtTime = 1, Interval = 2, Finish = 3 };
    enum class AnimationSequenceEventAction { Handle = 0, Sound = 1 };

    struct SequenceItem {
        platform::Handle<platform::ClipAnimation> anim;
        float delay = 0.0f;
        // An event description kept with the item; playing does not act on it.
        AnimationSequenceEventType eventType = AnimationSequenceEventType::Start;
        AnimationSequenceEventAction eventAction = AnimationSequenceEventAction::Handle;
        std::string eventName;
        std::string eventSound;
        float eventInterval = 0.0f;
        float eventAtTime = 0.0f;

        // The default clip's length (0 without one) plus delay.
        float duration() const;
    };

    AnimationSequence();

    bool autoPlay = true;
    std::vector<SequenceItem> items;
    // Pending delayed plays and attached end actions, by clip.
    std::map<ClipPtr, platform::Task> delays;
    std::map<ClipPtr, Action> events;

    // The largest item duration; 0 without items.
    float duration() const;
    // True when any item's animation plays.
    bool isPlaying() const;

    void Play(Action onEnd = {});
    void Stop();
    // After delay: activates the animation's node when inactive and plays its default clip.
    // The task is kept under that clip (an earlier one there is forgotten, not stopped).
    void AddDelayPlay(const platform::Handle<platform::ClipAnimation>& target, float delay);
    void RemoveDelayPlay(const platform::Handle<platform::ClipAnimation>& target);
    // Nothing for an empty action; otherwise keeps it under the clip and adds the event
    // "OnAnimationEvent" at the clip's length with the clip as its parameter.
    void AddEvent(const ClipPtr& clip, Action onEvent = {});
    // Clears the clip's events and forgets its action.
    void RemoveEvent(const ClipPtr& clip);
    // The clip-event handler: runs the clip's action once.
    void OnAnimationEvent(const ClipPtr& clip);

protected:
    void OnStart() override;
};

}  // namespace Korvo
