#include "platform/services/device_locale.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>

namespace platform {
namespace {

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool AllOf(std::string_view s, bool (*pred)(char)) {
    for (char c : s)
        if (!pred(c)) return false;
    return true;
}

// A zone id as the tz database spells them: "Area/Location", "UTC", "Etc/GMT+3".
bool LooksLikeZoneId(std::string_view id) {
    if (id.empty() || id.front() == '/' || id.find("..") != std::string_view::npos) return false;
    for (char c : id)
        if (!(IsAsciiAlpha(c) || IsAsciiDigit(c) || c == '/' || c == '_' || c == '-' || c == '+')) return false;
    return true;
}

// The part of a zone file path after its "zoneinfo/" folder.
std::string ZoneFromPath(const std::string& path) {
    static const std::string marker = "zoneinfo/";
    auto at = path.rfind(marker);
    if (at == std::string::npos) return "";
    std::string id = path.substr(at + marker.size());
    // The "posix/" and "right/" trees hold the same zones under a prefix.
    for (const char* prefix : {"posix/", "right/"})
        if (id.rfind(prefix, 0) == 0) id = id.substr(std::string_view(prefix).size());
    return LooksLikeZoneId(id) ? id : "";
}

std::string Trim(std::string s) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.back())) s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && isSpace(s[start])) ++start;
    return s.substr(start);
}

struct Sources {
    std::mutex mutex;
    std::function<DeviceLocaleInfo()> locale;
    std::function<std::string()> timeZone;
};

Sources& TheSources() {
    static Sources* sources = new Sources();
    return *sources;
}

}  // namespace

DeviceLocaleInfo DeviceLocale::ParseLocaleName(std::string_view name) {
    const DeviceLocaleInfo fallback{"en", ""};
    std::string_view rest = name;
    if (auto at = rest.find('@'); at != std::string_view::npos) rest = rest.substr(0, at);
    if (auto dot = rest.find('.'); dot != std::string_view::npos) rest = rest.substr(0, dot);
    std::string_view language = rest, territory;
    if (auto under = rest.find('_'); under != std::string_view::npos) {
        language = rest.substr(0, under);
        territory = rest.substr(under + 1);
    }
    if (language == "POSIX" || language.size() < 2 || language.size() > 8 || !AllOf(language, IsAsciiAlpha))
        return fallback;
    DeviceLocaleInfo info;
    for (char c : language) info.language += Lower(c);
    if ((territory.size() == 2 && AllOf(territory, IsAsciiAlpha)) ||
        (territory.size() == 3 && AllOf(territory, IsAsciiDigit))) {
        for (char c : territory) info.country += Upper(c);
    }
    if (info.language == "zh") {
        const std::string& c = info.country;
        if (c == "TW" || c == "HK" || c == "MO") info.language = "zh_Hant";
        if (c == "CN" || c == "SG") info.language = "zh_Hans";
    }
    return info;
}

DeviceLocaleInfo DeviceLocale::FromEnvironment(const EnvLookup& env) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::optional<std::string> value = env(variable);
        if (value && !value->empty()) return ParseLocaleName(*value);
    }
    return ParseLocaleName("C");
}

std::string DeviceLocale::TimeZoneFromEnvironment(const EnvLookup& env, const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    if (std::optional<std::string> tz = env("TZ")) {
        std::string value = *tz;
        if (!value.empty() && value.front() == ':') value.erase(0, 1);
        if (value.empty()) return "UTC";
        if (value.front() == '/') return ZoneFromPath(value);
        return LooksLikeZoneId(value) ? value : "";
    }
    std::error_code ec;
    fs::path localtime = root / "etc/localtime";
    if (fs::is_symlink(localtime, ec)) {
        fs::path target = fs::read_symlink(localtime, ec);
        if (!ec) {
            std::string id = ZoneFromPath(target.string());
            if (!id.empty()) return id;
        }
    }
    std::ifstream timezone(root / "etc/timezone");
    std::string line;
    if (timezone && std::getline(timezone, line)) {
        line = Trim(line);
        if (LooksLikeZoneId(line)) return line;
    }
    if (!fs::exists(localtime, ec)) return "UTC";  // no zone file: the C library uses UTC
    return "";
}

std::optional<std::string> DeviceLocale::ProcessEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

DeviceLocaleInfo DeviceLocale::Current() {
    std::function<DeviceLocaleInfo()> source;
    {
        Sources& s = TheSources();
        std::lock_guard<std::mutex> lock(s.mutex);
        source = s.locale;
    }
    if (source) return source();
    return FromEnvironment(&ProcessEnv);
}

std::string DeviceLocale::CurrentTimeZoneId() {
    std::function<std::string()> source;
    {
        Sources& s = TheSources();
        std::lock_guard<std::mutex> lock(s.mutex);
        source = s.timeZone;
    }
    if (source) return source();
    return TimeZoneFromEnvironment(&ProcessEnv);
}

void DeviceLocale::SetSourceForTesting(std::function<DeviceLocaleInfo()> locale,
                                       std::function<std::string()> timeZone) {
    Sources& s = TheSources();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.locale = std::move(locale);
    s.timeZone = std::move(timeZone);
}

void DeviceLocale::ResetSource() { SetSourceForTesting({}, {}); }

}  // namespace platform
