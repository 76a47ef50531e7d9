#include "platform/engine/state_animator.h"

#include <cmath>
#include <string>

#include "platform/engine/animation_events.h"
#include "platform/engine/node.h"
#include "platform/runtime/errors.h"

namespace platform {

namespace {

WrapMode ModeOf(bool loop) { return loop ? WrapMode::Loop : WrapMode::ClampForever; }

// A state without length has ended as soon as it starts (unless it loops).
float Normalized(double time, float length, bool loop) {
    if (!(length > 0.0f)) return loop ? 0.0f : 1.0f;
    return static_cast<float>(time / length);
}

}  // namespace

void StateAnimator::AddState(int layer, std::string name, std::shared_ptr<AnimationClip> clip, bool loop) {
    if (layer < 0) throw ArgumentOutOfRangeException("StateAnimator::AddState: negative layer");
    if (layers_.size() <= static_cast<std::size_t>(layer)) layers_.resize(static_cast<std::size_t>(layer) + 1);
    Layer& l = layers_[static_cast<std::size_t>(layer)];
    for (StateDef& s : l.states) {
        if (s.name == name) {
            s.clip = std::move(clip);
            s.loop = loop;
            return;
        }
    }
    l.states.push_back({std::move(name), std::move(clip), loop});
    if (l.current < 0) l.current = 0;
}

bool StateAnimator::HasState(std::string_view name, int layer) const {
    if (layer < 0 || layer >= LayerCount()) return false;
    for (const StateDef& s : layers_[static_cast<std::size_t>(layer)].states)
        if (s.name == name) return true;
    return false;
}

bool StateAnimator::Play(std::string_view name, int layer, std::optional<float> normalizedTime) {
    if (layer < 0 || layer >= LayerCount()) return false;
    Layer& l = layers_[static_cast<std::size_t>(layer)];
    int index = -1;
    for (std::size_t i = 0; i < l.states.size(); ++i)
        if (l.states[i].name == name) index = static_cast<int>(i);
    if (index < 0) return false;
    const StateDef& s = l.states[static_cast<std::size_t>(index)];
    const float length = s.clip ? s.clip->Length() : 0.0f;
    if (normalizedTime) {
        const double t = static_cast<double>(*normalizedTime) * length;
        l.time = std::isfinite(t) ? t : 0.0;
    } else {
        const bool ended = !s.loop && Normalized(l.time, length, s.loop) >= 1.0f;
        if (index == l.current && !ended) {
            Show(l);
            return true;  // goes on where it is
        }
        l.time = 0;
    }
    l.current = index;
    l.fromStart = true;
    ++l.generation;
    Show(l);
    return true;
}

void StateAnimator::SetSpeed(float speed) { speed_ = std::isfinite(speed) ? speed : 0.0f; }

const StateAnimator::Layer& StateAnimator::LayerAt(int layer) const {
    if (layer < 0 || layer >= LayerCount())
        throw ArgumentOutOfRangeException("StateAnimator: no layer " + std::to_string(layer));
    return layers_[static_cast<std::size_t>(layer)];
}

AnimatorStateInfo StateAnimator::CurrentStateInfo(int layer) const {
    const Layer& l = LayerAt(layer);
    AnimatorStateInfo info;
    if (l.current < 0) return info;
    const StateDef& s = l.states[static_cast<std::size_t>(l.current)];
    info.name = s.name;
    info.length = s.clip ? s.clip->Length() : 0.0f;
    info.loop = s.loop;
    info.normalizedTime = Normalized(l.time, info.length, s.loop);
    return info;
}

std::vector<AnimatorClipInfo> StateAnimator::CurrentClipInfo(int layer) const {
    const Layer& l = LayerAt(layer);
    if (l.current < 0) return {};
    const StateDef& s = l.states[static_cast<std::size_t>(l.current)];
    if (!s.clip) return {};
    return {AnimatorClipInfo{s.clip, 1.0f}};
}

void StateAnimator::Show(Layer& l) {
    if (l.current < 0 || !node()) return;
    const StateDef& s = l.states[static_cast<std::size_t>(l.current)];
    if (!s.clip) return;
    const WrapMode mode = ModeOf(s.loop);
    s.clip->SampleInto(*node(), static_cast<float>(detail::SampleTime(mode, l.time, s.clip->Length())));
}

void StateAnimator::Advance(float deltaTime) {
    std::vector<detail::EventHit> hits;
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        if (!IsActiveAndEnabled()) return;
        Layer& l = layers_[li];
        if (l.current < 0) continue;
        // Copied: a handler may replace the state or add layers.
        const StateDef s = l.states[static_cast<std::size_t>(l.current)];
        if (!s.clip) continue;
        const WrapMode mode = ModeOf(s.loop);
        const double length = s.clip->Length();
        const double from = l.time;
        const double to = from + static_cast<double>(deltaTime) * speed_;
        detail::CollectEventHits(*s.clip, mode, from, to, l.fromStart, hits);
        if (from != to || !(length > 0)) l.fromStart = false;
        l.time = to;
        s.clip->SampleInto(*node(), static_cast<float>(detail::SampleTime(mode, to, length)));
        const unsigned generation = l.generation;
        const unsigned version = s.clip->EventsVersion();
        for (const detail::EventHit& hit : hits) {
            if (layers_[li].generation != generation || s.clip->EventsVersion() != version || !IsActiveAndEnabled())
                break;
            SendAnimationEvent(*node(), hit.event);
        }
    }
}

}  // namespace platform
