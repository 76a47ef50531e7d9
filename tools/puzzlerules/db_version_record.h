#pragma once
// The record of shipped puzzle databases: one line per data version (the tuning's
// bundleVersion), "<version> <SHA-256 of puzzles.db in lower-case hex>", versions ascending.
// Lines starting with '#' and blank lines are comments. The packaged database must be the one
// recorded for the current data version, and no version may stand for two databases, so a
// changed database cannot ship without a new data version (installed games copy the packaged
// file again only when the version changes).
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace DbVersionRecord {

constexpr const char* kFileName = "puzzles_versions.txt";

struct Entry {
    std::int32_t version = 0;
    std::string digest;
};

// The lower-case hex SHA-256 of a file's bytes; platform::IOException when it cannot be read.
std::string Sha256OfFile(const std::filesystem::path& file);

// Parses the record text; a malformed line adds a problem and is skipped.
std::vector<Entry> Parse(const std::string& text, std::vector<std::string>& problems);
std::string Format(const std::vector<Entry>& entries);

// The rules above for the database whose digest is given, shipped under data version `version`.
void Check(const std::vector<Entry>& entries, std::int32_t version, const std::string& digest,
           std::vector<std::string>& problems);

// Keeps the data version in step with a newly written packaged database: records the file's
// SHA-256 under the bundleVersion of tuningFile. When the database differs from the one
// recorded for that version (or the version is older than a recorded one), bundleVersion in
// tuningFile is raised first, past every recorded version, changing nothing else in the file;
// an unchanged rebuild changes nothing. 0 on success; otherwise a message went to `log`.
int RecordDatabase(const std::filesystem::path& database, const std::filesystem::path& tuningFile,
                   const std::filesystem::path& recordFile, std::ostream& log);

}  // namespace DbVersionRecord
