/*
 * Turns JSON text into a tree of definitions and builds live nodes from that tree. Parse reads the
 * nodes first and the components second, because a component may name a node that comes later in
 * the file; sub-layouts arrive from the loader already parsed and are shared, not copied.
 * Instantiate creates nodes and components from the definitions, then applies the properties in a
 * second pass. The definitions do not change once Parse returns, so the build can hold plain
 * pointers into them. LayoutInstance keeps a handle to the root and finds nodes from it by name,
 * one path step at a time.
 */
#include "platform/layout/layout.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/layout/component_registry.h"

namespace platform::layout {

using nlohmann::json;

namespace {

// The highest layer a node may name (layers are bits of a 32-bit mask).
constexpr int kMaxLayer = 31;

struct ComponentDef {
    std::shared_ptr<const ComponentType> type;
    bool enabled = true;
    // Set by the type's read function when the file is read and run once per instance; empty when
    // the type has none, and Instantiate then skips the component.
    ErasedApply apply;
    std::string jsonPath;
};

// The root's JSON pointer is the empty string, which LayoutError would leave out of its message,
// so the root is shown as "/".
std::string Shown(const std::string& jsonPath) { return jsonPath.empty() ? "/" : jsonPath; }

// "Frame/Row" gives "Frame" and "Row"; "Frame/" gives "Frame" and an empty step, which no layout
// node matches because ReadTree refuses empty names. The steps are views into path, so the text
// behind it must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> steps;
    // Without this the loop would give one empty step; no steps at all is what makes "" mean the
    // root in every lookup.
    if (path.empty()) return steps;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        steps.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return steps;
}

}  // namespace

struct Layout::NodeDef {
    std::string name;
    // An unset optional means the file did not give the field. SetNodeFields then leaves the node
    // as it is, which lets a reference to a sub-layout override just the fields it names.
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vector3> position;
    std::optional<Vector3> rotation;
    std::optional<Vector3> scale;
    std::vector<ComponentDef> components;
    std::vector<NodeDef> children;
    std::shared_ptr<const Layout> layout;  // a node that instantiates another layout
    std::string jsonPath;
    // The atlas of the node's Sprite, when it has one (read ahead of the components, so that a
    // button can name sprites of a target anywhere in the tree).
    std::optional<std::string> spriteAtlas;
    const json* componentsJson = nullptr;  // only while the file is read

    // The children an instance of this node has.
    const std::vector<NodeDef>& InstanceChildren() const;
};

// Lookups and counts step through a reference straight into the children of the other layout's
// root, since the referencing node stands in for that root. The returned list belongs to that
// layout, which the shared pointer keeps alive.
const std::vector<Layout::NodeDef>& Layout::NodeDef::InstanceChildren() const {
    return layout ? layout->RootDef().children : children;
}

namespace {

using NodeDef = Layout::NodeDef;

// Reads one file into definitions: the node tree first, then every component (which may name any
// node of the tree).
class FileReader {
public:
    FileReader(const std::string& file, const Layout::SubLayoutLoader& loader) : file_(file), loader_(loader) {}

