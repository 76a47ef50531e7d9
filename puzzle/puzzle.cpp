#include "puzzle/puzzle.h"

#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>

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

// Breadth-first search over compact keys. The node list doubles as the queue: nodes are
// dequeued in the order they were added.
class FastEngine final : public SolutionSearch::Engine {
public:
    explicit FastEngine(const Board& initial) : _initial(initial), _space(initial), _known(kInitialQueueCapacity) {
        _keys.reserve(kInitialQueueCapacity);
        _parents.reserve(kInitialQueueCapacity);
        // The start key is not marked known: the start can come round once more, two moves deep.
        _keys.push_back(_space.StartKey());
        _parents.push_back(-1);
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
            const auto parent = static_cast<std::int32_t>(current);
            _space.ForEachChild(key, [&](BoardSpace::Key child, std::int32_t) {
                if (_known.Insert(child)) {
                    _keys.push_back(child);
                    _parents.push_back(parent);
                }
            });
            ++expanded;
        }
        return false;
    }

private:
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
    KeySet _known;
    std::vector<BoardSpace::Key> _keys;
    std::vector<std::int32_t> _parents;
    std::size_t _head = 0;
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
    if (BoardSpace::Supports(initial)) return std::make_unique<FastEngine>(initial);
    return std::make_unique<ReferenceEngine>(initial);
}

}  // namespace

// ---- Public operations ------------------------------------------------------------------------

std::shared_ptr<BoardSolution> Puzzle::FindSolutionBFS(const Board& initial) {
    std::unique_ptr<SolutionSearch::Engine> engine = MakeEngine(initial);
    engine->Step(std::numeric_limits<std::int64_t>::max());
    return engine->solution;
}

std::shared_ptr<BoardSolution> PuzzleReference::FindSolutionBFS(const Board& initial, std::int64_t* expanded) {
    ReferenceEngine engine(initial);
    engine.Step(std::numeric_limits<std::int64_t>::max());
    if (expanded != nullptr) *expanded = engine.expanded;
    return engine.solution;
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
