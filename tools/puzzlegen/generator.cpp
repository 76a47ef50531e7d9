#include "tools/puzzlegen/generator.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <ostream>
#include <map>
#include <set>
#include <system_error>
#include <thread>

#include "platform/engine/file_system.h"
#include "play/tuning.h"
#include "puzzle/board_space.h"
#include "puzzle/puzzle.h"
#include "tools/puzzlerules/db_version_record.h"
#include "tools/puzzlerules/fixed_obstacle_reach.h"
#include "tools/puzzlerules/puzzle_rules.h"
#include "puzzle/table_puzzle.h"
#include "shared/korvo_enums.h"
#include "tools/puzzlegen/climber.h"
#include "tools/puzzlegen/component_search.h"
#include "tools/puzzlegen/plan.h"

namespace puzzlegen {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxAttempts = 200;

unsigned ThreadCount(unsigned wanted) {
    return wanted != 0 ? wanted : std::max(1u, std::thread::hardware_concurrency());
}

// Runs f(i) for every i in [0, n) on `threads` threads.
template <class F>
void ParallelFor(std::size_t n, unsigned threads, F f) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (std::size_t i = next++; i < n && !failed; i = next++) {
            try {
                f(i);
            } catch (...) {
                if (!failed.exchange(true)) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    const unsigned count = std::min<unsigned>(threads, static_cast<unsigned>(std::max<std::size_t>(n, 1)));
    for (unsigned t = 1; t < count; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}

ClimbGoal GoalFor(const Slot& slot, std::int32_t hardFloor) {
    ClimbGoal goal;
    goal.target = slot.target;
    if (slot.table == SlotTable::Hard) {
        goal.target = 0;
        goal.floor = hardFloor;
        // Deep positions of the 40- and 50-move class lie in components of tens of thousands of
        // positions; the longer deepening climbs on from the floor towards them.
        goal.maxSteps = 3000;
        goal.deepenSteps = 1000;
        goal.patience = 200;
        goal.recipe = LayoutRecipe{9, 13, 1, 3, 35};
        goal.maxStates = 60000;
        return goal;
    }
    const std::int32_t t = slot.target;
    if (t <= 4) {
        goal.recipe = LayoutRecipe{3, 7, 0, 0, 30};
        goal.maxSteps = 200;
    } else if (t <= 10) {
        goal.recipe = LayoutRecipe{5, 10, 0, 0, 30};
        goal.maxSteps = 400;
    } else if (t <= 18) {
        goal.recipe = LayoutRecipe{7, 12, 0, 0, 35};
        goal.maxSteps = 800;
        goal.maxStates = 40000;
    } else {
        // Deep positions lie in small components: larger ones are passed over, which keeps
        // each step cheap.
        goal.recipe = LayoutRecipe{9, 13, 0, 0, 35};
        goal.maxSteps = 2500;
        goal.maxStates = 15000;
    }
    return goal;
}

// The map text of a board in its table's form.
std::string MapOf(const Slot& slot, const std::vector<Block>& blocks) {
    return slot.table == SlotTable::Hard ? PuzzleRules::ToGridMap(blocks) : PuzzleRules::ToListMap(blocks);
}

// The board exactly as the game's reader builds it from the map.
Board ReadBack(const Slot& slot, const std::string& map) {
    const std::string list = slot.table == SlotTable::Hard ? TablePuzzle::ConvertGridToList(map) : map;
    return TablePuzzle::PuzzleInfoBase(list, 0, 0).CreateBoard();
}

std::string SlotName(const Slot& slot) {
    if (slot.table == SlotTable::Daily) return fmt::format("daily day {0} #{1}", slot.mode, slot.stageId);
    return fmt::format("{0} stage {1}", Korvo::EnumToString(static_cast<Korvo::ModeType>(slot.mode)), slot.stageId);
}

// A hard board without the fixed obstacles that are in no block's way: taking them off changes
// no reachable position and no move count, only the component's signature, which is measured
// again. None found when no fixed obstacle is left.
ClimbResult WithoutIdleFixed(ClimbResult result, std::uint64_t seed, std::size_t maxStates) {
    if (!result.found) return result;
    const std::vector<std::size_t> idle = FixedObstacleReach::IdleObstacles(result.blocks);
    if (idle.empty()) return result;
    for (auto at = idle.rbegin(); at != idle.rend(); ++at) {
        result.blocks.erase(result.blocks.begin() + static_cast<std::ptrdiff_t>(*at));
    }
    if (std::none_of(result.blocks.begin(), result.blocks.end(),
                     [](const Block& b) { return b.BlockType() == Korvo::BlockType::obstacleFixed; })) {
        return ClimbResult{};
    }
    Rng rng(seed);
    const ComponentSummary summary = ExploreComponent(BoardSpace{Board(result.blocks)}, rng, maxStates, true);
    if (summary.truncated) return ClimbResult{};
    result.signature = summary.signature;
    return result;
}

struct Made {
    std::vector<Block> blocks;
    std::string map;
    std::int32_t minMove = 0;
};

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(fmt::format("SQLite: {0} ({1})", text, sql));
    }
}

void WriteDatabase(const fs::path& file, const Plan& plan, const std::vector<Made>& made) {
    std::error_code ignored;
    fs::remove(file, ignored);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string reason = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error(fmt::format("cannot create {0}: {1}", file.string(), reason));
    }
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close(db); }
    } closer{db};

    Exec(db, "PRAGMA page_size = 4096");
    Exec(db, "PRAGMA journal_mode = DELETE");
    Exec(db, "BEGIN");
    Exec(db,
         "CREATE TABLE puzzles (id INTEGER PRIMARY KEY, mode INTEGER NOT NULL, min_moves INTEGER NOT NULL, "
         "map TEXT NOT NULL, stage_id INTEGER NOT NULL, reward INTEGER NOT NULL)");
    Exec(db,
         "CREATE TABLE puzzles_hard (id INTEGER PRIMARY KEY, mode INTEGER NOT NULL, min_moves INTEGER NOT NULL, "
         "map TEXT NOT NULL, stage_id INTEGER NOT NULL, reward INTEGER NOT NULL)");
    Exec(db,
         "CREATE TABLE puzzles_daily (id INTEGER PRIMARY KEY, day INTEGER NOT NULL, min_moves INTEGER NOT NULL, "
         "map TEXT NOT NULL, day_index INTEGER NOT NULL, reward_type TEXT NOT NULL, amount INTEGER NOT NULL)");

    const char* kInsert[] = {
        "INSERT INTO puzzles (id, mode, min_moves, map, stage_id, reward) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        "INSERT INTO puzzles_hard (id, mode, min_moves, map, stage_id, reward) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        "INSERT INTO puzzles_daily (id, day, min_moves, map, day_index, reward_type, amount) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
    };
    sqlite3_stmt* stmts[3] = {};
    for (int k = 0; k < 3; ++k) {
        if (sqlite3_prepare_v2(db, kInsert[k], -1, &stmts[k], nullptr) != SQLITE_OK) {
            for (sqlite3_stmt* s : stmts) sqlite3_finalize(s);
            throw std::runtime_error(fmt::format("SQLite: {0}", sqlite3_errmsg(db)));
        }
    }
    std::int64_t keys[3] = {0, 0, 0};
    try {
        for (std::size_t i = 0; i < plan.slots.size(); ++i) {
            const Slot& slot = plan.slots[i];
            const int k = static_cast<int>(slot.table);
            sqlite3_stmt* s = stmts[k];
            sqlite3_reset(s);
            sqlite3_bind_int64(s, 1, ++keys[k]);
            sqlite3_bind_int(s, 2, slot.mode);
            sqlite3_bind_int(s, 3, made[i].minMove);
            sqlite3_bind_text(s, 4, made[i].map.c_str(), static_cast<int>(made[i].map.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 5, slot.stageId);
            if (slot.table == SlotTable::Daily) {
                sqlite3_bind_text(s, 6, slot.rewardType.c_str(), static_cast<int>(slot.rewardType.size()),
                                  SQLITE_TRANSIENT);
                sqlite3_bind_int(s, 7, slot.reward);
            } else {
                sqlite3_bind_int(s, 6, slot.reward);
            }
            if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error(fmt::format("SQLite: {0}", sqlite3_errmsg(db)));
        }
    } catch (...) {
        for (sqlite3_stmt* s : stmts) sqlite3_finalize(s);
        throw;
    }
    for (sqlite3_stmt* s : stmts) sqlite3_finalize(s);
    Exec(db, "COMMIT");
}

