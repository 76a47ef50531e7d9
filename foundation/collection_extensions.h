#pragma once
// Generic operations over arrays, lists and dictionaries of the in-house library.
//
// Arrays and lists are both std::vector here. A missing collection is a null pointer: the
// pointer forms treat it as empty where the operation tests for emptiness. Element equality is
// the element type's operator== (for Block: same cells, the block type ignored). Operations
// that return a collection return a new one; only Shuffle, Swap and Fill change their argument.
// The random picks draw from the engine's generator without re-seeding it.
//
// Bad indices raise platform::IndexOutOfRangeException, bad search bounds
// platform::ArgumentOutOfRangeException, unparsable texts platform::FormatException; a failed
// operation changes nothing.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/math_util.h"
#include "foundation/mini_json.h"
#include "platform/engine/engine_random.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_text.h"
#include "shared/enum_names.h"

namespace Korvo {

namespace collection_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
concept NullableHandle = std::is_pointer_v<T> || std::is_same_v<T, std::nullptr_t> || IsOptional<T>::value ||
                         requires(const T& t) {
                             typename T::element_type;
                             { t == nullptr } -> std::convertible_to<bool>;
                         };

}  // namespace collection_detail

template <class T>
concept TextFormable = std::is_convertible_v<const T&, std::string_view> || std::is_arithmetic_v<T> ||
                       NamedEnum<T> || requires(const T& value) { value.ToString(); };

// The text form of a value: texts as they are, numbers in their default decimal text, booleans
// "True"/"False", enumeration members by name, and anything with a ToString() member through it.
template <TextFormable T>
std::string TextForm(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        if constexpr (std::is_pointer_v<T>) {
            if (value == nullptr) return std::string();
        }
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return platform::ToText(value);
    } else if constexpr (NamedEnum<T>) {
        return EnumToString(value);
    } else {
        return std::string(value.ToString());
    }
}

namespace collection_detail {

template <class T>
std::int32_t CountOf(const std::vector<T>& items) {
    if (items.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw platform::OverflowException("collection too large for a 32-bit count");
    }
    return static_cast<std::int32_t>(items.size());
}

[[noreturn]] inline void ThrowIndex(std::int64_t index, std::size_t count) {
    throw platform::IndexOutOfRangeException("Index " + std::to_string(index) + " is outside a collection of " +
                                             std::to_string(count) + " elements");
}

inline void CheckIndex(std::int64_t index, std::size_t count) {
    if (index < 0 || static_cast<std::size_t>(index) >= count) ThrowIndex(index, count);
}

// Operations shared by the array and the list forms.
class SequenceOps {
public:
    template <class T>
    static bool IsNullOrEmpty(const std::vector<T>* items) {
        return items == nullptr || items->empty();
    }
    template <class T>
    static bool IsNullOrEmpty(const std::vector<T>& items) {
        return items.empty();
    }

    template <class T, class U>
    static bool Has(const std::vector<T>* items, const U& item) {
        return items != nullptr && Has(*items, item);
    }
    template <class T, class U>
    static bool Has(const std::vector<T>& items, const U& item) {
        for (const auto& element : items) {
            if (element == item) return true;
        }
        return false;
    }

    // A negative index counts from the end (-1 is the last element); the index then wraps
    // modulo the count. Raises on an empty collection or an index below -count.
    template <class T>
    static T Get(const std::vector<T>& items, std::int32_t index) {
        const std::int64_t count = static_cast<std::int64_t>(items.size());
        if (count == 0) ThrowIndex(index, 0);
        std::int64_t i = index;
        if (i < 0) i += count;
        if (i < 0) ThrowIndex(index, items.size());
        return items[static_cast<std::size_t>(i % count)];
    }

    // A uniform pick; the element type's default for a missing or empty collection (no draw).
    template <class T>
    static T Choice(const std::vector<T>* items) {
        if (items == nullptr) return T{};
        return Choice(*items);
    }
    template <class T>
    static T Choice(const std::vector<T>& items) {
        if (items.empty()) return T{};
        const std::int32_t i = platform::EngineRandom::Range(0, CountOf(items));
        return items[static_cast<std::size_t>(i)];
    }

    // Forward Fisher-Yates in place; no draw for fewer than two elements.
    template <class T>
    static void Shuffle(std::vector<T>* items) {
        if (items != nullptr) Shuffle(*items);
    }
    template <class T>
    static void Shuffle(std::vector<T>& items) {
        const std::int32_t count = CountOf(items);
        for (std::int32_t i = 0; i < count - 1; ++i) {
            const std::int32_t j = platform::EngineRandom::Range(i, count);
            using std::swap;
            swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
        }
    }

    // True at the first element equal to item.
    template <std::ranges::input_range R, class U>
    static bool Contains(R&& sequence, const U& item) {
        for (auto&& element : sequence) {
            if (element == item) return true;
        }
        return false;
    }

    // The same set of values on both sides; counts of repeats and order do not matter.
    template <std::ranges::input_range A, std::ranges::input_range B>
    static bool SimilarTo(const A& first, const B& other) {
        for (const auto& x : first) {
            if (!Contains(other, x)) return false;
        }
        for (const auto& y : other) {
            if (!Contains(first, y)) return false;
        }
        return true;
    }

