#pragma once
// Typed getters for single members of a parsed JSON object.
//
// A missing key is never an error: it gives the caller's default (or an empty list). The
// getters raise errors for a null map (platform::ArgumentNullException), a null member and a
// member of the wrong kind (platform::InvalidCastException), and, in GetInt, a text that is not
// a 32-bit decimal integer (platform::FormatException, platform::OverflowException).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/mini_json.h"

namespace Korvo::MiniJSON {

class MiniJsonExtensions {
public:
    // The member's value as text: a text unchanged, an integer in decimal, a double in its
    // shortest form, a boolean as "True" or "False". Lists and maps have no text form.
    static std::string GetString(const Dict& map, std::string_view key, const std::string& defaultValue);
    static std::string GetString(const Value& map, std::string_view key, const std::string& defaultValue);

    // The member's text form read as a 32-bit signed decimal integer (surrounding white space
    // and a leading sign allowed): the integer 7 and the text "7" both give 7, the double 7.5
    // fails.
    static std::int32_t GetInt(const Dict& map, std::string_view key, std::int32_t defaultValue);
    static std::int32_t GetInt(const Value& map, std::string_view key, std::int32_t defaultValue);

    // A new list of the member's array elements, each a map or null (nullopt); anything else,
    // the member itself included, must be an array of those.
    static std::vector<std::optional<Dict>> GetDictionaryList(const Dict& map, std::string_view key);
    static std::vector<std::optional<Dict>> GetDictionaryList(const Value& map, std::string_view key);

    // The text form GetString gives for one value.
    static std::string ToText(const Value& value);
};

}  // namespace Korvo::MiniJSON
