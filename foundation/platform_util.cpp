#include "foundation/platform_util.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <regex>

#include "foundation/convert_util.h"
#include "platform/crypto/guid.h"
#include "platform/engine/engine_random.h"
#include "platform/engine/preference_store.h"
#include "platform/runtime/errors.h"
#include "platform/services/advertising_id.h"
#include "platform/services/clipboard.h"
#include "platform/services/device_info.h"
#include "platform/services/device_locale.h"
#include "platform/services/package_info.h"
#include "platform/services/reachability.h"
#include "platform/services/url_opener.h"

namespace Korvo {
namespace {

struct LocaleCache {
    std::string countryCode;
    std::string languageCode;
    std::string currencyCode;
    std::string timeZoneId;
};

LocaleCache& Cache() {
    static LocaleCache cache;
    return cache;
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Folds the written forms of Chinese into the two codes the game knows.
std::string NormaliseLanguage(const std::string& raw) {
    std::string code = Lower(raw);
    std::replace(code.begin(), code.end(), '_', '-');
    static const char* const simplified[] = {"zh-rcn",     "zh-hans",    "zh-hans-cn", "zh-hans-hk",
                                             "zh-hans-mo", "zh-hans-sg", "zh-cn",      "zh-sg"};
    static const char* const traditional[] = {"zh-ttw",     "zh-hant",    "zh-hant-hk", "zh-hant-tw",
                                              "zh-hant-mo", "zh-hk",      "zh-tw",      "zh-mo"};
    for (const char* v : simplified)
        if (code == v) return "zh-cn";
    for (const char* v : traditional)
        if (code == v) return "zh-tw";
    if (code == "zh") return "zh-cn";
    return code;
}

// Percent-escapes everything but the unreserved characters of RFC 3986.
std::string EscapeDataString(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

// A frame pattern with named groups, compiled for std::regex: "(?<name>" becomes a plain group
// and the names are kept with their group numbers.
struct FramePattern {
    std::regex regex;
    std::map<std::string, std::size_t> groups;
};

std::shared_ptr<const FramePattern> CompilePattern(std::string_view pattern) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const FramePattern>, std::less<>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = cache.find(pattern); it != cache.end()) return it->second;

    auto compiled = std::make_shared<FramePattern>();
    std::string converted;
    std::size_t groupCount = 0;
    bool inClass = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            converted += c;
            converted += pattern[++i];
            continue;
        }
        if (inClass) {
            if (c == ']') inClass = false;
            converted += c;
            continue;
        }
        if (c == '[') {
            inClass = true;
            converted += c;
            if (i + 1 < pattern.size() && pattern[i + 1] == '^') converted += pattern[++i];
            if (i + 1 < pattern.size() && pattern[i + 1] == ']') converted += pattern[++i];
            continue;
        }
        if (c == '(') {
            std::string_view rest = pattern.substr(i + 1);
            if (rest.size() >= 3 && rest[0] == '?' && rest[1] == '<' && rest[2] != '=' && rest[2] != '!') {
                auto close = rest.find('>');
                if (close == std::string_view::npos) throw platform::ArgumentException("unterminated group name");
                compiled->groups[std::string(rest.substr(2, close - 2))] = ++groupCount;
                converted += '(';
                i += close + 1;
                continue;
            }
            if (rest.empty() || rest[0] != '?') ++groupCount;
        }
        converted += c;
    }
    try {
        compiled->regex = std::regex(converted, std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
        throw platform::ArgumentException("invalid frame pattern: " + std::string(e.what()));
    }
    cache.emplace(std::string(pattern), compiled);
    return compiled;
}

// Frame lines longer than this are not frames; they are skipped rather than handed to the
// backtracking matcher.
constexpr std::size_t kMaxFrameLength = 2048;

std::size_t CountMatches(const FramePattern& p, std::string_view line) {
    if (line.size() > kMaxFrameLength) return 0;
    using It = std::regex_iterator<std::string_view::const_iterator>;
    return static_cast<std::size_t>(std::distance(It(line.begin(), line.end(), p.regex), It()));
}

}  // namespace

