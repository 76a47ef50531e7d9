#pragma once
// Replays a sprite animation after random pauses, for as long as it lives: play, completion,
// a pause drawn from MathUtil::RandomRangeFloat(delayRangeMin, delayRangeMax) on scaled time,
// play again from frame 0. With disableOnEnd the animation's node is hidden during the pauses
// (and during the start delay).
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/task_runner.h"

namespace Korvo {

class SpriteAnimation;

class SpriteAnimationRandomPlay : public platform::Component {
public:
    // Scene-set.
    platform::Handle<SpriteAnimation> anim;
    float startDelay = 0.0f;
    float delayRangeMin = 2.0f;
    float delayRangeMax = 5.0f;
    bool disableOnEnd = false;

    platform::Task delayCall;

    SpriteAnimation* spriteAnimation() const { return anim.Get(); }
    platform::SpriteRenderer* target() const;

    // Cancels the pending play, shows the node when disableOnEnd, plays from frame 0.
    void Play();
    // The completion handler.
    void OnEnd();
    void KillDelayCall();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void StartStep();
    void Schedule(float delay);
    bool hooked_ = false;
};

}  // namespace Korvo
