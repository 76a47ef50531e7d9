#pragma once
// Questions about the installation and the device: the per-install identifier, the advertising
// identifier, the locale (country, language, time zone) and the consent countries, store links,
// the game's own package, the clipboard, network reachability, a platform code, and stack traces
// turned into one line per frame.
//
// The per-install identifier ("_KV_") and the advertising identifier ("_ADID_") are kept as
// plain text in the engine's preference store; once stored they are kept for the installation.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Korvo {

class PlatformUtil {
public:
    PlatformUtil() = delete;

    using Frame = std::map<std::string, std::string>;

    static constexpr const char* KEY_UNIQUE_IDENTIFIER = "_KV_";
    static constexpr const char* KEY_ADVERTISING_IDENTIFIER = "_ADID_";
    // The marker of a stack frame whose file is not known.
    static constexpr const char* FILENAME_UNKNOWN = "<filename unknown>";

    static const std::vector<std::string>& gdprCountryCodes();
    static const std::vector<std::string>& StringDelimiters();
    static const std::string& FrameArgsRegex();
    static const std::string& FrameRegexWithoutFileInfo();
    static const std::string& FrameRegexWithFileInfo();

    // Identifiers.
    static std::string GetUniqueIdentifier();
    static std::string GetAdvertisingIdentifier();
    // The callback gets the stored identifier before this returns; otherwise the platform is
    // asked and the callback gets its answer (or the per-install identifier) when it arrives.
    static void RequestAdvertisingIdentifier(std::function<void(const std::string&)> callback);

    // Device.
    static bool CanUseInternet();
    static std::string GetDeviceType();

    // Locale. Each getter reads the locale first when its value is empty or recheck is true.
    static std::string GetCountryCode(bool recheck = false);
    static std::string GetLanguageCode(bool recheck = false);
    static std::string GetTimeZoneId(bool recheck = false);
    static std::string GetCurrencyCode(bool recheck = false);
    static void SetCurrencyCode(std::string_view code);
    static void CheckLocale();
    static bool IsGDPRCountry();
    static bool IsChina();

    // Store links: "market://details?id=" and the escaped package id.
    static std::string GetMarketURL(std::string_view packageId);
    static std::string GetMarketReviewURL(std::string_view packageId);
    static void OpenMarket(std::string_view packageId);
    static void OpenMarket();
    // None or an empty id means the game's own package.
    static void OpenMarketForReview(const std::optional<std::string>& packageId = std::nullopt);

    // Packages.
    static bool IsInstalled(std::string_view packageId);
    static std::string GetPackageName();
    static std::string GetApplicationID();
    static std::string GetApplicationName();
    static std::string GetApplicationVersion();

    static void SetClipboard(std::string_view content);

    // Stack traces.
    static std::optional<Frame> ParseFrameString(std::string_view regex, std::string_view frame);
    static std::vector<Frame> ParseStackTrace(std::string_view stackTrace);
    static std::string ParseStackTraceToString(std::string_view stackTrace);

    // Forgets the cached locale and currency (tests).
    static void ResetForTesting();
};

// The tracking-permission prompt of another mobile platform. Here it answers without asking.
class AppTrackingTransparency {
public:
    AppTrackingTransparency() = delete;

    enum class AuthorizationStatus { NOT_DETERMINED = 0, RESTRICTED = 1, DENIED = 2, AUTHORIZED = 3 };

    static inline AuthorizationStatus status = AuthorizationStatus::AUTHORIZED;
    // Called by RequestTrackingAuthorization when set.
    static inline std::function<void(AuthorizationStatus)> OnAuthorizationRequestDone;

    static void RequestTrackingAuthorization();
    static void UpdateConversionValue(std::int32_t value);
    static void RegisterAppForAdNetworkAttribution();
    static std::optional<std::string> IdentifierForAdvertising();
};

}  // namespace Korvo
