/*
 * Keeps each reply as a content file plus a record file and serves the content only while the two
 * agree. Write drops the record, replaces the content and writes a new record, while Read rebuilds
 * the record from the bytes it finds and compares the texts. Read, Write and Remove take the path
 * as given, so it has to come from Resolve, which does the name and folder checks. Reading is not
 * passive: Read, and ReadText and Holds through it, delete an entry that does not pass.
 */
#include "foundation/net/request_cache.h"

#include <charconv>

#include "foundation/asset_files.h"
#include "platform/crypto/md5.h"
#include "platform/engine/file_system.h"
#include "platform/services/settings.h"

namespace Korvo::request_cache {

namespace {

using platform::FileSystem;

void (*writeObserver)(int) = nullptr;

void Step(int step) {
    if (writeObserver) writeObserver(step);
}

// Write stores this text and Read compares it whole, so both must build it here. For 5 bytes it is
// "5", a space, the digest and a newline; a changed format makes every stored entry fail the
// comparison and get deleted.
std::string RecordText(std::span<const std::uint8_t> content) {
    return std::to_string(content.size()) + " " + platform::Md5Text(content) + "\n";
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// Removes the temporary files that an interrupted atomic write of the entry left behind (the
// file system names them "." + target name + ".tmp-" + a random suffix).
void CleanTemporaries(const Path& file) {
    const Path folder = file.parent_path();
    const std::string name = file.filename().string();
    const std::string dataPrefix = "." + name + ".tmp-";
    // The data prefix does not cover the record's temporaries: after the name they go on with the
    // record suffix, not with ".tmp-".
    const std::string recordPrefix = "." + name + kRecordSuffix + ".tmp-";
    std::vector<std::string> entries;
    try {
        entries = FileSystem::List(folder);
    } catch (const platform::IOException&) {
        return;  // no folder: nothing to clean
    }
    for (const std::string& entry : entries) {
        if (!StartsWith(entry, dataPrefix) && !StartsWith(entry, recordPrefix)) continue;
        // Each deletion has its own try, so one file that cannot be removed does not keep the
        // rest.
        try {
            FileSystem::Delete(folder / entry);
        } catch (const platform::IOException&) {
        }
    }
}

void DeleteQuietly(const Path& path) {
    try {
        FileSystem::Delete(path);
    } catch (const platform::IOException&) {
    }
}

}  // namespace

std::int64_t MaxBytes() {
    const std::string text = platform::Settings::Get(SETTING_MAX_BYTES, "");
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "4096" gives 4096, while "4096k" stops at the k and, like
    // "0", "-1" or an overflowing value, gives the default.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0) return kDefaultMaxBytes;
    return value;
}

bool IsCacheName(std::string_view name) {
    if (name.size() != 32) return false;
    for (const char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

Path Resolve(std::string_view cacheFilepath) {
    const Path given{std::string(cacheFilepath)};
    if (!IsCacheName(given.filename().string()))
        throw platform::UnsafePathException("not a cache file name: " + std::string(cacheFilepath));
    return asset_files::RealPath(FileSystem::PersistentDataPath(), cacheFilepath);
}

Path RecordPath(const Path& file) { return Path(file.string() + kRecordSuffix); }

std::optional<std::vector<std::uint8_t>> Read(const Path& file) {
    CleanTemporaries(file);
    auto content = asset_files::ReadBytes(file);
    if (!content) {
        DeleteQuietly(RecordPath(file));  // a record without its file proves nothing
        return std::nullopt;
    }
    const auto record = asset_files::ReadText(RecordPath(file));
    if (!record || *record != RecordText(*content)) {
        Remove(file);
        return std::nullopt;
    }
    return content;
}

std::optional<std::string> ReadText(const Path& file) {
    auto bytes = Read(file);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool Holds(const Path& file) { return Read(file).has_value(); }

bool Write(const Path& file, std::span<const std::uint8_t> content) {
    if (static_cast<std::int64_t>(content.size()) > MaxBytes()) return false;
    CleanTemporaries(file);
    try {
        // The old record goes first: until the new one is in place the entry reads as absent.
        FileSystem::Delete(RecordPath(file));
        Step(1);
        FileSystem::WriteAllBytes(file, content);
        Step(2);
        FileSystem::WriteAllText(RecordPath(file), RecordText(content));
        Step(3);
        return true;
    } catch (const platform::IOException&) {
        // A failure may have left new content without a record, so the entry is cleared away.
        Remove(file);
        return false;
    }
}

bool WriteText(const Path& file, std::string_view content) {
    return Write(file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
}

void Remove(const Path& file) {
    // Record first: if the work stops after it, the content left behind has no record and is not
    // served.
    DeleteQuietly(RecordPath(file));
    DeleteQuietly(file);
    CleanTemporaries(file);
}

void SetWriteStepObserverForTests(void (*observer)(int step)) { writeObserver = observer; }

}  // namespace Korvo::request_cache
