#include "foundation/streaming_asset_provider.h"

#include "foundation/asset_files.h"

namespace Korvo {

std::shared_ptr<StreamingAssetProviderImpl>& StreamingAssetProvider::impl() {
    static std::shared_ptr<StreamingAssetProviderImpl> instance = std::make_shared<StreamingAssetProviderAos>();
    return instance;
}

std::string StreamingAssetProviderAos::GetRealPath(std::string_view filepath) {
    return asset_files::PackagedPath(filepath).string();
}

StreamingAssetProviderAos::LocationType StreamingAssetProviderAos::GetLocations(std::string_view path) {
    return asset_files::FileExists(asset_files::CopyPath(path)) ? LocationType::PersistentData : LocationType::None;
}

void StreamingAssetProviderAos::CreateDirectory(std::string_view path) {
    asset_files::CreateDirectory(asset_files::CopyPath(path));
}

void StreamingAssetProviderAos::RemoveFile(std::string_view filepath) {
    asset_files::RemoveFile(asset_files::CopyPath(filepath));
}

void StreamingAssetProviderAos::RemoveFiles(std::string_view path) {
    asset_files::RemoveFiles(asset_files::CopyPath(path));
}

bool StreamingAssetProviderAos::Touch(std::string_view filepath, bool clean) {
    const asset_files::Path copy = asset_files::CopyPath(filepath);
    if (asset_files::FileExists(copy)) {
        if (!clean) return true;
        asset_files::RemoveFile(copy);
    }
    const auto fetched = asset_files::FetchPackaged(filepath);
    if (!fetched) return false;
    asset_files::WriteBytes(copy, *fetched);
    return true;
}

std::optional<std::string> StreamingAssetProviderAos::ReadText(std::string_view filepath, bool clean) {
    auto bytes = asset_files::ReadThroughCopy(filepath, clean);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string StreamingAssetProviderAos::WriteText(std::string_view filepath, std::string_view content) {
    const asset_files::Path copy = asset_files::CopyPath(filepath);
    asset_files::WriteText(copy, content);
    return copy.string();
}

std::optional<std::vector<std::uint8_t>> StreamingAssetProviderAos::ReadBytes(std::string_view filepath, bool clean) {
    return asset_files::ReadThroughCopy(filepath, clean);
}

std::string StreamingAssetProviderAos::WriteBytes(std::string_view filepath, std::span<const std::uint8_t> content) {
    const asset_files::Path copy = asset_files::CopyPath(filepath);
    asset_files::WriteBytes(copy, content);
    return copy.string();
}

}  // namespace Korvo
