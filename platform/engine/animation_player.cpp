#include "platform/engine/animation_player.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"

namespace platform {

namespace {

std::vector<Handle<AnimationPlayer>>& Players() {
    static auto* players = new std::vector<Handle<AnimationPlayer>>();
    return *players;
}

void EnsureInstalled() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Engine::AddHook(FrameHook::Tweens, [] { AnimationPlayer::AdvanceAll(Time::DeltaTime()); }, "animation players");
}

}  // namespace

void AnimationPlayer::AdvanceAll(float deltaTime) {
    if (!(deltaTime > 0.0f)) deltaTime = 0.0f;
    const std::vector<Handle<AnimationPlayer>> snapshot = Players();
    for (const Handle<AnimationPlayer>& h : snapshot) {
        AnimationPlayer* p = h.Get();
        if (!p || !p->IsActiveAndEnabled()) continue;
        detail::Guarded(*p, "Advance", [&] { p->Advance(deltaTime); });
    }
}

void AnimationPlayer::OnEnable() {
    EnsureInstalled();
    Players().emplace_back(this);
}

void AnimationPlayer::OnDisable() {
    auto& players = Players();
    const Handle<AnimationPlayer> self(this);
    players.erase(std::remove_if(players.begin(), players.end(),
                                 [&](const Handle<AnimationPlayer>& h) { return h == self || !h.Alive(); }),
                  players.end());
}

namespace detail {

WrapMode ResolveWrap(WrapMode clipMode, WrapMode fallback) {
    if (clipMode != WrapMode::Default) return clipMode;
    return fallback == WrapMode::Default ? WrapMode::Once : fallback;
}

double SampleTime(WrapMode resolved, double t, double length) {
    if (!(length > 0)) return 0;
    switch (resolved) {
        case WrapMode::Loop: {
            double r = t - std::floor(t / length) * length;
            return (r < 0 || r >= length) ? 0 : r;
        }
        case WrapMode::PingPong: {
            const double c = std::floor(t / length);
            const double r = std::clamp(t - c * length, 0.0, length);
            return std::fmod(std::fabs(c), 2.0) == 1.0 ? length - r : r;
        }
        default:
            return std::clamp(t, 0.0, length);
    }
}

void CollectEventHits(const AnimationClip& clip, WrapMode resolved, double from, double to, bool includeFrom,
                      std::vector<EventHit>& out) {
    out.clear();
    const auto& events = clip.Events();
    if (events.empty()) return;
    const double length = clip.Length();
    if (!(length > 0)) {
        // A clip without length is over as soon as it starts: its events count once, on the
        // first move of a play.
        if (includeFrom)
            for (std::size_t i = 0; i < events.size(); ++i) out.push_back({from, i, events[i]});
        return;
    }
    if (from == to) return;
    const bool forward = to > from;

    const bool bounded = resolved != WrapMode::Loop && resolved != WrapMode::PingPong;
    if (bounded) {
        from = std::clamp(from, 0.0, length);
        to = std::clamp(to, 0.0, length);
        if (from == to) return;
    }
    auto reached = [&](double at, bool mayIncludeFrom) {
        if (mayIncludeFrom && includeFrom && at == from) return true;
        return forward ? (at > from && at <= to) : (at < from && at >= to);
    };

    const double lo = std::min(from, to);
    const double hi = std::max(from, to);
    double firstPass = bounded ? 0 : std::floor(lo / length);
    double lastPass = bounded ? 0 : std::floor(hi / length);
    double firstEnd = bounded ? 0 : std::ceil(lo / length);
    double lastEnd = bounded ? 1 : std::floor(hi / length);
    // Keep the passes nearest the end of the move.
    if (lastPass - firstPass > kMaxPassesPerStep) {
        if (forward) firstPass = lastPass - kMaxPassesPerStep;
        else lastPass = firstPass + kMaxPassesPerStep;
    }
    if (lastEnd - firstEnd > kMaxPassesPerStep) {
        if (forward) firstEnd = lastEnd - kMaxPassesPerStep;
        else lastEnd = firstEnd + kMaxPassesPerStep;
    }
    const bool pingPong = resolved == WrapMode::PingPong;

    for (std::size_t i = 0; i < events.size(); ++i) {
        const double e = std::max(0.0, static_cast<double>(events[i].time));
        if (e >= length) {
            for (double k = firstEnd; k <= lastEnd; ++k) {
                const double at = k * length;
                if (reached(at, false)) out.push_back({at, i, events[i]});
            }
            continue;
        }
        for (double c = firstPass; c <= lastPass; ++c) {
            const bool backPass = pingPong && std::fmod(std::fabs(c), 2.0) == 1.0;
            const double at = backPass ? (c + 1) * length - e : c * length + e;
            if (reached(at, true)) out.push_back({at, i, events[i]});
        }
    }
    std::stable_sort(out.begin(), out.end(), [forward](const EventHit& a, const EventHit& b) {
        if (a.at != b.at) return forward ? a.at < b.at : a.at > b.at;
        return a.order < b.order;
    });
    // In a ping-pong the start of a pass is the end of the previous one: an event at 0 is
    // reached once at each turn.
    out.erase(std::unique(out.begin(), out.end(),
                          [](const EventHit& a, const EventHit& b) { return a.at == b.at && a.order == b.order; }),
              out.end());
}

}  // namespace detail
}  // namespace platform
