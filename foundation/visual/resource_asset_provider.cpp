#include "foundation/visual/resource_asset_provider.h"

#include <utility>

#include "platform/runtime/errors.h"

namespace Korvo {

namespace {

std::shared_ptr<IResourceAssetProviderImpl>& Backend() {
    static std::shared_ptr<IResourceAssetProviderImpl> backend = std::make_shared<ResourceAssetProviderEmbed>();
    return backend;
}

void Apply(platform::ui::Texture* widget, const std::shared_ptr<platform::Texture2D>& texture) {
    if (texture) widget->SetTextureName(texture->Path());
}

platform::ui::Texture* CheckedWidget(platform::ui::Texture* widget) {
    if (widget == nullptr) throw platform::ArgumentNullException("widget");
    return widget;
}

}  // namespace

std::shared_ptr<platform::Resource> ResourceAssetProviderEmbed::Load(const platform::ResourceKind& kind,
                                                                     std::string_view name) {
    return platform::Resources::Load(name, kind);
}

std::shared_ptr<platform::Resource> ResourceAssetProviderEmbed::Load(const platform::ResourceKind& kind,
                                                                     std::string_view name, std::string_view path) {
    if (path.empty()) return Load(kind, name);
    return platform::Resources::Load(std::string(path) + "/" + std::string(name), kind);
}

IResourceAssetProviderImpl& ResourceAssetProvider::impl() { return *Backend(); }

void ResourceAssetProvider::SetImpl(std::shared_ptr<IResourceAssetProviderImpl> provider) {
    Backend() = provider ? std::move(provider) : std::make_shared<ResourceAssetProviderEmbed>();
}

platform::Node* ResourceAssetProvider::CreateNode(std::string_view name) { return CreateNode(nullptr, name); }

platform::Node* ResourceAssetProvider::CreateNode(platform::Node* parent, std::string_view name) {
    const auto original = Load<platform::NodeTemplate>(name);
    return original ? Instantiate(original.get(), parent) : nullptr;
}

platform::Node* ResourceAssetProvider::CreateNode(platform::Node* parent, std::string_view name,
                                                  std::string_view path) {
    const auto original = Load<platform::NodeTemplate>(name, path);
    return original ? Instantiate(original.get(), parent) : nullptr;
}

platform::Node* ResourceAssetProvider::Instantiate(const platform::NodeTemplate* original) {
    return Instantiate(original, nullptr);
}

platform::Node* ResourceAssetProvider::Instantiate(const platform::NodeTemplate* original, platform::Node* parent) {
    if (original == nullptr) throw platform::ArgumentNullException("original");
    return original->Instantiate(parent);
}

void ResourceAssetProvider::SetTexture(platform::ui::Texture* widget, std::string_view name) {
    Apply(CheckedWidget(widget), Load<platform::Texture2D>(name));
}

void ResourceAssetProvider::SetTexture(platform::ui::Texture* widget, std::string_view name, std::string_view path) {
    Apply(CheckedWidget(widget), Load<platform::Texture2D>(name, path));
}

}  // namespace Korvo
