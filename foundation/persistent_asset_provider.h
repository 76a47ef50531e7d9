#pragma once
// Files of the user's persistent-data folder, through one back-end reached as `impl`.
//
//   Korvo::PersistentAssetProvider::impl()->WriteText("notes/today.txt", text);
//   std::optional<std::string> text = Korvo::PersistentAssetProvider::impl()->ReadText("notes/today.txt");
//
// PersistentAssetProviderImpl is the do-nothing base (every operation answers its default);
// PersistentAssetProviderStroage, made when the facade is first used, works on the real path
// of its argument: the path itself when it already lies inside the persistent-data folder,
// else the path joined to that folder. Paths that would lead out of the folder raise
// platform::UnsafePathException (see foundation/asset_files.h). Reads answer none for a
// missing file; writes are atomic, and a failed write is reported (AssetWriteReport), not
// raised, and still answers the path. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Korvo {

class PersistentAssetProviderImpl {
public:
    virtual ~PersistentAssetProviderImpl() = default;

    virtual std::string GetRealPath(std::string_view filepath) { return std::string(filepath); }
    virtual bool IsExists(std::string_view /*path*/) { return false; }
    virtual void CreateDirectory(std::string_view /*path*/) {}
    virtual void RemoveFile(std::string_view /*filepath*/) {}
    virtual void RemoveFiles(std::string_view /*path*/) {}
    virtual std::optional<std::string> ReadText(std::string_view /*filepath*/) { return std::nullopt; }
    virtual std::string WriteText(std::string_view filepath, std::string_view /*content*/) {
        return std::string(filepath);
    }
    virtual std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view /*filepath*/) { return std::nullopt; }
    virtual std::string WriteBytes(std::string_view filepath, std::span<const std::uint8_t> /*content*/) {
        return std::string(filepath);
    }
    virtual std::string CopyToStreamingAssets(std::string_view filepath) { return std::string(filepath); }
};

class PersistentAssetProviderStroage : public PersistentAssetProviderImpl {
public:
    std::string GetRealPath(std::string_view filepath) override;
    bool IsExists(std::string_view path) override;
    void CreateDirectory(std::string_view path) override;
    void RemoveFile(std::string_view filepath) override;
    // The files directly inside the folder; subfolders stay. A missing folder raises
    // platform::FileNotFoundException.
    void RemoveFiles(std::string_view path) override;
    std::optional<std::string> ReadText(std::string_view filepath) override;
    std::string WriteText(std::string_view filepath, std::string_view content) override;
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view filepath) override;
    std::string WriteBytes(std::string_view filepath, std::span<const std::uint8_t> content) override;
    std::string CopyToStreamingAssets(std::string_view filepath) override { return std::string(filepath); }
};

class PersistentAssetProvider {
public:
    PersistentAssetProvider() = delete;
    // The back-end: a PersistentAssetProviderStroage made at the first call.
    static std::shared_ptr<PersistentAssetProviderImpl>& impl();
};

}  // namespace Korvo
