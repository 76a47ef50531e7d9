#pragma once
// A layout: a node tree read from a JSON file once, checked, and instantiated any number of
// times (a popup once, a block or a list row many times) without reading the file again.
//
//   auto popup = platform::layout::LayoutLibrary::Packaged().Instantiate("popup_pause", uiRoot);
//   auto* close = popup.Get<platform::ui::Button>("Frame/BtnClose");   // raises when missing
//   platform::Node* frame = popup.Get<platform::Node>("Frame");
//
// The file is the root node (assets/layouts/README.md has the whole format):
//   { "name": "PopupPause", "tag": "Popup", "layer": 5, "active": true,
//     "transform": { "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1] },
//     "components": [ { "type": "Panel", "depth": 10 } ],
//     "children": [ { "name": "Frame", ... }, { "name": "Row", "layout": "row_stage" } ] }
// A node with "layout" is an instance of that layout file (its root, renamed, with the tag,
// layer, active flag and transform the node gives); it holds no components or children of
// its own.
//
// Instantiation builds the whole tree inside a DeferActivation scope, so every component has
// its properties before its OnCreate / OnEnable run. Properties go on in post-order: a node's
// children are set up before the node's own components (a button then sees the look its target
// was given), and a node's components in their order. A node without "layer" takes its
// parent's layer (the root: the layer of the parent it is instantiated under). An error while
// building leaves nothing behind and raises LayoutError.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/node.h"
#include "platform/engine/object.h"
#include "platform/engine/type_name.h"
#include "platform/layout/layout_error.h"
#include "platform/layout/property_reader.h"

namespace platform::layout {

class Layout;

// One instance of a layout: its root node and typed binding by node path.
class LayoutInstance {
public:
    LayoutInstance() = default;
    LayoutInstance(Node* root, std::shared_ptr<const Layout> layout);

    // Null once the root is destroyed.
    Node* Root() const { return root_.Get(); }
    const std::string& File() const;

    // The node at a path from the root ("Frame/BtnClose"; "" is the root itself), or null.
    Node* Find(std::string_view path) const;
    // The node at a path (T = Node) or the component of type T on it. Raises LayoutError
    // naming the file and the path when the node or the component is missing.
    template <class T> T* Get(std::string_view path) const {
        Node* n = NodeAt(path);
        if constexpr (std::is_same_v<T, Node>) {
            return n;
        } else {
            T* t = n->GetComponent<T>();
            if (!t) throw LayoutError(File(), std::string(path), "no " + TypeName<T>() + " on this node");
            return t;
        }
    }

private:
    Node* NodeAt(std::string_view path) const;

    Handle<Node> root_;
    std::shared_ptr<const Layout> layout_;
};

class Layout : public std::enable_shared_from_this<Layout> {
public:
    // Gives the layout that a node's "layout" names (file and jsonPath locate the reference, for
    // errors). The library's loader also refuses a layout that includes itself.
    using SubLayoutLoader = std::function<std::shared_ptr<const Layout>(std::string_view name, const std::string& file,
                                                                          const std::string& jsonPath)>;

    // Reads and checks a layout from JSON text; file names it in errors. Without a loader a
    // node with "layout" is an error. Raises LayoutError.
    static std::shared_ptr<const Layout> Parse(std::string file, std::string_view text,
                                               const SubLayoutLoader& loader = {});
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    const std::string& File() const { return file_; }

    // A new instance under parent (null: at the scene root). Raises LayoutError (a parent being
    // destroyed raises InvalidOperationException, as Node::Create does).
    LayoutInstance Instantiate(Node* parent = nullptr) const;

    // Every sprite (atlas and name), texture, font and sound name this file references, sorted,
    // each once. Sub-layouts list their own.
    const std::vector<ArtReference>& ArtReferences() const { return art_; }
    // The layouts this file instantiates by name, each once.
    std::vector<std::shared_ptr<const Layout>> SubLayouts() const;
    // Nodes one instance creates (sub-layouts included).
    std::size_t NodeCount() const;

    // The parsed tree (for the loader's own code).
    struct NodeDef;
    const NodeDef& RootDef() const { return *root_; }

private:
    Layout();

    std::string file_;
    std::unique_ptr<NodeDef> root_;
    std::vector<ArtReference> art_;
};

}  // namespace platform::layout
