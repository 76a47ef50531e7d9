#include "platform/engine/clip_animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/animation_events.h"
#include "platform/engine/node.h"

namespace platform {

void AnimationState::SetTime(float seconds) {
    time_ = std::isfinite(seconds) ? seconds : 0.0;
    Restarted();
}

float AnimationState::NormalizedTime() const {
    const float length = Length();
    return length > 0.0f ? static_cast<float>(time_ / length) : 0.0f;
}

void AnimationState::SetNormalizedTime(float normalized) {
    const double t = static_cast<double>(normalized) * Length();
    time_ = std::isfinite(t) ? t : 0.0;
    Restarted();
}

void AnimationState::SetSpeed(float speed) { speed_ = std::isfinite(speed) ? speed : 0.0f; }

void AnimationState::Restarted() {
    ++generation_;
    fromStart_ = true;
}

AnimationState* ClipAnimation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
    if (!clip) return nullptr;
    if (name.empty()) name = clip->Name();
    RemoveClip(name);
    auto state = std::make_shared<AnimationState>();
    state->name_ = std::move(name);
    state->clip_ = clip;
    states_.push_back(state);
    if (!defaultClip_) defaultClip_ = std::move(clip);
    return state.get();
}

void ClipAnimation::RemoveClip(std::string_view name) {
    for (auto it = states_.begin(); it != states_.end(); ++it) {
        if ((*it)->name_ == name) {
            StopState(**it);
            states_.erase(it);
            return;
        }
    }
}

AnimationState* ClipAnimation::State(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

AnimationState* ClipAnimation::StateOf(const AnimationClip* clip) const {
    if (!clip) return nullptr;
    for (const auto& s : states_)
        if (s->clip_.get() == clip) return s.get();
    return nullptr;
}

std::string ClipAnimation::DefaultClipName() const {
    if (AnimationState* s = StateOf(defaultClip_.get())) return s->name_;
    return defaultClip_ ? defaultClip_->Name() : std::string{};
}

bool ClipAnimation::Play() {
    AnimationState* s = StateOf(defaultClip_.get());
    return s && Play(s->name_);
}

bool ClipAnimation::Play(std::string_view name) {
    AnimationState* target = State(name);
    if (!target) return false;
    for (const auto& s : states_)
        if (s.get() != target && s->playing_) StopState(*s);
    if (!target->playing_) {
        target->playing_ = true;
        target->Restarted();
    }
    return true;
}

void ClipAnimation::Stop() {
    for (const auto& s : states_) StopState(*s);
}

void ClipAnimation::Stop(std::string_view name) {
    if (AnimationState* s = State(name)) StopState(*s);
}

bool ClipAnimation::IsPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->playing_; });
}

bool ClipAnimation::IsPlaying(std::string_view name) const {
    AnimationState* s = State(name);
    return s && s->playing_;
}

void ClipAnimation::StopState(AnimationState& s) {
    s.playing_ = false;
    s.time_ = 0;
    s.fromStart_ = false;
    ++s.generation_;
}

void ClipAnimation::Advance(float deltaTime) {
    // A handler may add or remove clips: walk a snapshot that keeps the states alive.
    const std::vector<std::shared_ptr<AnimationState>> snapshot = states_;
    std::vector<detail::EventHit> hits;
    for (const auto& sp : snapshot) {
        AnimationState& s = *sp;
        if (!s.playing_ || !s.clip_ || !IsActiveAndEnabled()) continue;
        const std::shared_ptr<AnimationClip> clip = s.clip_;
        const WrapMode mode = detail::ResolveWrap(clip->GetWrapMode(), wrapMode_);
        const double length = clip->Length();
        const double from = s.time_;
        double to = from + static_cast<double>(deltaTime) * s.speed_;
        bool finished = false;
        if (mode == WrapMode::Once) {
            if (!(length > 0)) {
                finished = true;
                to = 0;
            } else if (s.speed_ > 0 && to >= length) {
                finished = true;
                to = length;
            } else if (s.speed_ < 0 && to <= 0) {
                finished = true;
                to = 0;
            }
        }
        detail::CollectEventHits(*clip, mode, from, to, s.fromStart_, hits);
        if (from != to || !(length > 0)) s.fromStart_ = false;
        s.time_ = to;
        clip->SampleInto(*node(), static_cast<float>(detail::SampleTime(mode, to, length)));
        if (finished) {
            s.playing_ = false;
            s.time_ = 0;
        }
        const unsigned generation = s.generation_;
        const unsigned version = clip->EventsVersion();
        for (const detail::EventHit& hit : hits) {
            if (s.generation_ != generation || clip->EventsVersion() != version || !IsActiveAndEnabled()) break;
            SendAnimationEvent(*node(), hit.event);
        }
    }
}

}  // namespace platform
