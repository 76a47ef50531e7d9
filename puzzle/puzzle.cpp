#include "puzzle/puzzle.h"

#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>

#include "platform/engine/engine_time.h"
#include "platform/runtime/errors.h"
#include "puzzle/board_space.h"
#include "puzzle/key_set.h"
#include "puzzle/reference_search.h"

// ---- BoardStack -------------------------------------------------------------------------------

Board BoardStack::Pop() {
    if (_items.empty()) throw platform::InvalidOperationException("BoardStack.Pop: the stack is empty");
    Board top = std::move(_items.back());
    _items.pop_back();
    return top;
}

const Board& BoardStack::Peek() const {
    if (_items.empty()) throw platform::InvalidOperationException("BoardStack.Peek: the stack is empty");
    return _items.back();
}

const Board& BoardStack::operator[](std::int32_t indexFromTop) const {
    if (indexFromTop < 0 || indexFromTop >= Count()) {
        throw platform::IndexOutOfRangeException("BoardStack: index " + std::to_string(indexFromTop) +
                                                 " outside 0.." + std::to_string(Count() - 1));
    }
    return _items[_items.size() - 1 - static_cast<std::size_t>(indexFromTop)];
}

std::vector<Board> BoardStack::ToArray() const { return std::vector<Board>(_items.rbegin(), _items.rend()); }

// ---- Search engines ---------------------------------------------------------------------------

class SolutionSearch::Engine {
public:
    virtual ~Engine() = default;
    // Expands up to maxNodes nodes; true once the search has ended.
    virtual bool Step(std::int64_t maxNodes) = 0;

    bool finished = false;
    std::shared_ptr<BoardSolution> solution;
    std::int64_t expanded = 0;
};

namespace {

constexpr std::size_t kInitialQueueCapacity = 1024;

// Buffers of the compact search, reusable from one search to the next so that repeated searches
// (hints, the puzzle generator) neither page in fresh memory nor regrow their tables.
struct FastWorkspace {
    KeySet known{kInitialQueueCapacity};
    std::vector<BoardSpace::Key> keys;
    std::vector<std::int32_t> parents;
    std::vector<std::int8_t> moved;  // block slid to reach each node, -1 for the start

    void Reset() {
        // Buffers grown past this many nodes are given back rather than kept.
        constexpr std::size_t kKeepNodes = std::size_t{1} << 19;
        known.Clear();
        if (keys.capacity() > kKeepNodes) {
            std::vector<BoardSpace::Key>().swap(keys);
            std::vector<std::int32_t>().swap(parents);
            std::vector<std::int8_t>().swap(moved);
        }
        keys.clear();
        parents.clear();
        moved.clear();
        keys.reserve(kInitialQueueCapacity);
        parents.reserve(kInitialQueueCapacity);
        moved.reserve(kInitialQueueCapacity);
    }
};

// Breadth-first search over compact keys. The node list doubles as the queue: nodes are
// dequeued in the order they were added.
class FastEngine final : public SolutionSearch::Engine {
public:
    // Works in the given workspace, or in one of its own when none is given.
    FastEngine(const Board& initial, FastWorkspace* workspace)
        : _initial(initial),
          _space(initial),
          _own(workspace == nullptr ? std::make_unique<FastWorkspace>() : nullptr),
          _ws(workspace == nullptr ? *_own : *workspace),
          _known(_ws.known),
          _keys(_ws.keys),
          _parents(_ws.parents),
          _moved(_ws.moved) {
        _ws.Reset();
        // The start key is not marked known: the start can come round once more, two moves deep.
        _keys.push_back(_space.StartKey());
        _parents.push_back(-1);
        _moved.push_back(-1);
    }

    bool Step(std::int64_t maxNodes) override {
        if (finished) return true;
        for (std::int64_t n = 0; n < maxNodes; ++n) {
            if (_head == _keys.size()) {
                finished = true;
                return true;
            }
            const std::size_t current = _head++;
            const BoardSpace::Key key = _keys[current];
            if (_space.IsGoal(key)) {
                BuildSolution(current);
                finished = true;
                return true;
            }
            // Children first into a small buffer, so that their set slots can be fetched ahead.
            std::size_t count = 0;
            _space.ForEachChild(
                key,
                [&](BoardSpace::Key child, std::int32_t block) {
                    _known.Prefetch(child);
                    _children[count] = child;
                    _childBlock[count] = static_cast<std::int8_t>(block);
                    ++count;
                },
                SkippableBlock(current));
            const auto parent = static_cast<std::int32_t>(current);
            for (std::size_t c = 0; c < count; ++c) {
                if (_known.Insert(_children[c])) {
                    _keys.push_back(_children[c]);
                    _parents.push_back(parent);
                    _moved.push_back(_childBlock[c]);
                }
            }
            ++expanded;
        }
        return false;
    }

private:
    // The block whose moves from this node can only lead to known positions, or -1.
    //
    // A node reached by sliding block i has, for block i, the same free run along its line as its
    // parent had: every other position of block i in that run is a sibling already generated,
    // and the way back is the parent. Two exceptions: the start position itself is not marked
    // known (so a depth-1 node may lead back to it), and a parent whose player block stood at the
    // right edge was offered no exit move, which its child may now make.
    std::int32_t SkippableBlock(std::size_t node) const {
        const std::int32_t parent = _parents[node];
        if (parent <= 0) return -1;
        const std::int32_t block = _moved[node];
        if (block == 0 &&
            _space.PlayerColumn(_keys[static_cast<std::size_t>(parent)]) + _space.PlayerLength() == Board::Width) {
            return -1;
        }
        return block;
    }

