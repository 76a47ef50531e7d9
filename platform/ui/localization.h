#pragma once
// Texts by key, one table per language, read from the packaged assets ("text/<code>.txt").
//
// File format (UTF-8, a leading byte-order mark is ignored), one entry a line:
//   # a comment
//   VK_UI_0011 = Beginner
//   VK_UI_0030 = Clear {0} stages
// The key and the text are trimmed; in the text "\n" is a line break, "\t" a tab and "\\" a
// backslash. A malformed line or a repeated key is reported as a warning (file and line; a
// repeated key keeps its later text); the rest of the file still loads.
//
// Get(key) looks in the current language, then in the default language "en", and gives the
// key itself when neither has it. Format(key, args...) formats the text with the composite
// formatter ("{0}", text_format.h).
//
// SetLanguage switches the tables and re-resolves every label that shows a key (label.h);
// labels also re-resolve when they become active. The packaged tables load on first use
// (EnsureLoaded); tests load their own with LoadLanguage and forget them with Reset.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/text_format.h"
#include "platform/ui/callback_list.h"

namespace platform::ui {

class Label;

class Localization {
public:
    static constexpr std::string_view kDefaultLanguage = "en";

    // Replaces every table by the "<code>.txt" files of the folder. A missing folder or an
    // unreadable file is reported as a warning.
    static void LoadFolder(const std::filesystem::path& folder);
    // Adds or replaces one language's table from text (sourceName names it in warnings).
    static void LoadLanguage(const std::string& code, std::string_view text, std::string_view sourceName = "text");
    // Loads the packaged folder (FileSystem::AssetsPath() / "text") unless tables are loaded.
    static void EnsureLoaded();

    static bool HasLanguage(std::string_view code);
    // Codes of the loaded languages, sorted.
    static std::vector<std::string> Languages();
    // The current language ("en" until set).
    static const std::string& Language();
    // Switches to a loaded language and re-resolves the labels; an unknown code changes
    // nothing, logs a warning and returns false.
    static bool SetLanguage(std::string_view code);

    // The key is in the current language's table.
    static bool Has(std::string_view key);
    static std::string Get(std::string_view key);
    template <class... Args>
    static std::string Format(std::string_view key, const Args&... args) {
        return platform::Format(Get(key), args...);
    }

    // Goes up with every language switch and table load.
    static std::uint64_t Revision();
    // Run after every language switch, after the labels have been re-resolved.
    static CallbackList<>& OnLanguageChanged();

    // Forgets every table and goes back to "en" (tests).
    static void Reset();
};

namespace detail {
void RegisterKeyedLabel(Label* label);
void UnregisterKeyedLabel(Label* label);
}  // namespace detail

}  // namespace platform::ui
