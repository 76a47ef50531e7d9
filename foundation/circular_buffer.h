#pragma once
// A fixed-capacity ring buffer: once full, each Add overwrites the oldest element.
//
// The indexer and enumeration run from the oldest element to the newest; index Count wraps to
// the oldest again. ToString lists the slots in storage order, which differs once the buffer has
// wrapped. Clear empties the buffer but leaves the old slot contents in place.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/collection_extensions.h"
#include "platform/runtime/errors.h"

namespace Korvo {

template <class T>
class CircularBuffer {
public:
    // Raises platform::ArgumentOutOfRangeException for a capacity below 1.
    explicit CircularBuffer(std::int32_t capacity) {
        if (capacity < 1) throw platform::ArgumentOutOfRangeException("capacity must be at least 1");
        elements_.resize(static_cast<std::size_t>(capacity));
    }

    std::int32_t Count() const { return count_; }
    std::int32_t Capacity() const { return static_cast<std::int32_t>(elements_.size()); }

    void Add(T element) {
        elements_[static_cast<std::size_t>(tail_)] = std::move(element);
        if (count_ < Capacity()) ++count_;
        tail_ = (tail_ + 1) % Capacity();
    }

    // Element number `index` counted from the oldest. Raises platform::IndexOutOfRangeException
    // on an empty buffer or a negative index.
    T& operator[](std::int32_t index) { return elements_[Slot(index)]; }
    const T& operator[](std::int32_t index) const { return elements_[Slot(index)]; }

    void Clear() {
        count_ = 0;
        tail_ = 0;
    }

    // Steps through the buffer oldest first: MoveNext, then Current, until MoveNext is false.
    class Enumerator {
    public:
        explicit Enumerator(const CircularBuffer* buffer) : circularBuffer_(buffer) {}
        bool MoveNext() { return ++currentIndex_ < circularBuffer_->Count(); }
        const T& Current() const { return (*circularBuffer_)[currentIndex_]; }

    private:
        const CircularBuffer* circularBuffer_;
        std::int32_t currentIndex_ = -1;
    };
    Enumerator GetEnumerator() const { return Enumerator(this); }

    // Range-for over the same order as the enumerator.
    class Iterator {
    public:
        Iterator(const CircularBuffer* buffer, std::int32_t index) : buffer_(buffer), index_(index) {}
        const T& operator*() const { return (*buffer_)[index_]; }
        Iterator& operator++() { ++index_; return *this; }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        const CircularBuffer* buffer_;
        std::int32_t index_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, count_); }

    // The stored slots in slot order, joined with ", ".
    std::string ToString() const {
        const std::vector<T> stored(elements_.begin(), elements_.begin() + count_);
        return ArrayExtension::Join(stored, ", ");
    }

private:
    std::size_t Slot(std::int32_t index) const {
        if (count_ == 0) throw platform::IndexOutOfRangeException("the buffer is empty");
        if (index < 0) throw platform::IndexOutOfRangeException("index must not be negative");
        return static_cast<std::size_t>((static_cast<std::int64_t>(index) + tail_) % count_);
    }

    std::vector<T> elements_;
    std::int32_t tail_ = 0;  // slot the next Add writes
    std::int32_t count_ = 0;
};

}  // namespace Korvo
