// Speed of the shortest-solution search on hard boards, in expanded positions per second.
//
// Boards come from a list file, one board a line, in the list form of the puzzle tables
// ("col,row,orientation,type,length" entries separated by spaces) or the 36-character grid form;
// lines starting with "//" are comments. The list is KORVO_BENCH_BOARDS when set, otherwise
// bench/hard_boards.txt. When the packaged database assets/puzzles.db exists, its boards of
// 40 moves or more are added.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_boards.h"
#include "puzzle/puzzle.h"
#include "puzzle/reference_search.h"

namespace {

using O = BlockOrientation::Orientation;
using T = Korvo::BlockType;

// One board with its reference figures. The last two fields are filled once in Boards() before
// anything is timed; a move count of -1 means the search ended without a solution.
struct BenchBoard {
    std::string name;
    Board board;
    std::int64_t expanded = 0;
    int moves = -1;
};

using bench_boards::MakeBoard;
using bench_boards::ParseList;

// Scans the 36 cells row by row and makes a block from the first cell of each piece, its left or
// top end. The cells behind that end are overwritten with '$' in a local copy, so the scan does
// not take them for new pieces and their original text does not matter. For example '3' at row 0,
// column 1 adds a horizontal block of length 3 and blanks columns 2 and 3. Text after the 36th
// character is ignored, and `out` is written only on success.
bool ParseGrid(const std::string& text, Board& out) {
    if (text.size() < 36) return false;
    std::string cells = text.substr(0, 36);
    std::vector<Block> blocks;
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            const char ch = cells[static_cast<std::size_t>(r * 6 + c)];
            auto cover = [&](int dr, int dc) {
                // Without the bounds check a mark past column 5 would land in the next row: row 0,
                // column 6 is index 6, the first cell of row 1.
                if (r + dr < 6 && c + dc < 6) cells[static_cast<std::size_t>((r + dr) * 6 + c + dc)] = '$';
            };
            switch (ch) {
                case '.': case '$': continue;
                case '2': blocks.emplace_back(O::Horizontal, T::obstacle, r, c, 2); cover(0, 1); break;
                case '3': blocks.emplace_back(O::Horizontal, T::obstacle, r, c, 3); cover(0, 1); cover(0, 2); break;
                case 'B': blocks.emplace_back(O::Vertical, T::obstacle, r, c, 2); cover(1, 0); break;
                case 'C': blocks.emplace_back(O::Vertical, T::obstacle, r, c, 3); cover(1, 0); cover(2, 0); break;
                case 'X': blocks.emplace_back(O::Horizontal, T::player, r, c, 2); cover(0, 1); break;
                case '#': blocks.emplace_back(O::Horizontal, T::obstacleFixed, r, c, 1); break;
                // An unknown character rejects the whole board, including the blocks already
                // collected.
                default: return false;
            }
        }
    }
    if (blocks.empty()) return false;
    out = MakeBoard(std::move(blocks));
    return true;
}

// Appends the boards of a text file. A file that cannot be opened gives no lines, so nothing is
// added and nothing is printed; a bad line is reported and the rest are still read.
void LoadListFile(const std::string& path, std::vector<BenchBoard>& boards) {
    std::ifstream in(path);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        Board board;
        // A comma decides the form. It cannot misroute a valid grid, since ParseGrid rejects a
        // comma among its cells.
        const bool ok = line.find(',') != std::string::npos ? ParseList(line, board) : ParseGrid(line, board);
        if (!ok) {
            std::fprintf(stderr, "%s:%d: not a board\n", path.c_str(), n);
            continue;
        }
        boards.push_back({"list" + std::to_string(n), board});
    }
}

// Adds the long boards of both puzzle tables. A missing or unopenable database is skipped
// silently, so the benchmark also runs on the list file alone.
void LoadDatabase(const std::string& path, std::vector<BenchBoard>& boards) {
    std::ifstream probe(path);
    if (!probe) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed;
        // closing a null handle does nothing.
        sqlite3_close(db);
        return;
    }
    // Columns by position: 1 mode, 2 minimum moves, 3 map, 4 stage id.
    auto readTable = [&](const char* query, bool grid, const char* prefix) {
        sqlite3_stmt* stmt = nullptr;
        // If the query cannot be prepared, for instance because the table does not exist, the
        // statement stays null, no board is added, and the finalize below is a no-op.
        if (sqlite3_prepare_v2(db, query, -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const int mode = sqlite3_column_int(stmt, 1);
                const int minMoves = sqlite3_column_int(stmt, 2);
                const unsigned char* map = sqlite3_column_text(stmt, 3);
                const int id = sqlite3_column_int(stmt, 4);
                if (minMoves < 40 || map == nullptr) continue;
                // The text pointer belongs to SQLite and is valid only until the statement is
                // stepped again or finalized, so the map is copied first.
                const std::string text(reinterpret_cast<const char*>(map));
                Board board;
                if (grid ? ParseGrid(text, board) : ParseList(text, board)) {
                    boards.push_back({prefix + std::to_string(mode) + "_" + std::to_string(id), board});
                }
            }
        }
        sqlite3_finalize(stmt);
    };
    // The columns are read by position from SELECT *, so a change of column order in either table
    // must be matched in readTable. The two prefixes keep names apart when both tables hold the
    // same mode and id, as in "db2_17" and "dbhard2_17".
    readTable("SELECT * FROM puzzles", false, "db");
    readTable("SELECT * FROM puzzles_hard", true, "dbhard");
    sqlite3_close(db);
}

