#include "platform/services/settings.h"

#include <mutex>
#include <vector>

#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/runtime/errors.h"

namespace platform {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

constexpr std::string_view kFileName = "settings.cfg";

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

struct State {
    std::mutex mutex;
    bool loaded = false;
    FileSystem::Path assetFile;
    FileSystem::Path userFile;
    Table values;                                               // both files merged
    std::map<std::string, std::optional<std::string>, std::less<>> overrides;
};

State& TheState() {
    static State state;
    return state;
}

Table ParseInto(std::string_view text, std::string_view source, std::vector<std::string>& warnings) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Table table;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const auto equals = line.find('=');
        const std::string_view key = equals == std::string_view::npos ? std::string_view() : Trim(line.substr(0, equals));
        if (key.empty()) {
            // The line may hold a value: only its position is reported.
            warnings.push_back("[Settings] Parse:: " + std::string(source) + " line " + std::to_string(lineNumber) +
                               " is not a \"key = value\" line and was skipped");
            continue;
        }
        const std::string_view value = Trim(line.substr(equals + 1));
        const bool inserted = table.insert_or_assign(std::string(key), std::string(value)).second;
        if (!inserted)
            warnings.push_back("[Settings] Parse:: " + std::string(source) + " line " + std::to_string(lineNumber) +
                               " sets \"" + std::string(key) + "\" again; the later value holds");
    }
    return table;
}

// Reads one settings file into the table; a missing user file is normal, a missing packaged
// file is worth a warning.
void LoadFile(const FileSystem::Path& file, Table& into, bool required, std::vector<std::string>& warnings) {
    std::string text;
    try {
        text = FileSystem::ReadAllText(file);
    } catch (const FileNotFoundException&) {
        if (required) warnings.push_back("[Settings] Load:: no settings file at " + file.string());
        return;
    } catch (const std::exception& error) {
        warnings.push_back(std::string("[Settings] Load:: ") + error.what());
        return;
    }
    for (auto& [key, value] : ParseInto(text, file.string(), warnings)) into[key] = std::move(value);
}

// Makes sure the merged table reflects the current folders. The caller holds the mutex, so the
// warnings are handed back to be logged after it is released (a log sink may read settings).
void EnsureLoaded(State& state, std::vector<std::string>& warnings) {
    FileSystem::Path assetFile = FileSystem::AssetsPath() / kFileName;
    FileSystem::Path userFile;
    try {
        userFile = FileSystem::PersistentDataLocation() / kFileName;
    } catch (const std::exception&) {
        // No user folder can be found: only the packaged settings apply.
    }
    if (state.loaded && assetFile == state.assetFile && userFile == state.userFile) return;
    Table values;
    LoadFile(assetFile, values, true, warnings);
    if (!userFile.empty()) LoadFile(userFile, values, false, warnings);
    state.values = std::move(values);
    state.assetFile = std::move(assetFile);
    state.userFile = std::move(userFile);
    state.loaded = true;
}

struct Lookup {
    std::optional<std::string> value;
    std::string where;  // the files looked in
};

Lookup Find(std::string_view key) {
    State& state = TheState();
    Lookup result;
    std::vector<std::string> warnings;
    {
        std::lock_guard lock(state.mutex);
        if (const auto it = state.overrides.find(key); it != state.overrides.end()) {
            result.value = it->second;
            result.where = "the test overrides";
        } else {
            EnsureLoaded(state, warnings);
            if (const auto it = state.values.find(key); it != state.values.end()) result.value = it->second;
            result.where = state.assetFile.string();
            if (!state.userFile.empty()) result.where += " or " + state.userFile.string();
        }
    }
    for (const auto& warning : warnings) Log::Warning(warning);
    return result;
}

}  // namespace

Table Settings::Parse(std::string_view text, std::string_view source) {
    std::vector<std::string> warnings;
    Table table = ParseInto(text, source, warnings);
    for (const auto& warning : warnings) Log::Warning(warning);
    return table;
}

std::string Settings::Get(std::string_view key) {
    Lookup found = Find(key);
    if (found.value) return std::move(*found.value);
    throw KeyNotFoundException("the setting \"" + std::string(key) + "\" is missing (looked in " + found.where + ")");
}

std::string Settings::Get(std::string_view key, std::string_view fallback) {
    Lookup found = Find(key);
    if (found.value) return std::move(*found.value);
    return std::string(fallback);
}

bool Settings::Has(std::string_view key) { return Find(key).value.has_value(); }

const std::vector<std::string>& Settings::RequiredKeys() {
    static const std::vector<std::string> keys = {
        "crypto.aes_key",     "crypto.aes_iv",      "crypto.enc_salt",      "prefs.private_key",
        "analytics.api_key",  "ads.app_id",         "ads.banner",           "ads.interstitial",
        "ads.video",          "ads.test_video",     "links.privacy_policy", "links.tos",
        "links.good_android", "links.good_ios",     "links.good_ios_china", "links.review_aos",
        "links.review_ios",   "app.bundle_id",      "app.name",             "app.version",
    };
    return keys;
}

std::vector<std::string> Settings::MissingRequired() {
    std::vector<std::string> missing;
    for (const std::string& key : RequiredKeys()) {
        const Lookup found = Find(key);
        if (!found.value || Trim(*found.value).empty()) missing.push_back(key);
    }
    return missing;
}

void Settings::CheckRequired() {
    const std::vector<std::string> missing = MissingRequired();
    if (missing.empty()) return;
    std::string text = "the game cannot start: required setting";
    text += missing.size() == 1 ? " " : "s ";
    for (std::size_t i = 0; i < missing.size(); ++i) text += (i ? ", \"" : "\"") + missing[i] + "\"";
    text += missing.size() == 1 ? " is" : " are";
    text += " missing or empty (looked in " + Find(missing.front()).where + ")";
    throw KeyNotFoundException(text);
}

void Settings::SetOverrideForTest(std::string_view key, std::optional<std::string> value) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.overrides.insert_or_assign(std::string(key), std::move(value));
}

void Settings::RemoveOverrideForTest(std::string_view key) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    if (const auto it = state.overrides.find(key); it != state.overrides.end()) state.overrides.erase(it);
}

void Settings::ClearOverridesForTest() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.overrides.clear();
}

void Settings::Reload() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.loaded = false;
    state.values.clear();
}

ScopedSettingOverride::ScopedSettingOverride(std::string key, std::optional<std::string> value)
    : key_(std::move(key)) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    if (const auto it = state.overrides.find(key_); it != state.overrides.end()) {
        hadOverride_ = true;
        previous_ = it->second;
    }
    state.overrides.insert_or_assign(key_, std::move(value));
}

ScopedSettingOverride::~ScopedSettingOverride() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    if (hadOverride_)
        state.overrides.insert_or_assign(key_, previous_);
    else
        state.overrides.erase(key_);
}

}  // namespace platform
