#pragma once
// What the persistent and streaming asset providers share: the confined real path of a path
// from outside text, the blocking read of a packaged file, writes that report their failure
// instead of raising it, and the report itself.
//
// Paths. A relative path is joined to its folder; an absolute path is taken only when it
// already lies inside that folder (compared step by step, after resolving links), so a path
// that names a file of the folder in full still works. Anything that would lead out of the
// folder (an absolute path elsewhere, a ".." step, a link pointing out) raises
// platform::UnsafePathException: the providers read, write and delete only inside their folders.
//
// Failed writes are not raised: they go to the installed AssetWriteReport (the game installs
// one that passes them to the analytics facade; the default logs a warning), and the write
// operation still answers with its path.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Korvo {

// Where a failed asset write is reported.
class AssetWriteReport {
public:
    virtual ~AssetWriteReport() = default;
    // The error's type name, its message and a stack trace text (may be empty).
    virtual void WriteFailed(const std::string& errorType, const std::string& message,
                             const std::string& stackTrace) = 0;

    // The installed report, or the default that logs a warning.
    static std::shared_ptr<AssetWriteReport> Current();
    // Installs a report (nullptr: back to the default); returns the one installed before.
    static std::shared_ptr<AssetWriteReport> Install(std::shared_ptr<AssetWriteReport> impl);
};

namespace asset_files {

using Path = std::filesystem::path;

// The path inside `folder` that `filepath` names (see the header comment). Raises
// platform::UnsafePathException when it lies outside, platform::ArgumentException when empty.
Path RealPath(const Path& folder, std::string_view filepath);

bool FileExists(const Path& file);
// Creates the folder and any missing parents.
void CreateDirectory(const Path& folder);
// Deletes the file when there is one (a folder is left alone).
void RemoveFile(const Path& file);
// Deletes the files directly inside the folder; subfolders and their files stay. A missing
// folder raises platform::FileNotFoundException.
void RemoveFiles(const Path& folder);

// The whole file, or none when there is no file.
std::optional<std::vector<std::uint8_t>> ReadBytes(const Path& file);
std::optional<std::string> ReadText(const Path& file);

// Creates or replaces the file atomically (a temporary file beside it, flushed, renamed over
// it); the folder must exist. A failure is reported, never raised; the old file stays.
void WriteBytes(const Path& file, std::span<const std::uint8_t> bytes);
void WriteText(const Path& file, std::string_view text);

// The persistent copy of a packaged file: its real path in the persistent-data folder.
Path CopyPath(std::string_view filepath);
// The packaged file of the same name: its real path in the packaged-asset folder.
Path PackagedPath(std::string_view filepath);
// A packaged file's whole content, or none when it cannot be fetched. Blocking.
std::optional<std::vector<std::uint8_t>> FetchPackaged(std::string_view filepath);

// The persistent copy's content, made from the packaged file on first use; `clean` deletes an
// existing copy first. When the package lacks the file an empty copy is left behind and none
// is answered, so later reads without clean answer empty content.
std::optional<std::vector<std::uint8_t>> ReadThroughCopy(std::string_view filepath, bool clean);

// A report of the exception being handled: its type name, its message.
void ReportWriteFailure(const std::exception& error);

}  // namespace asset_files
}  // namespace Korvo