const std::vector<std::string>& PlatformUtil::gdprCountryCodes() {
    static const std::vector<std::string> codes = {
        "AD", "AI", "AL", "AN", "AO", "AT", "AW", "AZ", "BA", "BE", "BF", "BG", "BI", "BJ", "BL", "BM", "BQ",
        "BW", "CD", "CF", "CG", "CH", "CI", "CM", "CV", "CW", "CY", "CZ", "DE", "DJ", "DK", "DZ", "EE", "ER",
        "ES", "ET", "FI", "FK", "FO", "FR", "GA", "GB", "GE", "GF", "GG", "GH", "GI", "GL", "GM", "GN", "GP",
        "GR", "GS", "GW", "GY", "HR", "HT", "HU", "IE", "IM", "IO", "IS", "IT", "JE", "KE", "KM", "KY", "LI",
        "LR", "LS", "LT", "LU", "LV", "MA", "MC", "MD", "ME", "MF", "MG", "MK", "ML", "MQ", "MR", "MS", "MT",
        "MU", "MW", "MZ", "NA", "NC", "NE", "NG", "NL", "NO", "PF", "PL", "PM", "PN", "PT", "RE", "RO", "RS",
        "RW", "SB", "SC", "SE", "SH", "SI", "SJ", "SK", "SL", "SM", "SN", "SO", "SR", "ST", "SX", "SZ", "TC",
        "TD", "TF", "TG", "TL", "TN", "TZ", "UG", "VA", "VG", "WF", "YT", "ZM", "ZR", "ZW"};
    return codes;
}

const std::vector<std::string>& PlatformUtil::StringDelimiters() {
    static const std::vector<std::string> delimiters = {"\n"};
    return delimiters;
}

const std::string& PlatformUtil::FrameArgsRegex() {
    static const std::string pattern = R"(\s?\(.*\))";
    return pattern;
}

const std::string& PlatformUtil::FrameRegexWithoutFileInfo() {
    static const std::string pattern = R"((?<class>[^\s]+)\.(?<method>[^\s\.]+))" + FrameArgsRegex();
    return pattern;
}

const std::string& PlatformUtil::FrameRegexWithFileInfo() {
    static const std::string pattern = FrameRegexWithoutFileInfo() + R"( .*[/|\\](?<file>.+):(?<line>\d+))";
    return pattern;
}

// ---- identifiers ----

std::string PlatformUtil::GetUniqueIdentifier() {
    // Every stored tag depends on it: a store rebuilt from a damaged file must keep it.
    platform::PlayerPrefs::Store().CarryAcrossRecovery(KEY_UNIQUE_IDENTIFIER);
    if (platform::PlayerPrefs::HasKey(KEY_UNIQUE_IDENTIFIER))
        return platform::PlayerPrefs::GetString(KEY_UNIQUE_IDENTIFIER);
    std::string seed;
    for (int i = 0; i < 16; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(platform::EngineRandom::Range(0, 255)));
        seed += hex;
    }
    seed += platform::Guid::NewGuid().ToString();
    seed += platform::DeviceInfo::Model();
    seed += platform::DeviceInfo::Name();
    std::string identifier = ConvertUtil::MD5(seed);
    platform::PlayerPrefs::SetString(KEY_UNIQUE_IDENTIFIER, identifier);
    return identifier;
}

std::string PlatformUtil::GetAdvertisingIdentifier() {
    return platform::PlayerPrefs::GetString(KEY_ADVERTISING_IDENTIFIER, "");
}

