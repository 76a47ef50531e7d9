#include "foundation/visual/animator_end_listener.h"

#include "platform/engine/log.h"

namespace Korvo {

AnimatorEndListener::AnimatorEndListener() { AddAnimationEventHandler("OnEnd", [this] { OnEnd(); }); }

void AnimatorEndListener::SetSpeed(float speed) { anim->SetSpeed(speed); }

void AnimatorEndListener::Play(const std::string& name, Action endAction) {
    onEnd = std::move(endAction);
    platform::StateAnimator& a = *anim;
    a.SetSpeed(1.0f);
    a.SetEnabled(true);
    a.Play(name, 0);
    stateName = name;
    isPlaying = true;
}

void AnimatorEndListener::Play(Action endAction) {
    const std::vector<platform::AnimatorClipInfo> clips = anim->CurrentClipInfo(0);
    if (clips.empty() || !clips.front().clip) return;  // nothing to name the state after
    Play(clips.front().clip->Name(), std::move(endAction));
}

void AnimatorEndListener::Stop() {
    isPlaying = false;
    onEnd = {};
    stateName.clear();
    platform::StateAnimator& a = *anim;  // raises when the animator is missing
    a.SetSpeed(0.0f);
    a.SetEnabled(false);
}

void AnimatorEndListener::OnEnd() {
    platform::Log::Info("XXXXXXXX  OnEnd  XXXXXXXXX");
    Action action = std::move(onEnd);
    onEnd = {};
    if (action) action();
}

void AnimatorEndListener::OnUpdate() {
    if (!isPlaying) return;
    platform::StateAnimator* a = anim.Get();
    if (!a || a->LayerCount() == 0) return;
    const platform::AnimatorStateInfo info = a->CurrentStateInfo(0);
    if (info.loop || info.normalizedTime < 1.0f) return;
    a->Play(stateName, 0, 1.0f);  // the last pose
    // Taken and stopped first, so an end action that plays the next state is not stopped.
    Action action = std::move(onEnd);
    Stop();
    if (action) action();
}

}  // namespace Korvo
