#include "platform/engine/resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <typeinfo>
#include <utility>

#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/runtime/errors.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

enum class FileClass { Text, Texture };

constexpr std::string_view kTextureExtensions[] = {".png", ".jpg", ".jpeg"};
constexpr std::string_view kTextExtensions[] = {".txt", ".json", ".bytes", ".csv", ".xml"};

struct Store {
    std::multimap<std::string, std::shared_ptr<Resource>, std::less<>> registered;
    std::map<std::pair<std::string, FileClass>, std::shared_ptr<Resource>> files;
};

Store& S() {
    static Store store;
    return store;
}

bool IsTextureExtension(std::string extension) {
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(std::begin(kTextureExtensions), std::end(kTextureExtensions), extension) !=
           std::end(kTextureExtensions);
}

std::shared_ptr<Resource> ReadFile(const std::string& file, FileClass cls) {
    auto& files = S().files;
    const auto key = std::make_pair(file, cls);
    if (auto it = files.find(key); it != files.end()) return it->second;

    FileSystem::Path full;
    try {
        full = FileSystem::AssetPath(file);
    } catch (const ArgumentException&) {
        return nullptr;  // would leave the asset folder
    }
    if (!FileSystem::FileExists(full)) return nullptr;

    std::vector<std::uint8_t> bytes;
    try {
        bytes = FileSystem::ReadAllBytes(full);
    } catch (const IOException& e) {
        Log::Warning("[Resources] Load:: cannot read " + file + ": " + e.what());
        return nullptr;
    }
    const std::string name = fs::path(file).stem().string();
    std::shared_ptr<Resource> resource;
    if (cls == FileClass::Texture)
        resource = std::make_shared<Texture2D>(name, file, std::move(bytes));
    else
        resource = std::make_shared<TextAsset>(name, std::move(bytes));
    files.emplace(key, resource);
    return resource;
}

}  // namespace

Resource::~Resource() = default;

Node* NodeTemplate::Instantiate(Node* parent) const {
    Node* node = nullptr;
    DeferActivation defer;
    node = Node::Create(Name(), parent);
    if (build_) {
        try {
            build_(*node);
        } catch (...) {
            node->SetActive(false);  // nothing of the partial tree starts
            Destroy(node);
            throw;
        }
    }
    return node;
}

std::shared_ptr<Resource> Resources::Load(std::string_view path, const ResourceKind& kind) {
    auto [first, last] = S().registered.equal_range(path);
    for (auto it = first; it != last; ++it)
        if (kind.Accepts(*it->second)) return it->second;

    if (path.empty() || (!kind.LoadsText() && !kind.LoadsTexture())) return nullptr;
    const std::string file(path);
    const fs::path asPath(file);
    if (asPath.has_extension()) {
        const FileClass cls = IsTextureExtension(asPath.extension().string()) ? FileClass::Texture : FileClass::Text;
        if (cls == FileClass::Texture ? !kind.LoadsTexture() : !kind.LoadsText()) return nullptr;
        return ReadFile(file, cls);
    }
    if (kind.LoadsTexture())
        for (std::string_view ext : kTextureExtensions)
            if (auto found = ReadFile(file + std::string(ext), FileClass::Texture)) return found;
    if (kind.LoadsText())
        for (std::string_view ext : kTextExtensions)
            if (auto found = ReadFile(file + std::string(ext), FileClass::Text)) return found;
    return nullptr;
}

void Resources::Register(std::string path, std::shared_ptr<Resource> resource) {
    if (!resource) throw ArgumentNullException("resource");
    if (path.empty()) throw ArgumentException("a resource path must not be empty");
    auto& registered = S().registered;
    auto [first, last] = registered.equal_range(path);
    for (auto it = first; it != last; ++it) {
        const Resource& existing = *it->second;
        const Resource& incoming = *resource;
        if (typeid(existing) == typeid(incoming)) {
            it->second = std::move(resource);
            return;
        }
    }
    registered.emplace(std::move(path), std::move(resource));
}

void Resources::Unregister(std::string_view path) {
    auto& registered = S().registered;
    auto [first, last] = registered.equal_range(path);
    registered.erase(first, last);
}

void Resources::ClearCache() { S().files.clear(); }

void Resources::Clear() {
    S().registered.clear();
    S().files.clear();
}

}  // namespace platform
