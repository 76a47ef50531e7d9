#pragma once
// The game's settings: keys, salts, vectors and ids that must not be built into the source.
// They come from "settings.cfg" in the packaged-asset folder, overridden key by key by a
// "settings.cfg" in the user's persistent-data folder, and in tests by overrides set in code.
//
// File format: one "key = value" a line; blank lines and lines starting with "#" are skipped;
// key and value are trimmed of surrounding white space. Values are never written to the log.
// The files are read on first use and again whenever either folder changes.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Settings {
public:
    // The value, or platform::KeyNotFoundException naming the key when no source has it.
    static std::string Get(std::string_view key);
    static std::string Get(std::string_view key, std::string_view fallback);
    static bool Has(std::string_view key);

    // The settings the game cannot run without: the keys of the packaged file that the code
    // reads without a fallback. (The attribution ids and the cloud time-out have fallbacks:
    // without them attribution reports itself off and the cloud uses its default time-out.)
    static const std::vector<std::string>& RequiredKeys();
    // The required keys that no source sets, or sets to an empty value, in RequiredKeys order.
    static std::vector<std::string> MissingRequired();
    // The start-up check, before anything reads a setting: platform::KeyNotFoundException with
    // one message naming every missing required key (never a value) when any is missing.
    static void CheckRequired();

    // Test overrides win over both files until removed; std::nullopt hides a key.
    static void SetOverrideForTest(std::string_view key, std::optional<std::string> value);
    static void RemoveOverrideForTest(std::string_view key);
    static void ClearOverridesForTest();
    // Forgets what was read, so the files are read again on the next use.
    static void Reload();

    // Parses the text of a settings file; `source` names it in the warnings about bad lines.
    static std::map<std::string, std::string, std::less<>> Parse(std::string_view text, std::string_view source);
};

// Sets one test override for its lifetime and restores the previous override afterwards.
class ScopedSettingOverride {
public:
    ScopedSettingOverride(std::string key, std::optional<std::string> value);
    ~ScopedSettingOverride();
    ScopedSettingOverride(const ScopedSettingOverride&) = delete;
    ScopedSettingOverride& operator=(const ScopedSettingOverride&) = delete;

private:
    std::string key_;
    bool hadOverride_ = false;
    std::optional<std::string> previous_;
};

}  // namespace platform
