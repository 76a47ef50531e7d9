#pragma once
// The in-house library's facade for assets packed into the application's resources: loads an
// asset of a kind by name (optionally inside a folder path), logs an error naming the asset
// when it is missing, and makes nodes, sound sources and widget textures from assets.
//
//   auto text = Korvo::ResourceAssetProvider::Load<platform::TextAsset>("credits", "texts");
//   platform::Node* coin = Korvo::ResourceAssetProvider::CreateNode(board, "Coin", "Prefabs");
//   Korvo::ResourceAssetProvider::SetTexture(portrait, "portrait_01", "ui");
//
// No operation throws for a missing asset: each miss is logged as an error tagged
// "[PEBBO::ResourceAssetProvider]" and answered with null. The loading itself goes to a
// back-end, ResourceAssetProviderEmbed (the engine's resources, platform/engine/resources.h),
// unless one is installed with SetImpl.
#include <concepts>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/resources.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/sprite.h"

namespace Korvo {

class IResourceAssetProviderImpl {
public:
    virtual ~IResourceAssetProviderImpl() = default;
    // The asset of that kind at name, or null.
    virtual std::shared_ptr<platform::Resource> Load(const platform::ResourceKind& kind, std::string_view name) = 0;
    // The same inside a folder path (an empty path: as the first form).
    virtual std::shared_ptr<platform::Resource> Load(const platform::ResourceKind& kind, std::string_view name,
                                                     std::string_view path) = 0;
};

// Reads the engine's packed resources: path + "/" + name.
class ResourceAssetProviderEmbed : public IResourceAssetProviderImpl {
public:
    std::shared_ptr<platform::Resource> Load(const platform::ResourceKind& kind, std::string_view name) override;
    std::shared_ptr<platform::Resource> Load(const platform::ResourceKind& kind, std::string_view name,
                                             std::string_view path) override;
};

// An audio-source component as CreateAudioSource needs it: its clip (pointer-like, may be
// empty) loads its audio data; play-on-wake can be turned off; it can be stopped.
template <class A>
concept AudioSourceComponent = std::derived_from<A, platform::Component> && requires(A& source) {
    source.Clip();
    source.SetPlayOnAwake(false);
    source.Stop();
};

class ResourceAssetProvider {
public:
    ResourceAssetProvider() = delete;

    // The back-end; a ResourceAssetProviderEmbed unless another was installed.
    static IResourceAssetProviderImpl& impl();
    // Installs a back-end; null puts a new ResourceAssetProviderEmbed back.
    static void SetImpl(std::shared_ptr<IResourceAssetProviderImpl> provider);

    template <class T>
    static std::shared_ptr<T> Load(std::string_view name) {
        if (name.empty()) {
            platform::Log::Error(platform::Format("[PEBBO::ResourceAssetProvider] {0}:: name={1}", "Load", name));
            return nullptr;
        }
        auto asset = std::dynamic_pointer_cast<T>(impl().Load(platform::ResourceKind::Of<T>(), name));
        if (!asset)
            platform::Log::Error(
                platform::Format("[PEBBO::ResourceAssetProvider] {0}:: not loaded, name={1}", "Load", name));
        return asset;
    }

    template <class T>
    static std::shared_ptr<T> Load(std::string_view name, std::string_view path) {
        if (name.empty()) {
            platform::Log::Error(
                platform::Format("[PEBBO::ResourceAssetProvider] {0}:: path={1}, name={2}", "Load", path, name));
            return nullptr;
        }
        auto asset = std::dynamic_pointer_cast<T>(impl().Load(platform::ResourceKind::Of<T>(), name, path));
        if (!asset)
            platform::Log::Error(platform::Format(
                "[PEBBO::ResourceAssetProvider] {0}:: not loaded, path={1}, name={2}", "Load", path, name));
        return asset;
    }

    // A copy of the node template at name (under parent, inside path), or null when missing.
    static platform::Node* CreateNode(std::string_view name);
    static platform::Node* CreateNode(platform::Node* parent, std::string_view name);
    static platform::Node* CreateNode(platform::Node* parent, std::string_view name, std::string_view path);

    // A copy of the template, named exactly like it, under parent when one is given.
    // Raises platform::ArgumentNullException for no template.
    static platform::Node* Instantiate(const platform::NodeTemplate* original);
    static platform::Node* Instantiate(const platform::NodeTemplate* original, platform::Node* parent);

    // A node made from the template at path/name whose audio source is made ready and silent:
    // its clip's audio data loaded, play-on-wake off, stopped. Null when the template is
    // missing, or when the node has no audio source (logged; the node stays in the scene).
    template <AudioSourceComponent A>
    static A* CreateAudioSource(platform::Node* parent, std::string_view name, std::string_view path) {
        platform::Node* node = CreateNode(parent, name, path);
        if (node == nullptr) return nullptr;
        A* source = node->GetComponent<A>();
        if (source == nullptr) {
            platform::Log::Error(platform::Format(
                "[PEBBO::ResourceAssetProvider] {0}:: obj.AudioSource is null, path={1}, name={2}", "CreateAudioSource",
                path, name));
            return nullptr;
        }
        if (auto clip = source->Clip()) clip->LoadAudioData();
        source->SetPlayOnAwake(false);
        source->Stop();
        return source;
    }

    // Puts the texture at path/name on the widget; a missing texture leaves the widget as it
    // was. Raises platform::ArgumentNullException for no widget.
    static void SetTexture(platform::ui::Texture* widget, std::string_view name);
    static void SetTexture(platform::ui::Texture* widget, std::string_view name, std::string_view path);
};

}  // namespace Korvo
