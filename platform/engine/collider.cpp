#include "platform/engine/collider.h"

#include <cmath>
#include <cstdint>

#include "platform/engine/node.h"

namespace platform {
namespace {

struct Registry {
    std::vector<BoxCollider2D*> colliders;
    std::uint64_t serial = 0;
};

Registry& R() {
    static Registry* r = new Registry();
    return *r;
}

}  // namespace

bool BoxCollider2D::OverlapPoint(const Vector2& worldPoint) const {
    const Node* n = node();
    if (!n) return false;
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) return false;
    const Vector3 s = n->LossyScale();
    if (s.x == 0.0f || s.y == 0.0f) return false;
    const Vector3 world{worldPoint.x, worldPoint.y, n->Position().z};
    const Vector3 local = n->InverseTransformPoint(world);
    return std::fabs(local.x - center.x) <= size.x * 0.5f && std::fabs(local.y - center.y) <= size.y * 0.5f;
}

Node* BoxCollider2D::PickTopmost(const Vector2& worldPoint) {
    BoxCollider2D* best = nullptr;
    float bestZ = 0.0f;
    for (BoxCollider2D* c : R().colliders) {
        Node* n = c->node();
        if (!n || n->Layer() == kUiLayer || n->IsDestroyPending()) continue;
        if (!c->OverlapPoint(worldPoint)) continue;
        const float z = n->Position().z;
        if (!best || c->order > best->order ||
            (c->order == best->order && (z < bestZ || (z == bestZ && c->enableSerial_ > best->enableSerial_)))) {
            best = c;
            bestZ = z;
        }
    }
    return best ? best->node() : nullptr;
}

std::size_t BoxCollider2D::EnabledCount() { return R().colliders.size(); }

void BoxCollider2D::OnEnable() {
    auto& r = R();
    registryIndex_ = r.colliders.size();
    enableSerial_ = ++r.serial;
    r.colliders.push_back(this);
}

void BoxCollider2D::OnDisable() {
    auto& v = R().colliders;
    if (registryIndex_ < v.size() && v[registryIndex_] == this) {
        // Keep enable order: shift the later ones down.
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(registryIndex_));
        for (std::size_t i = registryIndex_; i < v.size(); ++i) v[i]->registryIndex_ = i;
    }
}

}  // namespace platform
