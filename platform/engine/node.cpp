#include "platform/engine/node.h"

#include <algorithm>

#include "platform/engine/engine_internal.h"
#include "platform/engine/log.h"

namespace platform {
namespace {

using detail::W;

float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

Vector3 SafeDiv(const Vector3& a, const Vector3& b) { return {SafeDiv(a.x, b.x), SafeDiv(a.y, b.y), SafeDiv(a.z, b.z)}; }

std::vector<std::unique_ptr<Node>>& ContainerOf(Node* parent) {
    return parent ? EngineAccess::Children(*parent) : W().roots;
}

std::unique_ptr<Node> Extract(Node* node) {
    auto& list = ContainerOf(node->Parent());
    auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Node>& p) { return p.get() == node; });
    std::unique_ptr<Node> owned = std::move(*it);
    list.erase(it);
    return owned;
}

void CollectSubtree(Node* n, std::vector<Node*>& out) {
    out.push_back(n);
    for (auto& child : EngineAccess::Children(*n)) CollectSubtree(child.get(), out);
}

void CollectComponents(Node* n, std::vector<Component*>& out) {
    for (auto& c : EngineAccess::Components(*n)) out.push_back(c.get());
    for (auto& child : EngineAccess::Children(*n)) CollectComponents(child.get(), out);
}

void ThrowIfDying(const Node* n, const char* what) {
    if (!n->IsAlive() || n->IsBeingDestroyed())
        throw InvalidOperationException(std::string(what) + ": the node '" + n->Name() + "' is being destroyed");
}

void ReconcileNow(Component* c) {
    if (!c->IsAlive()) return;
    Node* n = c->node();
    bool& created = EngineAccess::Created(*c);
    bool& enabledState = EngineAccess::EnabledState(*c);
    if (!created && !c->IsBeingDestroyed() && n->ActiveInHierarchy()) {
        created = true;
        detail::Guarded(*c, "OnCreate", [&] { EngineAccess::OnCreate(*c); });
    }
    const bool active = n->ActiveInHierarchy() && !c->IsBeingDestroyed();
    const bool want = active && created && EngineAccess::EnabledFlag(*c);
    if (want && !enabledState) {
        enabledState = true;
        detail::Guarded(*c, "OnEnable", [&] { EngineAccess::OnEnable(*c); });
    } else if (!want && enabledState) {
        enabledState = false;
        detail::Guarded(*c, "OnDisable", [&] { EngineAccess::OnDisable(*c); });
    }
    if ((!n->ActiveInHierarchy() || c->IsBeingDestroyed()) && EngineAccess::RoutineCount(*c) > 0)
        detail::StopRoutinesOf(c);
}

void Unregister(Component* c) {
    auto& w = W();
    std::size_t i = EngineAccess::RegistryIndex(*c);
    if (i < w.components.size() && w.components[i] == c) {
        w.components[i] = nullptr;
        ++w.deadComponents;
    }
}

}  // namespace

// --- Node ---

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() = default;

Node* Node::Create(std::string name, Node* parent) {
    if (parent) ThrowIfDying(parent, "Node::Create");
    Node* n = EngineAccess::NewNode(std::move(name));
    W().roots.emplace_back(n);
    if (parent) n->SetParent(parent, false);
    return n;
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_) return false;
    return true;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (IsBeingDestroyed()) return;
    detail::ReconcileSubtree(this);
}

void Node::SetParent(Node* parent, bool keepWorldTransform) {
    ThrowIfDying(this, "Node::SetParent");
    if (parent) ThrowIfDying(parent, "Node::SetParent");
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this))
        throw ArgumentException("Node::SetParent: '" + parent->Name() + "' is below '" + name_ + "'");

    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    const bool wasActive = ActiveInHierarchy();

    std::unique_ptr<Node> self = Extract(this);
    parent_ = parent;
    ContainerOf(parent).push_back(std::move(self));

    if (keepWorldTransform) {
        SetPosition(worldPos);
        const Quaternion newLocal = parent ? parent->Rotation().Inverse() * worldRot : worldRot;
        if (Quaternion::Angle(newLocal, localRotation_) > 1e-4f) SetLocalRotation(newLocal);
        localScale_ = SafeDiv(worldScale, parent ? parent->LossyScale() : Vector3::One());
    }
    if (wasActive != ActiveInHierarchy()) detail::ReconcileSubtree(this);
}

Node* Node::Child(std::size_t index) const {
    if (index >= children_.size())
        throw IndexOutOfRangeException("Node::Child: index " + std::to_string(index) + " of " +
                                       std::to_string(children_.size()) + " children");
    return children_[index].get();
}

std::vector<Node*> Node::Children() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

Node* Node::FindChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

