#pragma once
// The puzzle table: every puzzle of the game, read once at start-up from the SQLite file
// "puzzles.db" and kept in memory: the stages of the level and theme modes ("puzzles", maps in
// list form), the hard packs ("puzzles_hard", maps in grid form) and the daily puzzles of a
// window of days ("puzzles_daily": days 1 to 10 always, and the eleven days from the player's
// play-day count on; EnsureDailyDay moves it on to a day that a run opens outside it). Boards are built from the stored entries on each request, with the
// player block first.
//
// Map, list form: entries "col,row,orientation,type,length" separated by single spaces.
// Map, grid form: 36 characters, the 6 x 6 cells row by row; each block is named at its top or
// left cell: "2"/"3" horizontal obstacle, "B"/"C" vertical obstacle, "X" the player, "#" a
// fixed one-cell obstacle, "." or "$" empty (or covered by a block named elsewhere).
//
// Errors: a damaged database (missing table, wrong column type, a grid shorter than 36
// characters) makes Init raise platform::CorruptDataException and leaves the table unloaded;
// an unknown mode or an unloaded day raises platform::KeyNotFoundException; a stage id below a
// mode's first id or an entry with fewer than five values platform::IndexOutOfRangeException;
// an entry value that is no number platform::FormatException. A stage id past a mode's last id
// reads the last stage, a daily index past a day's count the day's first puzzle.
//
// Main thread only, like every scene singleton.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/singleton_mb.h"
#include "puzzle/board.h"
#include "shared/korvo_enums.h"

struct sqlite3;

class TablePuzzle : public SingletonMB<TablePuzzle> {
public:
    // One stored puzzle: its minimum number of moves, its reward number and its map split into
    // entries.
    class PuzzleInfoBase {
    public:
        // Trims white space from the end of the map and splits it on the space character.
        PuzzleInfoBase(std::string_view map, std::int32_t minMove, std::int32_t rewardNum);

        // The board of the entries, player block first, highlight index -1.
        Board CreateBoard() const;

        std::int32_t minMove = 0;
        std::int32_t rewardNum = 0;
        std::vector<std::string> blockInfos;
    };

    // A stage of a level, theme or hard mode.
    class PuzzleInfo : public PuzzleInfoBase {
    public:
        PuzzleInfo(Korvo::ModeType level, std::int32_t id, std::string_view map, std::int32_t minMove,
                   std::int32_t rewardNum);

        std::int32_t GetID() const { return id; }

        // Reports every entry that does not split into exactly five values (debug log).
        static void CheckMapString(Korvo::ModeType level, std::int32_t id, const std::vector<std::string>& blockInfos);

        std::int32_t id = -1;
    };

    // A daily puzzle.
    class DailyPuzzleInfo : public PuzzleInfoBase {
    public:
        DailyPuzzleInfo(std::int32_t day, std::string_view map, std::int32_t minMove, std::int32_t rewardNum,
                        Korvo::PuzzleRewardType rewardType);

        Korvo::PuzzleRewardType GetRewardType() const { return rewardType; }

        static void CheckMapString(std::int32_t day, const std::vector<std::string>& blockInfos);

        Korvo::PuzzleRewardType rewardType = Korvo::PuzzleRewardType::Hint;
    };

    static constexpr const char* kQueryPuzzles = "SELECT *FROM puzzles";
    static constexpr const char* kQueryPuzzlesHard = "SELECT *FROM puzzles_hard";
    static constexpr const char* kQueryPuzzlesDaily = "SELECT *FROM puzzles_daily";
    // Days 1 to this are always loaded; so are the days from the play-day count to this many on.
    static constexpr std::int32_t kDailyWindow = 10;

    TablePuzzle() = default;

    // Reads the three tables once; a second call does nothing. deleteOld first deletes the local
    // copy of the file, so that it is copied afresh from the package.
    void Init(const std::string& _dbFileName, bool _deleteOld);

    Board GetPuzzle(Korvo::ModeType _level, std::int32_t _id) const;
    std::int32_t GetMinMove(Korvo::ModeType _level, std::int32_t _id) const;
    std::int32_t GetRewardNum(Korvo::ModeType _level, std::int32_t _id) const;
    std::int32_t GetPuzzelCount(Korvo::ModeType _level) const;
    std::int32_t GetStartStageId(Korvo::ModeType _level) const;
    // Start id + count - 1.
    std::int32_t GetEndStageID(Korvo::ModeType _level) const;
    // 1-based position: id - start id + 1.
    std::int32_t GetStageNumber(Korvo::ModeType _level, std::int32_t _id) const;

    // Daily puzzle number index (0-based) of the day.
    Board GetDailyPuzzle(std::int32_t _day, std::int32_t _index) const;
    std::int32_t GetDailyPuzzleCount(std::int32_t _day) const;
    Korvo::PuzzleRewardType GetDailyPuzzleRewardType(std::int32_t _day, std::int32_t _index) const;
    std::int32_t GetDailyPuzzleRewardNum(std::int32_t _day, std::int32_t _index) const;
    // Moves the window of loaded days to start at `day` when that day of the table is not
    // loaded (a run opened past the window read at start-up). True when the window moved; a
    // damaged file raises as Init does and leaves the table as it was.
    bool EnsureDailyDay(std::int32_t day);

    // The stage row of an id: id past the last stage reads the last stage.
    const PuzzleInfo& GetPuzzleInfo(Korvo::ModeType level, std::int32_t id) const;
    // A loaded day, else day modulo the greatest day when that is loaded, else day 1.
    std::int32_t ConvertDailyPuzzleDay(std::int32_t day) const;
    // The index when it is below the day's count, else 0.
    std::int32_t ConvertDailyPuzzleIndex(std::int32_t day, std::int32_t index) const;

    // Grid form to list form: one "col,row,orientation,type,length " entry (each ending with a
    // space) per block, in scan order (rows top to bottom, columns left to right). An unknown
    // character is logged and yields a length-0 vertical obstacle entry.
    static std::string ConvertGridToList(std::string_view grid);
    // "c" is Coin, any other text Hint.
    static Korvo::PuzzleRewardType ConvertRewardType(std::string_view text);

    std::int32_t SIZE() const { return _size; }
    std::int32_t DailyMaxDay() const { return _dailyMaxDay; }
    bool IsInit() const { return _init; }
    const std::map<std::int32_t, std::vector<PuzzleInfo>>& Puzzles() const { return _puzzles; }
    const std::map<std::int32_t, std::vector<DailyPuzzleInfo>>& DailyPuzzles() const { return _dailyPuzzles; }

private:
    const std::vector<PuzzleInfo>& ModeList(Korvo::ModeType level) const;
    const std::vector<DailyPuzzleInfo>& DayList(std::int32_t day) const;
    const DailyPuzzleInfo& DailyInfo(std::int32_t day, std::int32_t index) const;
    // Reads the daily rows of days 1 to kDailyWindow and firstDay (at least 1) to
    // firstDay + kDailyWindow; dailyMaxDay counts every row.
    static void ReadDailyWindow(sqlite3* db, std::int64_t firstDay,
                                std::map<std::int32_t, std::vector<DailyPuzzleInfo>>& daily, std::int32_t& dailyMaxDay);

    std::int32_t _size = 6;
    std::int32_t _dailyMaxDay = 0;
    bool _init = false;
    std::string _dbFile;  // the file Init read
    std::map<std::int32_t, std::vector<PuzzleInfo>> _puzzles;
    std::map<std::int32_t, std::vector<DailyPuzzleInfo>> _dailyPuzzles;
};
