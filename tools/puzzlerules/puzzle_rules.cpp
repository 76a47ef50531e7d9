/*
 * Loads a puzzle database into plain tables and checks them for schema, map format, board layout,
 * difficulty and solvability, gathering the breaches as texts in a report. Read does the SQLite
 * work and throws when the database cannot be read; Check works on the loaded content alone. Check
 * first turns rows into one list of items, stages before daily puzzles, and its later passes run
 * over that list. The order matters: decoding and then the board rules clear boardOk on boards
 * that the search must not get. Worker threads run the search, and their results are reported
 * after they have joined.
 */
#include "tools/puzzlerules/puzzle_rules.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <unordered_map>

#include "foundation/enum_util.h"
#include "platform/runtime/errors.h"
#include "puzzle/puzzle.h"
#include "puzzle/table_puzzle.h"
#include "storage/sqlite_util.h"
#include "tools/puzzlerules/difficulty_rules.h"
#include "tools/puzzlerules/fixed_obstacle_reach.h"

namespace {

using Orientation = BlockOrientation::Orientation;
using Band = PuzzleRules::Band;

constexpr std::int32_t kSide = 6;

// ---- Reading ----------------------------------------------------------------------------------

std::int64_t QueryInt(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        // The message is copied before the statement is finalized, because the text belongs to
        // SQLite and a later call on the connection may overwrite it.
        const std::string reason = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        throw platform::CorruptDataException(fmt::format("puzzle database: {0}", reason));
    }
    // Stays 0 when the query gives no row.
    std::int64_t value = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

// Loads one table in the order its query returns the rows. A missing table comes back with present
// false and no rows, so that Check can report it, while a table that exists but cannot be read
// throws.
PuzzleRules::Table ReadTable(sqlite3* db, const char* name, const char* query) {
    PuzzleRules::Table table;
    const std::string exists =
        fmt::format("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '{0}'", name);
    table.present = QueryInt(db, exists.c_str()) > 0;
    if (!table.present) return table;

    // Column 0 must be the table's only primary-key column, declared INTEGER (the rowid).
    {
        const std::string info = fmt::format("PRAGMA table_info({0})", name);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, info.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            bool firstIsKey = false;
            int keyColumns = 0;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const int cid = sqlite3_column_int(stmt, 0);
                const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
                const int pk = sqlite3_column_int(stmt, 5);
                if (pk > 0) ++keyColumns;
                // SQLite takes the type name in either case, so "integer" must count as well.
                // "INT" must not, because it does not make the column an alias of the rowid.
                std::string upper = type != nullptr ? type : "";
                std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) {
                    return static_cast<char>(std::toupper(c));
                });
                if (cid == 0 && pk == 1 && upper == "INTEGER") firstIsKey = true;
            }
            table.integerPrimaryKey = firstIsKey && keyColumns == 1;
        }
        sqlite3_finalize(stmt);
    }

    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, query, -1, &stmt, nullptr) != SQLITE_OK) {
        const std::string reason = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        throw platform::CorruptDataException(fmt::format("puzzle database: cannot read {0}: {1}", name, reason));
    }
    // This counts the columns of the query's result, so the column numbers used in Check are
    // positions in that result.
    table.columnCount = sqlite3_column_count(stmt);
    while (true) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        // Neither a row nor the end means that reading failed. The statement is a raw pointer, so
        // it has to be finalized by hand before the throw.
        if (rc != SQLITE_ROW) {
            const std::string reason = sqlite3_errmsg(db);
            sqlite3_finalize(stmt);
            throw platform::CorruptDataException(fmt::format("puzzle database: reading {0} failed: {1}", name, reason));
        }
        PuzzleRules::Row row;
        row.columns.resize(static_cast<std::size_t>(table.columnCount));
        for (int c = 0; c < table.columnCount; ++c) {
            PuzzleRules::Value& v = row.columns[static_cast<std::size_t>(c)];
            // The storage class is read before the value, because SQLite leaves it undefined once
            // a value has been converted. Values other than INTEGER and TEXT keep just their type,
            // which is enough for Check to turn them down.
            v.type = sqlite3_column_type(stmt, c);
            if (v.type == SQLITE_INTEGER) v.integer = sqlite3_column_int64(stmt, c);
            if (v.type == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                // The byte count is asked for after the text, so it is the length of the UTF-8
                // form. Passing it on also keeps zero bytes inside the text, which a plain C
                // string copy would cut off.
                v.text.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
            }
        }
        if (!row.columns.empty()) row.key = row.columns[0].integer;
        table.rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return table;
}

// ---- Map parsing ------------------------------------------------------------------------------

