#pragma once
// Replays a clip of a clip animation after random pauses, for as long as it lives.
//
// On creation it takes the clip over: the clip's wrap mode becomes once and its events are
// replaced by one "OnEnd" at its length (it plays anim's default clip, so the scene makes clip
// that default clip). Then play, end, pause, play... with the pause drawn from
// MathUtil::RandomRangeFloat(delayRangeMin, delayRangeMax), the delays on scaled time:
//   once or loop   each play is one pass, followed by a pause
//   ping-pong      forwards, at once backwards, pause, forwards again
//   other modes    (default, clamp-forever) played once, never replayed
// Destroying it cancels the pending play, clears the clip's events and gives the clip back its
// wrap mode (clamp-forever comes back as once).
#include <memory>

#include "platform/engine/animation_events.h"
#include "platform/engine/clip_animation.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/task_runner.h"

namespace Korvo {

class AnimationRandomPlay : public platform::Component, public platform::AnimationEventReceiver {
public:
    AnimationRandomPlay();

    // Scene-set.
    platform::Handle<platform::ClipAnimation> anim;
    std::shared_ptr<platform::AnimationClip> clip;
    float startDelay = 0.0f;
    float delayRangeMin = 2.0f;
    float delayRangeMax = 5.0f;

    // The clip's wrap mode as found on creation (clamp-forever stored as once).
    platform::WrapMode wrapMode = platform::WrapMode::Default;
    // 1 forwards, -1 backwards.
    int direction = 1;
    platform::Task delayCall;

    // The clip-event handler.
    void OnEnd();
    void KillDelayCall();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void PlayDefault();
    void SchedulePlay(float delay);
    platform::AnimationState* ClipState() const;
    bool took_ = false;  // the clip was taken over on creation
};

}  // namespace Korvo
