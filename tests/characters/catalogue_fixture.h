/*
 * Gives the character tests their data. ReadCatalogue turns any parsed tuning into typed rows,
 * Shipped keeps the result for the shipped file, and StageCounts supplies the limits that the
 * thresholds are measured against. Faults in the section surface as exceptions, while a database
 * that cannot be read is recorded as a test failure and leaves the counts short or empty.
 */
#pragma once
// The shipped character catalogue (the "characters" section of assets/tuning.json), read with
// the tuning's checked reads into plain rows, and the stage counts of the shipped puzzle
// database, for the tests of the catalogue's content and art.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "play/tuning.h"
#include "shared/korvo_enums.h"

namespace characters_test {

namespace fs = std::filesystem;

inline fs::path Assets() { return fs::path(KORVO_SOURCE_DIR) / "assets"; }

// One entry of the list. The meaning of getValue depends on getType: a number of stars, of clears
// or of owned characters, or a place in the gift order.
struct CharacterRow {
    std::string sprite;
    Korvo::PlayerGetType getType = Korvo::PlayerGetType::none;
    Korvo::ModeType mode = Korvo::ModeType::none;
    std::int32_t getValue = 0;
    std::string title;
    Korvo::PlayerEyeType eyeType = Korvo::PlayerEyeType::eye_0;
    std::int32_t sortNum = 0;
    bool isUsed = true;
};

struct Catalogue {
    std::string randomSprite;
    // In the order of the file's list, so rows[i] is the entry that messages call
    // characters.list[i].
    std::vector<CharacterRow> rows;
};

// Reads the section of a parsed tuning file; raises TuningException naming the place of a fault.
inline Catalogue ReadCatalogue(const Tuning& tuning) {
    const TuningReader read(tuning.Source());
    const Korvo::MiniJSON::Value* section = tuning.Section("characters");
    // Fail has to leave by exception, since the next line dereferences the pointer.
    if (!section) read.Fail("characters", "missing");
    const auto& chars = read.Object(*section, "characters");
    Catalogue c;
    c.randomSprite = read.Text(read.Member(chars, "randomSprite", "characters"), "characters.randomSprite");
    const auto& list = read.List(read.Member(chars, "list", "characters"), "characters.list");
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Passed along with each read of the row, so a fault names its exact place, such as
        // characters.list[1].eyeType.
        const std::string at = "characters.list[" + std::to_string(i) + "]";
        const auto& o = read.Object(list[i], at);
        CharacterRow r;
        r.sprite = read.Text(read.Member(o, "sprite", at), at + ".sprite");
        r.getType = read.Enum<Korvo::PlayerGetType>(read.Member(o, "getType", at), at + ".getType");
        r.mode = read.Enum<Korvo::ModeType>(read.Member(o, "mode", at), at + ".mode");
        r.getValue = read.Int(read.Member(o, "getValue", at), at + ".getValue");
        r.title = read.Text(read.Member(o, "title", at), at + ".title");
        r.eyeType = read.Enum<Korvo::PlayerEyeType>(read.Member(o, "eyeType", at), at + ".eyeType");
        r.sortNum = read.Int(read.Member(o, "sortNum", at), at + ".sortNum");
        const auto& used = read.Member(o, "isUsed", at);
        if (!used.IsBool()) read.Fail(at + ".isUsed", "must be true or false");
        r.isUsed = used.AsBool();
        c.rows.push_back(std::move(r));
    }
    return c;
}

inline const Catalogue& Shipped() {
    // Loaded on the first call and shared from then on. If loading throws, the static stays
    // uninitialised and the next call tries again.
    static const Catalogue c = ReadCatalogue(Tuning::LoadFile(Assets() / Tuning::FILE_NAME));
    return c;
}

// Stages per mode in the shipped puzzle database (level, theme and hard modes).
inline std::map<Korvo::ModeType, int> StageCounts() {
    std::map<Korvo::ModeType, int> counts;
    sqlite3* db = nullptr;
    const std::string file = (Assets() / "puzzles.db").string();
    // Read-only without the create flag: a missing file is an error and not a new empty database.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed;
        // closing null does nothing.
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << file;
        return counts;
    }
    for (const char* sql : {"SELECT mode, COUNT(*) FROM puzzles GROUP BY mode",
                            "SELECT mode, COUNT(*) FROM puzzles_hard GROUP BY mode"}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db);
            // A failed prepare leaves no statement to finalize, and the other table is still
            // counted.
            continue;
        }
        // Assigns and does not add: a mode found in both tables would keep the count from
        // puzzles_hard.
        while (sqlite3_step(st) == SQLITE_ROW)
            counts[static_cast<Korvo::ModeType>(sqlite3_column_int(st, 0))] = sqlite3_column_int(st, 1);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return counts;
}

// "Flonk_012" -> 12, 0 for any other form.
inline int SpriteNumber(const std::string& sprite) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Size 6 is the bare prefix without digits.
    if (sprite.rfind("Flonk_", 0) != 0 || sprite.size() == 6) return 0;
    int n = 0;
    for (std::size_t i = 6; i < sprite.size(); ++i) {
        // The limit is tested before multiplying, so n never passes 1000009 and cannot overflow.
        // Leading zeros are accepted: Flonk_1 and Flonk_001 both give 1.
        if (sprite[i] < '0' || sprite[i] > '9' || n > 100000) return 0;
        n = n * 10 + (sprite[i] - '0');
    }
    return n;
}

}  // namespace characters_test
