#pragma once
// Component types by the names layout files give them.
//
// The platform's own widgets and components are registered from the start (builtin_components.h
// lists them and their properties). Upper layers register theirs at start-up, so that layouts
// carry game components the platform does not know:
//
//   platform::layout::ComponentRegistry::Register<BlockMovement>(
//       "BlockMovement", [](platform::layout::PropertyReader& r) {
//           const float speed = r.Float("speed", 8.0f, 0.0f);
//           const auto shadow = r.Node("shadow");
//           return [=](BlockMovement& m, const platform::layout::InstanceContext& ctx) {
//               m.speed = speed;
//               m.shadow = ctx.NodeOf(shadow);
//           };
//       });
//
// The reader runs once, when the file is read: it checks the properties and returns what to do
// with each new component. Instantiation creates the component (with the factory, by default
// node.AddComponent<T>()) and calls that function; nothing is parsed again. A reader may be
// null for a type without properties.
//
// Every component object also takes "enabled" (default true), handled by the loader.
// A name can be registered once; registering it again raises ArgumentException (Unregister
// first, as tests do). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/node.h"
#include "platform/engine/type_name.h"
#include "platform/layout/layout_error.h"
#include "platform/layout/property_reader.h"

namespace platform::layout {

// What an instance answers to the functions of component readers while it is built.
class InstanceContext {
public:
    InstanceContext(Node* root, const std::string& file) : root_(root), file_(file) {}

    Node* Root() const { return root_; }
    const std::string& File() const { return file_; }

    // The node a reference names in this instance; null for an empty reference.
    Node* NodeOf(const NodeRef& ref) const;
    // A T on that node; null for an empty reference. Raises LayoutError (file and the JSON
    // pointer of the reference) when the node holds no T.
    template <class T> T* Get(const NodeRef& ref) const {
        Node* n = NodeOf(ref);
        if (!n) return nullptr;
        T* t = n->GetComponent<T>();
        if (!t) throw LayoutError(file_, ref.JsonPath(), "node '" + ref.Path() + "' has no " + TypeName<T>());
        return t;
    }

private:
    Node* root_;
    const std::string& file_;
};

// Puts the properties read from the file on a new component.
using ErasedApply = std::function<void(Component&, const InstanceContext&)>;

struct ComponentType {
    std::string name;
    std::function<Component*(Node&)> create;
    // Null: the type takes no properties.
    std::function<ErasedApply(PropertyReader&)> read;
};

class ComponentRegistry {
public:
    template <class T> using Apply = std::function<void(T&, const InstanceContext&)>;
    template <class T> using Reader = std::function<Apply<T>(PropertyReader&)>;

    template <class T> static void Register(std::string name, Reader<T> read) {
        Register<T>(std::move(name), [](Node& n) { return n.AddComponent<T>(); }, std::move(read));
    }
    template <class T>
    static void Register(std::string name, std::function<T*(Node&)> create, Reader<T> read) {
        static_assert(std::is_base_of_v<Component, T>, "a layout component derives from platform::Component");
        auto type = std::make_shared<ComponentType>();
        type->name = name;
        type->create = [create = std::move(create)](Node& n) -> Component* { return create(n); };
        if (read)
            type->read = [read = std::move(read)](PropertyReader& r) -> ErasedApply {
                Apply<T> apply = read(r);
                if (!apply) return {};
                return [apply = std::move(apply)](Component& c, const InstanceContext& ctx) {
                    apply(static_cast<T&>(c), ctx);
                };
            };
        Add(std::move(type));
    }

    // Null when no type has that name.
    static std::shared_ptr<const ComponentType> Find(std::string_view name);
    static bool Has(std::string_view name) { return Find(name) != nullptr; }
    // Forgets a type (layouts already read keep theirs). False when there was none.
    static bool Unregister(std::string_view name);
    // Registered names, sorted.
    static std::vector<std::string> Names();

private:
    static void Add(std::shared_ptr<ComponentType> type);
};

}  // namespace platform::layout