void PlatformUtil::RequestAdvertisingIdentifier(std::function<void(const std::string&)> callback) {
    if (!callback) callback = [](const std::string&) {};
    if (platform::PlayerPrefs::HasKey(KEY_ADVERTISING_IDENTIFIER)) {
        callback(platform::PlayerPrefs::GetString(KEY_ADVERTISING_IDENTIFIER));
        return;
    }
    bool accepted = platform::AdvertisingId::RequestAsync([callback](const platform::AdvertisingIdAnswer& answer) {
        std::string identifier = answer.trackingEnabled ? answer.id : GetUniqueIdentifier();
        platform::PlayerPrefs::SetString(KEY_ADVERTISING_IDENTIFIER, identifier);
        callback(identifier);
    });
    if (!accepted) {
        std::string identifier = GetUniqueIdentifier();
        platform::PlayerPrefs::SetString(KEY_ADVERTISING_IDENTIFIER, identifier);
        callback(identifier);
    }
}

// ---- device ----

bool PlatformUtil::CanUseInternet() {
    return platform::Reachability::Current() != platform::NetworkReachability::NotReachable;
}

std::string PlatformUtil::GetDeviceType() {
    using platform::RuntimePlatform;
    switch (platform::DeviceInfo::Platform()) {
        case RuntimePlatform::EditorMac:
        case RuntimePlatform::EditorWindows:
        case RuntimePlatform::EditorLinux: return "0";
        case RuntimePlatform::IOS: return "1";
        case RuntimePlatform::Android: return "2";
        case RuntimePlatform::WindowsDesktop: return "4";
        case RuntimePlatform::MacDesktop: return "6";
        case RuntimePlatform::LinuxDesktop: return "8";
        case RuntimePlatform::PlayStation4: return "11";
        case RuntimePlatform::XboxOne: return "12";
        case RuntimePlatform::Switch: return "13";
        case RuntimePlatform::Web: return "14";
        case RuntimePlatform::TvOS: return "15";
        case RuntimePlatform::WindowsStoreX86:
        case RuntimePlatform::WindowsStoreX64:
        case RuntimePlatform::WindowsStoreArm: return "16";
        case RuntimePlatform::Other: break;
    }
    return "99";
}

// ---- locale ----

void PlatformUtil::CheckLocale() {
    LocaleCache& cache = Cache();
    // A failure reading the locale reaches the caller; the time zone is then not read.
    platform::DeviceLocaleInfo locale = platform::DeviceLocale::Current();
    cache.countryCode = Upper(locale.country);
    cache.languageCode = NormaliseLanguage(locale.language);
    try {
        cache.timeZoneId = platform::DeviceLocale::CurrentTimeZoneId();
    } catch (...) {
        cache.timeZoneId = "";
    }
}

std::string PlatformUtil::GetCountryCode(bool recheck) {
    if (recheck || Cache().countryCode.empty()) CheckLocale();
    return Cache().countryCode;
}

std::string PlatformUtil::GetLanguageCode(bool recheck) {
    if (recheck || Cache().languageCode.empty()) CheckLocale();
    return Cache().languageCode;
}

std::string PlatformUtil::GetTimeZoneId(bool recheck) {
    if (recheck || Cache().timeZoneId.empty()) CheckLocale();
    return Cache().timeZoneId;
}

std::string PlatformUtil::GetCurrencyCode(bool) { return Cache().currencyCode; }

void PlatformUtil::SetCurrencyCode(std::string_view code) { Cache().currencyCode = std::string(code); }

bool PlatformUtil::IsGDPRCountry() {
    const std::string country = GetCountryCode(false);
    const auto& codes = gdprCountryCodes();
    return std::find(codes.begin(), codes.end(), country) != codes.end();
}

bool PlatformUtil::IsChina() {
    const std::string country = GetCountryCode(false);
    return country == "CN" || country == "CHN";
}

void PlatformUtil::ResetForTesting() { Cache() = LocaleCache{}; }

// ---- store links and packages ----

std::string PlatformUtil::GetMarketURL(std::string_view packageId) {
    return "market://details?id=" + EscapeDataString(packageId);
}

std::string PlatformUtil::GetMarketReviewURL(std::string_view packageId) { return GetMarketURL(packageId); }

