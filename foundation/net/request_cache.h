#pragma once
// The request cache's files: one file per address, named by the MD5 text of the address, with a
// side record beside it that proves the file whole.
//
//   const auto file = Korvo::request_cache::Resolve(RequestUtil::GetCacheFilepath(url));
//   if (auto text = Korvo::request_cache::ReadText(file)) Use(*text);
//   else if (Korvo::request_cache::Write(file, bytes)) ...;
//
// Rules:
//  - Only inside the persistent-data folder: a cache path (from outside text too) is confined
//    to it (no absolute path elsewhere, no "..", no link leading out) and its file name must be
//    a cache name, 32 lower-case hexadecimal digits, so the cache never writes over another file
//    of the game. Anything else raises platform::UnsafePathException.
//  - The cache file holds the content as it is (the reply text as UTF-8, a picture as PNG). The
//    side record "<name>.sum" holds the content's length and MD5 digest; it is written after
//    the content and removed before the content is replaced. A file without its record, or
//    whose length or digest differs from it (cut short by a kill, truncated or damaged on disk)
//    is not served: it is deleted with its record and reads as absent, so it is fetched again.
//  - Every write is atomic (a temporary file in the same folder, flushed to the disk, renamed
//    over the target); temporary files a killed write left behind are removed by the next read
//    or write of that entry.
//  - A body larger than the setting "request_cache.max_bytes" (default 4 MiB) is not cached.
//  - A folder that does not exist is not created: nothing is cached there.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Korvo::request_cache {

using Path = std::filesystem::path;

constexpr const char* SETTING_MAX_BYTES = "request_cache.max_bytes";
constexpr std::int64_t kDefaultMaxBytes = 4 * 1024 * 1024;
constexpr const char* kRecordSuffix = ".sum";

// The largest body the cache keeps (the setting, or the default when it is absent or not a
// positive number).
std::int64_t MaxBytes();

// True for 32 lower-case hexadecimal digits.
bool IsCacheName(std::string_view name);

// The confined path of a cache file (see the rules above).
Path Resolve(std::string_view cacheFilepath);
Path RecordPath(const Path& file);

// The content of a whole cache file, or none (a file that fails its record is deleted).
std::optional<std::vector<std::uint8_t>> Read(const Path& file);
std::optional<std::string> ReadText(const Path& file);
// True when the file is there and whole.
bool Holds(const Path& file);

// Writes the content and then its record; false (and no entry left) when the content is over
// the limit or a write fails.
bool Write(const Path& file, std::span<const std::uint8_t> content);
bool WriteText(const Path& file, std::string_view content);

// Deletes the file, its record and its leftover temporary files.
void Remove(const Path& file);

// Tests: called after each step of Write (1: old record removed, 2: content in place, 3:
// record in place), so a forked child can be killed between them.
void SetWriteStepObserverForTests(void (*observer)(int step));

}  // namespace Korvo::request_cache
