#pragma once
// Text operations of the in-house library: slices counted in UTF-16 units, text codes of 3D
// vectors, number lists and colours. Texts are UTF-8; a missing text is the empty text.
//
// Numbers are read culture-free ("." decimal point). A part that is not a number raises
// platform::FormatException (platform::OverflowException when it does not fit); a vector code
// of fewer than three parts raises platform::IndexOutOfRangeException.
//
// Parsed vector codes are kept in one cache of the last 100 texts, shared by both ToVector3
// forms, so a text answers with what it was first parsed as.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lru_cache.h"
#include "platform/engine/math_types.h"
#include "platform/ui/ui_types.h"

namespace Korvo {

class StringExtension {
public:
    StringExtension() = delete;

    // The first (Left) or last (Right) abs(length) UTF-16 units of str, or str itself when it
    // is not longer than that. OverflowException for the most negative length.
    static std::string Left(std::string_view str, std::int32_t length);
    static std::string Right(std::string_view str, std::int32_t length);
    // str without one leading copy of start.
    static std::string EnsureNotStartWith(std::string_view str, std::string_view start);

    // "" and "0" -> (0, 0, 0); "1", "2", "3" -> one to three quarter turns about y; otherwise
    // "x,y,z" with an empty part read as 0.
    static platform::Vector3 ToVector3(std::string_view str);
    // "" -> defaultValue; otherwise "x,y,z" with a missing or empty part taken from defaultValue.
    static platform::Vector3 ToVector3(std::string_view str, const platform::Vector3& defaultValue);

    // Each comma-separated part as a decimal number.
    static std::vector<float> ToFloatArray(std::string_view str);
    // Comma-separated integers; without a comma, one digit per character ("305" -> 3, 0, 5).
    static std::vector<std::int32_t> ToIntArray(std::string_view str);

    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a basic colour name ("red", "navy"...);
    // transparent black (all 0) for anything else.
    static platform::ui::Color ToColor(std::string_view color);

    // The cache of parsed vector codes (capacity 100).
    static LRUCache<std::string, platform::Vector3>& vector3Lookup();
};

}  // namespace Korvo
