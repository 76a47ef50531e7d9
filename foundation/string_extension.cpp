#include "foundation/string_extension.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/runtime/errors.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/utf16.h"

namespace Korvo {

namespace {

std::vector<std::string_view> SplitAtCommas(std::string_view str) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = str.find(',', start);
        if (comma == std::string_view::npos) {
            parts.push_back(str.substr(start));
            return parts;
        }
        parts.push_back(str.substr(start, comma - start));
        start = comma + 1;
    }
}

std::size_t SliceLength(std::int32_t length) {
    if (length == std::numeric_limits<std::int32_t>::min())
        throw platform::OverflowException("Negating the minimum value of a twos complement number is invalid.");
    return static_cast<std::size_t>(length < 0 ? -length : length);
}

float PartOrZero(std::string_view part) { return part.empty() ? 0.0f : platform::ParseFloat(part); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexColor(std::string_view hex, platform::ui::Color& out) {
    std::array<int, 8> digits{};
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
    for (std::size_t i = 0; i < hex.size(); ++i)
        if ((digits[i] = HexDigit(hex[i])) < 0) return false;
    std::array<float, 4> channel{0, 0, 0, 1};
    const bool shortForm = hex.size() <= 4;
    const std::size_t count = shortForm ? hex.size() : hex.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const int byte = shortForm ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1];
        channel[i] = static_cast<float>(byte) / 255.0f;
    }
    out = platform::ui::Color(channel[0], channel[1], channel[2], channel[3]);
    return true;
}

}  // namespace

LRUCache<std::string, platform::Vector3>& StringExtension::vector3Lookup() {
    static LRUCache<std::string, platform::Vector3> cache(100);
    return cache;
}

std::string StringExtension::Left(std::string_view str, std::int32_t length) {
    if (str.empty()) return std::string(str);
    const std::size_t n = SliceLength(length);
    if (n >= platform::Utf16Length(str)) return std::string(str);
    return platform::Utf16Substring(str, 0, n);
}

std::string StringExtension::Right(std::string_view str, std::int32_t length) {
    if (str.empty()) return std::string(str);
    const std::size_t n = SliceLength(length);
    const std::size_t total = platform::Utf16Length(str);
    if (n >= total) return std::string(str);
    return platform::Utf16Substring(str, total - n);
}

std::string StringExtension::EnsureNotStartWith(std::string_view str, std::string_view start) {
    if (str.substr(0, start.size()) == start) str.remove_prefix(start.size());
    return std::string(str);
}

platform::Vector3 StringExtension::ToVector3(std::string_view str) {
    if (str.empty() || str == "0") return platform::Vector3::Zero();
    const std::string key(str);
    auto& cache = vector3Lookup();
    if (cache.Has(key)) return cache.Get(key);
    if (str == "1") return {0, 90, 0};
    if (str == "2") return {0, 180, 0};
    if (str == "3") return {0, 270, 0};
    const auto parts = SplitAtCommas(str);
    if (parts.size() < 3) throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
    const platform::Vector3 v(PartOrZero(parts[0]), PartOrZero(parts[1]), PartOrZero(parts[2]));
    cache.Add(key, v);
    return v;
}

platform::Vector3 StringExtension::ToVector3(std::string_view str, const platform::Vector3& defaultValue) {
    if (str.empty()) return defaultValue;
    const std::string key(str);
    auto& cache = vector3Lookup();
    if (cache.Has(key)) return cache.Get(key);
    const auto parts = SplitAtCommas(str);
    auto component = [&](std::size_t i, float fallback) {
        return i < parts.size() && !parts[i].empty() ? platform::ParseFloat(parts[i]) : fallback;
    };
    const platform::Vector3 v(component(0, defaultValue.x), component(1, defaultValue.y), component(2, defaultValue.z));
    cache.Add(key, v);
    return v;
}

std::vector<float> StringExtension::ToFloatArray(std::string_view str) {
    std::vector<float> out;
    for (std::string_view part : SplitAtCommas(str)) out.push_back(platform::ParseFloat(part));
    return out;
}

std::vector<std::int32_t> StringExtension::ToIntArray(std::string_view str) {
    std::vector<std::int32_t> out;
    const auto parts = SplitAtCommas(str);
    if (parts.size() > 1) {
        for (std::string_view part : parts) out.push_back(platform::ParseInt32(part));
        return out;
    }
    for (char c : str) {
        if (c < '0' || c > '9') throw platform::FormatException("Input string was not in a correct format.");
        out.push_back(c - '0');
    }
    return out;
}

platform::ui::Color StringExtension::ToColor(std::string_view color) {
    platform::ui::Color parsed;
    if (!color.empty() && color.front() == '#') {
        if (ParseHexColor(color.substr(1), parsed)) return parsed;
        return platform::ui::Color::Clear();
    }
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"black", "000000"}, {"silver", "C0C0C0"}, {"gray", "808080"},   {"grey", "808080"},   {"white", "FFFFFF"},
        {"maroon", "800000"}, {"red", "FF0000"},   {"purple", "800080"}, {"fuchsia", "FF00FF"}, {"magenta", "FF00FF"},
        {"green", "008000"},  {"lime", "00FF00"},  {"olive", "808000"},  {"yellow", "FFFF00"}, {"navy", "000080"},
        {"blue", "0000FF"},   {"teal", "008080"},  {"aqua", "00FFFF"},   {"cyan", "00FFFF"},
    };
    std::string lower(color);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [name, hex] : kNames)
        if (lower == name && ParseHexColor(hex, parsed)) return parsed;
    return platform::ui::Color::Clear();
}

}  // namespace Korvo