std::vector<std::string> Split(const std::string& text, char separator) {
    // Empty parts are kept: two spaces between "a" and "b" give "a", "" and "b". ParseListStrict
    // relies on this to turn down doubled, leading and trailing spaces, since an empty entry does
    // not have five values.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// The list form exactly as written by the encoder: single spaces, five plain decimal values.
bool ParseListStrict(const std::string& map, std::vector<Block>& blocks, std::string& problem) {
    if (map.empty()) {
        problem = "the map is empty";
        return false;
    }
    for (const std::string& entry : Split(map, ' ')) {
        const std::vector<std::string> values = Split(entry, ',');
        if (values.size() != 5) {
            problem = fmt::format("map entry \"{0}\" is not five values separated by commas (single spaces "
                                  "between entries)",
                                  entry);
            return false;
        }
        std::int32_t v[5];
        for (int k = 0; k < 5; ++k) {
            const std::string& s = values[static_cast<std::size_t>(k)];
            // One or two digits limit a value to 0..99, so std::stoi below can neither throw nor
            // overflow. Whether the value makes sense on a board is left to CheckStartBoard.
            if (s.empty() || s.size() > 2 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                problem = fmt::format("map entry \"{0}\" holds a value that is not a small decimal number", entry);
                return false;
            }
            v[k] = std::stoi(s);
        }
        // The map gives column, row, orientation, type and length, whereas Block takes the row
        // before the column. An entry that starts with "4,1" therefore becomes a block at row 1,
        // column 4.
        blocks.emplace_back(static_cast<Orientation>(v[2]), static_cast<Korvo::BlockType>(v[3]), v[1], v[0], v[4]);
    }
    return true;
}

// The order counts: the same blocks in another sequence are not the same here. That lets decode
// confirm the player's place in the list along with the blocks themselves.
bool SameBlocks(const std::vector<Block>& a, const std::vector<Block>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].Equals(b[i]) || a[i].BlockType() != b[i].BlockType()) return false;
    }
    return true;
}

// Builds a block of one cell at the given place and leaves the test to Intersects, so the
// orientation and length of b need no handling here.
bool Covers(const Block& b, std::int32_t row, std::int32_t col) {
    const Block cell(Orientation::Horizontal, Korvo::BlockType::obstacle, row, col, 1);
    return b.Intersects(cell);
}

// One puzzle of the database, as the checks see it.
struct Item {
    // Names the table, row and key, as in "puzzles row 3 (key 3)", and opens the violation texts
    // about this item.
    std::string where;
    bool stage = false;  // a stage (not a daily puzzle)
    std::int32_t mode = -1;
    std::int32_t stageId = 0;
    // The minimum as the database states it. The search result is compared with it only when Check
    // is asked to solve.
    std::int32_t storedMin = 0;
    Band band;
    // Set from the result of decode and cleared again when the board rules find a problem. The
    // board rules and the search pass over an item while it is false.
    bool boardOk = false;
    Board board;
};

}  // namespace

// ---- Rules ------------------------------------------------------------------------------------

PuzzleRules::Band PuzzleRules::StageBand(Korvo::ModeType mode, std::int32_t stageId) {
    using Korvo::ModeType;
    // Wide bands that overlap: each level starts near where the player stands when it opens.
    switch (mode) {
        case ModeType::beginner:
            // The two beginner bands share the value 2: a tutorial stage may need 1 or 2 moves,
            // and from the id after kTutorialStages on a stage needs 2 to 11.
            return stageId >= 1 && stageId <= kTutorialStages ? Band{1, 2} : Band{2, 11};
        case ModeType::advanced:
            return {6, 16};
        case ModeType::master:
            return {10, 22};
        case ModeType::super:
            return {14, 26};
        case ModeType::ultimate:
            return {20, 36};
        default:
            break;
    }
    // Modes the switch does not name arrive here. One that is neither a theme nor a hard mode gets
    // a band that accepts every minimum from 1 up.
    if (Korvo::EnumUtil::IsTheme(mode)) return {3, 24};
    if (IsHardMode(static_cast<std::int32_t>(mode))) return {30, kNoUpperBound};
    return {1, kNoUpperBound};
}

PuzzleRules::Band PuzzleRules::DailyBand() { return {5, 25}; }

std::vector<Korvo::ModeType> PuzzleRules::StageModes() { return Korvo::EnumUtil::GetAllStageType(); }

// Both ranges include their ends. A mode whose number lies outside them has its rows in the
// puzzles table reported and dropped by stageTable, so a new mode needs its number covered here.
bool PuzzleRules::IsListTableMode(std::int32_t mode) { return (mode >= 0 && mode <= 4) || (mode >= 101 && mode <= 117); }

