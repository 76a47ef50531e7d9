#include "foundation/streaming_asset_util.h"

#include "foundation/asset_files.h"

namespace Korvo {

bool StreamingAssetUtil::IsExists(std::string_view path) { return GetLocations(path) != LocationType::None; }

StreamingAssetUtil::LocationType StreamingAssetUtil::GetLocations(std::string_view path) {
    return asset_files::FileExists(asset_files::CopyPath(path)) ? LocationType::PersistentData : LocationType::None;
}

void StreamingAssetUtil::CreateDirectory(std::string_view path) {
    asset_files::CreateDirectory(asset_files::CopyPath(path));
}

void StreamingAssetUtil::RemoveFiles(std::string_view path) { asset_files::RemoveFiles(asset_files::CopyPath(path)); }

void StreamingAssetUtil::RemoveFile(std::string_view filepath) {
    asset_files::RemoveFile(asset_files::CopyPath(filepath));
}

std::optional<std::string> StreamingAssetUtil::ReadText(std::string_view filepath, bool clean) {
    auto bytes = asset_files::ReadThroughCopy(filepath, clean);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<std::uint8_t>> StreamingAssetUtil::ReadBytes(std::string_view filepath, bool clean) {
    return asset_files::ReadThroughCopy(filepath, clean);
}

std::string StreamingAssetUtil::WriteText(std::string_view filepath, std::string_view content) {
    const asset_files::Path copy = asset_files::CopyPath(filepath);
    asset_files::WriteText(copy, content);
    return copy.string();
}

std::string StreamingAssetUtil::WriteBytes(std::string_view filepath, std::span<const std::uint8_t> content) {
    const asset_files::Path copy = asset_files::CopyPath(filepath);
    asset_files::WriteBytes(copy, content);
    return copy.string();
}

}  // namespace Korvo