// The star totals that open levels 1-4, from the packaged tuning.
std::vector<std::int32_t> LevelThresholds() {
    return Tuning::LoadFile(platform::FileSystem::AssetsPath() / Tuning::FILE_NAME).StarCountForLevelup();
}

void PrintReport(const PuzzleRules::Report& report, std::ostream& log) {
    for (const auto& [mode, stats] : report.modes) {
        const std::string name = mode == static_cast<std::int32_t>(Korvo::ModeType::daily)
                                     ? std::string("daily")
                                     : Korvo::EnumToString(static_cast<Korvo::ModeType>(mode));
        log << fmt::format("  {0:<10} {1:>4} puzzles, min moves {2:>2}..{3:>2}, mean {4:.1f}\n", name, stats.count,
                           stats.minMoves, stats.maxMoves, stats.meanMoves);
    }
    log << fmt::format("  {0} stages, {1} can be cleared perfectly, {2} daily puzzles over {3} days\n",
                       report.totalStages, report.perfectClears, report.dailyPuzzles, report.dailyDays);
    for (const std::string& v : report.violations) log << "  VIOLATION: " << v << '\n';
}

}  // namespace

int Generate(const GenerateOptions& options, std::ostream& log) {
    const auto started = std::chrono::steady_clock::now();
    const unsigned threads = ThreadCount(options.threads);
    const Plan plan = MakePlan(options.seed);
    const std::size_t n = plan.slots.size();
    log << fmt::format("puzzlegen: {0} puzzles, seed {1}, {2} threads\n", n, options.seed, threads);

    std::vector<ClimbResult> results(n);
    std::vector<int> attempts(n, 0);
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < n; ++i) {
        const Slot& slot = plan.slots[i];
        if (slot.fixedBoard.empty()) {
            pending.push_back(i);
            continue;
        }
        // A hand-made board: its own depth and component.
        Rng rng(DeriveSeed(options.seed, i, 0));
        const BoardSpace space{Board(slot.fixedBoard)};
        const ComponentSummary summary = ExploreComponent(space, rng, 1000000, true);
        results[i].found = true;
        results[i].blocks = slot.fixedBoard;
        results[i].signature = summary.signature;
        results[i].depth = slot.target;
    }

    // Climb every slot; redo the slots whose board failed, came out too shallow (hard packs) or
    // shares its component with an earlier slot, until every slot holds its own. A slot takes the
    // first acceptable attempt of its batch; when few slots are left, a batch holds several
    // attempts that run side by side. Batch sizes depend on the number of slots left, never on
    // the number of threads, so the output is the same with any number of threads.
    auto acceptable = [&](std::size_t i, const ClimbResult& r) {
        return r.found && !(plan.slots[i].table == SlotTable::Hard && r.depth < plan.hardFloor);
    };
    for (int pass = 1; !pending.empty(); ++pass) {
        const std::size_t perSlot = std::clamp<std::size_t>(64 / pending.size(), 1, 8);
        struct Job {
            std::size_t slot;
            int attempt;
        };
        std::vector<Job> jobs;
        for (std::size_t i : pending) {
            for (std::size_t k = 0; k < perSlot; ++k) jobs.push_back({i, attempts[i] + static_cast<int>(k)});
        }
        // The longest climbs first, so that no thread is left with one at the end.
        std::stable_sort(jobs.begin(), jobs.end(), [&](const Job& a, const Job& b) {
            auto cost = [&](const Job& j) {
                const Slot& slot = plan.slots[j.slot];
                return slot.table == SlotTable::Hard ? 1000 : slot.target;
            };
            return cost(a) > cost(b);
        });
        // The components the slots hold so far are avoided by the climbs of this pass (a slot
        // made again lost its component to an earlier slot, so that one is taken too).
        std::set<std::uint64_t> taken;
        for (std::size_t i = 0; i < n; ++i) {
            if (acceptable(i, results[i])) taken.insert(results[i].signature);
        }
        std::vector<ClimbResult> tried(jobs.size());
        ParallelFor(jobs.size(), threads, [&](std::size_t k) {
            const std::size_t i = jobs[k].slot;
            ClimbGoal goal = GoalFor(plan.slots[i], plan.hardFloor);
            goal.avoid = &taken;
            const std::uint64_t seed = DeriveSeed(options.seed, i, static_cast<std::uint64_t>(jobs[k].attempt));
            tried[k] = Climb(seed, goal);
            if (plan.slots[i].table == SlotTable::Hard) tried[k] = WithoutIdleFixed(std::move(tried[k]), seed, goal.maxStates);
        });
        // Per slot, the acceptable result of the lowest attempt.
        std::vector<int> chosen(n, -1);
        for (std::size_t k = 0; k < jobs.size(); ++k) {
            const Job& job = jobs[k];
            if (!acceptable(job.slot, tried[k])) continue;
            if (chosen[job.slot] < 0 || job.attempt < chosen[job.slot]) {
                chosen[job.slot] = job.attempt;
                results[job.slot] = std::move(tried[k]);
            }
        }
        for (std::size_t i : pending) {
            if (chosen[i] >= 0) {
                attempts[i] = chosen[i];
            } else {
                results[i] = ClimbResult{};
                attempts[i] += static_cast<int>(perSlot) - 1;  // the next pass starts after them
            }
        }

        std::vector<std::size_t> redo;
        std::set<std::uint64_t> seen;
        for (std::size_t i = 0; i < n; ++i) {
            const Slot& slot = plan.slots[i];
            const ClimbResult& r = results[i];
            if (!acceptable(i, r) || !seen.insert(r.signature).second) {
                if (!slot.fixedBoard.empty()) {
                    log << "puzzlegen: a tutorial board shares its component with another board\n";
                    return 2;
                }
                if (++attempts[i] > kMaxAttempts) {
                    log << fmt::format("puzzlegen: no board found for {0} after {1} attempts\n", SlotName(slot),
                                       kMaxAttempts);
                    return 2;
                }
                redo.push_back(i);
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        log << fmt::format("puzzlegen: pass {0}: {1} climbs, {2} boards to make again ({3:.0f} s)\n", pass,
                           jobs.size(), redo.size(), seconds);
        pending = std::move(redo);
    }

    // Hard boards, shallowest first, dealt to the (pack, stage) slots in the order of
    // 2 * pack + 3 * stage (0-based; ties to the lower pack): every stage is at least as deep as
    // the one before it in its pack and as the same stage of the pack before, so each pack rises
    // and is harder than the one before, while consecutive packs overlap. The stage weight above
    // the pack weight gives each pack a wide part of the depths found, which lie thickest near
    // the floor.
    {
        std::vector<std::size_t> hardSlots;
        for (std::size_t i = 0; i < n; ++i) {
            if (plan.slots[i].table == SlotTable::Hard) hardSlots.push_back(i);
        }
        std::map<std::int32_t, std::int32_t> packIndex;  // mode -> 0-based pack
        for (std::size_t i : hardSlots) packIndex.try_emplace(plan.slots[i].mode, static_cast<std::int32_t>(packIndex.size()));
        std::vector<std::size_t> byDepth = hardSlots;
        std::stable_sort(byDepth.begin(), byDepth.end(),
                         [&](std::size_t a, std::size_t b) { return results[a].depth < results[b].depth; });
        std::vector<std::size_t> byRank = hardSlots;
        auto rank = [&](std::size_t i) {
            const std::int32_t pack = packIndex[plan.slots[i].mode];
            return std::pair(2 * pack + 3 * (plan.slots[i].stageId - 1), pack);
        };
        std::stable_sort(byRank.begin(), byRank.end(), [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
        std::vector<ClimbResult> sorted;
        for (std::size_t i : byDepth) sorted.push_back(results[i]);
        for (std::size_t k = 0; k < byRank.size(); ++k) results[byRank[k]] = std::move(sorted[k]);
    }

    // The minimum of every board is the game's own search on the board the reader builds.
    std::vector<Made> made(n);
    std::vector<std::string> problems(n);
    ParallelFor(n, threads, [&](std::size_t i) {
        const Slot& slot = plan.slots[i];
        made[i].blocks = results[i].blocks;
        made[i].map = MapOf(slot, made[i].blocks);
        const std::shared_ptr<BoardSolution> solution = Puzzle::FindSolutionBFS(ReadBack(slot, made[i].map));
        made[i].minMove = solution ? solution->MoveCount() : -1;
        if (made[i].minMove != results[i].depth) {
            problems[i] = fmt::format("{0}: the search finds {1} moves where {2} were measured", SlotName(slot),
                                      made[i].minMove, results[i].depth);
        }
    });
    for (const std::string& p : problems) {
        if (!p.empty()) {
            log << "puzzlegen: " << p << '\n';
            return 2;
        }
    }

    // Written beside the target, validated, then renamed into place.
    const fs::path temp = options.out.string() + ".new";
    try {
        if (options.out.has_parent_path()) fs::create_directories(options.out.parent_path());
        WriteDatabase(temp, plan, made);
    } catch (const std::exception& e) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        log << "puzzlegen: " << e.what() << '\n';
        return 2;
    }
    PuzzleRules::Report report;
    try {
        report = PuzzleRules::Check(PuzzleRules::Read(temp), LevelThresholds(), true, threads);
    } catch (const std::exception& e) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        log << "puzzlegen: cannot check the new database: " << e.what() << '\n';
        return 2;
    }
    PrintReport(report, log);
    if (!report.Ok()) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        log << "puzzlegen: the new database breaks the rules; " << options.out.string() << " is unchanged\n";
        return 1;
    }
    std::error_code error;
    fs::rename(temp, options.out, error);
    if (error) {
        fs::remove(temp, error);
        log << "puzzlegen: cannot rename the new database into place: " << error.message() << '\n';
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    log << fmt::format("puzzlegen: wrote {0} ({1} bytes) in {2:.0f} s\n", options.out.string(),
                       fs::file_size(options.out), seconds);
    // The packaged database ships under a data version of its own.
    std::error_code ignored;
    if (fs::equivalent(options.out, platform::FileSystem::AssetsPath() / "puzzles.db", ignored)) {
        return DbVersionRecord::RecordDatabase(options.out, platform::FileSystem::AssetsPath() / Tuning::FILE_NAME,
                                 platform::FileSystem::AssetsPath() / DbVersionRecord::kFileName, log);
    }
    return 0;
}

int Validate(const fs::path& file, unsigned threads, std::ostream& log) {
    PuzzleRules::Report report;
    try {
        report = PuzzleRules::Check(PuzzleRules::Read(file), LevelThresholds(), true, ThreadCount(threads));
    } catch (const std::exception& e) {
        log << "puzzlegen: cannot read " << file.string() << ": " << e.what() << '\n';
        return 2;
    }
    PrintReport(report, log);
    if (!report.Ok()) {
        log << fmt::format("puzzlegen: {0} breaks {1} rule(s)\n", file.string(), report.violations.size());
        return 1;
    }
    log << fmt::format("puzzlegen: {0} keeps every rule\n", file.string());
    return 0;
}

}  // namespace puzzlegen
