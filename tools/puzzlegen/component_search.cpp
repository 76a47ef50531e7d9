#include "tools/puzzlegen/component_search.h"

#include <algorithm>

namespace puzzlegen {

namespace {

// Open-addressing map from compact key to position index. Clear is O(1): an entry counts only
// when it carries the current generation, so one table serves every search of a thread.
class KeyIndex {
public:
    KeyIndex() { Rehash(1 << 12); }

    void Clear() {
        _size = 0;
        if (++_generation == 0) {  // wrapped: forget every stamp
            for (Entry& e : _entries) e.generation = 0;
            _generation = 1;
        }
    }

    // The index of key; when absent, key is added with value and value is returned.
    std::int32_t FindOrInsert(BoardSpace::Key key, std::int32_t value) {
        std::size_t i = Slot(key);
        while (true) {
            Entry& e = _entries[i];
            if (e.generation != _generation) break;
            if (e.key == key) return e.value;
            i = (i + 1) & _mask;
        }
        _entries[i] = Entry{key, value, _generation};
        if (++_size * 2 > _entries.size()) Rehash(_entries.size() * 2);
        return value;
    }

private:
    struct Entry {
        BoardSpace::Key key = 0;
        std::int32_t value = 0;
        std::uint32_t generation = 0;
    };

    std::size_t Slot(BoardSpace::Key key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> _shift) & _mask;
    }

    void Rehash(std::size_t capacity) {
        std::vector<Entry> old;
        old.swap(_entries);
        _entries.assign(capacity, Entry{});
        _mask = capacity - 1;
        _shift = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --_shift;
        const std::uint32_t live = _generation;
        _generation = 1;
        for (const Entry& e : old) {
            if (e.generation != live) continue;
            std::size_t i = Slot(e.key);
            while (_entries[i].generation == _generation) i = (i + 1) & _mask;
            _entries[i] = Entry{e.key, e.value, _generation};
        }
    }

    std::vector<Entry> _entries;
    std::size_t _mask = 0;
    int _shift = 64;
    std::size_t _size = 0;
    std::uint32_t _generation = 1;
};

// The working memory of one thread's searches, kept between calls.
struct Scratch {
    std::vector<BoardSpace::Key> states;
    std::vector<std::uint8_t> exitReady;
    // Neighbours of position i: edges[edgeStart[i] .. edgeStart[i + 1]).
    std::vector<std::int32_t> edges;
    std::vector<std::uint32_t> edgeStart;
    std::vector<std::int32_t> dist;
    std::vector<std::int32_t> queue;
    std::vector<std::uint32_t> seen;
    KeyIndex index;

    void Clear() {
        states.clear();
        exitReady.clear();
        edges.clear();
        edgeStart.clear();
        dist.clear();
        queue.clear();
        seen.clear();
        index.Clear();
    }
};

}  // namespace

std::uint64_t PositionFingerprint(const std::vector<Block>& blocks) {
    std::vector<std::int32_t> codes;
    codes.reserve(blocks.size());
    for (const Block& b : blocks) codes.push_back(b.ID() + 10000 * static_cast<std::int32_t>(b.BlockType()));
    std::sort(codes.begin(), codes.end());
    std::uint64_t h = 0x243F6A8885A308D3ull;
    for (std::int32_t c : codes) {
        h ^= static_cast<std::uint64_t>(c);
        SplitMix64(h);
        h = SplitMix64(h);
    }
    return h;
}

ComponentSummary ExploreComponent(const BoardSpace& space, Rng& rng, std::size_t maxStates, bool withSignature) {
    ComponentSummary summary;
    thread_local Scratch scratch;
    scratch.Clear();
    std::vector<BoardSpace::Key>& states = scratch.states;
    std::vector<std::uint8_t>& exitReady = scratch.exitReady;
    std::vector<std::int32_t>& edges = scratch.edges;
    std::vector<std::uint32_t>& edgeStart = scratch.edgeStart;
    KeyIndex& index = scratch.index;

    // Every position inside the board reachable from the start (goal positions are not entered).
    const BoardSpace::Key start = space.StartKey();
    if (space.IsGoal(start)) return summary;
    index.FindOrInsert(start, 0);
    states.push_back(start);
    for (std::size_t at = 0; at < states.size(); ++at) {
        bool ready = false;
        edgeStart.push_back(static_cast<std::uint32_t>(edges.size()));
        space.ForEachChild(states[at], [&](BoardSpace::Key child, std::int32_t) {
            if (space.IsGoal(child)) {
                ready = true;
                return;
            }
            const auto fresh = static_cast<std::int32_t>(states.size());
            const std::int32_t v = index.FindOrInsert(child, fresh);
            if (v == fresh) states.push_back(child);
            edges.push_back(v);
        });
        exitReady.push_back(ready ? 1 : 0);
        if (states.size() > maxStates) {
            summary.truncated = true;
            return summary;
        }
    }
    edgeStart.push_back(static_cast<std::uint32_t>(edges.size()));
    summary.size = states.size();

    // Distances: 1 at the positions with the exit move, then outwards.
    std::vector<std::int32_t>& dist = scratch.dist;
    dist.assign(states.size(), -1);
    std::vector<std::int32_t>& queue = scratch.queue;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (exitReady[i] != 0) {
            dist[i] = 1;
            queue.push_back(static_cast<std::int32_t>(i));
        }
    }
    if (queue.empty()) return summary;
    summary.solvable = true;
    for (std::size_t at = 0; at < queue.size(); ++at) {
        const auto u = static_cast<std::size_t>(queue[at]);
        for (std::uint32_t e = edgeStart[u]; e < edgeStart[u + 1]; ++e) {
            const auto v = static_cast<std::size_t>(edges[e]);
            if (dist[v] < 0) {
                dist[v] = dist[u] + 1;
                queue.push_back(static_cast<std::int32_t>(v));
            }
        }
    }

    // Fingerprint, deepest start and one random start per distance (reservoir sampling).
    std::uint64_t signature = ~std::uint64_t{0};
    std::vector<std::uint32_t>& seen = scratch.seen;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (withSignature) signature = std::min(signature, PositionFingerprint(space.Blocks(states[i])));
        if (space.PlayerColumn(states[i]) > 3) continue;
        const std::int32_t d = dist[i];
        if (d > summary.maxDepth) summary.maxDepth = d;
        const auto slot = static_cast<std::size_t>(d);
        if (summary.pickAt.size() <= slot) {
            summary.pickAt.resize(slot + 1, ComponentSummary::kNoKey);
            seen.resize(slot + 1, 0);
        }
        ++seen[slot];
        if (rng.Below(seen[slot]) == 0) summary.pickAt[slot] = states[i];
    }
    summary.signature = withSignature ? signature : 0;
    return summary;
}

}  // namespace puzzlegen