// This range decides more than the table a mode belongs in: Check also uses it to allow fixed
// obstacles, to demand at least one, and to choose the boards searched for idle ones.
bool PuzzleRules::IsHardMode(std::int32_t mode) { return mode >= 1001 && mode <= 1018; }

// Writes the blocks in the order given and does not check them. An empty list gives an empty map,
// which ParseListStrict turns down.
std::string PuzzleRules::ToListMap(const std::vector<Block>& blocks) {
    std::string map;
    for (const Block& b : blocks) {
        if (!map.empty()) map += ' ';
        map += fmt::format("{0},{1},{2},{3},{4}", b.Column(), b.Row(), static_cast<int>(b.Orientation()),
                           static_cast<int>(b.BlockType()), b.Length());
    }
    return map;
}

// Puts one character at the first cell, top or left, of each block and leaves the other cells as
// dots. A horizontal obstacle of length 3 at row 1, column 2 writes '3' at index 1 * 6 + 2 = 8,
// while 9 and 10 stay dots. Throws for a block that has no character, leaves the board or overlaps
// another.
std::string PuzzleRules::ToGridMap(const std::vector<Block>& blocks) {
    std::string grid(kSide * kSide, '.');
    std::vector<bool> used(kSide * kSide, false);
    for (const Block& b : blocks) {
        char name = 0;
        const bool h = b.IsHorizontal();
        const int o = static_cast<int>(b.Orientation());
        // Tested on the raw number, because IsHorizontal has just two answers and an unknown
        // orientation would be written as one of them.
        if (o != 0 && o != 1) throw platform::ArgumentException("ToGridMap: unknown orientation");
        switch (b.BlockType()) {
            case Korvo::BlockType::player:
                if (h && b.Length() == 2) name = 'X';
                break;
            case Korvo::BlockType::obstacle:
                if (b.Length() == 2) name = h ? '2' : 'B';
                if (b.Length() == 3) name = h ? '3' : 'C';
                break;
            case Korvo::BlockType::obstacleFixed:
                if (h && b.Length() == 1) name = '#';
                break;
        }
        // The name is still 0 when no case fitted, for example for a vertical player or an
        // obstacle of length 4.
        if (name == 0) throw platform::ArgumentException(fmt::format(
            "ToGridMap: the grid form has no name for a block of type {0}, orientation {1}, length {2}",
            static_cast<int>(b.BlockType()), o, b.Length()));
        for (std::int32_t k = 0; k < b.Length(); ++k) {
            const std::int32_t r = h ? b.Row() : b.Row() + k;
            const std::int32_t c = h ? b.Column() + k : b.Column();
            if (r < 0 || c < 0 || r >= kSide || c >= kSide) throw platform::ArgumentException("ToGridMap: block outside the board");
            const auto cell = static_cast<std::size_t>(r * kSide + c);
            if (used[cell]) throw platform::ArgumentException("ToGridMap: two blocks on one cell");
            // All covered cells are marked, also those that stay dots in the grid, so two blocks
            // that cross away from their first cells are found too.
            used[cell] = true;
        }
        grid[static_cast<std::size_t>(b.Row() * kSide + b.Column())] = name;
    }
    return grid;
}

