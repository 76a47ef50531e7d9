#pragma once
// The game's own package: its id ("com.example.game"), display name and version text, from the
// settings (keys below). A missing setting raises platform::KeyNotFoundException.
#include <string>
#include <string_view>

namespace platform {

class PackageInfo {
public:
    static constexpr const char* kBundleIdKey = "app.bundle_id";
    static constexpr const char* kNameKey = "app.name";
    static constexpr const char* kVersionKey = "app.version";

    static std::string BundleId();
    static std::string Name();
    static std::string Version();
    // Whether a package can be launched on this device. The desktop knows only the game itself.
    static bool IsInstalled(std::string_view packageId);
};

}  // namespace platform
