#include "foundation/visual/sprite_animation_random_play.h"

#include "foundation/math_util.h"
#include "foundation/task_util.h"
#include "foundation/visual/sprite_animation.h"

namespace Korvo {

platform::SpriteRenderer* SpriteAnimationRandomPlay::target() const {
    SpriteAnimation* a = anim.Get();
    return a ? a->target() : nullptr;
}

void SpriteAnimationRandomPlay::Play() {
    KillDelayCall();
    SpriteAnimation* a = anim.Get();
    if (!a) return;
    if (disableOnEnd) a->Show();
    a->Play();
}

void SpriteAnimationRandomPlay::OnCreate() {
    SpriteAnimation* a = anim.Get();
    if (!a) return;
    a->AddOnComplete(Delegate<>(this, &SpriteAnimationRandomPlay::OnEnd));
    hooked_ = true;
    if (startDelay > 0.0f) {
        if (disableOnEnd) a->Hide();
        Schedule(startDelay);
    } else {
        StartStep();
    }
}

void SpriteAnimationRandomPlay::OnEnd() {
    SpriteAnimation* a = anim.Get();
    if (a && disableOnEnd) a->Hide();
    KillDelayCall();
    Schedule(MathUtil::RandomRangeFloat(delayRangeMin, delayRangeMax));
}

void SpriteAnimationRandomPlay::KillDelayCall() {
    delayCall.Stop();
    delayCall = {};
}

void SpriteAnimationRandomPlay::OnDestroy() {
    KillDelayCall();
    if (SpriteAnimation* a = anim.Get(); a && hooked_) a->RemoveOnComplete(Delegate<>(this, &SpriteAnimationRandomPlay::OnEnd));
}

void SpriteAnimationRandomPlay::StartStep() {
    SpriteAnimation* a = anim.Get();
    if (!a) return;
    if (disableOnEnd) a->Show();
    a->Play();
}

void SpriteAnimationRandomPlay::Schedule(float delay) {
    platform::Handle<SpriteAnimationRandomPlay> self(this);
    delayCall = TaskUtil::DelayCall(delay, [self] {
        if (SpriteAnimationRandomPlay* p = self.Get()) {
            p->delayCall = {};
            p->StartStep();
        }
    });
}

}  // namespace Korvo
