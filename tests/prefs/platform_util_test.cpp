#include "foundation/platform_util.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "platform/engine/engine_random.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/runtime/errors.h"
#include "platform/services/advertising_id.h"
#include "platform/services/clipboard.h"
#include "platform/services/device_locale.h"
#include "platform/services/reachability.h"
#include "platform/services/service_callbacks.h"
#include "platform/services/settings.h"
#include "platform/services/url_opener.h"
#include "support/temp_folder.h"

using Korvo::PlatformUtil;
using platform::PlayerPrefs;

namespace {

class PlatformUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        PlayerPrefs::UseFolder(folder.path());
        PlatformUtil::ResetForTesting();
        platform::ServiceCallbacks::Clear();
    }
    void TearDown() override {
        PlayerPrefs::Reset();
        PlatformUtil::ResetForTesting();
        platform::DeviceLocale::ResetSource();
        platform::AdvertisingId::ResetBackend();
        platform::UrlOpener::ResetLauncher();
        platform::Reachability::SetOverride(std::nullopt);
        platform::ServiceCallbacks::Clear();
    }
    void UseLocale(std::string language, std::string country, std::string zone = "Europe/Paris") {
        platform::DeviceLocale::SetSourceForTesting(
            [=, this] {
                ++localeReads;
                return platform::DeviceLocaleInfo{language, country};
            },
            [zone] { return zone; });
    }
    testing_support::TempFolder folder;
    int localeReads = 0;
};

// Records the ranges asked for and answers from a fixed list.
class ScriptedRandom : public platform::RandomGenerator {
public:
    void InitState(std::int32_t) override {}
    std::int32_t Range(std::int32_t lo, std::int32_t hi) override {
        ranges.emplace_back(lo, hi);
        return static_cast<std::int32_t>(ranges.size() * 16 - 1) % hi;
    }
    float Value() override { return 0.0f; }
    std::vector<std::pair<int, int>> ranges;
};

bool IsLowerHex32(const std::string& s) { return std::regex_match(s, std::regex("[0-9a-f]{32}")); }

TEST_F(PlatformUtilTest, UniqueIdentifierIsMadeOnceAndKept) {
    auto random = std::make_shared<ScriptedRandom>();
    platform::ScopedEngineRandom scoped(random);
    EXPECT_FALSE(PlayerPrefs::HasKey("_KV_"));
    const std::string first = PlatformUtil::GetUniqueIdentifier();
    EXPECT_TRUE(IsLowerHex32(first)) << first;
    EXPECT_EQ(PlayerPrefs::GetString("_KV_"), first);
    ASSERT_EQ(random->ranges.size(), 16u);
    for (auto& r : random->ranges) EXPECT_EQ(r, std::make_pair(0, 255));
    EXPECT_EQ(PlatformUtil::GetUniqueIdentifier(), first);
    EXPECT_EQ(random->ranges.size(), 16u);  // nothing drawn the second time

    // Another installation makes another identifier (a fresh GUID goes into it).
    PlayerPrefs::DeleteAll();
    EXPECT_NE(PlatformUtil::GetUniqueIdentifier(), first);
}

TEST_F(PlatformUtilTest, StoredIdentifierIsReturnedAsStored) {
    PlayerPrefs::SetString("_KV_", "");
    EXPECT_EQ(PlatformUtil::GetUniqueIdentifier(), "");
    PlayerPrefs::SetString("_KV_", "Not-Hex");
    EXPECT_EQ(PlatformUtil::GetUniqueIdentifier(), "Not-Hex");
}

TEST_F(PlatformUtilTest, StoredAdvertisingIdentifierIsPassedBeforeReturning) {
    PlayerPrefs::SetString("_ADID_", "stored-adid");
    int platformAsked = 0;
    platform::AdvertisingId::SetBackendForTesting([&](platform::AdvertisingId::Callback) {
        ++platformAsked;
        return true;
    });
    std::vector<std::string> got;
    PlatformUtil::RequestAdvertisingIdentifier([&](const std::string& id) { got.push_back(id); });
    EXPECT_EQ(got, (std::vector<std::string>{"stored-adid"}));
    EXPECT_EQ(platformAsked, 0);
    EXPECT_EQ(PlatformUtil::GetAdvertisingIdentifier(), "stored-adid");
}

