#include "platform/services/package_info.h"

#include "platform/services/settings.h"

namespace platform {

std::string PackageInfo::BundleId() { return Settings::Get(kBundleIdKey); }
std::string PackageInfo::Name() { return Settings::Get(kNameKey); }
std::string PackageInfo::Version() { return Settings::Get(kVersionKey); }

bool PackageInfo::IsInstalled(std::string_view packageId) {
    return !packageId.empty() && Settings::Has(kBundleIdKey) && packageId == Settings::Get(kBundleIdKey);
}

}  // namespace platform
