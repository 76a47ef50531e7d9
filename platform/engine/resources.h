#pragma once
// Resources loaded by path and kind: packaged files under the packaged-asset folder, and
// objects that code registers under a path (node templates above all, since scenes are built
// in code here).
//
//   platform::Resources::Register("Prefabs/Coin", std::make_shared<platform::NodeTemplate>(
//       "Coin", [](platform::Node& node) { node.AddComponent<Coin>(); }));
//   auto coin = platform::Resources::Load<platform::NodeTemplate>("Prefabs/Coin");
//   platform::Node* copy = coin->Instantiate(parent);            // a node named "Coin"
//   auto credits = platform::Resources::Load<platform::TextAsset>("texts/credits");  // .txt
//
// Load<T>(path) answers, in this order:
//   1. a resource registered under exactly that path that is a T;
//   2. for the file kinds (TextAsset, Texture2D, and Resource for either): the packaged file
//      assets/<path>; a path whose last step has no extension tries the kind's extensions in
//      turn (".png", ".jpg", ".jpeg" for textures; ".txt", ".json", ".bytes", ".csv", ".xml"
//      for texts). A file with an image extension loads as a Texture2D, any other as a
//      TextAsset;
//   3. otherwise null: nothing of that kind at that path, a path that would leave the asset
//      folder (absolute, ".."), or a file that cannot be read (logged as a warning).
// Files are read once and kept, by file and kind, until ClearCache or Clear. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/node.h"
#include "platform/engine/type_name.h"

namespace platform {

class Resource {
public:
    virtual ~Resource();
    // The asset's name: for a file, its name without folder and extension.
    const std::string& Name() const { return name_; }

protected:
    explicit Resource(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

// A packaged text or data file, read whole.
class TextAsset final : public Resource {
public:
    TextAsset(std::string name, std::vector<std::uint8_t> bytes) : Resource(std::move(name)), bytes_(std::move(bytes)) {}
    std::string Text() const { return std::string(bytes_.begin(), bytes_.end()); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// A picture. Widgets and the draw back end name it by Path(): for a packaged file, the file's
// path below the asset folder ("ui/portrait_01.png").
class Texture2D final : public Resource {
public:
    Texture2D(std::string name, std::string path, std::vector<std::uint8_t> bytes = {})
        : Resource(std::move(name)), path_(std::move(path)), bytes_(std::move(bytes)) {}
    const std::string& Path() const { return path_; }
    // The encoded file (empty for a texture registered without one).
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::string path_;
    std::vector<std::uint8_t> bytes_;
};

// A node with its components and children, built afresh by every Instantiate.
class NodeTemplate : public Resource {
public:
    using Builder = std::function<void(Node& root)>;
    // A null builder makes a bare node.
    NodeTemplate(std::string name, Builder build) : Resource(std::move(name)), build_(std::move(build)) {}

    // A new node named exactly like the template, under parent (null: at the root), built by
    // the builder. The components' OnCreate and OnEnable run once the whole tree is built. A
    // builder that throws leaves nothing behind (the partial node is deactivated and destroyed)
    // and the error reaches the caller.
    Node* Instantiate(Node* parent = nullptr) const;

private:
    Builder build_;
};

// What Load asks for: a resource class and the files it can come from.
class ResourceKind {
public:
    template <class T>
    static const ResourceKind& Of() {
        static_assert(std::is_base_of_v<Resource, T>, "a resource kind derives from platform::Resource");
        static const ResourceKind kind(
            TypeName<T>(),
            [](const Resource& r) {
                if constexpr (std::is_same_v<std::remove_cv_t<T>, Resource>) {
                    return true;  // every resource is one; a cast would only test a reference for null
                } else {
                    return dynamic_cast<const T*>(&r) != nullptr;
                }
            },
            std::is_base_of_v<T, TextAsset>, std::is_base_of_v<T, Texture2D>);
        return kind;
    }

    const std::string& Name() const { return name_; }
    bool Accepts(const Resource& resource) const { return accepts_(resource); }
    bool LoadsText() const { return text_; }
    bool LoadsTexture() const { return texture_; }

private:
    ResourceKind(std::string name, bool (*accepts)(const Resource&), bool text, bool texture)
        : name_(std::move(name)), accepts_(accepts), text_(text), texture_(texture) {}

    std::string name_;
    bool (*accepts_)(const Resource&);
    bool text_;
    bool texture_;
};

class Resources {
public:
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(Load(path, ResourceKind::Of<T>()));
    }
    // The resource at path that is of that kind, or null (see above).
    static std::shared_ptr<Resource> Load(std::string_view path, const ResourceKind& kind);

    // Registers a resource under a path; one of the same class already there is replaced.
    // Raises ArgumentNullException for null, ArgumentException for an empty path.
    static void Register(std::string path, std::shared_ptr<Resource> resource);
    // Forgets every resource registered under that path.
    static void Unregister(std::string_view path);
    // Forgets the files read so far.
    static void ClearCache();
    // Forgets registrations and files.
    static void Clear();
};

}  // namespace platform