    NodeDef ReadTree(const json& j, const std::string& path) {
        NodeDef def;
        def.jsonPath = path;
        if (!j.is_object()) throw LayoutError(file_, Shown(path), "expected a node object");
        static const PropertyReader::Tree kNoTree{};
        // These three keys are read by hand below; listing them keeps CheckAllRead from reporting
        // them as unknown.
        PropertyReader r(j, file_, path, kNoTree, {"components", "children", "transform"});
        def.name = r.String("name");
        if (!r.Has("name")) throw LayoutError(file_, Shown(path), "a node needs a name");
        if (def.name.empty()) r.Fail("name", "a node name cannot be empty");
        if (def.name.find('/') != std::string::npos) r.Fail("name", "a node name cannot hold '/'");
        if (r.Has("tag")) def.tag = r.String("tag");
        if (r.Has("layer")) def.layer = r.Int("layer", 0, 0, kMaxLayer);
        if (r.Has("active")) def.active = r.Bool("active", true);
        if (auto t = j.find("transform"); t != j.end()) ReadTransform(*t, path + "/transform", def);
        const std::string sub = r.String("layout");
        const bool isSub = r.Has("layout");
        // Runs before the loader is called, so a misspelt property is reported without reading
        // another file.
        r.CheckAllRead();

        if (isSub) {
            if (j.contains("components"))
                throw LayoutError(file_, path + "/components", "a node that instantiates a layout holds no components");
            if (j.contains("children"))
                throw LayoutError(file_, path + "/children", "a node that instantiates a layout holds no children");
            if (!loader_) throw LayoutError(file_, path + "/layout", "no layout library to find '" + sub + "' in");
            def.layout = loader_(sub, file_, path + "/layout");
            if (!def.layout) throw LayoutError(file_, path + "/layout", "no layout '" + sub + "'");
            // The node takes the place of the sub-layout's root, so a sprite name aimed at it is
            // looked up in that root's atlas.
            def.spriteAtlas = def.layout->RootDef().spriteAtlas;
            return def;
        }

        if (auto c = j.find("components"); c != j.end()) {
            if (!c->is_array()) throw LayoutError(file_, path + "/components", "expected an array of components");
            // Points into the document that Parse holds, so ReadComponents has to run before that
            // document goes away.
            def.componentsJson = &*c;
            for (const json& comp : *c)  // the Sprite's atlas, ahead of the component pass
                if (comp.is_object() && comp.value("type", json()) == "Sprite" && !def.spriteAtlas) {
                    const json atlas = comp.value("atlas", json(""));
                    // The first Sprite decides. A missing or non-text atlas is stored as empty
                    // text, not left unset, because a set value is what tells SpriteOf that the
                    // node has a Sprite.
                    def.spriteAtlas = atlas.is_string() ? atlas.get<std::string>() : std::string();
                }
        }
        if (auto c = j.find("children"); c != j.end()) {
            if (!c->is_array()) throw LayoutError(file_, path + "/children", "expected an array of nodes");
            def.children.reserve(c->size());
            for (std::size_t i = 0; i < c->size(); ++i)
                def.children.push_back(ReadTree((*c)[i], path + "/children/" + std::to_string(i)));
        }
        return def;
    }

    // Needs the complete tree at its final address: root_ is where Find and At start, and indices
    // is the child-index path from there to the node being read, empty for the root.
    void ReadComponents(NodeDef& root) {
        root_ = &root;
        std::vector<std::uint32_t> indices;
        ReadComponentsOf(root, indices);
    }

    std::vector<ArtReference> TakeArt() {
        // Sorting puts equal references side by side, which std::unique needs to drop the repeats.
        std::sort(art_.begin(), art_.end());
        art_.erase(std::unique(art_.begin(), art_.end()), art_.end());
        return std::move(art_);
    }

private:
    void ReadTransform(const json& j, const std::string& path, NodeDef& def) {
        if (!j.is_object()) throw LayoutError(file_, path, "expected an object with position, rotation and scale");
        static const PropertyReader::Tree kNoTree{};
        PropertyReader r(j, file_, path, kNoTree, {});
        // A field is stored only when present. With two numbers z comes from the fallback given
        // here, so a position [1, 2] gets z 0 and a scale [2, 2] gets z 1.
        if (r.Has("position")) def.position = r.Vec3("position", Vector3::Zero());
        if (r.Has("rotation")) def.rotation = r.Vec3("rotation", Vector3::Zero());
        if (r.Has("scale")) def.scale = r.Vec3("scale", Vector3::One());
        r.CheckAllRead();
    }

    // Follows child indices without a range check; they must come from Find or from the walk in
    // ReadComponentsOf, both of which count in this same tree.
    const NodeDef* At(const std::vector<std::uint32_t>& indices) const {
        const NodeDef* n = root_;
        for (std::uint32_t i : indices) n = &n->InstanceChildren()[i];
        return n;
    }

    // Turns a name path into child indices from the file's root, going into sub-layouts as well.
    // Among siblings of the same name the first one is taken. If "Row" is the second child of the
    // first child "Frame", "Frame/Row" gives 0, 1.
    std::optional<std::vector<std::uint32_t>> Find(std::string_view path) const {
        std::vector<std::uint32_t> indices;
        const NodeDef* n = root_;
        for (std::string_view step : SplitPath(path)) {
            const auto& children = n->InstanceChildren();
            auto it = std::find_if(children.begin(), children.end(), [&](const NodeDef& c) { return c.name == step; });
            if (it == children.end()) return std::nullopt;
            indices.push_back(static_cast<std::uint32_t>(it - children.begin()));
            n = &*it;
        }
        return indices;
    }

