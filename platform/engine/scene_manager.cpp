#include "platform/engine/scene_manager.h"

#include "platform/engine/engine_internal.h"

namespace platform {

using detail::W;

void SceneManager::Register(std::string name, Builder builder) {
    if (!builder) throw ArgumentNullException("SceneManager::Register: the builder of '" + name + "' is empty");
    W().scenes[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) { return W().scenes.find(name) != W().scenes.end(); }

void SceneManager::Load(std::string_view name) {
    if (!IsRegistered(name))
        throw ArgumentException("SceneManager::Load: no scene is registered under '" + std::string(name) + "'");
    if (detail::CanActImmediately())
        detail::LoadSceneNow(std::string(name));
    else
        W().pendingLoad = std::string(name);
}

bool SceneManager::LoadPending() { return W().pendingLoad.has_value(); }

const std::string& SceneManager::ActiveSceneName() { return W().activeScene; }

void SceneManager::ClearRegistrations() { W().scenes.clear(); }

namespace detail {
namespace {

// The topmost kept nodes below n (n itself not kept).
void CollectKept(Node* n, std::vector<Node*>& out) {
    for (Node* child : n->Children()) {
        if (child->KeptAcrossLoads())
            out.push_back(child);
        else
            CollectKept(child, out);
    }
}

}  // namespace

void LoadSceneNow(const std::string& name) {
    auto& w = W();
    auto it = w.scenes.find(name);
    if (it == w.scenes.end()) throw ArgumentException("SceneManager::Load: no scene is registered under '" + name + "'");
    SceneManager::Builder builder = it->second;  // the builder may register scenes itself

    FlushDestroys();
    std::vector<Node*> rescued;
    for (Node* root : Node::Roots())
        if (!root->KeptAcrossLoads()) CollectKept(root, rescued);
    for (Node* n : rescued) n->SetParent(nullptr, true);

    std::vector<Handle<Node>> doomed;
    for (Node* root : Node::Roots())
        if (!root->KeptAcrossLoads()) doomed.emplace_back(root);
    for (auto& h : doomed)
        if (Node* n = h.Get()) DestroyNodeNow(n);
    FlushDestroys();

    w.activeScene = name;
    DeferActivation batch;
    builder();
}

}  // namespace detail
}  // namespace platform