// Adds one text per breach and goes on, so a board can give several. A list that comes back
// unchanged means that the board passed; Check hands in an empty list and drops the board when
// something was added. A board without blocks fails on the player count.
void PuzzleRules::CheckStartBoard(const Board& board, bool fixedAllowed, std::vector<std::string>& problems) {
    const std::vector<Block>& blocks = board.Blocks();
    int players = 0;
    for (const Block& b : blocks) {
        if (b.BlockType() == Korvo::BlockType::player) ++players;
    }
    if (players != 1) problems.push_back(fmt::format("the board holds {0} player blocks, not one", players));
    // The player's shape is tested on block 0 alone. This rests on the player standing first,
    // which decode confirms for list maps.
    if (!blocks.empty() && blocks[0].BlockType() == Korvo::BlockType::player) {
        const Block& p = blocks[0];
        // At column 3 the player covers columns 3 and 4, so column 5 is still ahead of it.
        if (!p.IsHorizontal() || p.Length() != 2 || p.Row() != Board::HoleRow || p.Column() < 0 || p.Column() > 3) {
            problems.push_back("the player block must be horizontal, of length 2, on row 2 at column 0 to 3");
        }
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        const int o = static_cast<int>(b.Orientation());
        if (o != 0 && o != 1) problems.push_back(fmt::format("block {0} has the unknown orientation {1}", i, o));
        switch (b.BlockType()) {
            case Korvo::BlockType::player:
                break;
            case Korvo::BlockType::obstacle:
                if (b.Length() != 2 && b.Length() != 3)
                    problems.push_back(fmt::format("obstacle {0} has length {1}, not 2 or 3", i, b.Length()));
                break;
            case Korvo::BlockType::obstacleFixed:
                if (!fixedAllowed) problems.push_back(fmt::format("block {0} is a fixed obstacle outside a hard pack", i));
                if (b.Length() != 1) problems.push_back(fmt::format("fixed obstacle {0} has length {1}, not 1", i, b.Length()));
                break;
            default:
                problems.push_back(fmt::format("block {0} has the unknown type {1}", i, static_cast<int>(b.BlockType())));
                break;
        }
        // The last cell along the block's own direction. A horizontal block at column 4 with
        // length 3 ends at 4 + 3 - 1 = 6, beyond the last column 5. Across that direction the
        // block is one cell wide, so testing its start is enough.
        const std::int32_t end = (b.IsHorizontal() ? b.Column() : b.Row()) + b.Length() - 1;
        if (b.Row() < 0 || b.Column() < 0 || b.Row() >= kSide || b.Column() >= kSide || b.Length() < 1 || end >= kSide) {
            problems.push_back(fmt::format("block {0} does not lie inside the board", i));
        }
        // Comparing with earlier blocks alone takes each pair once and names the lower index
        // first.
        for (std::size_t j = 0; j < i; ++j) {
            if (b.Intersects(blocks[j])) problems.push_back(fmt::format("blocks {0} and {1} overlap", j, i));
        }
    }
}

PuzzleRules::Content PuzzleRules::Read(const std::filesystem::path& file) {
    SQLiteUtil::Connection db = SQLiteUtil::OpenReadOnlyPath(file);
    Content content;
    // The count includes the indexes SQLite makes itself, such as the one behind a UNIQUE
    // constraint, so these break the rule of no indexes in Check as well.
    content.indexCount = static_cast<std::int32_t>(QueryInt(db.get(), "SELECT count(*) FROM sqlite_master WHERE type = 'index'"));
    content.puzzles = ReadTable(db.get(), "puzzles", TablePuzzle::kQueryPuzzles);
    content.puzzlesHard = ReadTable(db.get(), "puzzles_hard", TablePuzzle::kQueryPuzzlesHard);
    content.puzzlesDaily = ReadTable(db.get(), "puzzles_daily", TablePuzzle::kQueryPuzzlesDaily);
    return content;
}

