#pragma once
// List queries and array edits of the game: each returns a new collection and leaves its
// arguments unchanged. Element equality is the element type's operator== (for Block: same
// cells, the block type ignored).
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/errors.h"

class ListUtil {
public:
    ListUtil() = delete;

    // The function's result for each element, in order.
    template <class T, class F>
    static auto Select(const std::vector<T>& items, F&& function) {
        using R = std::decay_t<std::invoke_result_t<F&, const T&>>;
        std::vector<R> out;
        out.reserve(items.size());
        for (const auto& element : items) out.push_back(function(element));
        return out;
    }

    // The elements that satisfy the predicate, in order.
    template <class T, class P>
    static std::vector<T> Where(const std::vector<T>& items, P&& predicate) {
        std::vector<T> out;
        for (const auto& element : items) {
            if (predicate(element)) out.push_back(element);
        }
        return out;
    }

    // The leading elements up to, not including, the first that fails the predicate.
    template <class T, class P>
    static std::vector<T> TakeWhile(const std::vector<T>& items, P&& predicate) {
        std::vector<T> out;
        for (const auto& element : items) {
            if (!predicate(element)) break;
            out.push_back(element);
        }
        return out;
    }

    // True when every element satisfies the predicate (stops at the first failure); true for none.
    template <class T, class P>
    static bool All(const std::vector<T>& items, P&& predicate) {
        for (const auto& element : items) {
            if (!predicate(element)) return false;
        }
        return true;
    }

    // The elements of a that equal no element of b, in their order.
    template <class T>
    static std::vector<T> Except(const std::vector<T>& a, const std::vector<T>& b) {
        std::vector<T> out;
        for (const auto& x : a) {
            bool matched = false;
            for (const auto& y : b) {
                if (x == y) {
                    matched = true;
                    break;
                }
            }
            if (!matched) out.push_back(x);
        }
        return out;
    }

    // start, start + 1, ..., start + count - 1; empty for count <= 0.
    static std::vector<std::int32_t> Range(std::int32_t start, std::int32_t count);
    // start, start - 1, ..., start - count + 1; empty for count <= 0.
    static std::vector<std::int32_t> ReverseRange(std::int32_t start, std::int32_t count);
};

// The values start, start - 1, ..., start - count + 1, produced one at a time as the range is
// walked.
class ReverseIntRange {
public:
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::int32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::int32_t*;
        using reference = std::int32_t;

        iterator() = default;
        iterator(std::int64_t value, std::int64_t remaining) : value_(value), remaining_(remaining) {}
        std::int32_t operator*() const { return static_cast<std::int32_t>(value_); }
        iterator& operator++() {
            --value_;
            --remaining_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.remaining_ == b.remaining_; }

    private:
        std::int64_t value_ = 0;
        std::int64_t remaining_ = 0;
    };

    ReverseIntRange(std::int32_t start, std::int32_t count);
    iterator begin() const { return iterator(start_, count_); }
    iterator end() const { return iterator(start_ - count_, 0); }

private:
    std::int64_t start_;
    std::int64_t count_;
};

class Extensions {
public:
    Extensions() = delete;

    // A new array without the element at idx, order kept.
    template <class T>
    static std::vector<T> ExceptElement(const std::vector<T>& items, std::int32_t idx) {
        CheckIndex(idx, items.size());
        std::vector<T> out;
        out.reserve(items.size() - 1);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i != static_cast<std::size_t>(idx)) out.push_back(items[i]);
        }
        return out;
    }

    // A new array equal to the argument but with element at idx.
    template <class T>
    static std::vector<T> ReplaceElement(const std::vector<T>& items, std::int32_t idx, T element) {
        CheckIndex(idx, items.size());
        std::vector<T> out = items;
        out[static_cast<std::size_t>(idx)] = std::move(element);
        return out;
    }

    // The values of ListUtil::ReverseRange, produced on demand.
    static ReverseIntRange ReverseRange(std::int32_t start, std::int32_t count);

private:
    static void CheckIndex(std::int32_t idx, std::size_t count) {
        if (idx < 0 || static_cast<std::size_t>(idx) >= count) {
            throw platform::IndexOutOfRangeException("Index " + std::to_string(idx) + " is outside an array of " +
                                                     std::to_string(count) + " elements");
        }
    }
};
