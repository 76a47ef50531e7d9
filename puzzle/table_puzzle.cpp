#include "puzzle/table_puzzle.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "foundation/log_wrapper.h"
#include "platform/engine/log.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_text.h"
#include "storage/sqlite_util.h"
#include "storage/user_storage.h"

namespace {

using Orientation = BlockOrientation::Orientation;

// 32-bit arithmetic that wraps like the original platform's unchecked ints.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// One full-table query, read row by row with strictly typed columns.
class TableReader {
public:
    TableReader(sqlite3* db, const char* query, const char* table, int lastColumn) : _db(db), _table(table) {
        if (sqlite3_prepare_v2(db, query, -1, &_stmt, nullptr) != SQLITE_OK) {
            const std::string reason = sqlite3_errmsg(db);
            sqlite3_finalize(_stmt);
            _stmt = nullptr;
            throw platform::CorruptDataException(
                fmt::format("puzzle database: cannot read table {0}: {1}", _table, reason));
        }
        if (sqlite3_column_count(_stmt) <= lastColumn) {
            sqlite3_finalize(_stmt);
            _stmt = nullptr;
            throw platform::CorruptDataException(
                fmt::format("puzzle database: table {0} has fewer than {1} columns", _table, lastColumn + 1));
        }
    }
    ~TableReader() { sqlite3_finalize(_stmt); }
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;

    bool Next() {
        const int rc = sqlite3_step(_stmt);
        if (rc == SQLITE_ROW) {
            ++_row;
            return true;
        }
        if (rc == SQLITE_DONE) return false;
        throw platform::CorruptDataException(
            fmt::format("puzzle database: reading table {0} failed: {1}", _table, sqlite3_errmsg(_db)));
    }

    std::int32_t Int(int column) const {
        if (sqlite3_column_type(_stmt, column) != SQLITE_INTEGER) throw Bad(column, "is not an integer");
        const sqlite3_int64 value = sqlite3_column_int64(_stmt, column);
        if (value < INT32_MIN || value > INT32_MAX) throw Bad(column, "does not fit in 32 bits");
        return static_cast<std::int32_t>(value);
    }

    std::string Text(int column) const {
        if (sqlite3_column_type(_stmt, column) != SQLITE_TEXT) throw Bad(column, "is not a text");
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
        const int size = sqlite3_column_bytes(_stmt, column);
        return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
    }

    platform::CorruptDataException Bad(int column, std::string_view what) const {
        return platform::CorruptDataException(
            fmt::format("puzzle database: table {0}, row {1}: column {2} {3}", _table, _row, column, what));
    }

private:
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
    const char* _table;
    long _row = 0;
};

std::string CharText(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) return fmt::format("\\x{0:02X}", static_cast<unsigned>(byte));
    return std::string(1, c);
}

}  // namespace

// ---- Rows -------------------------------------------------------------------------------------

TablePuzzle::PuzzleInfoBase::PuzzleInfoBase(std::string_view map, std::int32_t minMove, std::int32_t rewardNum)
    : minMove(minMove), rewardNum(rewardNum) {
    std::size_t end = map.size();
    while (end > 0 && IsWhiteSpace(map[end - 1])) --end;
    blockInfos = Split(map.substr(0, end), ' ');
}

Board TablePuzzle::PuzzleInfoBase::CreateBoard() const {
    std::vector<Block> blocks;
    blocks.reserve(blockInfos.size());
    std::int64_t player = -1;
    for (const std::string& entry : blockInfos) {
        const std::vector<std::string> values = Split(entry, ',');
        if (values.size() < 5) {
            throw platform::IndexOutOfRangeException(
                fmt::format("TablePuzzle: map entry \"{0}\" holds fewer than five values", entry));
        }
        std::int32_t v[5];
        for (int k = 0; k < 5; ++k) {
            if (!platform::TryParseInt32(values[static_cast<std::size_t>(k)], v[k])) {
                throw platform::FormatException(
                    fmt::format("TablePuzzle: map entry \"{0}\" holds a value that is not a number", entry));
            }
        }
        // Stored as column, row, orientation, type, length.
        const auto type = static_cast<Korvo::BlockType>(v[3]);
        blocks.emplace_back(static_cast<Orientation>(v[2]), type, v[1], v[0], v[4]);
        if (type == Korvo::BlockType::player) player = static_cast<std::int64_t>(blocks.size()) - 1;
    }
    if (player < 0) throw platform::IndexOutOfRangeException("TablePuzzle: the map holds no player block");
    // The player block goes first; the others keep their order.
    std::rotate(blocks.begin(), blocks.begin() + player, blocks.begin() + player + 1);
    return Board(std::move(blocks));
}

