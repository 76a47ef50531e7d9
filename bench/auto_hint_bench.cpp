// The automatic hint on the hardest ultimate board of the shipped database: the sliced search
// as the hint runs it at 60 frames per second (RunFrame with 1/60 s each frame).
//
// Counters:
//   frames        frames the search takes
//   ready_s       seconds from the release until the hint is ready: the 2 s first wait, then
//                 the search's frames, but no earlier than the stage's 5 s wait
//   max_slice_ms  the longest single frame slice (wall clock)
//   positions     positions expanded
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bench_boards.h"
#include "puzzle/puzzle.h"

namespace {

using O = BlockOrientation::Orientation;
using T = Korvo::BlockType;

using bench_boards::ParseList;

// The ultimate board with the most minimum moves; ties go to the one that expands most.
const Board& Hardest(int* stageOut) {
    static int stage = 0;
    static const Board board = [] {
        std::vector<std::pair<int, Board>> best;
        int bestMoves = -1;
        sqlite3* db = nullptr;
        const std::string path = std::string(KORVO_SOURCE_DIR) + "/assets/puzzles.db";
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            // Columns by position: 1 mode, 2 minimum moves, 3 map, 4 stage id.
            if (sqlite3_prepare_v2(db, "SELECT * FROM puzzles", -1, &stmt, nullptr) == SQLITE_OK) {
                while (sqlite3_step(stmt) == SQLITE_ROW) {
                    if (sqlite3_column_int(stmt, 1) != static_cast<int>(Korvo::ModeType::ultimate)) continue;
                    const int moves = sqlite3_column_int(stmt, 2);
                    const unsigned char* map = sqlite3_column_text(stmt, 3);
                    Board b;
                    if (!map || !ParseList(reinterpret_cast<const char*>(map), b) || moves < bestMoves) continue;
                    if (moves > bestMoves) best.clear();
                    bestMoves = moves;
                    best.emplace_back(sqlite3_column_int(stmt, 4), b);
                }
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        Board pick;
        std::int64_t most = -1;
        for (auto& [id, b] : best) {
            SolutionSearch s(b);
            s.RunToEnd();
            if (s.ExpandedCount() > most) {
                most = s.ExpandedCount();
                pick = b;
                stage = id;
            }
        }
        return pick;
    }();
    if (stageOut) *stageOut = stage;
    return board;
}

void BM_AutomaticHintReady(benchmark::State& state) {
    int stage = 0;
    const Board& board = Hardest(&stage);
    if (board.Blocks().empty()) {
        state.SkipWithError("no ultimate board in assets/puzzles.db");
        return;
    }
    constexpr float kFrame = 1.0f / 60.0f;
    double maxSlice = 0;
    std::int64_t frames = 0, positions = 0;
    for (auto _ : state) {
        SolutionSearch search(board);
        frames = 0;
        bool done = false;
        while (!done) {
            const auto t0 = std::chrono::steady_clock::now();
            done = search.RunFrame(kFrame);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            maxSlice = std::max(maxSlice, ms);
            ++frames;
        }
        positions = search.ExpandedCount();
        benchmark::DoNotOptimize(search.Solution());
    }
    state.counters["stage"] = stage;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["positions"] = static_cast<double>(positions);
    state.counters["ready_s"] = std::max(5.0, 2.0 + static_cast<double>(frames) * kFrame);
    state.counters["max_slice_ms"] = maxSlice;
}
BENCHMARK(BM_AutomaticHintReady)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
