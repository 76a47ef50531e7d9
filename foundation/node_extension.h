#pragma once
// Finding and adding components on a scene node and its descendants, layers and show/hide
// toggles. T is the component type asked for (a base type finds its derived components too).
//
// "Active descendants" are those active in the hierarchy: an inactive node hides its whole
// subtree from the searches. A missing (null) node raises platform::ArgumentNullException.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/node.h"
#include "platform/runtime/errors.h"

namespace Korvo {

class NodeExtension {
public:
    using Node = platform::Node;

    NodeExtension() = delete;

    // Whether the node itself carries a T.
    template <class T>
    static bool Has(const Node* node) {
        return Checked(node)->template GetComponent<T>() != nullptr;
    }
    // The node's own T, or null.
    template <class T>
    static T* Get(const Node* node) {
        return Checked(node)->template GetComponent<T>();
    }
    // The node's own T, added when there is none.
    template <class T>
    static T* GetOrAddComponent(Node* node) {
        if (T* own = Checked(node)->template GetComponent<T>()) return own;
        return node->template AddComponent<T>();
    }
    // The node's own T; else the first on the node and its active descendants; else null.
    template <class T>
    static T* GetFirst(const Node* node) {
        if (T* own = Checked(node)->template GetComponent<T>()) return own;
        return node->template GetComponentInChildren<T>(false);
    }
    // The node's own T when it satisfies the predicate; else the first T on the node and its
    // active descendants that does; else null.
    template <class T>
    static T* GetFirst(const Node* node, const std::function<bool(T*)>& predicate) {
        if (T* own = Checked(node)->template GetComponent<T>(); own && predicate(own)) return own;
        for (T* c : node->template GetComponentsInChildren<T>(false))
            if (predicate(c)) return c;
        return nullptr;
    }
    // The node's own Ts, then those on the node and its active descendants, each once.
    template <class T>
    static std::vector<T*> GetAll(const Node* node) {
        std::vector<T*> all = Checked(node)->template GetComponents<T>();
        for (T* c : node->template GetComponentsInChildren<T>(false)) AddOnce(all, c);
        return all;
    }
    template <class T>
    static std::vector<T*> GetAll(const Node* node, const std::function<bool(T*)>& predicate) {
        std::vector<T*> kept;
        for (T* c : GetAll<T>(node))
            if (predicate(c)) kept.push_back(c);
        return kept;
    }
    // The first T walking up from the node through its parents: on any node with
    // includeInactive, else only on nodes active in the hierarchy.
    template <class T>
    static T* GetComponentInParent(const Node* node, bool includeInactive) {
        for (const Node* n = Checked(node); n != nullptr; n = n->Parent()) {
            if (!includeInactive && !n->ActiveInHierarchy()) continue;
            if (T* found = n->template GetComponent<T>()) return found;
        }
        return nullptr;
    }

    // Sets the layer of the node and of every active descendant.
    static void SetLayer(Node* node, std::int32_t layer);
    // Sets the node's own active flag, only when it differs.
    static void ToggleActive(Node* node, bool active);
    // Flips the node's own active flag.
    static void ToggleActive(Node* node);
    // Node i active when i <= index (reversed: i > index); with onlyOne, when i == index
    // (reversed: i != index). Every node is checked before any is changed.
    static void ToggleItems(const std::vector<Node*>& items, std::int32_t index, bool onlyOne = false,
                            bool reversed = false);

private:
    template <class N>
    static N* Checked(N* node) {
        if (node == nullptr) throw platform::ArgumentNullException("node");
        return node;
    }
    template <class T>
    static void AddOnce(std::vector<T*>& list, T* item) {
        for (T* existing : list)
            if (existing == item) return;
        list.push_back(item);
    }
};

}  // namespace Korvo