TEST_F(PlatformUtilTest, AdvertisingIdentifierAnswers) {
    struct Case {
        const char* name;
        bool accept;
        platform::AdvertisingIdAnswer answer;
        bool expectPerInstall;
        const char* expectId;
    } cases[] = {
        {"tracking on", true, {"ad-1234", true, ""}, false, "ad-1234"},
        {"tracking on, empty id", true, {"", true, "ignored"}, false, ""},
        {"tracking off", true, {"ad-1234", false, ""}, true, nullptr},
        {"refused", false, {}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        EXPECT_EQ(PlatformUtil::GetAdvertisingIdentifier(), "");
        platform::AdvertisingId::Callback pending;
        platform::AdvertisingId::SetBackendForTesting([&](platform::AdvertisingId::Callback cb) {
            if (c.accept) pending = std::move(cb);
            return c.accept;
        });
        std::vector<std::string> got;
        PlatformUtil::RequestAdvertisingIdentifier([&](const std::string& id) { got.push_back(id); });
        if (c.accept) {
            EXPECT_TRUE(got.empty());
            EXPECT_FALSE(PlayerPrefs::HasKey("_ADID_"));
            pending(c.answer);
        }
        const std::string expected = c.expectPerInstall ? PlatformUtil::GetUniqueIdentifier() : c.expectId;
        EXPECT_EQ(got, (std::vector<std::string>{expected}));
        EXPECT_TRUE(PlayerPrefs::HasKey("_ADID_"));
        EXPECT_EQ(PlatformUtil::GetAdvertisingIdentifier(), expected);
    }
}

TEST_F(PlatformUtilTest, DesktopAdvertisingIdentifierIsThePerInstallOneLater) {
    std::vector<std::string> got;
    PlatformUtil::RequestAdvertisingIdentifier([&](const std::string& id) { got.push_back(id); });
    EXPECT_TRUE(got.empty());
    platform::ServiceCallbacks::RunPending();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], PlatformUtil::GetUniqueIdentifier());
}

