#include "platform/ui/value_tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "platform/engine/engine_time.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/runtime/errors.h"
#include "platform/ui/ui_system.h"

namespace platform::ui {
namespace {

struct Entry {
    std::string name;
    bool move = false;
    bool local = false;
    float from = 0.0f, to = 0.0f;
    Vector3 start, target;
    float duration = 0.0f;
    float elapsed = 0.0f;
    std::int64_t startFrame = 0;
    TweenEase ease = TweenEase::Linear;
    bool ignoreTimeScale = false;
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;
    std::shared_ptr<platform::detail::Life> owner;
    bool ended = false;
};

void LogEscaped(const std::string& name) {
    LogCurrentException("tween '" + name + "'");
}

// Holds the named tweens of one node; added to the node on first use.
class TweenHost : public Component {
public:
    std::vector<std::shared_ptr<Entry>> entries;
    bool stepping = false;

    static std::vector<TweenHost*>& Hosts() {
        static auto* hosts = new std::vector<TweenHost*>();
        return *hosts;
    }

    std::size_t EndNamed(std::string_view name) {
        std::size_t n = 0;
        for (auto& e : entries)
            if (!e->ended && e->name == name) {
                e->ended = true;
                ++n;
            }
        Compact();
        return n;
    }
    std::size_t EndAll() {
        std::size_t n = 0;
        for (auto& e : entries)
            if (!e->ended) {
                e->ended = true;
                ++n;
            }
        entries.clear();
        return n;
    }
    void Compact() {
        if (stepping) return;  // Step compacts when it is done
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& e) { return e->ended; }), entries.end());
    }

    void Step(std::int64_t frame) {
        stepping = true;
        struct Done {
            TweenHost* h;
            ~Done() { h->stepping = false; }
        } done{this};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::shared_ptr<Entry> e = entries[i];
            if (e->ended || e->startFrame >= frame) continue;
            if (e->owner && !e->owner->alive) {
                e->ended = true;
                continue;
            }
            float dt = e->ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
            if (!(dt > 0.0f) || !std::isfinite(dt)) dt = 0.0f;
            e->elapsed += dt;
            const float t = e->duration > 0.0f ? std::min(e->elapsed / e->duration, 1.0f) : 1.0f;
            const bool last = t >= 1.0f;
            const float f = ApplyEase(e->ease, t);
            try {
                if (e->move) {
                    const Vector3 p = last ? e->target : e->start + (e->target - e->start) * f;
                    if (e->local)
                        node()->SetLocalPosition(p);
                    else
                        node()->SetPosition(p);
                } else if (e->onUpdate) {
                    e->onUpdate(last ? e->to : e->from + (e->to - e->from) * f);
                }
            } catch (...) {
                LogEscaped(e->name);
            }
            if (last && !e->ended) {
                e->ended = true;
                if (e->onComplete && (!e->owner || e->owner->alive)) {
                    try {
                        e->onComplete();
                    } catch (...) {
                        LogEscaped(e->name);
                    }
                }
            }
            if (!IsActiveAndEnabled()) return;  // the node went inactive meanwhile (entries cleared)
        }
        stepping = false;
        Compact();
    }

protected:
    void OnEnable() override { Hosts().push_back(this); }
    void OnDisable() override {
        EndAll();
        auto& h = Hosts();
        h.erase(std::remove(h.begin(), h.end(), this), h.end());
    }
};

TweenHost* HostOf(const Node* node) { return node ? node->GetComponent<TweenHost>() : nullptr; }

bool Add(Node* node, std::shared_ptr<Entry> e) {
    if (!node) throw ArgumentNullException("ValueTweens: the node is null");
    detail::EnsureUiInstalled();
    if (!node->ActiveInHierarchy() || node->IsBeingDestroyed()) {
        Log::Error("ValueTweens: cannot start tween '" + e->name + "' on the inactive node '" + node->Name() + "'");
        return false;
    }
    TweenHost* host = HostOf(node);
    if (!host) host = node->AddComponent<TweenHost>();
    if (!host->IsActiveAndEnabled()) {
        Log::Error("ValueTweens: cannot start tween '" + e->name + "': the node's tween host is not running");
        return false;
    }
    host->EndNamed(e->name);
    if (!std::isfinite(e->duration) || e->duration < 0.0f) e->duration = 0.0f;
    e->startFrame = Time::FrameCount();
    host->entries.push_back(std::move(e));
    return true;
}

}  // namespace

bool ValueTweens::Start(Node* node, std::string name, float from, float to, float duration,
                        std::function<void(float)> onUpdate, std::function<void()> onComplete,
                        const ValueTweenOptions& options) {
    auto e = std::make_shared<Entry>();
    e->name = std::move(name);
    e->from = from;
    e->to = to;
    e->duration = duration;
    e->ease = options.ease;
    e->ignoreTimeScale = options.ignoreTimeScale;
    e->onUpdate = std::move(onUpdate);
    e->onComplete = std::move(onComplete);
    if (options.owner) e->owner = options.owner->LifeToken();
    return Add(node, std::move(e));
}

bool ValueTweens::MoveTo(Node* node, std::string name, const Vector3& target, float duration,
                         std::function<void()> onComplete, const Object* owner, bool local, TweenEase ease) {
    if (!node) throw ArgumentNullException("ValueTweens::MoveTo: the node is null");
    auto e = std::make_shared<Entry>();
    e->name = std::move(name);
    e->move = true;
    e->local = local;
    e->start = local ? node->LocalPosition() : node->Position();
    e->target = target;
    e->duration = duration;
    e->ease = ease;
    e->onComplete = std::move(onComplete);
    if (owner) e->owner = owner->LifeToken();
    return Add(node, std::move(e));
}

std::size_t ValueTweens::Stop(Node* node, std::string_view name) {
    TweenHost* h = HostOf(node);
    return h ? h->EndNamed(name) : 0;
}

std::size_t ValueTweens::StopAll(Node* node) {
    TweenHost* h = HostOf(node);
    return h ? h->EndAll() : 0;
}

bool ValueTweens::IsRunning(const Node* node, std::string_view name) {
    if (TweenHost* h = HostOf(node))
        for (auto& e : h->entries)
            if (!e->ended && e->name == name) return true;
    return false;
}

std::size_t ValueTweens::Count(const Node* node) {
    std::size_t n = 0;
    if (TweenHost* h = HostOf(node))
        for (auto& e : h->entries)
            if (!e->ended) ++n;
    return n;
}

std::size_t ValueTweens::RunningCount() {
    std::size_t n = 0;
    for (TweenHost* h : TweenHost::Hosts())
        for (auto& e : h->entries)
            if (!e->ended) ++n;
    return n;
}

namespace detail {
void UpdateValueTweens() {
    const std::int64_t frame = Time::FrameCount();
    auto& hosts = TweenHost::Hosts();
    if (hosts.empty()) return;
    // Hosts may come and go while tweens call back: walk handles of a snapshot.
    static std::vector<Handle<TweenHost>> snapshot;
    snapshot.assign(hosts.begin(), hosts.end());
    for (auto& h : snapshot)
        if (TweenHost* host = h.Get(); host && host->IsActiveAndEnabled() && !host->entries.empty()) host->Step(frame);
    snapshot.clear();
}
}  // namespace detail

}  // namespace platform::ui
