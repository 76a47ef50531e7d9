#pragma once
// What the clip animation and the state-machine animator share: their place in the frame loop
// and the play head that walks a clip.
//
// Players advance in the tweens phase of each frame (after late update, before drawing), in
// the order they were enabled, by the frame's scaled delta time. A player advances only while
// it is enabled on a node active in the hierarchy.
//
// The play head keeps an unwrapped time: it grows past the clip's length in a loop or a
// ping-pong (and in clamp-forever), and the time sampled is folded back into the clip. It
// collects the events a move reaches (see animation_clip.h for end events), once per pass
// however long the move is, in the order they are reached. A single move counts at most
// kMaxPassesPerStep passes of a clip, the latest ones, so a tiny clip cannot stall a frame.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/animation_clip.h"
#include "platform/engine/component.h"

namespace platform {

class AnimationPlayer : public Component {
public:
    // Runs every enabled player by deltaTime now; the frame loop does this once a frame.
    static void AdvanceAll(float deltaTime);

protected:
    // Overrides must call the base.
    void OnEnable() override;
    void OnDisable() override;
    // Moves the player's play heads by deltaTime (scaled seconds, never negative).
    virtual void Advance(float deltaTime) = 0;
};

namespace detail {

inline constexpr double kMaxPassesPerStep = 10000;

// Wrap modes after resolving Default: Once and ClampForever stay within the clip.
WrapMode ResolveWrap(WrapMode clipMode, WrapMode fallback);

// The clip time shown at unwrapped time t.
double SampleTime(WrapMode resolved, double t, double length);

// An event reached by a move; the event is copied so a handler may change the clip.
struct EventHit {
    double at = 0;
    std::size_t order = 0;
    AnimationEvent event;
};

// The events of clip reached moving the play head from `from` to `to`. With includeFrom an
// ordinary event exactly at `from` counts (the first move of a play); end events never count
// at the point a move starts.
void CollectEventHits(const AnimationClip& clip, WrapMode resolved, double from, double to, bool includeFrom,
                      std::vector<EventHit>& out);

}  // namespace detail
}  // namespace platform