TEST_F(PlatformUtilTest, LanguageAndCountryAreNormalised) {
    struct Case {
        const char* language;
        const char* country;
        const char* expectLanguage;
        const char* expectCountry;
        bool gdpr;
        bool china;
    } cases[] = {
        {"zh_Hant_TW", "tw", "zh-tw", "TW", false, false}, {"zh_Hans_HK", "hk", "zh-cn", "HK", false, false},
        {"zh", "CN", "zh-cn", "CN", false, true},          {"zh_Hant", "TW", "zh-tw", "TW", false, false},
        {"zh_Hans", "SG", "zh-cn", "SG", false, false},    {"ZH-RCN", "", "zh-cn", "", false, false},
        {"zh_TTW", "", "zh-tw", "", false, false},         {"zh_hk", "HK", "zh-tw", "HK", false, false},
        {"zh-yue", "", "zh-yue", "", false, false},        {"pt_BR", "br", "pt-br", "BR", false, false},
        {"en", "gb", "en", "GB", true, false},             {"en", "US", "en", "US", false, false},
        {"ko", "KR", "ko", "KR", false, false},            {"zh", "CHN", "zh-cn", "CHN", false, true},
        {"de", "de", "de", "DE", true, false},             {"nl", "AN", "nl", "AN", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        UseLocale(c.language, c.country);
        EXPECT_EQ(PlatformUtil::GetLanguageCode(true), c.expectLanguage);
        EXPECT_EQ(PlatformUtil::GetCountryCode(false), c.expectCountry);
        EXPECT_EQ(PlatformUtil::IsGDPRCountry(), c.gdpr);
        EXPECT_EQ(PlatformUtil::IsChina(), c.china);
    }
}

TEST_F(PlatformUtilTest, ConsentListIsTheFixedOne) {
    const auto& codes = PlatformUtil::gdprCountryCodes();
    EXPECT_EQ(codes.size(), 133u);
    EXPECT_EQ(codes.front(), "AD");
    EXPECT_EQ(codes.back(), "ZW");
    for (const char* absent : {"US", "CN", "KR", "gb"})
        EXPECT_EQ(std::count(codes.begin(), codes.end(), absent), 0) << absent;
    for (const char* present : {"AN", "ZR", "GB", "DE"})
        EXPECT_EQ(std::count(codes.begin(), codes.end(), present), 1) << present;
}

TEST_F(PlatformUtilTest, LocaleIsCachedUntilRecheck) {
    UseLocale("fr", "FR");
    EXPECT_EQ(PlatformUtil::GetCountryCode(), "FR");
    EXPECT_EQ(PlatformUtil::GetLanguageCode(), "fr");
    EXPECT_EQ(PlatformUtil::GetTimeZoneId(), "Europe/Paris");
    EXPECT_EQ(localeReads, 1);
    UseLocale("ja", "JP", "Asia/Tokyo");
    EXPECT_EQ(PlatformUtil::GetCountryCode(), "FR");
    EXPECT_EQ(PlatformUtil::GetCountryCode(true), "JP");
    EXPECT_EQ(PlatformUtil::GetLanguageCode(), "ja");  // one read refreshed all three
    EXPECT_EQ(PlatformUtil::GetTimeZoneId(), "Asia/Tokyo");
    EXPECT_EQ(localeReads, 2);
}

TEST_F(PlatformUtilTest, ZoneFailureLeavesItEmptyAndLocaleFailurePropagates) {
    int zoneReads = 0;
    platform::DeviceLocale::SetSourceForTesting([] { return platform::DeviceLocaleInfo{"en", "US"}; },
                                                [&]() -> std::string {
                                                    ++zoneReads;
                                                    throw std::runtime_error("no zone");
                                                });
    EXPECT_EQ(PlatformUtil::GetTimeZoneId(), "");
    EXPECT_EQ(PlatformUtil::GetTimeZoneId(), "");  // an empty zone is read again each time
    EXPECT_EQ(zoneReads, 2);
    EXPECT_EQ(PlatformUtil::GetCountryCode(), "US");

    PlatformUtil::ResetForTesting();
    zoneReads = 0;
    platform::DeviceLocale::SetSourceForTesting(
        []() -> platform::DeviceLocaleInfo { throw std::runtime_error("no locale"); },
        [&]() -> std::string {
            ++zoneReads;
            return "UTC";
        });
    EXPECT_THROW(PlatformUtil::GetCountryCode(), std::runtime_error);
    EXPECT_THROW(PlatformUtil::IsGDPRCountry(), std::runtime_error);
    EXPECT_THROW(PlatformUtil::IsChina(), std::runtime_error);
    EXPECT_EQ(zoneReads, 0);
}

TEST_F(PlatformUtilTest, CurrencyIsOnlyWhatWasSet) {
    UseLocale("en", "US");
    EXPECT_EQ(PlatformUtil::GetCurrencyCode(true), "");
    EXPECT_EQ(localeReads, 0);
    PlatformUtil::SetCurrencyCode("EUR");
    EXPECT_EQ(PlatformUtil::GetCurrencyCode(false), "EUR");
}

TEST_F(PlatformUtilTest, StoreLinksAndOpening) {
    EXPECT_EQ(PlatformUtil::GetMarketURL("com.example.game"), "market://details?id=com.example.game");
    EXPECT_EQ(PlatformUtil::GetMarketReviewURL("a b&c=d/é"), "market://details?id=a%20b%26c%3Dd%2F%C3%A9");
    std::vector<std::string> opened;
    platform::UrlOpener::SetLauncherForTesting([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.at(1));
        return true;
    });
    platform::ScopedSettingOverride id("app.bundle_id", "com.example.own");
    PlatformUtil::OpenMarket("com.other");
    PlatformUtil::OpenMarket();
    PlatformUtil::OpenMarketForReview(std::string(""));
    PlatformUtil::OpenMarketForReview(std::nullopt);
    PlatformUtil::OpenMarketForReview(std::string("com.third"));
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "market://details?id=com.other", "market://details?id=com.example.own",
                          "market://details?id=com.example.own", "market://details?id=com.example.own",
                          "market://details?id=com.third"}));
}

TEST_F(PlatformUtilTest, PackageClipboardReachabilityAndDeviceType) {
    platform::ScopedSettingOverride id("app.bundle_id", "com.example.own");
    platform::ScopedSettingOverride name("app.name", "Own Game");
    platform::ScopedSettingOverride version("app.version", "2.0.1");
    EXPECT_EQ(PlatformUtil::GetApplicationID(), "com.example.own");
    EXPECT_EQ(PlatformUtil::GetPackageName(), "com.example.own");
    EXPECT_EQ(PlatformUtil::GetApplicationName(), "Own Game");
    EXPECT_EQ(PlatformUtil::GetApplicationVersion(), "2.0.1");
    EXPECT_TRUE(PlatformUtil::IsInstalled("com.example.own"));
    EXPECT_FALSE(PlatformUtil::IsInstalled("com.not.here"));
    {
        platform::ScopedSettingOverride hidden("app.version", std::nullopt);
        EXPECT_THROW(PlatformUtil::GetApplicationVersion(), platform::KeyNotFoundException);
        platform::ScopedSettingOverride hiddenId("app.bundle_id", std::nullopt);
        EXPECT_FALSE(PlatformUtil::IsInstalled("com.example.own"));
    }

    platform::Clipboard::ResetBackend();
    PlatformUtil::SetClipboard("copied text");
    EXPECT_EQ(platform::Clipboard::Text(), "copied text");
    platform::Clipboard::ResetBackend();

    platform::Reachability::SetOverride(platform::NetworkReachability::NotReachable);
    EXPECT_FALSE(PlatformUtil::CanUseInternet());
    platform::Reachability::SetOverride(platform::NetworkReachability::ViaCarrierDataNetwork);
    EXPECT_TRUE(PlatformUtil::CanUseInternet());
    platform::Reachability::SetOverride(platform::NetworkReachability::ViaLocalAreaNetwork);
    EXPECT_TRUE(PlatformUtil::CanUseInternet());

    EXPECT_EQ(PlatformUtil::GetDeviceType(), "8");
}

