#include "foundation/visual/animation_end_listener.h"

#include "foundation/node_extension.h"
#include "foundation/task_util.h"
#include "platform/engine/node.h"

namespace Korvo {

AnimationEndListener::AnimationEndListener() { AddAnimationEventHandler("OnEnd", [this] { OnEnd(); }); }

float AnimationEndListener::duration() const {
    platform::ClipAnimation* a = anim.Get();
    return (a && a->DefaultClip()) ? a->DefaultClip()->Length() : 0.0f;
}

bool AnimationEndListener::isPlaying() const {
    platform::ClipAnimation* a = anim.Get();
    return a && node() && node()->ActiveSelf() && a->IsPlaying();
}

std::string AnimationEndListener::DefaultName() const {
    platform::ClipAnimation* a = anim.Get();
    return a ? a->DefaultClipName() : std::string{};
}

void AnimationEndListener::Play(Action endAction) { Play(DefaultName(), std::move(endAction)); }

void AnimationEndListener::Play(Action endAction, float speed) { Play(DefaultName(), std::move(endAction), speed); }

void AnimationEndListener::Play(const std::string& name, Action endAction) {
    PlayNamed(name, std::move(endAction), std::nullopt);
}

void AnimationEndListener::Play(const std::string& name, Action endAction, float speed) {
    PlayNamed(name, std::move(endAction), speed);
}

void AnimationEndListener::PlayNamed(const std::string& name, Action endAction, std::optional<float> speed) {
    KillDelayCall();
    platform::ClipAnimation* a = anim.Get();
    if (!node() || !a) return;
    platform::AnimationState* state = a->State(name);
    if (!state) return;  // no such clip: nothing to play or to arm
    NodeExtension::ToggleActive(node(), true);
    AddEndEventTo(state->Clip(), std::move(endAction));
    state->SetTime(0.0f);
    if (speed) state->SetSpeed(*speed);
    a->Play(name);
    lastPlayedClip = name;
}

void AnimationEndListener::Play(float delay, Action endAction, float speed) {
    Play(delay, DefaultName(), std::move(endAction), speed);
}

void AnimationEndListener::Play(float delay, const std::string& name, Action endAction, float speed) {
    KillDelayCall();
    if (delay > 0.0f) {
        platform::Handle<AnimationEndListener> self(this);
        delayCall = TaskUtil::DelayCall(delay, [self, name, endAction, speed] {
            if (AnimationEndListener* l = self.Get()) {
                l->delayCall = {};
                l->Play(name, endAction, speed);
            }
        });
        return;
    }
    Play(name, std::move(endAction), speed);
}

void AnimationEndListener::Resume(float progress, Action endAction, float speed) {
    Resume(progress, DefaultName(), std::move(endAction), speed);
}

void AnimationEndListener::Resume(float progress, const std::string& name, Action endAction, float speed) {
    KillDelayCall();
    platform::ClipAnimation& a = *anim;  // raises when the animation is missing
    platform::AnimationState* state = a.State(name);
    if (!state) return;
    NodeExtension::ToggleActive(node(), true);
    AddEndEventTo(state->Clip(), std::move(endAction));
    state->SetNormalizedTime(progress);
    state->SetSpeed(speed);
    a.Play(name);
    lastPlayedClip = name;
}

void AnimationEndListener::Stop() {
    KillDelayCall();
    if (clip) clip->ClearEvents();
    onEnd = {};
    if (platform::ClipAnimation* a = anim.Get()) a->Stop();
}

void AnimationEndListener::AddEndEventTo(const std::shared_ptr<platform::AnimationClip>& target, Action endAction) {
    if (!target) return;
    target->ClearEvents();
    if (!endAction && onEndAction == ActionPreset::None) return;
    target->AddEvent({target->Length(), "OnEnd", {}});
    if (endAction) onEnd = std::move(endAction);
}

void AnimationEndListener::OnEnd() {
    Action action = std::move(onEnd);
    onEnd = {};
    if (action) action();
    switch (onEndAction) {
        case ActionPreset::Destroy:
            platform::Destroy(node());
            break;
        case ActionPreset::Deactivate:
            NodeExtension::ToggleActive(node(), false);
            break;
        case ActionPreset::None:
            break;
    }
}

void AnimationEndListener::KillDelayCall() {
    delayCall.Stop();
    delayCall = {};
}

void AnimationEndListener::OnDestroy() { KillDelayCall(); }

}  // namespace Korvo