    // The elements' text forms with the separator between them; "" for none.
    template <class T>
    static std::string Join(const std::vector<T>* items, std::string_view separator) {
        return items == nullptr ? std::string() : Join(*items, separator);
    }
    template <class T>
    static std::string Join(const std::vector<T>& items, std::string_view separator) {
        std::string out;
        bool first = true;
        for (const auto& element : items) {
            if (!first) out.append(separator);
            out.append(TextForm(element));
            first = false;
        }
        return out;
    }

    static float Mean(const std::vector<float>& values) { return MathUtil::Mean(values); }
    static float Median(const std::vector<float>& values) { return MathUtil::Median(values); }
    static float Variance(const std::vector<float>& values) { return MathUtil::Variance(values); }
    static float Variance(const std::vector<float>& values, float mean) { return MathUtil::Variance(values, mean); }
    static float StdDev(const std::vector<float>& values) { return MathUtil::StdDev(values); }
    static float StdDev(const std::vector<float>& values, float mean) { return MathUtil::StdDev(values, mean); }
};

}  // namespace collection_detail

class ArrayExtension : public collection_detail::SequenceOps {
public:
    ArrayExtension() = delete;

    // First index of item from startIndex over count elements (to the end when count < 0);
    // -1 when absent.
    template <class T, class U>
    static std::int32_t IndexOf(const std::vector<T>& items, const U& item, std::int32_t startIndex = 0,
                                std::int32_t count = -1) {
        const std::int64_t n = collection_detail::CountOf(items);
        if (startIndex < 0 || startIndex > n) {
            throw platform::ArgumentOutOfRangeException("IndexOf: startIndex " + std::to_string(startIndex) +
                                                        " is outside the array");
        }
        const std::int64_t take = count < 0 ? n - startIndex : count;
        if (take > n - startIndex) {
            throw platform::ArgumentOutOfRangeException("IndexOf: count " + std::to_string(count) +
                                                        " runs past the end of the array");
        }
        for (std::int64_t i = startIndex; i < startIndex + take; ++i) {
            if (items[static_cast<std::size_t>(i)] == item) return static_cast<std::int32_t>(i);
        }
        return -1;
    }

    // Index of item searching backward from startIndex over count elements (down to index 0
    // when count < 0); -1 when absent. With the defaults only element 0 is looked at.
    template <class T, class U>
    static std::int32_t LastIndexOf(const std::vector<T>& items, const U& item, std::int32_t startIndex = 0,
                                    std::int32_t count = -1) {
        const std::int64_t n = collection_detail::CountOf(items);
        if (n == 0 && (startIndex == 0 || startIndex == -1) && count <= 0) return -1;
        if (startIndex < 0 || startIndex >= n) {
            throw platform::ArgumentOutOfRangeException("LastIndexOf: startIndex " + std::to_string(startIndex) +
                                                        " is outside the array");
        }
        const std::int64_t take = count < 0 ? static_cast<std::int64_t>(startIndex) + 1 : count;
        if (take > static_cast<std::int64_t>(startIndex) + 1) {
            throw platform::ArgumentOutOfRangeException("LastIndexOf: count " + std::to_string(count) +
                                                        " runs past the start of the array");
        }
        for (std::int64_t i = startIndex; i > startIndex - take; --i) {
            if (items[static_cast<std::size_t>(i)] == item) return static_cast<std::int32_t>(i);
        }
        return -1;
    }

    // A new array: the elements, then item.
    template <class T>
    static std::vector<T> Add(const std::vector<T>& items, T item) {
        std::vector<T> out;
        out.reserve(items.size() + 1);
        out.insert(out.end(), items.begin(), items.end());
        out.push_back(std::move(item));
        return out;
    }

    // A new array: the elements, then those of append.
    template <class T>
    static std::vector<T> Concat(const std::vector<T>& items, const std::vector<T>& append) {
        std::vector<T> out;
        out.reserve(items.size() + append.size());
        out.insert(out.end(), items.begin(), items.end());
        out.insert(out.end(), append.begin(), append.end());
        return out;
    }

    // Every element set to item.
    template <class T, class U>
    static void Fill(std::vector<T>& items, const U& item) {
        for (auto& element : items) element = item;
    }
};

class ListExtension : public collection_detail::SequenceOps {
public:
    ListExtension() = delete;

    // Up to count elements starting at offset (offset <= 0: from the first; count <= 0: none).
    template <std::ranges::input_range R>
    static auto Splice(const R& sequence, std::int32_t offset, std::int32_t count) {
        using T = std::ranges::range_value_t<R>;
        std::vector<T> out;
        if (count <= 0) return out;
        std::int64_t skipped = 0;
        for (const auto& element : sequence) {
            if (skipped < offset) {
                ++skipped;
                continue;
            }
            out.push_back(element);
            if (static_cast<std::int64_t>(out.size()) >= count) break;
        }
        return out;
    }