    void ReadComponentsOf(NodeDef& def, std::vector<std::uint32_t>& indices) {
        if (def.componentsJson) {
            PropertyReader::Tree tree;
            tree.find = [this](std::string_view p) { return Find(p); };
            tree.spriteAtlas = [this](const std::vector<std::uint32_t>& at) { return At(at)->spriteAtlas; };
            tree.self = indices;
            const json& list = *def.componentsJson;
            def.components.reserve(list.size());
            for (std::size_t i = 0; i < list.size(); ++i)
                def.components.push_back(
                    ReadComponent(list[i], def.jsonPath + "/components/" + std::to_string(i), tree));
            def.componentsJson = nullptr;
        }
        // Walks the node's own children, not InstanceChildren: the components inside a sub-layout
        // were read when that layout was parsed, and its definitions are const here.
        for (std::size_t i = 0; i < def.children.size(); ++i) {
            indices.push_back(static_cast<std::uint32_t>(i));
            ReadComponentsOf(def.children[i], indices);
            indices.pop_back();
        }
    }

    ComponentDef ReadComponent(const json& j, const std::string& path, const PropertyReader::Tree& tree) {
        if (!j.is_object()) throw LayoutError(file_, path, "expected a component object");
        ComponentDef c;
        c.jsonPath = path;
        auto type = j.find("type");
        if (type == j.end()) throw LayoutError(file_, path, "a component needs a type");
        if (!type->is_string()) throw LayoutError(file_, path + "/type", "expected text");
        const std::string& name = type->get_ref<const std::string&>();
        c.type = ComponentRegistry::Find(name);
        if (!c.type) throw LayoutError(file_, path + "/type", "unknown component type '" + name + "'");
        PropertyReader r(j, file_, path, tree, {"type"});
        c.enabled = r.Bool("enabled", true);
        // A type without a read function takes no properties of its own, so CheckAllRead then
        // refuses everything but "type" and "enabled".
        if (c.type->read) c.apply = c.type->read(r);
        r.CheckAllRead();
        for (ArtReference& a : r.TakeArtReferences()) art_.push_back(std::move(a));
        return c;
    }

    // Both are references, so the file name and the loader must outlive the reader; Parse passes
    // the name stored in the layout, not a temporary.
    const std::string& file_;
    const Layout::SubLayoutLoader& loader_;
    NodeDef* root_ = nullptr;
    std::vector<ArtReference> art_;
};

// A component whose properties go on once the tree is built.
struct Pending {
    Component* component;
    const ComponentDef* def;
    // The root of the file that declared the component, which for a component of a sub-layout is
    // the node that instantiates it. Paths in a file count from its own root, so the instance's
    // root would be the wrong start there.
    Node* fileRoot;
    const std::string* file;
};

// Leaves out the layer, which Fill must settle before it goes down so that children can inherit
// it.
void SetNodeFields(const NodeDef& def, Node& node) {
    if (def.tag) node.SetTag(*def.tag);
    if (def.position) node.SetLocalPosition(*def.position);
    if (def.rotation) node.SetLocalEulerAngles(*def.rotation);
    if (def.scale) node.SetLocalScale(*def.scale);
    if (def.active) node.SetActive(*def.active);
}

std::size_t CountNodes(const NodeDef& def) {
    std::size_t n = 1;
    // A reference counts once, as itself, plus the children it brings in. A root with one plain
    // child and one reference to a layout of three nodes gives 1 + 1 + 3 = 5.
    for (const NodeDef& c : def.InstanceChildren()) n += CountNodes(c);
    return n;
}

void CollectSubLayouts(const NodeDef& def, std::vector<std::shared_ptr<const Layout>>& out) {
    // Compares pointers, so a layout the loader hands out twice is listed once. The walk does not
    // enter the sub-layout, whose own references are its to list.
    if (def.layout && std::find(out.begin(), out.end(), def.layout) == out.end()) out.push_back(def.layout);
    for (const NodeDef& c : def.children) CollectSubLayouts(c, out);
}

// Builds the nodes and components of one file's subtree (node already made) and lists the
// components in post-order.
struct Builder {
    std::vector<Pending>& pending;

    // Children are filled before this node's components are created, which puts pending in the
    // order the properties must be applied. The references passed down are stored as pointers in
    // pending, so they must refer to nodes and layouts that last until Instantiate is done.
    void Fill(const NodeDef& def, Node& node, int layer, Node& fileRoot, const std::string& file) {
        node.SetLayer(layer);
        SetNodeFields(def, node);
        for (const NodeDef& child : def.children) {
            Node* c = Node::Create(child.name, &node);
            if (child.layout) {
                const NodeDef& inner = child.layout->RootDef();
                // The layer comes from the reference, else from the sub-layout's root, else from
                // the parent. With 3 on the parent and 5 on the inner root, the node gets 5 unless
                // the reference names another.
                Fill(inner, *c, child.layer.value_or(inner.layer.value_or(layer)), *c, child.layout->File());
                SetNodeFields(child, *c);  // the referencing node's own fields win
            } else {
                Fill(child, *c, child.layer.value_or(layer), fileRoot, file);
            }
        }
        for (const ComponentDef& comp : def.components) {
            Component* c = comp.type->create(node);
            if (!comp.enabled) c->SetEnabled(false);
            pending.push_back({c, &comp, &fileRoot, &file});
        }
    }
};

}  // namespace

