#pragma once
// Files and folders: the user's persistent-data folder, the packaged-asset folder, whole-file
// reads, atomic writes, and confinement of outside text to a folder.
//
// Persistent-data folder: $KORVO_DATA_DIR when set, else $XDG_DATA_HOME/korvo-slide, else
// ~/.local/share/korvo-slide; created (mode 0700) when first asked for.
// Packaged-asset folder: $KORVO_ASSETS_DIR when set, else the folder the build was configured with.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/errors.h"

namespace platform {

// Outside text that would leave the folder it is joined to: an absolute path, a ".." step,
// a NUL character, or a step through a symbolic link that points outside.
class UnsafePathException : public ArgumentException {
public:
    explicit UnsafePathException(const std::string& what) : ArgumentException(what) {}
};

// A file or folder that is not there.
class FileNotFoundException : public IOException {
public:
    explicit FileNotFoundException(const std::string& what) : IOException(what) {}
};

class FileSystem {
public:
    using Path = std::filesystem::path;

    static Path PersistentDataPath();
    // Where the persistent-data folder is, without creating it.
    static Path PersistentDataLocation();
    static Path AssetsPath();

    // Joins a relative path from outside text to the folder and checks that the result stays
    // inside it, also after following the symbolic links that exist so far. Raises
    // UnsafePathException when it would not, ArgumentException for empty text.
    static Path Confine(const Path& folder, std::string_view relative);
    // True when `inner` is `outer` or lies below it, step by step (not by text: "/data/k2" does
    // not lie inside "/data/k"); both absolute and normal.
    static bool IsWithin(const Path& outer, const Path& inner);
    static Path PersistentPath(std::string_view relative) { return Confine(PersistentDataPath(), relative); }
    static Path AssetPath(std::string_view relative) { return Confine(AssetsPath(), relative); }

    // Whole-file reads. A missing file raises FileNotFoundException, any other failure IOException.
    static std::vector<std::uint8_t> ReadAllBytes(const Path& file);
    static std::string ReadAllText(const Path& file);

    // Atomic writes: the bytes go to a temporary file beside the target, are flushed to the disk,
    // then the temporary file is renamed over the target. On any failure the old file is left as
    // it was, the temporary file is removed, and IOException is raised. The folder must exist.
    static void WriteAllBytes(const Path& file, std::span<const std::uint8_t> bytes);
    static void WriteAllText(const Path& file, std::string_view text);

    static bool Exists(const Path& path);
    static bool FileExists(const Path& path);
    static bool DirectoryExists(const Path& path);
    // Removes a file or an empty folder; false when there was nothing to remove.
    static bool Delete(const Path& path);
    static void CreateDirectories(const Path& folder);
    // Names of the entries of a folder, sorted; a missing folder raises FileNotFoundException.
    static std::vector<std::string> List(const Path& folder);
};

}  // namespace platform
