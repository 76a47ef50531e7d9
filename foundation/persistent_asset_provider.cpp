#include "foundation/persistent_asset_provider.h"

#include "foundation/asset_files.h"
#include "platform/engine/file_system.h"

namespace Korvo {

namespace {

asset_files::Path Real(std::string_view filepath) {
    return asset_files::RealPath(platform::FileSystem::PersistentDataPath(), filepath);
}

}  // namespace

std::string PersistentAssetProviderStroage::GetRealPath(std::string_view filepath) { return Real(filepath).string(); }

bool PersistentAssetProviderStroage::IsExists(std::string_view path) { return asset_files::FileExists(Real(path)); }

void PersistentAssetProviderStroage::CreateDirectory(std::string_view path) { asset_files::CreateDirectory(Real(path)); }

void PersistentAssetProviderStroage::RemoveFile(std::string_view filepath) { asset_files::RemoveFile(Real(filepath)); }

void PersistentAssetProviderStroage::RemoveFiles(std::string_view path) { asset_files::RemoveFiles(Real(path)); }

std::optional<std::string> PersistentAssetProviderStroage::ReadText(std::string_view filepath) {
    return asset_files::ReadText(Real(filepath));
}

std::string PersistentAssetProviderStroage::WriteText(std::string_view filepath, std::string_view content) {
    const asset_files::Path real = Real(filepath);
    asset_files::WriteText(real, content);
    return real.string();
}

std::optional<std::vector<std::uint8_t>> PersistentAssetProviderStroage::ReadBytes(std::string_view filepath) {
    return asset_files::ReadBytes(Real(filepath));
}

std::string PersistentAssetProviderStroage::WriteBytes(std::string_view filepath, std::span<const std::uint8_t> content) {
    const asset_files::Path real = Real(filepath);
    asset_files::WriteBytes(real, content);
    return real.string();
}

std::shared_ptr<PersistentAssetProviderImpl>& PersistentAssetProvider::impl() {
    static std::shared_ptr<PersistentAssetProviderImpl> instance = std::make_shared<PersistentAssetProviderStroage>();
    return instance;
}

}  // namespace Korvo