void PlatformUtil::OpenMarket(std::string_view packageId) { platform::UrlOpener::Open(GetMarketURL(packageId)); }

void PlatformUtil::OpenMarket() { OpenMarket(GetApplicationID()); }

void PlatformUtil::OpenMarketForReview(const std::optional<std::string>& packageId) {
    std::string id = packageId && !packageId->empty() ? *packageId : GetApplicationID();
    platform::UrlOpener::Open(GetMarketReviewURL(id));
}

bool PlatformUtil::IsInstalled(std::string_view packageId) {
    try {
        return platform::PackageInfo::IsInstalled(packageId);
    } catch (...) {
        return false;
    }
}

std::string PlatformUtil::GetPackageName() { return platform::PackageInfo::BundleId(); }
std::string PlatformUtil::GetApplicationID() { return GetPackageName(); }
std::string PlatformUtil::GetApplicationName() { return platform::PackageInfo::Name(); }
std::string PlatformUtil::GetApplicationVersion() { return platform::PackageInfo::Version(); }

void PlatformUtil::SetClipboard(std::string_view content) { platform::Clipboard::SetText(content); }

// ---- stack traces ----

std::optional<PlatformUtil::Frame> PlatformUtil::ParseFrameString(std::string_view regex, std::string_view frame) {
    auto pattern = CompilePattern(regex);
    if (frame.size() > kMaxFrameLength) return std::nullopt;
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(frame.begin(), frame.end(), match, pattern->regex)) return std::nullopt;
    auto group = [&](const char* name) -> std::optional<std::string> {
        auto it = pattern->groups.find(name);
        if (it == pattern->groups.end() || it->second >= match.size() || !match[it->second].matched)
            return std::nullopt;
        return match[it->second].str();
    };
    std::optional<std::string> cls = group("class"), method = group("method");
    if (!cls || !method) return std::nullopt;
    std::string file = group("file").value_or(*cls);
    std::string line = group("line").value_or("0");
    if (file == FILENAME_UNKNOWN) {
        file = *cls;
        line = "0";
    }
    return Frame{{"class", *cls}, {"method", *method}, {"file", file}, {"line", line}};
}

std::vector<PlatformUtil::Frame> PlatformUtil::ParseStackTrace(std::string_view stackTrace) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    const std::string& delimiter = StringDelimiters().front();
    while (true) {
        std::size_t at = stackTrace.find(delimiter, start);
        lines.push_back(stackTrace.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + delimiter.size();
    }
    std::vector<Frame> frames;
    if (lines.empty()) return frames;
    const std::string* chosen = nullptr;
    if (CountMatches(*CompilePattern(FrameRegexWithFileInfo()), lines.front()) == 1) {
        chosen = &FrameRegexWithFileInfo();
    } else if (CountMatches(*CompilePattern(FrameRegexWithoutFileInfo()), lines.front()) == 1) {
        chosen = &FrameRegexWithoutFileInfo();
    } else {
        return frames;
    }
    for (std::string_view line : lines)
        if (auto frame = ParseFrameString(*chosen, line)) frames.push_back(std::move(*frame));
    return frames;
}

std::string PlatformUtil::ParseStackTraceToString(std::string_view stackTrace) {
    std::string text;
    for (const Frame& frame : ParseStackTrace(stackTrace)) {
        text += "<" + frame.at("file") + ", L" + frame.at("line") + "> " + frame.at("class") +
                ":: " + frame.at("method") + "\n";
    }
    return text;
}

// ---- tracking permission ----

void AppTrackingTransparency::RequestTrackingAuthorization() {
    if (OnAuthorizationRequestDone) OnAuthorizationRequestDone(AuthorizationStatus::AUTHORIZED);
}

void AppTrackingTransparency::UpdateConversionValue(std::int32_t) {}

void AppTrackingTransparency::RegisterAppForAdNetworkAttribution() {}

std::optional<std::string> AppTrackingTransparency::IdentifierForAdvertising() { return std::nullopt; }

}  // namespace Korvo
