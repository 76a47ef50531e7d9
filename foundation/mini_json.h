#pragma once
// The in-house JSON reader and writer: JSON text to a tree of generic values and back.
//
// Values: null, booleans, signed 64-bit integers (numbers without "."), doubles (numbers with
// "."), texts (UTF-8), lists and maps from text to value. A 32-bit float can be handed to the
// writer too (it writes its shortest form); the reader never makes one.
//
// The reader is lenient the way the library always was: stray commas are accepted, a malformed
// object or array reads as null at its own level, unknown words read as null, and whatever
// follows the first value is ignored. It raises platform::FormatException only when the text
// ends where a character is needed and on a bad "\u" escape. It always terminates: a ":" where
// an array element is expected ends the whole parse with null, and so does nesting deeper than
// Json::MaxDepth arrays and objects.
//
// Texts are UTF-8. "\u" escapes are UTF-16 code units: a surrogate pair becomes one character,
// a lone surrogate becomes U+FFFD. The writer escapes every UTF-16 code unit outside 32..126,
// so a character beyond U+FFFF is written as two escapes; invalid UTF-8 is written as U+FFFD.
// Number text is locale-free in both directions; doubles and floats are written in their
// shortest round-trip form (platform/runtime/number_text.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/runtime/errors.h"

namespace Korvo::MiniJSON {

class Value;
using List = std::vector<Value>;

// Map from text to value. Members keep the order of their first insertion; setting a key that
// is present replaces its value in place.
class Dict {
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = std::vector<Entry>::const_iterator;
    using iterator = std::vector<Entry>::iterator;

    Dict() = default;
    Dict(std::initializer_list<Entry> entries);

    std::size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    bool ContainsKey(std::string_view key) const;

    // The member's value, or nullptr when the key is absent.
    const Value* Find(std::string_view key) const;
    Value* Find(std::string_view key);

    // The member's value; platform::KeyNotFoundException when the key is absent.
    const Value& At(std::string_view key) const;
    Value& At(std::string_view key);

    // The member's value, inserted as null at the end when the key is absent.
    Value& operator[](std::string_view key);

    // Stores the value under the key: in place when present, at the end otherwise.
    void Set(std::string key, Value value);

    // Removes the member; the others keep their order. False when the key was absent.
    bool Remove(std::string_view key);

    void Clear();

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }

    // Equal when both hold the same members with equal values in the same order.
    friend bool operator==(const Dict& a, const Dict& b);

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

enum class ValueKind { Null, Bool, Int, Double, Float, String, List, Dict };

// One generic JSON value.
class Value {
public:
    Value() noexcept : data_(nullptr) {}
    Value(std::nullptr_t) noexcept : data_(nullptr) {}
    Value(bool b) : data_(b) {}
    Value(double d) : data_(d) {}
    Value(float f) : data_(f) {}
    // A single character is written as a one-character text.
    Value(char32_t c);
    // Any integer type is held as a signed 64-bit integer; an unsigned value beyond its range
    // raises platform::OverflowException.
    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char> &&
                 !std::is_same_v<I, char8_t> && !std::is_same_v<I, char16_t> &&
                 !std::is_same_v<I, char32_t> && !std::is_same_v<I, wchar_t>)
    Value(I i) : data_(ToInt64(i)) {}
    // A null pointer makes a null value.
    Value(const char* s);
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(List list) : data_(std::move(list)) {}
    Value(Dict dict) : data_(std::move(dict)) {}
    Value(char) = delete;  // ambiguous between a character and a number: say which

    ValueKind Kind() const { return static_cast<ValueKind>(data_.index()); }
    bool IsNull() const { return Kind() == ValueKind::Null; }
    bool IsBool() const { return Kind() == ValueKind::Bool; }
    bool IsInt() const { return Kind() == ValueKind::Int; }
    bool IsDouble() const { return Kind() == ValueKind::Double; }
    bool IsFloat() const { return Kind() == ValueKind::Float; }
    bool IsString() const { return Kind() == ValueKind::String; }
    bool IsList() const { return Kind() == ValueKind::List; }
    bool IsDict() const { return Kind() == ValueKind::Dict; }

    // Typed access; platform::InvalidCastException when the value is of another kind.
    bool AsBool() const;
    std::int64_t AsInt() const;
    double AsDouble() const;
    float AsFloat() const;
    const std::string& AsString() const;
    const List& AsList() const;
    List& AsList();
    const Dict& AsDict() const;
    Dict& AsDict();

    // Equal when of the same kind with equal contents (the integer 1 differs from the double 1.0).
    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

private:
    template <class I>
    static std::int64_t ToInt64(I i) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(std::int64_t)) {
            if (i > static_cast<std::make_unsigned_t<std::int64_t>>(std::numeric_limits<std::int64_t>::max()))
                throw platform::OverflowException("integer too large for a JSON value");
        }
        return static_cast<std::int64_t>(i);
    }

    // The order of the alternatives follows ValueKind.
    std::variant<std::nullptr_t, bool, std::int64_t, double, float, std::string, List, Dict> data_;
};

const char* ValueKindName(ValueKind kind);

class Json {
public:
    // Arrays and objects nested deeper than this end the parse with null.
    static constexpr int MaxDepth = 128;

    // The value of the first JSON value in the text; null for a null text.
    static Value Deserialize(std::string_view json);
    static Value Deserialize(const std::string& json) { return Deserialize(std::string_view(json)); }
    static Value Deserialize(const char* json);
    static Value Deserialize(const std::optional<std::string>& json);

    // Compact JSON text, no white space between tokens. A non-finite double or float is
    // written as null, which is how the reader would read it back anyway.
    static std::string Serialize(const Value& value);
};

// ---- inline definitions that need Value complete ----

inline Dict::Dict(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) Set(e.first, e.second);
}

inline bool operator==(const Dict& a, const Dict& b) { return a.entries_ == b.entries_; }

}  // namespace Korvo::MiniJSON
