#pragma once
// Animation clips: keyframed property curves, a length, a wrap mode and timed events.
//
//   auto clip = std::make_shared<platform::AnimationClip>("Bounce", 0.5f);
//   clip->AddCurve("", platform::AnimatedProperty::LocalPositionY, {{0, 0}, {0.25f, 1}, {0.5f, 0}});
//   clip->AddCurve("Arrow", platform::AnimatedProperty::ColorA, {{0, 1}, {0.5f, 0}});
//   clip->AddEvent({0.5f, "OnEnd"});
//
// A clip is shared data: every animation that holds it sees the same curves, wrap mode and
// events, so changing the events of a clip changes them for all its players.
//
// Curves are bound by a path below the animated node ("" is the node itself, "Arrow/Tip" a
// grandchild found by child names) and evaluated linearly between keys, holding the first and
// last values outside them. A binding whose node is missing, or a colour curve on a node
// without a SpriteRenderer, is skipped. The active property reads a value above 0.5 as active.
//
// Events: an event at or after the clip's length is an end event; it fires each time a pass
// over the clip ends, in the direction of play (at the length going forwards, at 0 going
// backwards). Any other event fires whenever the play head reaches its time, including the
// time a play starts from. See clip_animation.h for when events are delivered.
#include <any>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Node;

// How a clip goes on at its ends. Default takes the wrap mode of the animation that plays it.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

enum class AnimatedProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalEulerX,  // degrees
    LocalEulerY,
    LocalEulerZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    Active,  // the node's own active flag: value > 0.5
    ColorR,  // the colour of the node's SpriteRenderer
    ColorG,
    ColorB,
    ColorA,
};

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
};

// Piecewise linear over keys sorted by time; the first and last values hold outside them.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys)  // NOLINT: a curve is written as its keys
        : AnimationCurve(std::vector<Keyframe>(keys)) {}
    explicit AnimationCurve(std::vector<Keyframe> keys);

    const std::vector<Keyframe>& Keys() const { return keys_; }
    // Keeps the keys sorted; a key at the time of an existing one replaces it.
    void AddKey(Keyframe key);
    // 0 for a curve without keys.
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;
};

struct CurveBinding {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    AnimationCurve curve;
};

struct AnimationEvent {
    float time = 0.0f;
    // The handler called on the components of the animated node (animation_events.h).
    std::string functionName;
    // Handed to a handler that takes a parameter; empty unless set.
    std::any objectParameter;
};

class AnimationClip {
public:
    // A negative or non-finite length counts as 0.
    explicit AnimationClip(std::string name = "Clip", float length = 0.0f, WrapMode wrapMode = WrapMode::Default);

    const std::string& Name() const { return name_; }
    float Length() const { return length_; }
    void SetLength(float length);
    WrapMode GetWrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }

    const std::vector<CurveBinding>& Curves() const { return curves_; }
    void AddCurve(std::string path, AnimatedProperty property, AnimationCurve curve);
    void ClearCurves() { curves_.clear(); }

    // Events in the order they were added.
    const std::vector<AnimationEvent>& Events() const { return events_; }
    void AddEvent(AnimationEvent event);
    void ClearEvents() {
        events_.clear();
        ++eventsVersion_;
    }
    // Raised by every change of the events, so a play in progress can drop events that are gone.
    unsigned EventsVersion() const { return eventsVersion_; }

    // Applies every curve at that clip time to the nodes below root.
    void SampleInto(Node& root, float time) const;

private:
    std::string name_;
    float length_ = 0.0f;
    WrapMode wrapMode_ = WrapMode::Default;
    std::vector<CurveBinding> curves_;
    std::vector<AnimationEvent> events_;
    unsigned eventsVersion_ = 0;
};

}  // namespace platform
