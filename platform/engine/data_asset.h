#pragma once
// Data assets: shared objects of settings that are not components (looked up by name, e.g. by
// the in-house asset singleton). Content registers them under their names; Load finds them.
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class DataAsset {
public:
    virtual ~DataAsset();
};

class DataAssets {
public:
    // Registering a name again replaces the asset.
    static void Register(std::string name, std::shared_ptr<DataAsset> asset);
    // The asset of that name, or null.
    static std::shared_ptr<DataAsset> Load(std::string_view name);
    static void Remove(std::string_view name);
    static void Clear();
};

}  // namespace platform
