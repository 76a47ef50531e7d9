#pragma once
// Logical fonts. Labels name a logical font ("Header" or "Normal"); each language points the
// logical fonts at its own font assets, and every label drawn with a logical font then uses
// the language's font:
//
//   Fonts::SetReplacement(Fonts::kHeader, "Fonts/Local/Font_Header_ko");
//   Fonts::Resolve("Header");   // "Fonts/Local/Font_Header_ko"
//   Fonts::Resolve("Arial");    // a name without replacement resolves to itself
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {

class Fonts {
public:
    static constexpr std::string_view kHeader = "Header";
    static constexpr std::string_view kNormal = "Normal";

    // An empty font clears the replacement.
    static void SetReplacement(std::string_view logical, std::string font);
    static std::optional<std::string> Replacement(std::string_view logical);
    // The replacement of a logical font, else the name itself. The view stays valid until the
    // replacements change.
    static std::string_view Resolve(std::string_view font);
    // Goes up with every change (for caches of the back end).
    static std::uint64_t Revision();
    // Forgets every replacement (tests).
    static void Reset();
};

}  // namespace platform::ui