TablePuzzle::PuzzleInfo::PuzzleInfo(Korvo::ModeType level, std::int32_t id, std::string_view map,
                                    std::int32_t minMove, std::int32_t rewardNum)
    : PuzzleInfoBase(map, minMove, rewardNum), id(id) {}

void TablePuzzle::PuzzleInfo::CheckMapString(Korvo::ModeType level, std::int32_t id,
                                             const std::vector<std::string>& blockInfos) {
    for (const std::string& entry : blockInfos) {
        if (Split(entry, ',').size() != 5) {
            LogWrapper::LogError(
                fmt::format("invalid element count - Level: {0}, id: {1}", Korvo::EnumToString(level), id));
        }
    }
}

TablePuzzle::DailyPuzzleInfo::DailyPuzzleInfo(std::int32_t day, std::string_view map, std::int32_t minMove,
                                              std::int32_t rewardNum, Korvo::PuzzleRewardType rewardType)
    : PuzzleInfoBase(map, minMove, rewardNum), rewardType(rewardType) {}

void TablePuzzle::DailyPuzzleInfo::CheckMapString(std::int32_t day, const std::vector<std::string>& blockInfos) {
    for (const std::string& entry : blockInfos) {
        if (Split(entry, ',').size() != 5) LogWrapper::LogError(fmt::format("invalid element count - Day: {0}", day));
    }
}

// ---- Loading ----------------------------------------------------------------------------------

void TablePuzzle::Init(const std::string& _dbFileName, bool _deleteOld) {
    if (_init) return;
    if (_deleteOld) SQLiteUtil::DeleteDataFile(_dbFileName);
    const std::string connection = SQLiteUtil::GetConnectionString(_dbFileName);
    SQLiteUtil::Connection db = SQLiteUtil::OpenReadOnly(connection);

    // Everything is read into new maps first: a damaged file leaves the table as it was.
    std::map<std::int32_t, std::vector<PuzzleInfo>> puzzles;
    std::map<std::int32_t, std::vector<DailyPuzzleInfo>> daily;
    std::int32_t dailyMaxDay = 0;

    {
        TableReader rows(db.get(), kQueryPuzzles, "puzzles", 5);
        while (rows.Next()) {
            const std::int32_t id = rows.Int(4);
            if (id == 0) continue;
            const std::int32_t mode = rows.Int(1);
            puzzles[mode].emplace_back(static_cast<Korvo::ModeType>(mode), id, rows.Text(3), rows.Int(2),
                                       rows.Int(5));
        }
    }
    ReadDailyWindow(db.get(), UserStorage::PlayDays(), daily, dailyMaxDay);
    {
        TableReader rows(db.get(), kQueryPuzzlesHard, "puzzles_hard", 5);
        while (rows.Next()) {
            const std::int32_t mode = rows.Int(1);
            const std::string grid = rows.Text(3);
            if (grid.size() < 36) throw rows.Bad(3, "is a grid map shorter than 36 characters");
            puzzles[mode].emplace_back(static_cast<Korvo::ModeType>(mode), rows.Int(4), ConvertGridToList(grid),
                                       rows.Int(2), rows.Int(5));
        }
    }
    db.reset();

    _puzzles = std::move(puzzles);
    _dailyPuzzles = std::move(daily);
    _dailyMaxDay = dailyMaxDay;
    _dbFile = _dbFileName;
    _init = true;
}

