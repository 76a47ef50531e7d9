#include "foundation/visual/animation_sequence.h"

#include <algorithm>

#include "foundation/node_extension.h"
#include "foundation/task_util.h"

namespace Korvo {

namespace {

// The event parameter: the clip, held weakly because the event lives inside that clip.
using ClipRef = std::weak_ptr<platform::AnimationClip>;

platform::AnimationState* DefaultState(platform::ClipAnimation& a) { return a.StateOf(a.DefaultClip().get()); }

}  // namespace

float AnimationSequence::SequenceItem::duration() const {
    platform::ClipAnimation* a = anim.Get();
    const float length = (a && a->DefaultClip()) ? a->DefaultClip()->Length() : 0.0f;
    return length + delay;
}

AnimationSequence::AnimationSequence() {
    AddAnimationEventHandler("OnAnimationEvent", [this](const std::any& parameter) {
        if (const ClipRef* ref = std::any_cast<ClipRef>(&parameter)) OnAnimationEvent(ref->lock());
    });
}

void AnimationSequence::OnStart() {
    if (autoPlay) Play();
}

float AnimationSequence::duration() const {
    float longest = 0.0f;
    for (const SequenceItem& item : items) longest = std::max(longest, item.duration());
    return longest;
}

bool AnimationSequence::isPlaying() const {
    return std::any_of(items.begin(), items.end(), [](const SequenceItem& item) {
        platform::ClipAnimation* a = item.anim.Get();
        return a && a->IsPlaying();
    });
}

void AnimationSequence::Play(Action onEnd) {
    Stop();
    const float maxDuration = duration();
    bool attached = false;
    for (const SequenceItem& item : items) {
        platform::ClipAnimation* a = item.anim.Get();
        if (!attached && item.duration() == maxDuration) {
            attached = true;
            if (a) AddEvent(a->DefaultClip(), onEnd);
        }
        if (!a) continue;
        if (platform::AnimationState* s = DefaultState(*a)) s->SetTime(0.0f);
        if (item.delay > 0.0f) {
            AddDelayPlay(item.anim, item.delay);
            a->Stop();
        } else {
            NodeExtension::ToggleActive(a->node(), true);
            a->Play();
        }
    }
}

void AnimationSequence::Stop() {
    for (const SequenceItem& item : items) {
        platform::ClipAnimation* a = item.anim.Get();
        if (!a) continue;
        RemoveDelayPlay(item.anim);
        RemoveEvent(a->DefaultClip());
        a->Stop();
    }
}

void AnimationSequence::AddDelayPlay(const platform::Handle<platform::ClipAnimation>& target, float delay) {
    platform::ClipAnimation* a = target.Get();
    if (!a || !a->DefaultClip()) return;
    platform::Task task = TaskUtil::DelayCall(delay, [target] {
        if (platform::ClipAnimation* anim = target.Get()) {
            NodeExtension::ToggleActive(anim->node(), true);
            anim->Play();
        }
    });
    delays[a->DefaultClip()] = task;
}

void AnimationSequence::RemoveDelayPlay(const platform::Handle<platform::ClipAnimation>& target) {
    platform::ClipAnimation* a = target.Get();
    if (!a) return;
    auto it = delays.find(a->DefaultClip());
    if (it == delays.end()) return;
    it->second.Stop();
    delays.erase(it);
}

void AnimationSequence::AddEvent(const ClipPtr& clip, Action onEvent) {
    if (!onEvent || !clip) return;
    events[clip] = std::move(onEvent);
    clip->AddEvent({clip->Length(), "OnAnimationEvent", std::any(ClipRef(clip))});
}

void AnimationSequence::RemoveEvent(const ClipPtr& clip) {
    if (!clip) return;
    clip->ClearEvents();
    events.erase(clip);
}

void AnimationSequence::OnAnimationEvent(const ClipPtr& clip) {
    auto it = events.find(clip);
    if (it == events.end()) return;
    // Cleared before the action runs, so an action that plays the sequence again keeps the
    // end event that play attaches.
    Action action = std::move(it->second);
    RemoveEvent(clip);
    if (action) action();
}

}  // namespace Korvo
