#pragma once
// An optional local file to which the desktop's service stand-ins append what the game asked of
// them, one JSON object a line, so that a manual run can be followed (tail -f).
//
//   auto file = JsonLinesFile::FromSetting("KORVO_ANALYTICS_FILE", "analytics.record_file");
//   file.Append(R"({"call":"start"})");
//
// The path comes from the environment variable when set and not empty, else from the setting;
// with neither the file is off and Append does nothing. An absolute path is used as it is; a
// relative one is taken inside the user's persistent-data folder. A file that cannot be written
// is switched off; Append then answers the warning that its owner should log (naming the file,
// never the line), so the owner can log it after releasing its own lock.
//
// Not thread-safe by itself: the owner serialises its calls.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class JsonLinesFile {
public:
    JsonLinesFile() = default;  // off
    explicit JsonLinesFile(std::optional<std::filesystem::path> path) : path_(std::move(path)) {}

    static JsonLinesFile FromSetting(const char* environmentVariable, std::string_view settingKey);

    bool IsOn() const { return path_.has_value(); }
    const std::optional<std::filesystem::path>& Path() const { return path_; }

    // Appends the line and a line break, flushed before returning. "" when written (or off);
    // otherwise the warning to log, once: the file is off from then on.
    std::string Append(std::string_view line);

    // The text as a JSON string literal, quotes included.
    static std::string Quote(std::string_view text);

private:
    std::optional<std::filesystem::path> path_;
};

}  // namespace platform
