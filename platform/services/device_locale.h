#pragma once
// The device's locale and time zone, read from the environment as a desktop program does:
// the locale name from LC_ALL, LC_MESSAGES or LANG (the first one set and not empty), the zone
// from TZ, else /etc/localtime (and /etc/timezone).
//
// A POSIX locale name "language[_TERRITORY][.codeset][@modifier]" gives the language in lower
// case ("pt_BR.UTF-8" -> "pt", "BR"). Chinese names carry their script, so that the game can
// tell the two written forms apart: zh_TW, zh_HK and zh_MO give "zh_Hant", zh_CN and zh_SG give
// "zh_Hans". "C", "POSIX", an empty or malformed name read as English without a country.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct DeviceLocaleInfo {
    std::string language;  // "en", "pt", "zh_Hant"
    std::string country;   // "US", "BR", "" when the name has none
};

class DeviceLocale {
public:
    using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

    static DeviceLocaleInfo ParseLocaleName(std::string_view name);
    static DeviceLocaleInfo FromEnvironment(const EnvLookup& env);
    // The zone id ("Europe/Berlin"), "UTC" for an empty TZ or a system without a zone file,
    // "" when the zone cannot be read. `root` stands for "/" (tests).
    static std::string TimeZoneFromEnvironment(const EnvLookup& env,
                                               const std::filesystem::path& root = "/");

    // What the game sees: the process environment, unless a test installed its own source.
    // A test source may throw; the throw reaches the caller.
    static DeviceLocaleInfo Current();
    static std::string CurrentTimeZoneId();

    static void SetSourceForTesting(std::function<DeviceLocaleInfo()> locale,
                                    std::function<std::string()> timeZone);
    static void ResetSource();

    // The process environment as an EnvLookup.
    static std::optional<std::string> ProcessEnv(const char* name);
};

}  // namespace platform
