#pragma once
// Scene nodes: name, tag, layer, active flag, parent, ordered children, transform, components.
//
// The engine owns every node; Node::Create returns a pointer that stays valid until the node is
// destroyed (keep a Handle<Node> across frames). Roots are kept in creation order.
//
// Active flags: ActiveSelf() is the node's own flag; ActiveInHierarchy() is true when the node
// and all its ancestors are active. Changing either runs the components' OnCreate / OnEnable /
// OnDisable at once (see component.h), except inside a DeferActivation scope.
//
// Transform: local position, Euler rotation (degrees, z then x then y) and scale, 32-bit floats.
// The local Euler angles read back exactly as set; the world rotation is the parents' rotations
// composed. SetParent keeps the world position, rotation and scale unless told otherwise.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math_types.h"
#include "platform/engine/object.h"

namespace platform {

class Node : public Object {
public:
    // A new active node at the root (or under parent, with an identity local transform).
    // Raises InvalidOperationException when parent is being destroyed.
    static Node* Create(std::string name = "Node", Node* parent = nullptr);
    ~Node() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Survives scene loads (with everything below it).
    bool KeptAcrossLoads() const { return kept_; }
    void SetKeptAcrossLoads(bool kept = true) { kept_ = kept; }

    // --- hierarchy ---
    Node* Parent() const { return parent_; }
    // Moves the node under parent (null: to the root), appended as the last child.
    // Raises ArgumentException for a cycle, InvalidOperationException when either node is
    // being destroyed.
    void SetParent(Node* parent, bool keepWorldTransform = true);
    std::size_t ChildCount() const { return children_.size(); }
    Node* Child(std::size_t index) const;  // raises IndexOutOfRangeException
    std::vector<Node*> Children() const;
    // The first direct child with that name, or null.
    Node* FindChild(std::string_view name) const;
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);  // clamped to the last place
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Node* ancestor) const;  // true for the node itself as well
    static std::vector<Node*> Roots();

    // --- transform ---
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
    Vector3 LocalEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(const Vector3& degrees);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) { localScale_ = s; }

    Vector3 Position() const;  // world
    void SetPosition(const Vector3& world);
    Quaternion Rotation() const;  // world
    void SetRotation(const Quaternion& world);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& worldDegrees) { SetRotation(Quaternion::Euler(worldDegrees)); }
    // The product of the scales up the chain (exact without rotated, non-uniform parents).
    Vector3 LossyScale() const;

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;  // a zero scale maps to 0
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return Rotation().Inverse() * world; }

    // --- components ---
    // Creates a T (constructor arguments forwarded), attaches it and, when the node is active,
    // runs its OnCreate and OnEnable before returning. Raises InvalidOperationException on a
    // node that is being destroyed.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must derive from platform::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this node first; inactive nodes are skipped unless includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitComponents(includeInactive, [&](Component* c) {
            if (!found) found = dynamic_cast<T*>(c);
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitComponents(includeInactive, [&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            return true;
        });
        return out;
    }
    // This node, then its ancestors.
    template <class T> T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (T* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    std::size_t ComponentCount() const { return components_.size(); }
    std::vector<Component*> Components() const;

private:
    friend struct EngineAccess;
    explicit Node(std::string name);
    void Attach(std::unique_ptr<Component> component);
    // Visits components of this subtree in depth-first order until the visitor returns false.
    // Returns false when stopped early.
    template <class F> bool VisitComponents(bool includeInactive, F&& visit) const {
        if (!includeInactive && !ActiveInHierarchy()) return true;
        for (auto& c : components_)
            if (!c->IsBeingDestroyed() && !visit(c.get())) return false;
        for (auto& child : children_)
            if (!child->VisitComponents(includeInactive, visit)) return false;
        return true;
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool kept_ = false;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vector3 localPosition_;
    Vector3 localEuler_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
};

// Scene-wide searches over every node in root order, depth first.
namespace detail {
// Visits components until the visitor returns false; components being destroyed are skipped.
void VisitSceneComponents(bool includeInactive, const std::function<bool(Component*)>& visit);
}  // namespace detail

// The first component of type T on a node active in the hierarchy (or any node when
// includeInactive), or null.
template <class T> T* FindComponent(bool includeInactive = false) {
    T* found = nullptr;
    detail::VisitSceneComponents(includeInactive, [&](Component* c) {
        found = dynamic_cast<T*>(c);
        return found == nullptr;
    });
    return found;
}

template <class T> std::vector<T*> FindComponents(bool includeInactive = false) {
    std::vector<T*> out;
    detail::VisitSceneComponents(includeInactive, [&](Component* c) {
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return true;
    });
    return out;
}

// The first node active in the hierarchy with that name, or null.
Node* FindNode(std::string_view name);

// Defers OnCreate / OnEnable / OnDisable of everything activated or deactivated inside the
// scope until the outermost scope ends, so a builder can set up a whole tree (fields included)
// before any of it runs. Scene loads use it around their builder.
class DeferActivation {
public:
    DeferActivation();
    ~DeferActivation();
    DeferActivation(const DeferActivation&) = delete;
    DeferActivation& operator=(const DeferActivation&) = delete;
};

template <class T> T* Component::GetComponent() const { return node_ ? node_->GetComponent<T>() : nullptr; }
template <class T> std::vector<T*> Component::GetComponents() const {
    return node_ ? node_->GetComponents<T>() : std::vector<T*>{};
}

}  // namespace platform
