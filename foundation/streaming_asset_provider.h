#pragma once
// Files packaged with the game (the installed assets folder), served through a copy in the
// persistent-data folder that is made on the first read, through one back-end reached as `impl`.
//
//   std::optional<std::string> text = Korvo::StreamingAssetProvider::impl()->ReadText("notes/help.txt", false);
//
// StreamingAssetProviderImpl is the do-nothing base; StreamingAssetProviderAos, made when the
// facade is first used, works on the persistent copy of its argument (GetRealPath alone names
// the packaged file). Only the copy is looked at by IsExists and GetLocations. A read without
// a copy fetches the packaged file (blocking) and keeps it as the copy; when the package lacks
// the file an empty copy is left, so later reads without `clean` answer empty content.
// Paths that would lead out of their folder raise platform::UnsafePathException; failed writes
// are reported (AssetWriteReport), not raised (see foundation/asset_files.h). Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Korvo {

class StreamingAssetProviderImpl;

class StreamingAssetProvider {
public:
    StreamingAssetProvider() = delete;

    // Where a file is found (flags).
    enum class LocationType : std::int32_t { None = 0, PersistentData = 1, StreamingAssets = 2 };

    // The back-end: a StreamingAssetProviderAos made at the first call.
    static std::shared_ptr<StreamingAssetProviderImpl>& impl();
};

class StreamingAssetProviderImpl {
public:
    using LocationType = StreamingAssetProvider::LocationType;
    virtual ~StreamingAssetProviderImpl() = default;

    virtual std::string GetRealPath(std::string_view filepath) { return std::string(filepath); }
    virtual bool IsExists(std::string_view path) { return GetLocations(path) != LocationType::None; }
    virtual LocationType GetLocations(std::string_view /*path*/) { return LocationType::None; }
    virtual void CreateDirectory(std::string_view /*path*/) {}
    virtual void RemoveFile(std::string_view /*filepath*/) {}
    virtual void RemoveFiles(std::string_view /*path*/) {}
    virtual bool Touch(std::string_view /*filepath*/, bool /*clean*/) { return false; }
    virtual std::optional<std::string> ReadText(std::string_view /*filepath*/, bool /*clean*/) { return std::nullopt; }
    virtual std::string WriteText(std::string_view filepath, std::string_view /*content*/) {
        return std::string(filepath);
    }
    virtual std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view /*filepath*/, bool /*clean*/) {
        return std::nullopt;
    }
    virtual std::string WriteBytes(std::string_view filepath, std::span<const std::uint8_t> /*content*/) {
        return std::string(filepath);
    }
    virtual std::string CopyToPersistentAssets(std::string_view filepath) { return std::string(filepath); }
};

class StreamingAssetProviderAos : public StreamingAssetProviderImpl {
public:
    // The packaged file's path.
    std::string GetRealPath(std::string_view filepath) override;
    // PersistentData when the copy exists, else None; the package is not searched.
    LocationType GetLocations(std::string_view path) override;
    void CreateDirectory(std::string_view path) override;
    void RemoveFile(std::string_view filepath) override;
    void RemoveFiles(std::string_view path) override;
    // Makes sure the copy exists (afresh with clean); false only when the packaged file could
    // not be fetched, and then nothing is written.
    bool Touch(std::string_view filepath, bool clean) override;
    std::optional<std::string> ReadText(std::string_view filepath, bool clean) override;
    // Both writes answer the copy's path.
    std::string WriteText(std::string_view filepath, std::string_view content) override;
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view filepath, bool clean) override;
    std::string WriteBytes(std::string_view filepath, std::span<const std::uint8_t> content) override;
};

}  // namespace Korvo
