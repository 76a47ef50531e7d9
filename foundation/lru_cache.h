#pragma once
// A least-recently-used cache of at most `capacity` keys.
//
// Get (and the indexer read) refreshes a key; Has and writing a key that is already cached do
// not. Only adding a new key to a full cache evicts, one key: the least recently used.
// Reading a key that is not cached gives V's default value and changes nothing.
#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>

#include "platform/runtime/errors.h"

namespace Korvo {

template <class K, class V>
class LRUCache {
public:
    // Raises platform::ArgumentOutOfRangeException for a capacity below 1.
    explicit LRUCache(std::int32_t capacity) : capacity_(capacity) {
        if (capacity < 1) throw platform::ArgumentOutOfRangeException("capacity must be at least 1");
        dict_.reserve(static_cast<std::size_t>(capacity));
    }

    bool Has(const K& key) const { return dict_.count(key) != 0; }

    V Get(const K& key) {
        auto it = dict_.find(key);
        if (it == dict_.end()) return V{};
        queue_.splice(queue_.end(), queue_, it->second.place);  // most recently used
        return it->second.value;
    }

    const V& Add(const K& key, V value) {
        auto it = dict_.find(key);
        if (it == dict_.end()) {
            CheckCapacity();
            queue_.push_back(key);
            it = dict_.emplace(key, Entry{std::move(value), std::prev(queue_.end())}).first;
        } else {
            it->second.value = std::move(value);
        }
        return it->second.value;
    }

    void Remove(const K& key) {
        auto it = dict_.find(key);
        if (it == dict_.end()) return;
        queue_.erase(it->second.place);
        dict_.erase(it);
    }

    // Makes room for one more key when the cache is full.
    void CheckCapacity() {
        if (static_cast<std::int32_t>(dict_.size()) != capacity_) return;
        dict_.erase(queue_.front());
        queue_.pop_front();
    }

    std::int32_t Count() const { return static_cast<std::int32_t>(dict_.size()); }
    std::int32_t Capacity() const { return capacity_; }

private:
    struct Entry {
        V value;
        typename std::list<K>::iterator place;
    };

    std::unordered_map<K, Entry> dict_;
    std::list<K> queue_;  // least recently used first
    std::int32_t capacity_;
};

}  // namespace Korvo
