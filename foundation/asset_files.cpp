/*
 * Maps file names into the persistent-data and packaged-asset folders and reads, writes and
 * deletes files there. CopyPath and PackagedPath turn one name into its place in each folder, both
 * through RealPath, which refuses names that lead outside. ReadThroughCopy joins the parts: it
 * answers from the persistent copy and falls back to the packaged file, which it then saves as the
 * copy. Reads answer none for a missing file, while write errors end in the shared
 * AssetWriteReport, so callers of the write functions get no sign of failure.
 */
#include "foundation/asset_files.h"

#include <system_error>
#include <typeinfo>

#include "foundation/seam_slot.h"
#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/runtime/errors.h"

namespace Korvo {

namespace {

namespace fs = std::filesystem;
using platform::FileSystem;

// The default report. It leaves out the stack trace, which ReportWriteFailure passes as an empty
// string anyway.
class LoggedAssetWriteReport final : public AssetWriteReport {
public:
    void WriteFailed(const std::string& errorType, const std::string& message, const std::string&) override {
        platform::Log::Warning("[KORVO::StreamingAssetUtil] WriteBytes:: " + errorType + ": " + message);
    }
};

using ReportSlot = SeamSlot<AssetWriteReport, LoggedAssetWriteReport>;

// Names the error by the first type that matches, so the order of the tests matters for an error
// that fits both; anything else is plain "Exception".
const char* TypeNameOf(const std::exception& error) {
    if (dynamic_cast<const platform::IOException*>(&error)) return "IOException";
    if (dynamic_cast<const std::system_error*>(&error)) return "SystemError";
    return "Exception";
}

}  // namespace

std::shared_ptr<AssetWriteReport> AssetWriteReport::Current() { return ReportSlot::Current(); }
std::shared_ptr<AssetWriteReport> AssetWriteReport::Install(std::shared_ptr<AssetWriteReport> impl) {
    return ReportSlot::Install(std::move(impl));
}

namespace asset_files {

Path RealPath(const Path& folder, std::string_view filepath) {
    if (filepath.empty()) throw platform::ArgumentException("an empty path cannot name a file");
    const fs::path given{std::string(filepath)};
    if (!given.is_absolute()) return FileSystem::Confine(folder, filepath);
    // A full path is taken only inside the folder; it is confined again as the relative rest,
    // so ".." steps and links are checked the same way.
    const fs::path base = fs::absolute(folder).lexically_normal();
    // ".." steps are folded before the containment test, so with the folder /data the path
    // /data/../other becomes /other and is refused, though its text starts with the folder.
    const fs::path normal = given.lexically_normal();
    if (!FileSystem::IsWithin(base, normal))
        throw platform::UnsafePathException("the path lies outside its folder: " + std::string(filepath));
    const fs::path rest = normal.lexically_relative(base);
    // The path names the folder itself, so there is no relative rest to confine.
    if (rest.empty() || rest == ".") return base;
    return FileSystem::Confine(base, rest.string());
}

bool FileExists(const Path& file) { return FileSystem::FileExists(file); }

void CreateDirectory(const Path& folder) {
    if (!FileSystem::DirectoryExists(folder)) FileSystem::CreateDirectories(folder);
}

// A missing file is no error, which lets ReadThroughCopy ask for a clean read before any copy
// exists.
void RemoveFile(const Path& file) {
    if (FileSystem::FileExists(file)) FileSystem::Delete(file);
}

void RemoveFiles(const Path& folder) {
    if (!FileSystem::DirectoryExists(folder))
        throw platform::FileNotFoundException("no such folder: " + folder.string());
    for (const std::string& name : FileSystem::List(folder)) {
        const fs::path entry = folder / name;
        // Links are deleted as links, never followed.
        std::error_code error;
        const fs::file_status status = fs::symlink_status(entry, error);
        // Subfolders stay, and so does an entry whose status cannot be read.
        if (!error && !fs::is_directory(status)) FileSystem::Delete(entry);
    }
}

// Only a missing file becomes none. Other read errors are raised, so ReadThroughCopy does not take
// an unreadable copy for a missing one and overwrite it. An empty file answers an empty vector,
// not none.
std::optional<std::vector<std::uint8_t>> ReadBytes(const Path& file) {
    try {
        return FileSystem::ReadAllBytes(file);
    } catch (const platform::FileNotFoundException&) {
        return std::nullopt;
    }
}

std::optional<std::string> ReadText(const Path& file) {
    auto bytes = ReadBytes(file);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

void ReportWriteFailure(const std::exception& error) {
    AssetWriteReport::Current()->WriteFailed(TypeNameOf(error), error.what(), std::string());
}

// Since errors stop here, ReadThroughCopy can still answer the fetched content when saving the
// copy fails.
void WriteBytes(const Path& file, std::span<const std::uint8_t> bytes) {
    try {
        FileSystem::WriteAllBytes(file, bytes);
    } catch (const std::exception& error) {
        ReportWriteFailure(error);
    }
}

void WriteText(const Path& file, std::string_view text) {
    WriteBytes(file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Path CopyPath(std::string_view filepath) { return RealPath(FileSystem::PersistentDataPath(), filepath); }

Path PackagedPath(std::string_view filepath) {
    // A full path of the persistent copy names the packaged file by the same relative name.
    const fs::path persistent = FileSystem::PersistentDataPath();
    // Going through CopyPath first makes both spellings agree: "levels/a.txt" and its full path in
    // the persistent folder both leave "levels/a.txt", which is then looked up among the assets.
    const fs::path rest = CopyPath(filepath).lexically_relative(persistent);
    return RealPath(FileSystem::AssetsPath(), rest.string());
}

std::optional<std::vector<std::uint8_t>> FetchPackaged(std::string_view filepath) {
    // Resolved outside the try block, so a refused path is raised to the caller instead of passing
    // for a failed fetch.
    const Path packaged = PackagedPath(filepath);
    try {
        return FileSystem::ReadAllBytes(packaged);
    } catch (const platform::IOException&) {
        return std::nullopt;  // missing or unreadable: the fetch failed
    }
}

// With `clean` the old copy is deleted before the fetch, so if that fails the earlier content is
// gone and an empty copy takes its place.
std::optional<std::vector<std::uint8_t>> ReadThroughCopy(std::string_view filepath, bool clean) {
    const Path copy = CopyPath(filepath);
    if (clean) RemoveFile(copy);
    // Tests whether a copy exists, not whether it has content, so an empty copy is answered too
    // and the package is not asked again.
    if (auto held = ReadBytes(copy)) return held;
    auto fetched = FetchPackaged(filepath);
    if (!fetched) {
        WriteBytes(copy, {});
        return std::nullopt;
    }
    WriteBytes(copy, *fetched);
    return fetched;
}

}  // namespace asset_files
}  // namespace Korvo
