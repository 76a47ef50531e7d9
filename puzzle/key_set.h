#pragma once
// Open-addressing set of 64-bit keys (linear probing, power-of-two table, at most half full).
// All-ones is reserved as the empty mark; compact board keys never use their top bit.
#include <algorithm>
#include <cstdint>
#include <vector>

class KeySet {
public:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};

    explicit KeySet(std::size_t expected = 1024) {
        std::size_t cap = 16;
        while (cap < expected * 2) cap <<= 1;
        Rehash(cap);
    }

    std::size_t Size() const { return _size; }
    std::size_t Capacity() const { return _table.size(); }

    // Empties the set. The table keeps its size, so a set reused for searches of similar size
    // never grows again; a table past maxKeep slots is given back for a small one.
    void Clear(std::size_t maxKeep = std::size_t{1} << 20) {
        if (_table.size() > maxKeep) {
            std::vector<std::uint64_t>().swap(_table);
            _size = 0;
            Rehash(1024);
            return;
        }
        std::fill(_table.begin(), _table.end(), kEmpty);
        _size = 0;
    }

    // Adds key; false when it was already there.
    bool Insert(std::uint64_t key) {
        std::size_t i = Slot(key);
        while (true) {
            const std::uint64_t k = _table[i];
            if (k == key) return false;
            if (k == kEmpty) break;
            i = (i + 1) & _mask;
        }
        _table[i] = key;
        if (++_size * 2 > _table.size()) Rehash(_table.size() * 2);
        return true;
    }

    // Hints the cache line of key's slot, ahead of an Insert or Contains.
    void Prefetch(std::uint64_t key) const { __builtin_prefetch(&_table[Slot(key)]); }

    bool Contains(std::uint64_t key) const {
        std::size_t i = Slot(key);
        while (true) {
            const std::uint64_t k = _table[i];
            if (k == key) return true;
            if (k == kEmpty) return false;
            i = (i + 1) & _mask;
        }
    }

private:
    std::size_t Slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> _shift) & _mask;
    }

    void Rehash(std::size_t capacity) {
        std::vector<std::uint64_t> old;
        old.swap(_table);
        _table.assign(capacity, kEmpty);
        _mask = capacity - 1;
        _shift = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --_shift;
        for (std::uint64_t k : old) {
            if (k == kEmpty) continue;
            std::size_t i = Slot(k);
            while (_table[i] != kEmpty) i = (i + 1) & _mask;
            _table[i] = k;
        }
    }

    std::vector<std::uint64_t> _table;
    std::size_t _mask = 0;
    int _shift = 64;
    std::size_t _size = 0;
};
