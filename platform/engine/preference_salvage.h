#pragma once
// Salvage of a damaged preference file: every row that can still be read is taken straight from
// the file's pages (with the committed pages of its write-ahead log laid over them), without
// walking the damaged tree, so that one bad page costs only the rows stored on it. The file is
// only read, never changed.
//
// Rows are taken from the store's own table layout (key TEXT, type INTEGER, value; WITHOUT
// ROWID), so they come from its index-tree pages. A file whose schema can be read and is not
// that layout gives nothing. Free pages are skipped, so a deleted value is not brought back.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/preference_store.h"

namespace platform {

struct PreferenceSalvage {
    // The readable rows, in key order, one per key.
    std::vector<PreferenceStore::Entry> rows;
    // Pages of the file that held nothing readable (overwritten, cut off, garbage).
    std::size_t damagedPages = 0;
    // Where the parent page tells it, the keys the damaged pages held lie in these ranges,
    // described as text such as: after "a" and before "b".
    std::vector<std::string> damagedRanges;
    // Rows whose key was read but not a value any getter can read (damaged value, a type the
    // store does not write, two different copies of the key).
    std::vector<std::string> lostKeys;
    // Rows found on a readable page whose key could not be read either.
    std::size_t rowsWithoutKey = 0;

    bool LostAnything() const { return damagedPages > 0 || !lostKeys.empty() || rowsWithoutKey > 0; }
};

// Reads `file` and `file` + "-wal" as they are on disk.
PreferenceSalvage SalvagePreferenceFile(const std::filesystem::path& file);

}  // namespace platform
