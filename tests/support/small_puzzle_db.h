#pragma once
// A small puzzle database in the shipped format, for tests that need stage counts and minimum
// moves of their own: every stage mode gets stageCount(mode) puzzles (a two-block board; a board
// with one fixed obstacle for the hard packs) of minMoves(stage) moves, and day 1 one daily
// puzzle.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "foundation/enum_util.h"
#include "shared/korvo_enums.h"

namespace testing_support {

inline void ExecSql(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string text = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + text);
    }
}

inline void WriteSmallPuzzleDatabase(const std::filesystem::path& file,
                                     const std::function<std::int32_t(Korvo::ModeType)>& stageCount,
                                     const std::function<std::int32_t(std::int32_t stage)>& minMoves) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create the database");
    std::string sql =
        "BEGIN;"
        "CREATE TABLE puzzles (id INTEGER PRIMARY KEY, mode INTEGER, min INTEGER, map TEXT, stage INTEGER, reward INTEGER);"
        "CREATE TABLE puzzles_hard (id INTEGER PRIMARY KEY, mode INTEGER, min INTEGER, map TEXT, stage INTEGER, reward INTEGER);"
        "CREATE TABLE puzzles_daily (id INTEGER PRIMARY KEY, day INTEGER, min INTEGER, map TEXT, idx INTEGER, "
        "rtype TEXT, amount INTEGER);";
    const std::string grid = std::string(12, '.') + "X" + std::string(23, '.');
    for (Korvo::ModeType mode : Korvo::EnumUtil::GetAllStageType()) {
        const bool hard = Korvo::ToInt(mode) >= 1001;
        for (std::int32_t id = 1; id <= stageCount(mode); ++id)
            sql += std::string("INSERT INTO ") + (hard ? "puzzles_hard" : "puzzles") +
                   " (mode, min, map, stage, reward) VALUES (" + std::to_string(Korvo::ToInt(mode)) + ", " +
                   std::to_string(minMoves(id)) + ", '" + (hard ? grid : std::string("0,2,1,1,2 4,0,0,0,3")) + "', " +
                   std::to_string(id) + ", 0);";
    }
    sql += "INSERT INTO puzzles_daily (day, min, map, idx, rtype, amount) VALUES (1, 3, '0,2,1,1,2', 1, 'h', 1);COMMIT;";
    try {
        ExecSql(db, sql);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

}  // namespace testing_support
