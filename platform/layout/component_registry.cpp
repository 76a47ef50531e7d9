#include "platform/layout/component_registry.h"

#include <map>

#include "platform/layout/builtin_components.h"
#include "platform/runtime/errors.h"

namespace platform::layout {

namespace {

struct Types {
    std::map<std::string, std::shared_ptr<const ComponentType>, std::less<>> byName;
    bool builtinsRegistered = false;
};

Types& T() {
    static Types types;
    if (!types.builtinsRegistered) {
        types.builtinsRegistered = true;  // first, so that registering them can come back here
        detail::RegisterBuiltinComponents();
    }
    return types;
}

}  // namespace

Node* InstanceContext::NodeOf(const NodeRef& ref) const {
    if (ref.Empty()) return nullptr;
    Node* n = root_;
    for (std::uint32_t i : ref.indices_) {
        if (!n || i >= n->ChildCount()) {
            n = nullptr;
            break;
        }
        n = n->Child(i);
    }
    if (!n) throw LayoutError(file_, ref.JsonPath(), "node '" + ref.Path() + "' is missing from the instance");
    return n;
}

void ComponentRegistry::Add(std::shared_ptr<ComponentType> type) {
    if (type->name.empty()) throw ArgumentException("ComponentRegistry: a component type needs a name");
    if (!type->create) throw ArgumentNullException("ComponentRegistry: '" + type->name + "' needs a factory");
    auto& byName = T().byName;
    if (byName.count(type->name))
        throw ArgumentException("ComponentRegistry: a component type named '" + type->name + "' is registered already");
    const std::string name = type->name;
    byName.emplace(name, std::move(type));
}

std::shared_ptr<const ComponentType> ComponentRegistry::Find(std::string_view name) {
    auto& byName = T().byName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

bool ComponentRegistry::Unregister(std::string_view name) {
    auto& byName = T().byName;
    auto it = byName.find(name);
    if (it == byName.end()) return false;
    byName.erase(it);
    return true;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, type] : T().byName) out.push_back(name);
    return out;
}

}  // namespace platform::layout