std::size_t Node::SiblingIndex() const {
    auto& list = ContainerOf(parent_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void Node::SetSiblingIndex(std::size_t index) {
    auto& list = ContainerOf(parent_);
    std::size_t from = SiblingIndex();
    std::unique_ptr<Node> self = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Node::SetAsLastSibling() { SetSiblingIndex(ContainerOf(parent_).size()); }

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

std::vector<Node*> Node::Roots() {
    std::vector<Node*> out;
    for (auto& r : W().roots) out.push_back(r.get());
    return out;
}

void Node::SetLocalEulerAngles(const Vector3& degrees) {
    localEuler_ = degrees;
    localRotation_ = Quaternion::Euler(degrees);
}

void Node::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.Normalized();
    localEuler_ = localRotation_.EulerAngles();
}

Vector3 Node::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Node::SetPosition(const Vector3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Node::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

void Node::SetRotation(const Quaternion& world) {
    SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * world : world);
}

Vector3 Node::LossyScale() const {
    return parent_ ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

Vector3 Node::TransformPoint(const Vector3& local) const {
    Vector3 v = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(v) : v;
}

Vector3 Node::InverseTransformPoint(const Vector3& world) const {
    Vector3 v = parent_ ? parent_->InverseTransformPoint(world) : world;
    v = localRotation_.Inverse() * (v - localPosition_);
    return SafeDiv(v, localScale_);
}

std::vector<Component*> Node::Components() const {
    std::vector<Component*> out;
    for (auto& c : components_) out.push_back(c.get());
    return out;
}

void Node::Attach(std::unique_ptr<Component> component) {
    ThrowIfDying(this, "Node::AddComponent");
    Component* c = component.get();
    EngineAccess::NodeOf(*c) = this;
    components_.push_back(std::move(component));
    auto& w = W();
    EngineAccess::RegistryIndex(*c) = w.components.size();
    w.components.push_back(c);
    detail::Reconcile(c);
}

Node* FindNode(std::string_view name) {
    std::function<Node*(Node*)> visit = [&](Node* n) -> Node* {
        if (!n->ActiveInHierarchy() || n->IsBeingDestroyed()) return nullptr;
        if (n->Name() == name) return n;
        for (auto& c : EngineAccess::Children(*n))
            if (Node* f = visit(c.get())) return f;
        return nullptr;
    };
    for (auto& r : W().roots)
        if (Node* f = visit(r.get())) return f;
    return nullptr;
}

// --- activation ---

DeferActivation::DeferActivation() { ++W().deferDepth; }

DeferActivation::~DeferActivation() {
    auto& w = W();
    if (--w.deferDepth > 0) return;
    while (!w.deferred.empty() && w.deferDepth == 0) {
        std::vector<Handle<Component>> list = std::move(w.deferred);
        w.deferred.clear();
        for (auto& h : list)
            if (Component* c = h.Get()) ReconcileNow(c);
    }
}

// --- destroy ---

void Destroy(Object* object) {
    if (!object || !object->IsAlive() || object->IsDestroyPending() || object->IsBeingDestroyed()) return;
    EngineAccess::Pending(*object) = true;
    W().pendingDestroy.emplace_back(object);
}

namespace detail {

void VisitSceneComponents(bool includeInactive, const std::function<bool(Component*)>& visit) {
    std::function<bool(Node*)> walk = [&](Node* n) -> bool {
        if (n->IsBeingDestroyed()) return true;
        if (!includeInactive && !n->ActiveInHierarchy()) return true;
        for (auto& c : EngineAccess::Components(*n))
            if (!c->IsBeingDestroyed() && !visit(c.get())) return false;
        for (auto& child : EngineAccess::Children(*n))
            if (!walk(child.get())) return false;
        return true;
    };
    for (auto& r : W().roots)
        if (!walk(r.get())) return;
}

void Reconcile(Component* c) {
    auto& w = W();
    if (w.deferDepth > 0) {
        w.deferred.emplace_back(c);
        return;
    }
    ReconcileNow(c);
}

void ReconcileSubtree(Node* n) {
    std::vector<Component*> list;
    CollectComponents(n, list);
    for (Component* c : list) Reconcile(c);
}

void DestroyNodeNow(Node* n) {
    if (!n->IsAlive() || n->IsBeingDestroyed()) return;
    std::vector<Node*> nodes;
    CollectSubtree(n, nodes);
    std::vector<Component*> comps;
    for (Node* node : nodes) {
        EngineAccess::Dying(*node) = true;
        for (auto& c : EngineAccess::Components(*node)) {
            EngineAccess::Dying(*c) = true;
            comps.push_back(c.get());
        }
    }
    for (Component* c : comps) ReconcileNow(c);  // OnDisable, routines stopped
    for (Component* c : comps)
        if (EngineAccess::Created(*c)) Guarded(*c, "OnDestroy", [&] { EngineAccess::OnDestroy(*c); });
    for (Component* c : comps) {
        if (EngineAccess::RoutineCount(*c) > 0) StopRoutinesOf(c);
        EngineAccess::Kill(*c);
        Unregister(c);
    }
    for (Node* node : nodes) EngineAccess::Kill(*node);
    std::unique_ptr<Node> owned = Extract(n);
    owned.reset();
}

void DestroyComponentNow(Component* c) {
    if (!c->IsAlive() || c->IsBeingDestroyed()) return;
    EngineAccess::Dying(*c) = true;
    ReconcileNow(c);
    if (EngineAccess::Created(*c)) Guarded(*c, "OnDestroy", [&] { EngineAccess::OnDestroy(*c); });
    if (EngineAccess::RoutineCount(*c) > 0) StopRoutinesOf(c);
    EngineAccess::Kill(*c);
    Unregister(c);
    auto& list = EngineAccess::Components(*c->node());
    auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    owned.reset();
}

void FlushDestroys() {
    auto& w = W();
    for (int round = 0; !w.pendingDestroy.empty(); ++round) {
        if (round == 1000) {
            Log::Error("[Engine] Destroy keeps requesting more destroys; the rest waits for the next frame");
            break;
        }
        std::vector<Handle<Object>> list = std::move(w.pendingDestroy);
        w.pendingDestroy.clear();
        for (auto& h : list) {
            Object* o = h.Get();
            if (!o) continue;
            if (auto* n = dynamic_cast<Node*>(o))
                DestroyNodeNow(n);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c);
        }
    }
    CompactComponents();
}

void CompactComponents() {
    auto& w = W();
    if (w.deadComponents == 0 || w.callbackDepth > 0) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < w.components.size(); ++i) {
        Component* c = w.components[i];
        if (!c) continue;
        EngineAccess::RegistryIndex(*c) = out;
        w.components[out++] = c;
    }
    w.components.resize(out);
    w.deadComponents = 0;
}

}  // namespace detail
}  // namespace platform
