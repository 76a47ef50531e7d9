#include "foundation/visual/animation_random_play.h"

#include "foundation/math_util.h"
#include "foundation/task_util.h"

namespace Korvo {

AnimationRandomPlay::AnimationRandomPlay() { AddAnimationEventHandler("OnEnd", [this] { OnEnd(); }); }

void AnimationRandomPlay::OnCreate() {
    if (!clip || !anim) return;  // nothing to drive
    took_ = true;
    wrapMode = clip->GetWrapMode() == platform::WrapMode::ClampForever ? platform::WrapMode::Once : clip->GetWrapMode();
    clip->SetWrapMode(platform::WrapMode::Once);
    clip->ClearEvents();
    clip->AddEvent({clip->Length(), "OnEnd", {}});
    direction = 1;
    if (startDelay > 0.0f)
        SchedulePlay(startDelay);
    else
        PlayDefault();
}

void AnimationRandomPlay::OnEnd() {
    KillDelayCall();
    switch (wrapMode) {
        case platform::WrapMode::Once:
        case platform::WrapMode::Loop:
            SchedulePlay(MathUtil::RandomRangeFloat(delayRangeMin, delayRangeMax));
            break;
        case platform::WrapMode::PingPong:
            if (direction == 1) {
                direction = -1;
                if (platform::AnimationState* s = ClipState()) {
                    s->SetSpeed(-1.0f);
                    s->SetTime(s->Length());
                }
                PlayDefault();
            } else {
                direction = 1;
                if (platform::AnimationState* s = ClipState()) s->SetSpeed(1.0f);
                SchedulePlay(MathUtil::RandomRangeFloat(delayRangeMin, delayRangeMax));
            }
            break;
        default:
            break;  // not replayed
    }
}

void AnimationRandomPlay::KillDelayCall() {
    delayCall.Stop();
    delayCall = {};
}

void AnimationRandomPlay::OnDestroy() {
    KillDelayCall();
    if (!took_ || !clip) return;
    clip->ClearEvents();
    clip->SetWrapMode(wrapMode);
}

void AnimationRandomPlay::PlayDefault() {
    if (platform::ClipAnimation* a = anim.Get()) a->Play();
}

void AnimationRandomPlay::SchedulePlay(float delay) {
    platform::Handle<AnimationRandomPlay> self(this);
    delayCall = TaskUtil::DelayCall(delay, [self] {
        if (AnimationRandomPlay* p = self.Get()) {
            p->delayCall = {};
            p->PlayDefault();
        }
    });
}

platform::AnimationState* AnimationRandomPlay::ClipState() const {
    platform::ClipAnimation* a = anim.Get();
    return (a && clip) ? a->StateOf(clip.get()) : nullptr;
}

}  // namespace Korvo