// The constructor and destructor are defined here because the unique_ptr needs the full NodeDef to
// delete it, and the header only declares that type.
Layout::Layout() = default;
Layout::~Layout() = default;

std::shared_ptr<const Layout> Layout::Parse(std::string file, std::string_view text, const SubLayoutLoader& loader) {
    json j;
    try {
        j = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // Cuts the library's own prefix, so "[json.exception.parse_error.101] parse error at ..."
        // starts at "parse error". Text of another shape is kept whole.
        if (const std::size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        throw LayoutError(file, "", "invalid JSON: " + what);
    }
    // The constructor is private, so std::make_shared cannot reach it. Ownership by a shared_ptr
    // is also what lets Instantiate call shared_from_this.
    std::shared_ptr<Layout> layout(new Layout());
    layout->file_ = file;
    FileReader reader(layout->file_, loader);
    layout->root_ = std::make_unique<NodeDef>(reader.ReadTree(j, ""));
    reader.ReadComponents(*layout->root_);
    layout->art_ = reader.TakeArt();
    return layout;
}

std::size_t Layout::NodeCount() const { return CountNodes(*root_); }

std::vector<std::shared_ptr<const Layout>> Layout::SubLayouts() const {
    std::vector<std::shared_ptr<const Layout>> out;
    CollectSubLayouts(*root_, out);
    return out;
}

LayoutInstance Layout::Instantiate(Node* parent) const {
    std::vector<Pending> pending;
    // Declared before the first node is created, so the scope also covers the cleanup in the catch
    // block below.
    DeferActivation defer;
    // Outside the try block: if this throws there is no root yet to take down.
    Node* root = Node::Create(root_->name, parent);
    try {
        Builder{pending}.Fill(*root_, *root, root_->layer.value_or(parent ? parent->Layer() : 0), *root, file_);
        // Starts once the whole tree exists, so a property may refer to any node of it, even one
        // created after its own component.
        for (const Pending& p : pending) {
            if (!p.def->apply) continue;
            try {
                p.def->apply(*p.component, InstanceContext(p.fileRoot, *p.file));
            } catch (const LayoutError&) {
                // Already names its file and place, so it passes unchanged; other exceptions get
                // the component's JSON path below.
                throw;
            } catch (const std::exception& e) {
                throw LayoutError(*p.file, p.def->jsonPath, e.what());
            }
        }
    } catch (...) {
        root->SetActive(false);  // nothing of the partial tree starts
        Destroy(root);
        throw;
    }
    // The instance shares ownership of the layout, so File() keeps working after a library has
    // dropped it.
    return LayoutInstance(root, shared_from_this());
}

// --- LayoutInstance ---

LayoutInstance::LayoutInstance(Node* root, std::shared_ptr<const Layout> layout)
    : root_(root), layout_(std::move(layout)) {}

const std::string& LayoutInstance::File() const {
    static const std::string kNone;
    return layout_ ? layout_->File() : kNone;
}

Node* LayoutInstance::Find(std::string_view path) const {
    Node* n = root_.Get();
    // A destroyed root gives null even for an empty path, and a step that is not found ends the
    // walk with null.
    for (std::string_view step : SplitPath(path)) {
        if (!n) return nullptr;
        n = n->FindChild(step);
    }
    return n;
}

Node* LayoutInstance::NodeAt(std::string_view path) const {
    Node* n = root_.Get();
    if (!n) throw LayoutError(File(), std::string(path), "the instance has been destroyed");
    // The part of the path already walked, for the message: if "Frame" exists but "Frame/BtnClose"
    // does not, it reads "no 'BtnClose' under 'Frame'".
    std::string under;
    for (std::string_view step : SplitPath(path)) {
        Node* next = n->FindChild(step);
        if (!next)
            throw LayoutError(File(), std::string(path),
                              "no node at this path (no '" + std::string(step) + "' under " +
                                  (under.empty() ? std::string("the root") : "'" + under + "'") + ")");
        if (!under.empty()) under += '/';
        under += step;
        n = next;
    }
    return n;
}

}  // namespace platform::layout