TEST(PlatformUtilStackTrace, FramesWithFileInfo) {
    const std::string trace =
        "Game.Board.Move (System.Int32 a) (at /src/Assets/Board.cs:42)\n"
        "Game.Manager.Update () (at C:\\proj\\Manager.cs:7)\n"
        "not a frame\n"
        "\n";
    auto frames = PlatformUtil::ParseStackTrace(trace);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].at("class"), "Game.Board");
    EXPECT_EQ(frames[0].at("method"), "Move");
    EXPECT_EQ(frames[0].at("file"), "Board.cs");
    EXPECT_EQ(frames[0].at("line"), "42");
    EXPECT_EQ(frames[1].at("file"), "Manager.cs");
    EXPECT_EQ(frames[1].at("line"), "7");
    EXPECT_EQ(PlatformUtil::ParseStackTraceToString(trace),
              "<Board.cs, L42> Game.Board:: Move\n<Manager.cs, L7> Game.Manager:: Update\n");
}

TEST(PlatformUtilStackTrace, FramesWithoutFileInfoAndUnknownFiles) {
    const std::string trace = "Game.Board.Move (System.Int32 a)\nGame.Other.Run ()";
    EXPECT_EQ(PlatformUtil::ParseStackTraceToString(trace), "<Game.Board, L0> Game.Board:: Move\n"
                                                            "<Game.Other, L0> Game.Other:: Run\n");
    auto unknown = PlatformUtil::ParseFrameString(PlatformUtil::FrameRegexWithFileInfo(),
                                                  "Game.A.B () (at /x/<filename unknown>:12)");
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->at("file"), "Game.A");
    EXPECT_EQ(unknown->at("line"), "0");
}

TEST(PlatformUtilStackTrace, UnmatchedFirstLineGivesNothing) {
    EXPECT_TRUE(PlatformUtil::ParseStackTrace("just text\nGame.A.B ()").empty());
    EXPECT_EQ(PlatformUtil::ParseStackTraceToString("just text\nGame.A.B ()"), "");
    EXPECT_EQ(PlatformUtil::ParseStackTraceToString(""), "");
    EXPECT_FALSE(PlatformUtil::ParseFrameString(R"((?<class>\w+)!)", "abc!").has_value());  // no method group
    EXPECT_THROW(PlatformUtil::ParseFrameString("(?<class", "x"), platform::ArgumentException);
    EXPECT_THROW(PlatformUtil::ParseFrameString("(unclosed", "x"), platform::ArgumentException);
    // A very long line is not taken for a frame (and cannot exhaust the matcher).
    std::string huge = "A.b (" + std::string(100000, 'x') + ")";
    EXPECT_TRUE(PlatformUtil::ParseStackTrace(huge).empty());
}

TEST(AppTrackingTransparencyTest, AuthorisesWithoutAsking) {
    using Korvo::AppTrackingTransparency;
    EXPECT_EQ(AppTrackingTransparency::status, AppTrackingTransparency::AuthorizationStatus::AUTHORIZED);
    AppTrackingTransparency::RequestTrackingAuthorization();  // no callback set: nothing happens
    std::vector<AppTrackingTransparency::AuthorizationStatus> got;
    AppTrackingTransparency::OnAuthorizationRequestDone = [&](auto s) { got.push_back(s); };
    AppTrackingTransparency::RequestTrackingAuthorization();
    AppTrackingTransparency::OnAuthorizationRequestDone = {};
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], AppTrackingTransparency::AuthorizationStatus::AUTHORIZED);
    EXPECT_FALSE(AppTrackingTransparency::IdentifierForAdvertising().has_value());
}

}  // namespace