    void BuildSolution(std::size_t goal) {
        auto result = std::make_shared<BoardSolution>();
        std::int32_t moves = 0;
        for (auto i = static_cast<std::int32_t>(goal); i >= 0; i = _parents[static_cast<std::size_t>(i)]) {
            const std::int32_t parent = _parents[static_cast<std::size_t>(i)];
            if (parent < 0) {
                result->moves.Push(_initial);
            } else {
                const BoardSpace::Key key = _keys[static_cast<std::size_t>(i)];
                const BoardSpace::Key from = _keys[static_cast<std::size_t>(parent)];
                result->moves.Push(_space.MakeBoard(key, _space.MovedBlock(from, key)));
                ++moves;
            }
        }
        result->moveCount = moves;
        solution = std::move(result);
    }

    Board _initial;
    BoardSpace _space;
    std::unique_ptr<FastWorkspace> _own;
    FastWorkspace& _ws;
    KeySet& _known;
    std::vector<BoardSpace::Key>& _keys;
    std::vector<std::int32_t>& _parents;
    std::vector<std::int8_t>& _moved;
    std::size_t _head = 0;
    std::array<BoardSpace::Key, BoardSpace::kMaxChildren> _children{};
    std::array<std::int8_t, BoardSpace::kMaxChildren> _childBlock{};
};

// The search exactly as over boards: a queue of nodes and a map from board key to board.
class ReferenceEngine final : public SolutionSearch::Engine {
public:
    explicit ReferenceEngine(const Board& initial) {
        auto start = std::make_shared<BoardMove>();
        start->board = initial;
        _queue.push_back(std::move(start));
    }

    bool Step(std::int64_t maxNodes) override {
        if (finished) return true;
        for (std::int64_t n = 0; n < maxNodes; ++n) {
            if (_queue.empty()) {
                finished = true;
                return true;
            }
            std::shared_ptr<BoardMove> node = std::move(_queue.front());
            _queue.pop_front();
            const std::vector<Block>& blocks = node->board.Blocks();
            if (blocks.empty()) {
                throw platform::IndexOutOfRangeException("Puzzle.FindSolutionBFS: the board has no player block");
            }
            if (blocks[0]._col >= Board::GetClearCol()) {
                BuildSolution(node);
                finished = true;
                return true;
            }
            for (Board& child : node->board.GetLegalMoves()) {
                auto [it, added] = _known.try_emplace(child.ID(), child);
                if (!added) continue;
                auto next = std::make_shared<BoardMove>();
                next->board = std::move(child);
                next->moveCount = node->moveCount + 1;
                next->previousMove = node;
                _queue.push_back(std::move(next));
            }
            ++expanded;
        }
        return false;
    }

private:
    void BuildSolution(const std::shared_ptr<BoardMove>& goal) {
        auto result = std::make_shared<BoardSolution>();
        for (const BoardMove* m = goal.get(); m != nullptr; m = m->previousMove.get()) result->moves.Push(m->board);
        result->moveCount = goal->moveCount;
        solution = std::move(result);
    }

    std::deque<std::shared_ptr<BoardMove>> _queue;
    std::unordered_map<std::string, Board> _known;
};

std::unique_ptr<SolutionSearch::Engine> MakeEngine(const Board& initial) {
    if (BoardSpace::Supports(initial)) return std::make_unique<FastEngine>(initial, nullptr);
    return std::make_unique<ReferenceEngine>(initial);
}

}  // namespace

// ---- Public operations ------------------------------------------------------------------------

std::shared_ptr<BoardSolution> Puzzle::FindSolutionBFS(const Board& initial) {
    if (BoardSpace::Supports(initial)) {
        // The one-piece search runs to its end without calling out, so one workspace per thread
        // serves every call.
        thread_local FastWorkspace workspace;
        FastEngine engine(initial, &workspace);
        engine.Step(std::numeric_limits<std::int64_t>::max());
        return engine.solution;
    }
    ReferenceEngine engine(initial);
    engine.Step(std::numeric_limits<std::int64_t>::max());
    return engine.solution;
}

std::shared_ptr<BoardSolution> PuzzleReference::FindSolutionBFS(const Board& initial, std::int64_t* expanded) {
    ReferenceEngine engine(initial);
    engine.Step(std::numeric_limits<std::int64_t>::max());
    if (expanded != nullptr) *expanded = engine.expanded;
    return engine.solution;
}

platform::Routine Puzzle::FindSolutionBFS_CRT(Board initial, SolveAction onSolve) {
    SolutionSearch search(initial);
    while (!search.RunFrame(platform::Time::DeltaTime())) co_await platform::NextFrame();
    if (onSolve) onSolve(search.Solution());
}

SolutionSearch::SolutionSearch(const Board& initial) : _engine(MakeEngine(initial)) {}
SolutionSearch::~SolutionSearch() = default;
SolutionSearch::SolutionSearch(SolutionSearch&&) noexcept = default;
SolutionSearch& SolutionSearch::operator=(SolutionSearch&&) noexcept = default;

bool SolutionSearch::RunFrame(float lastFrameDuration) {
    if (_engine->finished) return true;
    const float dt = (std::isfinite(lastFrameDuration) && lastFrameDuration > 0.0f) ? lastFrameDuration
                                                                                     : kFallbackFrameDuration;
    float accumulator = 0.0f;
    while (!_engine->Step(1)) {
        accumulator += dt;
        if (accumulator >= kSliceBudget) return false;
    }
    return true;
}

void SolutionSearch::RunToEnd() { _engine->Step(std::numeric_limits<std::int64_t>::max()); }

bool SolutionSearch::Finished() const { return _engine->finished; }

std::shared_ptr<BoardSolution> SolutionSearch::Solution() const { return _engine->solution; }

std::int64_t SolutionSearch::ExpandedCount() const { return _engine->expanded; }
