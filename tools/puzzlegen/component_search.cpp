#include "tools/puzzlegen/component_search.h"

#include <algorithm>

namespace puzzlegen {

namespace {

// Open-addressing map from compact key to position index.
class KeyIndex {
public:
    static constexpr BoardSpace::Key kEmpty = ~BoardSpace::Key{0};

    KeyIndex() { Rehash(1 << 12); }

    // The index of key; when absent, key is added with value and value is returned.
    std::int32_t FindOrInsert(BoardSpace::Key key, std::int32_t value) {
        std::size_t i = Slot(key);
        while (true) {
            if (_keys[i] == key) return _values[i];
            if (_keys[i] == kEmpty) break;
            i = (i + 1) & _mask;
        }
        _keys[i] = key;
        _values[i] = value;
        if (++_size * 2 > _keys.size()) Rehash(_keys.size() * 2);
        return value;
    }

private:
    std::size_t Slot(BoardSpace::Key key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> _shift) & _mask;
    }

    void Rehash(std::size_t capacity) {
        std::vector<BoardSpace::Key> oldKeys;
        std::vector<std::int32_t> oldValues;
        oldKeys.swap(_keys);
        oldValues.swap(_values);
        _keys.assign(capacity, kEmpty);
        _values.assign(capacity, -1);
        _mask = capacity - 1;
        _shift = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --_shift;
        for (std::size_t j = 0; j < oldKeys.size(); ++j) {
            if (oldKeys[j] == kEmpty) continue;
            std::size_t i = Slot(oldKeys[j]);
            while (_keys[i] != kEmpty) i = (i + 1) & _mask;
            _keys[i] = oldKeys[j];
            _values[i] = oldValues[j];
        }
    }

    std::vector<BoardSpace::Key> _keys;
    std::vector<std::int32_t> _values;
    std::size_t _mask = 0;
    int _shift = 64;
    std::size_t _size = 0;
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
    std::vector<BoardSpace::Key> states;
    std::vector<std::uint8_t> exitReady;
    // Neighbours of position i: edges[edgeStart[i] .. edgeStart[i + 1]).
    std::vector<std::int32_t> edges;
    std::vector<std::uint32_t> edgeStart;
    KeyIndex index;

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
    std::vector<std::int32_t> dist(states.size(), -1);
    std::vector<std::int32_t> queue;
    queue.reserve(states.size());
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
    std::vector<std::uint32_t> seen;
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