// Loads the boards on the first call and returns the same vector afterwards, so indices and
// references into it stay good for the whole run.
std::vector<BenchBoard>& Boards() {
    static std::vector<BenchBoard> boards = [] {
        std::vector<BenchBoard> list;
        const char* env = std::getenv("KORVO_BENCH_BOARDS");
        // The variable replaces only the list file; the database boards are added either way. The
        // paths are joined as adjacent literals, so KORVO_SOURCE_DIR must be a string literal.
        LoadListFile(env != nullptr ? env : KORVO_SOURCE_DIR "/bench/hard_boards.txt", list);
        LoadDatabase(KORVO_SOURCE_DIR "/assets/puzzles.db", list);
        for (BenchBoard& b : list) {
            // Each board is searched to the end once, outside all timing, because the benchmarks
            // need the number of expanded positions for their rates and do not count it
            // themselves.
            SolutionSearch search(b.board);
            search.RunToEnd();
            b.expanded = search.ExpandedCount();
            b.moves = search.Solution() ? search.Solution()->MoveCount() : -1;
        }
        return list;
    }();
    return boards;
}

// Times one board, one full search per iteration. Its index refers to the order of Boards().
void BM_FindSolutionBFS(benchmark::State& state, std::size_t index) {
    const BenchBoard& b = Boards()[index];
    for (auto _ : state) {
        auto solution = Puzzle::FindSolutionBFS(b.board);
        benchmark::DoNotOptimize(solution);
    }
    state.counters["moves"] = b.moves;
    state.counters["expanded"] = static_cast<double>(b.expanded);
    // This counter kind multiplies the value by the iterations and divides by the measured time:
    // 10,000 positions over 5 iterations in 0.1 s show as 500,000 per second.
    state.counters["positions/s"] = benchmark::Counter(static_cast<double>(b.expanded),
                                                       benchmark::Counter::kIsIterationInvariantRate);
}

// All boards in one run: the overall rate.
void BM_FindSolutionBFS_All(benchmark::State& state) {
    // The sum weights the rate by positions, not by board. Boards of 1,000 positions in 1 ms and
    // 9,000 in 3 ms give 10,000 in 4 ms, or 2.5 million per second, not the 2 million that
    // averaging their rates would give.
    std::int64_t expanded = 0;
    for (const BenchBoard& b : Boards()) expanded += b.expanded;
    for (auto _ : state) {
        for (const BenchBoard& b : Boards()) {
            auto solution = Puzzle::FindSolutionBFS(b.board);
            benchmark::DoNotOptimize(solution);
        }
    }
    state.counters["boards"] = static_cast<double>(Boards().size());
    state.counters["positions/s"] =
        benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kIsIterationInvariantRate);
}

// The plain search over board keys on the first board, for comparison.
void BM_PlainSearch(benchmark::State& state) {
    // Taking the front needs a non-empty list, which main checks before registering anything.
    const BenchBoard& b = Boards().front();
    for (auto _ : state) {
        auto solution = PuzzleReference::FindSolutionBFS(b.board);
        benchmark::DoNotOptimize(solution);
    }
    // The count is the one SolutionSearch produced, the same as in the first board's own
    // benchmark, so the ratio of the two rates is the ratio of their times.
    state.counters["positions/s"] =
        benchmark::Counter(static_cast<double>(b.expanded), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

int main(int argc, char** argv) {
    // This first call loads and searches every board, before the command line is read, so start-up
    // grows with the list.
    if (Boards().empty()) {
        std::fprintf(stderr, "no boards to search\n");
        return 1;
    }
    // Boards are known only at run time, so each gets its benchmark here; registration has to come
    // before the run call below.
    for (std::size_t i = 0; i < Boards().size(); ++i) {
        benchmark::RegisterBenchmark(("BM_FindSolutionBFS/" + Boards()[i].name).c_str(), BM_FindSolutionBFS, i)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_FindSolutionBFS_All", BM_FindSolutionBFS_All)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainSearch", BM_PlainSearch)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
