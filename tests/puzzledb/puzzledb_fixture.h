#pragma once
// Shared set-up of the puzzle database tests: temporary data and asset folders (through
// KORVO_DATA_DIR and KORVO_ASSETS_DIR), a headless engine, the tagged preference store on a
// temporary file (for the play-day count the daily window reads), and a writer for small
// fixture databases.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/test_engine.h"
#include "platform/services/settings.h"
#include "support/temp_folder.h"
#include "storage/encrypted_player_prefs.h"

namespace puzzledb_test {

namespace fs = std::filesystem;

// Sets an environment variable for its lifetime, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = getenv(name)) old_ = std::string(old);
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

inline void ExecSql(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error != nullptr ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error("fixture SQL failed: " + text + " in " + sql);
    }
}

// A small puzzle database written the way the generator writes one.
struct FixtureDb {
    struct StageRow {
        std::int32_t mode;
        std::int32_t minMove;
        std::string map;
        std::int32_t stageId;
        std::int32_t reward;
    };
    struct DailyRow {
        std::int32_t day;
        std::int32_t minMove;
        std::string map;
        std::int32_t index;
        std::string rewardType;
        std::int32_t amount;
    };
    std::vector<StageRow> puzzles;
    std::vector<StageRow> hard;
    std::vector<DailyRow> daily;
    std::vector<std::string> skipTables;  // tables left out
    std::string extraSql;                 // run after the rows (damage on purpose)

    void Write(const fs::path& file) const {
        fs::remove(file);
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create fixture");
        struct Closer {
            sqlite3* db;
            ~Closer() { sqlite3_close(db); }
        } closer{db};
        auto skipped = [&](const std::string& t) {
            for (const std::string& s : skipTables)
                if (s == t) return true;
            return false;
        };
        for (const char* t : {"puzzles", "puzzles_hard"}) {
            if (skipped(t)) continue;
            ExecSql(db, std::string("CREATE TABLE ") + t +
                            " (id INTEGER PRIMARY KEY, mode INTEGER, min_moves INTEGER, map TEXT, stage_id INTEGER, "
                            "reward INTEGER)");
        }
        if (!skipped("puzzles_daily")) {
            ExecSql(db,
                    "CREATE TABLE puzzles_daily (id INTEGER PRIMARY KEY, day INTEGER, min_moves INTEGER, map TEXT, "
                    "day_index INTEGER, reward_type TEXT, amount INTEGER)");
        }
        auto insertStage = [&](const char* table, const StageRow& r) {
            sqlite3_stmt* s = nullptr;
            const std::string sql =
                std::string("INSERT INTO ") + table + " (mode, min_moves, map, stage_id, reward) VALUES (?,?,?,?,?)";
            sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
            sqlite3_bind_int(s, 1, r.mode);
            sqlite3_bind_int(s, 2, r.minMove);
            sqlite3_bind_text(s, 3, r.map.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 4, r.stageId);
            sqlite3_bind_int(s, 5, r.reward);
            sqlite3_step(s);
            sqlite3_finalize(s);
        };
        for (const StageRow& r : puzzles) insertStage("puzzles", r);
        for (const StageRow& r : hard) insertStage("puzzles_hard", r);
        for (const DailyRow& r : daily) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db,
                               "INSERT INTO puzzles_daily (day, min_moves, map, day_index, reward_type, amount) "
                               "VALUES (?,?,?,?,?,?)",
                               -1, &s, nullptr);
            sqlite3_bind_int(s, 1, r.day);
            sqlite3_bind_int(s, 2, r.minMove);
            sqlite3_bind_text(s, 3, r.map.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 4, r.index);
            sqlite3_bind_text(s, 5, r.rewardType.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 6, r.amount);
            sqlite3_step(s);
            sqlite3_finalize(s);
        }
        if (!extraSql.empty()) ExecSql(db, extraSql);
    }
};

// Temporary data and asset folders, a headless engine and the tagged store on a temp file.
class PuzzleDbTest : public ::testing::Test {
protected:
    PuzzleDbTest()
        : dataEnv_("KORVO_DATA_DIR", (folder_.path() / "data").string()),
          assetsEnv_("KORVO_ASSETS_DIR", (folder_.path() / "assets").string()) {
        fs::create_directories(folder_.path() / "data");
        fs::create_directories(folder_.path() / "assets");
        platform::Log::SetConsoleEnabled(false);
        platform::PlayerPrefs::UseFolder(folder_.path() / "prefs");
        EncryptedPlayerPrefs::ResetForTesting();
    }
    ~PuzzleDbTest() override {
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
    }

    fs::path DataFolder() const { return folder_.path() / "data"; }
    fs::path AssetsFolder() const { return folder_.path() / "assets"; }
    fs::path PackagedDb() const { return AssetsFolder() / "puzzles.db"; }
    fs::path LocalDb() const { return DataFolder() / "puzzles.db"; }

private:
    testing_support::TempFolder folder_;
    ScopedEnv dataEnv_;
    ScopedEnv assetsEnv_;
    platform::ScopedSettingOverride privateKey_{EncryptedPlayerPrefs::SETTING_PRIVATE_KEY,
                                                std::string("PuzzleDbTestKey0123456789")};

protected:
    platform::TestEngine engine_;
};

}  // namespace puzzledb_test
