#pragma once
// Damaging a preference file on purpose, and finding out independently which of its rows SQLite
// itself can still reach one by one.
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace testing_support {

struct TreePage {
    std::uint32_t number = 0;
    int cells = 0;
};

// The pages of the prefs table of a closed, healthy file: "leaf" or "internal" ones, in page order.
inline std::vector<TreePage> PrefsPages(const std::filesystem::path& file, const char* kind) {
    std::vector<TreePage> pages;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT pageno, ncell FROM dbstat WHERE name = 'prefs' AND pagetype = ?1 ORDER BY pageno",
                           -1, &s, nullptr);
        sqlite3_bind_text(s, 1, kind, -1, SQLITE_STATIC);
        while (sqlite3_step(s) == SQLITE_ROW)
            pages.push_back({static_cast<std::uint32_t>(sqlite3_column_int(s, 0)), sqlite3_column_int(s, 1)});
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return pages;
}

// Overwrites one page of the file in place (4096-byte pages, as the store writes them).
inline void OverwritePage(const std::filesystem::path& file, std::uint32_t number, char byte = '\xFF') {
    std::FILE* f = std::fopen(file.c_str(), "r+b");
    if (f == nullptr) return;
    std::string junk(4096, byte);
    std::fseek(f, static_cast<long>(number - 1) * 4096, SEEK_SET);
    std::fwrite(junk.data(), 1, junk.size(), f);
    std::fclose(f);
}

// The keys that SQLite finds by a lookup of each in a copy of the file (with its log), so that
// the original is left exactly as it is.
inline std::set<std::string> KeysSqliteCanReach(const std::filesystem::path& file, const std::vector<std::string>& keys) {
    TempFolder scratch;
    const auto copy = scratch / "copy.db";
    std::filesystem::copy_file(file, copy);
    std::filesystem::path wal = file;
    wal += "-wal";
    if (std::filesystem::exists(wal)) std::filesystem::copy_file(wal, copy.string() + "-wal");
    std::set<std::string> reached;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
            for (const auto& key : keys) {
                sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(s) == SQLITE_ROW) reached.insert(key);
                sqlite3_reset(s);
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return reached;
}

}  // namespace testing_support
