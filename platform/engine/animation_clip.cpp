#include "platform/engine/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/node.h"
#include "platform/engine/sprite_renderer.h"

namespace platform {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const Keyframe& k : keys) AddKey(k);
}

void AnimationCurve::AddKey(Keyframe key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time)
        *it = key;
    else
        keys_.insert(it, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    if (!(span > 0.0f)) return b.value;
    const float u = (time - a.time) / span;
    return a.value + (b.value - a.value) * u;
}

namespace {

float SanitisedLength(float length) { return (std::isfinite(length) && length > 0.0f) ? length : 0.0f; }

Node* FindPath(Node& root, std::string_view path) {
    Node* n = &root;
    while (!path.empty() && n) {
        const std::size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        if (!step.empty()) n = n->FindChild(step);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return n;
}

void Apply(Node& n, AnimatedProperty property, float v) {
    switch (property) {
        case AnimatedProperty::LocalPositionX: { Vector3 p = n.LocalPosition(); p.x = v; n.SetLocalPosition(p); break; }
        case AnimatedProperty::LocalPositionY: { Vector3 p = n.LocalPosition(); p.y = v; n.SetLocalPosition(p); break; }
        case AnimatedProperty::LocalPositionZ: { Vector3 p = n.LocalPosition(); p.z = v; n.SetLocalPosition(p); break; }
        case AnimatedProperty::LocalEulerX: { Vector3 e = n.LocalEulerAngles(); e.x = v; n.SetLocalEulerAngles(e); break; }
        case AnimatedProperty::LocalEulerY: { Vector3 e = n.LocalEulerAngles(); e.y = v; n.SetLocalEulerAngles(e); break; }
        case AnimatedProperty::LocalEulerZ: { Vector3 e = n.LocalEulerAngles(); e.z = v; n.SetLocalEulerAngles(e); break; }
        case AnimatedProperty::LocalScaleX: { Vector3 s = n.LocalScale(); s.x = v; n.SetLocalScale(s); break; }
        case AnimatedProperty::LocalScaleY: { Vector3 s = n.LocalScale(); s.y = v; n.SetLocalScale(s); break; }
        case AnimatedProperty::LocalScaleZ: { Vector3 s = n.LocalScale(); s.z = v; n.SetLocalScale(s); break; }
        case AnimatedProperty::Active: {
            const bool active = v > 0.5f;
            if (n.ActiveSelf() != active) n.SetActive(active);
            break;
        }
        case AnimatedProperty::ColorR:
        case AnimatedProperty::ColorG:
        case AnimatedProperty::ColorB:
        case AnimatedProperty::ColorA: {
            auto* r = n.GetComponent<SpriteRenderer>();
            if (!r) break;
            ui::Color c = r->GetColor();
            if (property == AnimatedProperty::ColorR) c.r = v;
            else if (property == AnimatedProperty::ColorG) c.g = v;
            else if (property == AnimatedProperty::ColorB) c.b = v;
            else c.a = v;
            r->SetColor(c);
            break;
        }
    }
}

}  // namespace

AnimationClip::AnimationClip(std::string name, float length, WrapMode wrapMode)
    : name_(std::move(name)), length_(SanitisedLength(length)), wrapMode_(wrapMode) {}

void AnimationClip::SetLength(float length) { length_ = SanitisedLength(length); }

void AnimationClip::AddCurve(std::string path, AnimatedProperty property, AnimationCurve curve) {
    curves_.push_back({std::move(path), property, std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent event) {
    events_.push_back(std::move(event));
    ++eventsVersion_;
}

void AnimationClip::SampleInto(Node& root, float time) const {
    for (const CurveBinding& b : curves_) {
        if (b.curve.Keys().empty()) continue;
        if (Node* n = FindPath(root, b.path)) Apply(*n, b.property, b.curve.Evaluate(time));
    }
}

}  // namespace platform
