#include "platform/ui/fonts.h"

#include <map>

namespace platform::ui {
namespace {

struct State {
    std::map<std::string, std::string, std::less<>> replacements;
    std::uint64_t revision = 1;
};

State& S() {
    static State* s = new State();
    return *s;
}

}  // namespace

void Fonts::SetReplacement(std::string_view logical, std::string font) {
    auto& s = S();
    ++s.revision;
    if (font.empty()) {
        if (auto it = s.replacements.find(logical); it != s.replacements.end()) s.replacements.erase(it);
        return;
    }
    s.replacements[std::string(logical)] = std::move(font);
}

std::optional<std::string> Fonts::Replacement(std::string_view logical) {
    auto& r = S().replacements;
    if (auto it = r.find(logical); it != r.end()) return it->second;
    return std::nullopt;
}

std::string_view Fonts::Resolve(std::string_view font) {
    auto& r = S().replacements;
    if (auto it = r.find(font); it != r.end()) return it->second;
    return font;
}

std::uint64_t Fonts::Revision() { return S().revision; }

void Fonts::Reset() {
    S().replacements.clear();
    ++S().revision;
}

}  // namespace platform::ui