void TablePuzzle::ReadDailyWindow(sqlite3* db, std::int64_t firstDay, std::map<std::int32_t, std::vector<DailyPuzzleInfo>>& daily,
                                  std::int32_t& dailyMaxDay) {
    const std::int64_t first = std::max<std::int64_t>(firstDay, 1);
    TableReader rows(db, kQueryPuzzlesDaily, "puzzles_daily", 6);
    while (rows.Next()) {
        const std::int32_t day = rows.Int(1);
        dailyMaxDay = std::max(dailyMaxDay, day);
        const bool kept = day <= kDailyWindow || (first <= day && day <= first + kDailyWindow);
        if (!kept) continue;
        daily[day].emplace_back(day, rows.Text(3), rows.Int(2), rows.Int(6), ConvertRewardType(rows.Text(5)));
    }
}

bool TablePuzzle::EnsureDailyDay(std::int32_t day) {
    if (!_init || _dailyPuzzles.count(day) != 0 || day < 1 || day > _dailyMaxDay) return false;
    std::map<std::int32_t, std::vector<DailyPuzzleInfo>> daily;
    std::int32_t dailyMaxDay = 0;
    {
        SQLiteUtil::Connection db = SQLiteUtil::OpenReadOnly(SQLiteUtil::GetConnectionString(_dbFile));
        ReadDailyWindow(db.get(), day, daily, dailyMaxDay);
    }
    _dailyPuzzles = std::move(daily);
    _dailyMaxDay = dailyMaxDay;
    return true;
}

std::string TablePuzzle::ConvertGridToList(std::string_view grid) {
    constexpr int kSide = 6;
    if (grid.size() < kSide * kSide) {
        throw platform::IndexOutOfRangeException(
            fmt::format("TablePuzzle: a grid map needs 36 characters, this one has {0}", grid.size()));
    }
    char cells[kSide][kSide];
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) cells[r][c] = grid[static_cast<std::size_t>(r * kSide + c)];
    }
    auto cover = [&](int r, int c) {
        if (r < kSide && c < kSide) cells[r][c] = '$';
    };

    std::string result;
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            const char ch = cells[r][c];
            if (ch == '$' || ch == '.') continue;
            int orientation = 0;
            int type = 0;
            int length = 0;
            switch (ch) {
                case '2':
                    orientation = 1, length = 2;
                    cover(r, c + 1);
                    break;
                case '3':
                    orientation = 1, length = 3;
                    cover(r, c + 1);
                    cover(r, c + 2);
                    break;
                case 'B':
                    length = 2;
                    cover(r + 1, c);
                    break;
                case 'C':
                    length = 3;
                    cover(r + 1, c);
                    cover(r + 2, c);
                    break;
                case 'X':
                    orientation = 1, type = 1, length = 2;
                    cover(r, c + 1);
                    break;
                case '#':
                    orientation = 1, type = 2, length = 1;
                    break;
                default:
                    platform::Log::Error(fmt::format("{0} is invalid character", CharText(ch)));
                    break;
            }
            cells[r][c] = '$';
            result += fmt::format("{0},{1},{2},{3},{4} ", c, r, orientation, type, length);
        }
    }
    return result;
}

Korvo::PuzzleRewardType TablePuzzle::ConvertRewardType(std::string_view text) {
    return text == "c" ? Korvo::PuzzleRewardType::Coin : Korvo::PuzzleRewardType::Hint;
}

// ---- Stage lookups ----------------------------------------------------------------------------

const std::vector<TablePuzzle::PuzzleInfo>& TablePuzzle::ModeList(Korvo::ModeType level) const {
    const auto it = _puzzles.find(static_cast<std::int32_t>(level));
    if (it == _puzzles.end()) {
        throw platform::KeyNotFoundException(
            fmt::format("TablePuzzle: no stages are loaded for mode {0}", Korvo::EnumToString(level)));
    }
    return it->second;
}

const TablePuzzle::PuzzleInfo& TablePuzzle::GetPuzzleInfo(Korvo::ModeType level, std::int32_t id) const {
    const std::vector<PuzzleInfo>& list = ModeList(level);
    std::int64_t index = static_cast<std::int64_t>(id) - list.front().id;
    if (index < 0) {
        throw platform::IndexOutOfRangeException(fmt::format(
            "TablePuzzle: stage {0} lies before the first stage {1} of mode {2}", id, list.front().id,
            Korvo::EnumToString(level)));
    }
    const auto count = static_cast<std::int64_t>(list.size());
    if (index >= count) index = count - 1;
    return list[static_cast<std::size_t>(index)];
}

