#include "platform/ui/ui_tween.h"

#include <cmath>
#include <vector>

#include "platform/engine/engine_time.h"
#include "platform/engine/node.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

namespace platform::ui {

float ApplyEase(TweenEase ease, float f) {
    if (!(f > 0.0f)) return 0.0f;
    if (f >= 1.0f) return 1.0f;
    switch (ease) {
        case TweenEase::Linear: return f;
        case TweenEase::EaseIn: return f * f;
        case TweenEase::EaseOut: return 1.0f - (1.0f - f) * (1.0f - f);
        case TweenEase::EaseInOut: return f < 0.5f ? 2.0f * f * f : 1.0f - 2.0f * (1.0f - f) * (1.0f - f);
        case TweenEase::BackOut: {
            const float c1 = 1.70158f, c3 = c1 + 1.0f, g = f - 1.0f;
            return 1.0f + c3 * g * g * g + c1 * g * g;
        }
    }
    return f;
}

struct TweenRunner {
    std::vector<UiTween*> running;  // null where removed; compacted after each update
    bool updating = false;

    static TweenRunner& Get() {
        static TweenRunner* r = new TweenRunner();
        return *r;
    }

    void Compact() {
        std::size_t w = 0;
        for (std::size_t i = 0; i < running.size(); ++i) {
            if (UiTween* t = running[i]) {
                t->slot_ = w;
                running[w++] = t;
            }
        }
        running.resize(w);
    }

    void Update() {
        const std::int64_t frame = Time::FrameCount();
        updating = true;
        for (std::size_t i = 0; i < running.size(); ++i) {
            UiTween* t = running[i];
            if (!t) continue;
            if (t->playFrame_ >= frame) continue;  // played in this frame: first step next frame
            Step(*t, t->ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
        }
        updating = false;
        Compact();
    }

    static void Step(UiTween& t, float dt) {
        if (!(dt > 0.0f) || !std::isfinite(dt)) dt = 0.0f;
        if (!t.started_) {
            t.delayElapsed_ += dt;
            const float delay = std::isfinite(t.delay) && t.delay > 0.0f ? t.delay : 0.0f;
            if (t.delayElapsed_ < delay) return;
            dt = t.delayElapsed_ - delay;
            t.started_ = true;
        }
        const float dur = std::isfinite(t.duration) && t.duration > 0.0f ? t.duration : 0.0f;
        bool finished = false;
        if (dur == 0.0f) {
            t.factor_ = t.direction_ > 0 ? 1.0f : 0.0f;
            finished = t.style == TweenStyle::Once;
        } else {
            float f = t.factor_ + static_cast<float>(t.direction_) * (dt / dur);
            switch (t.style) {
                case TweenStyle::Once:
                    if (f >= 1.0f) {
                        f = 1.0f;
                        finished = t.direction_ > 0;
                    } else if (f <= 0.0f) {
                        f = 0.0f;
                        finished = t.direction_ < 0;
                    }
                    break;
                case TweenStyle::Loop:
                    if (f > 1.0f || f < 0.0f) f -= std::floor(f);
                    break;
                case TweenStyle::PingPong:
                    // Fold the overshoot back as often as needed (a long frame may cross both ends).
                    while (f > 1.0f || f < 0.0f) {
                        if (f > 1.0f) {
                            f = 2.0f - f;
                            t.direction_ = -1;
                        } else {
                            f = -f;
                            t.direction_ = 1;
                        }
                        if (!std::isfinite(f)) f = 0.0f;
                    }
                    break;
            }
            t.factor_ = f;
        }
        t.Apply(ApplyEase(t.ease, t.factor_));
        if (finished) {
            t.running_ = false;
            t.Delist();
            t.onFinished.Invoke();
        }
    }
};

void UiTween::Play(bool forward) {
    direction_ = forward ? 1 : -1;
    if (!running_) {
        running_ = true;
        started_ = false;
        delayElapsed_ = 0.0f;
        playFrame_ = Time::FrameCount();
    }
    if (!Enabled()) SetEnabled(true);  // a disabled tween is enabled again by playing it
    Enlist();
}

void UiTween::ResetToBeginning() {
    factor_ = 0.0f;
    direction_ = 1;
    started_ = false;
    delayElapsed_ = 0.0f;
    playFrame_ = Time::FrameCount();
    Apply(0.0f);
}

void UiTween::SkipToEnd() {
    Stop();
    factor_ = 1.0f;
    Apply(1.0f);
}

void UiTween::Stop() {
    running_ = false;
    Delist();
}

void UiTween::Sample(float factor) {
    if (!(factor > 0.0f)) factor = 0.0f;
    if (factor > 1.0f) factor = 1.0f;
    factor_ = factor;
    Apply(ApplyEase(ease, factor_));
}

std::size_t UiTween::RunningCount() {
    std::size_t n = 0;
    for (UiTween* t : TweenRunner::Get().running)
        if (t) ++n;
    return n;
}

void UiTween::OnCreate() { detail::EnsureUiInstalled(); }

void UiTween::OnEnable() {
    if (running_) Enlist();
}

void UiTween::OnDisable() { Stop(); }

void UiTween::Enlist() {
    if (slot_ != static_cast<std::size_t>(-1) || !IsActiveAndEnabled()) return;
    auto& r = TweenRunner::Get();
    slot_ = r.running.size();
    r.running.push_back(this);
}

void UiTween::Delist() {
    if (slot_ == static_cast<std::size_t>(-1)) return;
    auto& r = TweenRunner::Get();
    if (slot_ < r.running.size() && r.running[slot_] == this) r.running[slot_] = nullptr;
    slot_ = static_cast<std::size_t>(-1);
    if (!r.updating) r.Compact();
}

namespace {
Vector3 LerpExact(const Vector3& a, const Vector3& b, float f) {
    if (f >= 1.0f) return b;
    if (f <= 0.0f) return a;
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}
float LerpExact(float a, float b, float f) {
    if (f >= 1.0f) return b;
    if (f <= 0.0f) return a;
    return a + (b - a) * f;
}
}  // namespace

void TweenPosition::Apply(float f) {
    Node* n = node();
    if (!n) return;
    const Vector3 p = LerpExact(from, to, f);
    if (worldSpace)
        n->SetPosition(p);
    else
        n->SetLocalPosition(p);
}

void TweenScale::Apply(float f) {
    if (Node* n = node()) n->SetLocalScale(LerpExact(from, to, f));
}

void TweenAlpha::Apply(float f) {
    Node* n = node();
    if (!n) return;
    const float a = LerpExact(from, to, f);
    if (Panel* p = n->GetComponent<Panel>())
        p->SetAlpha(a);
    else if (Widget* w = n->GetComponent<Widget>())
        w->SetAlpha(a);
}

void TweenColor::Apply(float f) {
    Node* n = node();
    if (!n) return;
    if (Widget* w = n->GetComponent<Widget>()) w->SetColor(Color::Lerp(from, to, f));
}

namespace detail {
void UpdateUiTweens() { TweenRunner::Get().Update(); }
}  // namespace detail

}  // namespace platform::ui
