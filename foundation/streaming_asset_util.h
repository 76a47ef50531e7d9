#pragma once
// The static twin of the streaming asset back-end (foundation/streaming_asset_provider.h): the
// same operations on the persistent copy of a path, without a facade.
//
//   std::string written = Korvo::StreamingAssetUtil::WriteBytes("screenshot.png", png);
//   Korvo::StreamingAssetUtil::RemoveFile(oldCacheFile);
//
// Every path is confined to the persistent-data folder: a relative path is joined to it, a full
// path is taken only when it already lies inside it; anything that would lead out (an absolute
// path elsewhere, "..", a link pointing out) raises platform::UnsafePathException and touches
// nothing. Writes are atomic; a failed write is reported (AssetWriteReport), not raised, and
// still answers the path. Main thread only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Korvo {

class StreamingAssetUtil {
public:
    StreamingAssetUtil() = delete;

    enum class LocationType : std::int32_t { None = 0, PersistentData = 1, StreamingAssets = 2 };

    static bool IsExists(std::string_view path);
    // PersistentData when the copy exists, else None; the package is not searched.
    static LocationType GetLocations(std::string_view path);
    static void CreateDirectory(std::string_view path);
    // The files directly inside the folder; subfolders stay. A missing folder raises
    // platform::FileNotFoundException.
    static void RemoveFiles(std::string_view path);
    // Deletes the file when it exists.
    static void RemoveFile(std::string_view filepath);
    // The copy's content, made from the packaged file first when there is no copy (see
    // StreamingAssetProviderAos::ReadText).
    static std::optional<std::string> ReadText(std::string_view filepath, bool clean);
    static std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view filepath, bool clean);
    // Create or replace the file; answer its full path, also after a failed write.
    static std::string WriteText(std::string_view filepath, std::string_view content);
    static std::string WriteBytes(std::string_view filepath, std::span<const std::uint8_t> content);
};

}  // namespace Korvo