Board TablePuzzle::GetPuzzle(Korvo::ModeType _level, std::int32_t _id) const {
    return GetPuzzleInfo(_level, _id).CreateBoard();
}

std::int32_t TablePuzzle::GetMinMove(Korvo::ModeType _level, std::int32_t _id) const {
    return GetPuzzleInfo(_level, _id).minMove;
}

std::int32_t TablePuzzle::GetRewardNum(Korvo::ModeType _level, std::int32_t _id) const {
    return GetPuzzleInfo(_level, _id).rewardNum;
}

std::int32_t TablePuzzle::GetPuzzelCount(Korvo::ModeType _level) const {
    return static_cast<std::int32_t>(ModeList(_level).size());
}

std::int32_t TablePuzzle::GetStartStageId(Korvo::ModeType _level) const { return ModeList(_level).front().id; }

std::int32_t TablePuzzle::GetEndStageID(Korvo::ModeType _level) const {
    return WrapSub(WrapAdd(GetStartStageId(_level), GetPuzzelCount(_level)), 1);
}

std::int32_t TablePuzzle::GetStageNumber(Korvo::ModeType _level, std::int32_t _id) const {
    return WrapAdd(WrapSub(_id, GetStartStageId(_level)), 1);
}

// ---- Daily lookups ----------------------------------------------------------------------------

std::int32_t TablePuzzle::ConvertDailyPuzzleDay(std::int32_t day) const {
    if (_dailyPuzzles.count(day) != 0) return day;
    if (_dailyMaxDay == 0) {
        throw platform::DivideByZeroException("TablePuzzle: the daily table holds no days");
    }
    const std::int32_t wrapped = day % _dailyMaxDay;  // _dailyMaxDay > 0 here, so no overflow
    if (_dailyPuzzles.count(wrapped) != 0) return wrapped;
    return 1;
}

const std::vector<TablePuzzle::DailyPuzzleInfo>& TablePuzzle::DayList(std::int32_t day) const {
    const auto it = _dailyPuzzles.find(day);
    if (it == _dailyPuzzles.end()) {
        throw platform::KeyNotFoundException(fmt::format("TablePuzzle: daily day {0} is not loaded", day));
    }
    return it->second;
}

std::int32_t TablePuzzle::ConvertDailyPuzzleIndex(std::int32_t day, std::int32_t index) const {
    return index < static_cast<std::int64_t>(DayList(day).size()) ? index : 0;
}

const TablePuzzle::DailyPuzzleInfo& TablePuzzle::DailyInfo(std::int32_t day, std::int32_t index) const {
    const std::int32_t d = ConvertDailyPuzzleDay(day);
    const std::vector<DailyPuzzleInfo>& list = DayList(d);
    const std::int32_t i = ConvertDailyPuzzleIndex(d, index);
    if (i < 0) {
        throw platform::IndexOutOfRangeException(
            fmt::format("TablePuzzle: daily index {0} of day {1} is negative", index, day));
    }
    return list[static_cast<std::size_t>(i)];
}

Board TablePuzzle::GetDailyPuzzle(std::int32_t _day, std::int32_t _index) const {
    return DailyInfo(_day, _index).CreateBoard();
}

std::int32_t TablePuzzle::GetDailyPuzzleCount(std::int32_t _day) const {
    return static_cast<std::int32_t>(DayList(ConvertDailyPuzzleDay(_day)).size());
}

Korvo::PuzzleRewardType TablePuzzle::GetDailyPuzzleRewardType(std::int32_t _day, std::int32_t _index) const {
    return DailyInfo(_day, _index).GetRewardType();
}

std::int32_t TablePuzzle::GetDailyPuzzleRewardNum(std::int32_t _day, std::int32_t _index) const {
    return DailyInfo(_day, _index).rewardNum;
}