// Runs all passes and returns the full report instead of stopping at the first breach. With solve
// false the stored minimum is not searched for, just tested to be at least 1; idle obstacles are
// looked for either way. A thread count of 0 means one per hardware thread.
PuzzleRules::Report PuzzleRules::Check(const Content& content, const std::vector<std::int32_t>& levelThresholds,
                                       bool solve, unsigned threads) {
    Report report;
    auto violation = [&](std::string text) { report.violations.push_back(std::move(text)); };

    if (content.indexCount != 0) {
        violation(fmt::format("schema: the database holds {0} indexes; none may exist (a full scan must return "
                              "rows in key order)",
                              content.indexCount));
    }

    std::vector<Item> items;
    std::map<std::int32_t, std::int32_t> nextStageId;  // mode -> next expected id

    // Reads one map into a board through the reader's own decoding; false (with a violation) when
    // the map breaks the format.
    auto decode = [&](const std::string& where, const std::string& map, bool grid, Board& board) -> bool {
        std::string listMap = map;
        std::vector<Block> strict;
        if (grid) {
            // Tested ahead of the conversion, so that ConvertGridToList receives nothing but 36
            // known characters.
            if (map.size() != 36 || map.find_first_not_of(".23BCX#") != std::string::npos) {
                violation(fmt::format("{0}: a grid map must be 36 characters of \".23BCX#\"", where));
                return false;
            }
            listMap = TablePuzzle::ConvertGridToList(map);
        } else {
            std::string problem;
            if (!ParseListStrict(map, strict, problem)) {
                violation(fmt::format("{0}: {1}", where, problem));
                return false;
            }
        }
        // An exception from the reader becomes a violation of this one map, so the remaining rows
        // are still checked.
        try {
            board = TablePuzzle::PuzzleInfoBase(listMap, 0, 0).CreateBoard();
        } catch (const std::exception& e) {
            violation(fmt::format("{0}: the reader cannot build the board: {1}", where, e.what()));
            return false;
        }
        if (grid) {
            // The board is written back and has to give the very same text. When ToGridMap throws,
            // its message lands here instead; it cannot equal a grid map, so the mismatch below
            // reports it.
            std::string again;
            try {
                again = ToGridMap(board.Blocks());
            } catch (const std::exception& e) {
                again = e.what();
            }
            if (again != map) {
                violation(fmt::format("{0}: the grid map is not written in its one canonical form", where));
                return false;
            }
        } else {
            // The reader's board is the strict parse with the (last) player moved to the front.
            auto player = std::find_if(strict.rbegin(), strict.rend(),
                                       [](const Block& b) { return b.BlockType() == Korvo::BlockType::player; });
            if (player != strict.rend()) {
                // The base of a reverse iterator lies one past the element found, hence the step
                // back. The rotation then moves the player to the front and keeps the rest in
                // order: A, B, player, C becomes player, A, B, C.
                const auto at = std::prev(player.base());
                std::rotate(strict.begin(), at, at + 1);
            }
            if (!SameBlocks(strict, board.Blocks())) {
                violation(fmt::format("{0}: the reader builds another board than the map describes", where));
                return false;
            }
        }
        return true;
    };

    // Returns false when the table is missing or has another number of columns, because the row
    // checks address columns by fixed number. A wrong key or row order is reported, but the rows
    // are still worth checking.
    auto checkSchema = [&](const Table& table, const char* name, std::int32_t columns) -> bool {
        if (!table.present) {
            violation(fmt::format("schema: table {0} is missing", name));
            return false;
        }
        if (table.columnCount != columns) {
            violation(fmt::format("schema: table {0} has {1} columns, not {2}", name, table.columnCount, columns));
            return false;
        }
        if (!table.integerPrimaryKey) {
            violation(fmt::format("schema: column 0 of {0} must be its INTEGER PRIMARY KEY", name));
        }
        for (std::size_t i = 1; i < table.rows.size(); ++i) {
            if (table.rows[i].key <= table.rows[i - 1].key) {
                violation(fmt::format("schema: {0} does not return its rows in ascending key order", name));
                // One text per table is enough, however many rows are out of order.
                break;
            }
        }
        return true;
    };

    auto typed = [&](const Row& row, const std::string& where, std::initializer_list<int> ints,
                     std::initializer_list<int> texts) -> bool {
        bool ok = true;
        for (int c : ints) {
            const Value& v = row.columns[static_cast<std::size_t>(c)];
            // The range test makes the callers' casts to 32 bits lossless.
            if (v.type != SQLITE_INTEGER || v.integer < INT32_MIN || v.integer > INT32_MAX) {
                violation(fmt::format("{0}: column {1} must be a 32-bit INTEGER", where, c));
                ok = false;
            }
        }
        for (int c : texts) {
            if (row.columns[static_cast<std::size_t>(c)].type != SQLITE_TEXT) {
                violation(fmt::format("{0}: column {1} must be TEXT", where, c));
                ok = false;
            }
        }
        return ok;
    };

    // Stage tables.
    auto stageTable = [&](const Table& table, const char* name, bool hard) {
        if (!checkSchema(table, name, 6)) return;
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            const Row& row = table.rows[i];
            const std::string where = fmt::format("{0} row {1} (key {2})", name, i + 1, row.key);
            // A row with wrong types is left out of the counts and does not advance the expected
            // id, so the next row of its mode is reported for its id as well.
            if (!typed(row, where, {1, 2, 4, 5}, {3})) continue;
            Item item;
            item.where = where;
            item.stage = true;
            item.mode = static_cast<std::int32_t>(row.columns[1].integer);
            item.storedMin = static_cast<std::int32_t>(row.columns[2].integer);
            item.stageId = static_cast<std::int32_t>(row.columns[4].integer);
            const bool modeOk = hard ? IsHardMode(item.mode) : IsListTableMode(item.mode);
            if (!modeOk) {
                violation(fmt::format("{0}: mode {1} does not belong in {2}", where, item.mode, name));
                continue;
            }
            // A mode starts at 1 when it is first met; later rows find the counter where the last
            // one left it.
            std::int32_t& expected = nextStageId.try_emplace(item.mode, 1).first->second;
            if (item.stageId != expected) {
                violation(fmt::format("{0}: stage id {1} where {2} comes next (ids of a mode run 1..N in row order)",
                                      where, item.stageId, expected));
            }
            // Counting goes on from the id found. With the ids 1, 2, 4, 5 the 4 is reported and
            // the 5 is not.
            expected = item.stageId + 1;
            item.band = StageBand(static_cast<Korvo::ModeType>(item.mode), item.stageId);
            ++report.totalStages;
            ModeStats& stats = report.modes[item.mode];
            // The count is still that of the rows before, so 0 marks the first one, which sets the
            // minimum. The mean holds a plain sum until it is divided after the daily table.
            stats.minMoves = stats.count == 0 ? item.storedMin : std::min(stats.minMoves, item.storedMin);
            stats.maxMoves = std::max(stats.maxMoves, item.storedMin);
            stats.meanMoves += item.storedMin;
            ++stats.count;
            // An item whose map fails is still added, so its stored minimum takes its place in the
            // ramp checks; the passes that need a board leave it out.
            item.boardOk = decode(where, row.columns[3].text, hard, item.board);
            items.push_back(std::move(item));
        }
    };
    stageTable(content.puzzles, "puzzles", false);
    stageTable(content.puzzlesHard, "puzzles_hard", true);

    // Comes after both stage tables, since either of them may give a mode its first entry.
    for (Korvo::ModeType mode : StageModes()) {
        if (report.modes.count(static_cast<std::int32_t>(mode)) == 0) {
            violation(fmt::format("modes: mode {0} ({1}) has no stages", Korvo::EnumToString(mode),
                                  static_cast<std::int32_t>(mode)));
        }
    }

    // Daily table.
    if (checkSchema(content.puzzlesDaily, "puzzles_daily", 7)) {
        std::int32_t day = 0;
        std::int32_t index = 0;
        auto closeDay = [&](const std::string& where) {
            // Day 0 means that no day has begun, so the first row closes nothing.
            if (day > 0 && index != kPuzzlesPerDay) {
                violation(fmt::format("{0}: day {1} holds {2} puzzles, not {3}", where, day, index, kPuzzlesPerDay));
            }
        };
        const Table& table = content.puzzlesDaily;
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            const Row& row = table.rows[i];
            const std::string where = fmt::format("puzzles_daily row {0} (key {1})", i + 1, row.key);
            if (!typed(row, where, {1, 2, 4, 6}, {3, 5})) continue;
            const auto rowDay = static_cast<std::int32_t>(row.columns[1].integer);
            const auto rowIndex = static_cast<std::int32_t>(row.columns[4].integer);
            // A day's rows must stand together. For the days 1, 2, 1 the third row closes day 2
            // and is reported, because day 3 was due.
            if (rowDay != day) {
                closeDay(where);
                if (rowDay != day + 1) {
                    violation(fmt::format("{0}: day {1} where day {2} comes next (days run 1..D without gaps)", where,
                                          rowDay, day + 1));
                }
                day = rowDay;
                index = 0;
            }
            // Counts the rows read, not the stored indexes, so one wrong index does not shift
            // those after it.
            ++index;
            if (rowIndex != index) {
                violation(fmt::format("{0}: index {1} in day {2} where {3} comes next", where, rowIndex, day, index));
            }
            const std::string& type = row.columns[5].text;
            if (type != "h" && type != "c") violation(fmt::format("{0}: reward type \"{1}\" is not \"h\" or \"c\"", where, type));
            if (row.columns[6].integer <= 0) violation(fmt::format("{0}: the reward amount must be above 0", where));

            Item item;
            item.where = where;
            // The item keeps stage false, which holds daily puzzles out of the ramps, the tutorial
            // rule and the count of perfect clears.
            item.mode = static_cast<std::int32_t>(Korvo::ModeType::daily);
            item.storedMin = static_cast<std::int32_t>(row.columns[2].integer);
            item.band = DailyBand();
            ModeStats& stats = report.modes[item.mode];
            stats.minMoves = stats.count == 0 ? item.storedMin : std::min(stats.minMoves, item.storedMin);
            stats.maxMoves = std::max(stats.maxMoves, item.storedMin);
            stats.meanMoves += item.storedMin;
            ++stats.count;
            ++report.dailyPuzzles;
            item.boardOk = decode(where, row.columns[3].text, false, item.board);
            items.push_back(std::move(item));
        }
        // The last day has no following row to close it. In an empty table the day is still 0 and
        // this adds nothing.
        closeDay("puzzles_daily end");
        report.dailyDays = day;
        if (day < kMinDailyDays) violation(fmt::format("puzzles_daily: {0} days, at least {1} needed", day, kMinDailyDays));
    }
    // Turns the sums into means in place, so it must run once, after both kinds of tables and
    // before the means are compared.
    for (auto& [mode, stats] : report.modes) {
        if (stats.count > 0) stats.meanMoves /= stats.count;
    }

    // Difficulty rises: through the levels, and through the hard packs.
    auto rising = [&](const std::vector<Korvo::ModeType>& modes, bool strictly) {
        const ModeStats* previous = nullptr;
        Korvo::ModeType previousMode = Korvo::ModeType::none;
        for (Korvo::ModeType mode : modes) {
            const auto it = report.modes.find(static_cast<std::int32_t>(mode));
            // A mode without stages is passed over and the next one is compared with the last that
            // had some: for means of 5, none and 9, the 9 is held against the 5.
            if (it == report.modes.end()) continue;
            if (previous != nullptr &&
                (strictly ? it->second.meanMoves <= previous->meanMoves : it->second.meanMoves < previous->meanMoves)) {
                violation(fmt::format("difficulty: {0} (mean {1:.1f} moves) is not harder than {2} (mean {3:.1f})",
                                      Korvo::EnumToString(mode), it->second.meanMoves,
                                      Korvo::EnumToString(previousMode), previous->meanMoves));
            }
            previous = &it->second;
            previousMode = mode;
        }
    };
    rising(Korvo::EnumUtil::GetAllLevelType(), true);

    // The difficulty through the stages: ramps, level opening, the hard-pack ladder.
    {
        std::map<std::int32_t, DifficultyRules::ModeMoves> byMode;
        // Items stand in row order, so the moves of a mode come out in the sequence the ramp rules
        // read.
        for (const Item& item : items) {
            if (!item.stage) continue;
            DifficultyRules::ModeMoves& m = byMode[item.mode];
            if (m.name.empty()) m.name = Korvo::EnumToString(static_cast<Korvo::ModeType>(item.mode));
            m.moves.push_back(item.storedMin);
        }
        // Returns a copy. A mode without stages gets its name and an empty list of moves, so the
        // rules can still name it.
        auto modeMoves = [&](Korvo::ModeType mode) {
            DifficultyRules::ModeMoves& m = byMode[static_cast<std::int32_t>(mode)];
            if (m.name.empty()) m.name = Korvo::EnumToString(mode);
            return m;
        };
        std::vector<std::string> problems;
        std::vector<DifficultyRules::ModeMoves> levels;
        for (Korvo::ModeType mode : Korvo::EnumUtil::GetAllLevelType()) levels.push_back(modeMoves(mode));
        std::vector<DifficultyRules::ModeMoves> packs;
        for (Korvo::ModeType mode : Korvo::EnumUtil::GetAllHardType()) packs.push_back(modeMoves(mode));
        for (const DifficultyRules::ModeMoves& m : levels) DifficultyRules::CheckRamp(m, DifficultyRules::kLevelRise, problems);
        for (Korvo::ModeType mode : Korvo::EnumUtil::GetAllThemeType()) {
            DifficultyRules::CheckRamp(modeMoves(mode), DifficultyRules::kLevelRise, problems);
        }
        for (const DifficultyRules::ModeMoves& m : packs) DifficultyRules::CheckRamp(m, DifficultyRules::kHardRise, problems);
        DifficultyRules::CheckLevelOpening(levels, levelThresholds, problems);
        // The last level is the one the packs are measured against, so the list of levels must not
        // be empty and must end with the ultimate one.
        DifficultyRules::CheckHardLadder(levels.back(), packs, problems);
        for (std::string& p : problems) violation(std::move(p));
    }

    // Board rules, tutorial rules, bands and duplicates.
    std::unordered_map<std::string, std::string> keys;
    for (Item& item : items) {
        if (!item.boardOk) continue;
        std::vector<std::string> problems;
        CheckStartBoard(item.board, IsHardMode(item.mode), problems);
        for (const std::string& p : problems) violation(fmt::format("{0}: {1}", item.where, p));
        if (!problems.empty()) {
            // Keeps a board with a broken layout out of the searches below; the continue does the
            // same for the duplicate and band checks.
            item.boardOk = false;
            continue;
        }
        if (IsHardMode(item.mode)) {
            const auto& blocks = item.board.Blocks();
            if (std::none_of(blocks.begin(), blocks.end(),
                             [](const Block& b) { return b.BlockType() == Korvo::BlockType::obstacleFixed; })) {
                violation(fmt::format("{0}: a hard board needs at least one fixed obstacle", item.where));
            }
        }
        // The first item with a board keeps its entry, so a third copy is reported against the
        // first. Stages and daily puzzles share the map, which makes a daily puzzle that repeats a
        // stage a duplicate too.
        const auto [at, fresh] = keys.emplace(item.board.ID(), item.where);
        if (!fresh) violation(fmt::format("{0}: the same board as {1}", item.where, at->second));
        if (!item.band.Contains(item.storedMin)) {
            // A band without an upper bound prints nothing after the dots, as in "30..".
            violation(fmt::format("{0}: {1} min moves lie outside its band {2}..{3}", item.where, item.storedMin,
                                  item.band.lo, item.band.hi == kNoUpperBound ? std::string("") : std::to_string(item.band.hi)));
        }
        // Concerns a single stage, the last of the tutorial, and no other mode with the same stage
        // id.
        if (item.stage && item.mode == static_cast<std::int32_t>(Korvo::ModeType::beginner) &&
            item.stageId == kTutorialStages) {
            for (const Block& b : item.board.Blocks()) {
                if (Covers(b, kTutorialCoinRow, kTutorialCoinCol)) {
                    violation(fmt::format("{0}: the tutorial coin cell (row {1}, column {2}) must stay free", item.where,
                                          kTutorialCoinRow, kTutorialCoinCol));
                    break;
                }
            }
        }
    }

    // The stored minimum must be the game's own search result, and every fixed obstacle must be
    // in the way of some block.
    std::vector<std::int32_t> solved(items.size(), -2);
    // These lists have their full size before the threads start. A worker writes only to the slots
    // of the items it took, so no lock is needed.
    std::vector<std::string> failures(items.size());
    std::vector<std::vector<std::size_t>> idle(items.size());
    {
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            // The shared counter gives each index to one worker, so a thread that meets slow
            // boards simply takes fewer of them.
            for (std::size_t i = next++; i < items.size(); i = next++) {
                if (!items[i].boardOk) continue;
                try {
                    if (IsHardMode(items[i].mode)) idle[i] = FixedObstacleReach::IdleObstacles(items[i].board.Blocks());
                    if (solve) {
                        const std::shared_ptr<BoardSolution> solution = Puzzle::FindSolutionBFS(items[i].board);
                        // -1 stands for a board without a solution; -2 stays where no search ran
                        // or where it threw.
                        solved[i] = solution ? solution->MoveCount() : -1;
                    }
                } catch (const std::exception& e) {
                    // An exception that left a thread's function would end the whole program, so
                    // its text is kept for the item and reported after the join.
                    failures[i] = e.what();
                }
            }
        };
        // hardware_concurrency may return 0, hence the lower bound of 1. The next line allows no
        // more threads than items: 8 threads for 3 items become 3.
        unsigned count = threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
        count = std::min<unsigned>(count, static_cast<unsigned>(std::max<std::size_t>(1, items.size())));
        std::vector<std::thread> pool;
        // Starts at 1 because the calling thread does a share of the work itself; with a count of
        // 1 no thread is started.
        for (unsigned t = 1; t < count; ++t) pool.emplace_back(work);
        work();
        // The results may be read only after this, once no worker can still be writing.
        for (std::thread& t : pool) t.join();
    }
    // Reporting in item order after the join keeps the report the same however the threads were
    // timed.
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t index : idle[i]) {
            const Block& b = items[i].board.Blocks()[index];
            violation(fmt::format("{0}: the fixed obstacle at row {1}, column {2} is in no block's way (no block can "
                                  "reach its cell without it)",
                                  items[i].where, b.Row(), b.Column()));
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (!item.boardOk) continue;
        // The tests below form one chain, so an item gives at most one text here. A stage stored
        // with 12 moves where the search finds 11 is reported and does not count as a perfect
        // clear.
        bool perfectPossible = true;
        if (!failures[i].empty()) {
            violation(fmt::format("{0}: the search failed: {1}", item.where, failures[i]));
            perfectPossible = false;
        } else if (solve) {
            if (solved[i] < 0) {
                violation(fmt::format("{0}: the board has no solution", item.where));
                perfectPossible = false;
            } else if (solved[i] != item.storedMin) {
                violation(fmt::format("{0}: stored min moves {1}, the search finds {2}", item.where, item.storedMin,
                                      solved[i]));
                perfectPossible = false;
            } else if (solved[i] < 1) {
                violation(fmt::format("{0}: the board is solved already", item.where));
                perfectPossible = false;
            }
        } else if (item.storedMin < 1) {
            // Without solving, a stored minimum of at least 1 is all that a stage needs to count
            // as a perfect clear.
            violation(fmt::format("{0}: min moves must be at least 1", item.where));
            perfectPossible = false;
        }
        if (item.stage && perfectPossible) ++report.perfectClears;
    }

    // This total includes stages whose board was turned down, while the perfect clears below leave
    // them out, so broken maps can bring the second total under its limit and not the first.
    if (report.totalStages < kMinTotalStages) {
        violation(fmt::format("totals: {0} stages, at least {1} needed", report.totalStages, kMinTotalStages));
    }
    if (report.perfectClears < kMinPerfectClears) {
        violation(fmt::format("totals: {0} stages can be cleared perfectly, at least {1} needed", report.perfectClears,
                              kMinPerfectClears));
    }
    return report;
}