    // Exchanges two elements in place; nothing for a missing or empty list or a dstIndex outside
    // the list. srcIndex must be a valid index.
    template <class T>
    static void Swap(std::vector<T>* items, std::int32_t srcIndex, std::int32_t dstIndex) {
        if (items != nullptr) Swap(*items, srcIndex, dstIndex);
    }
    template <class T>
    static void Swap(std::vector<T>& items, std::int32_t srcIndex, std::int32_t dstIndex) {
        if (items.empty()) return;
        if (dstIndex < 0 || static_cast<std::size_t>(dstIndex) >= items.size()) return;
        collection_detail::CheckIndex(srcIndex, items.size());
        using std::swap;
        swap(items[static_cast<std::size_t>(srcIndex)], items[static_cast<std::size_t>(dstIndex)]);
    }

    // A new list of each element's own copy (element.Clone(), or ->Clone() through a handle).
    template <class T>
    static std::vector<T> Clone(const std::vector<T>& items) {
        std::vector<T> out;
        out.reserve(items.size());
        for (const auto& element : items) {
            if constexpr (requires { element.Clone(); }) {
                out.push_back(static_cast<T>(element.Clone()));
            } else {
                if (element == nullptr) throw platform::ArgumentNullException("Clone: a missing element");
                auto copy = element->Clone();
                if constexpr (std::is_constructible_v<T, decltype(copy)>) {
                    out.push_back(T(std::move(copy)));
                } else {
                    // A handle whose pointee copies itself by value: hold the copy the same way.
                    out.push_back(T(new typename T::element_type(std::move(copy))));
                }
            }
        }
        return out;
    }

    // Calls action on a copy of each element in index order. The count is read before every
    // step, so the action may add or remove elements.
    template <class T, class F>
    static void ForEach(std::vector<T>& items, F&& action) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            T element = items[i];
            action(element);
        }
    }

    template <class T>
    static std::vector<std::int32_t> ToIntArray(const std::vector<T>& items) {
        std::vector<std::int32_t> out;
        out.reserve(items.size());
        for (const auto& element : items) out.push_back(platform::ParseInt32(TextForm(element)));
        return out;
    }
    template <class T>
    static std::vector<float> ToFloatArray(const std::vector<T>& items) {
        std::vector<float> out;
        out.reserve(items.size());
        for (const auto& element : items) out.push_back(platform::ParseFloat(TextForm(element)));
        return out;
    }
    template <class T>
    static std::vector<std::string> ToStringArray(const std::vector<T>& items) {
        std::vector<std::string> out;
        out.reserve(items.size());
        for (const auto& element : items) out.push_back(TextForm(element));
        return out;
    }
};

class DictionaryExtension {
public:
    DictionaryExtension() = delete;

    template <class Map>
    static bool IsNullOrEmpty(const Map* map) {
        return map == nullptr || IsNullOrEmpty(*map);
    }
    template <class Map>
    static bool IsNullOrEmpty(const Map& map) {
        if constexpr (requires { map.Empty(); }) {
            return map.Empty();
        } else {
            return map.empty();
        }
    }

    // True only when key is present with a value that is not null and whose text is not empty.
    template <class Map, class K>
    static bool Has(const Map* map, const K& key) {
        return map != nullptr && Has(*map, key);
    }
    template <class Map, class K>
    static bool Has(const Map& map, const K& key) {
        const auto* value = Find(map, key);
        return value != nullptr && HasText(*value);
    }

    // The value under key; defaultValue for a missing or empty map or an absent key.
    template <class Map, class K, class V>
    static auto Get(const Map* map, const K& key, const V& defaultValue) {
        using Value = std::remove_cvref_t<decltype(*Find(*map, key))>;
        if (map == nullptr) return static_cast<Value>(defaultValue);
        return Get(*map, key, defaultValue);
    }
    template <class Map, class K, class V>
    static auto Get(const Map& map, const K& key, const V& defaultValue) {
        using Value = std::remove_cvref_t<decltype(*Find(map, key))>;
        const auto* value = Find(map, key);
        return value != nullptr ? *value : static_cast<Value>(defaultValue);
    }

private:
    template <class Map, class K>
    static auto Find(const Map& map, const K& key) {
        if constexpr (requires { map.Find(key); }) {
            return map.Find(key);
        } else {
            auto it = map.find(key);
            return it == map.end() ? nullptr : &it->second;
        }
    }

    static bool HasText(const MiniJSON::Value& value) {
        if (value.IsNull()) return false;
        if (value.IsString()) return !value.AsString().empty();
        return true;  // numbers, booleans, lists and maps always have a text form
    }

    template <class V>
    static bool HasText(const V& value) {
        if constexpr (collection_detail::IsOptional<V>::value) {
            return value.has_value() && HasText(*value);
        } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
            return !TextForm(value).empty();
        } else if constexpr (collection_detail::NullableHandle<V>) {
            if (value == nullptr) return false;
            if constexpr (TextFormable<std::remove_cvref_t<decltype(*value)>>) {
                return !TextForm(*value).empty();
            } else {
                return true;
            }
        } else if constexpr (TextFormable<V>) {
            return !TextForm(value).empty();
        } else {
            return true;
        }
    }
};

}  // namespace Korvo
