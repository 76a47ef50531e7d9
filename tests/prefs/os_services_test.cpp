#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <map>
#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/runtime/errors.h"
#include "platform/services/advertising_id.h"
#include "platform/services/clipboard.h"
#include "platform/services/device_info.h"
#include "platform/services/device_locale.h"
#include "platform/services/package_info.h"
#include "platform/services/process_spawn.h"
#include "platform/services/reachability.h"
#include "platform/services/service_callbacks.h"
#include "platform/services/settings.h"
#include "platform/services/url_opener.h"
#include "support/temp_folder.h"

using namespace platform;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

DeviceLocale::EnvLookup Env(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(DeviceLocaleTest, LocaleNamesGiveLanguageAndCountry) {
    struct Case {
        const char* name;
        const char* language;
        const char* country;
    } cases[] = {
        {"en_US.UTF-8", "en", "US"},   {"pt_BR", "pt", "BR"},         {"de_DE@euro", "de", "DE"},
        {"EN_us", "en", "US"},         {"sr_RS.UTF-8@latin", "sr", "RS"}, {"es_419", "es", "419"},
        {"fr", "fr", ""},              {"ko_KR.eucKR", "ko", "KR"},   {"C", "en", ""},
        {"POSIX", "en", ""},           {"C.UTF-8", "en", ""},         {"", "en", ""},
        {"../../etc", "en", ""},       {"en_U$", "en", ""},           {"zh_TW.UTF-8", "zh_Hant", "TW"},
        {"zh_HK", "zh_Hant", "HK"},    {"zh_MO", "zh_Hant", "MO"},    {"zh_CN.GB18030", "zh_Hans", "CN"},
        {"zh_SG", "zh_Hans", "SG"},    {"zh", "zh", ""},
    };
    for (const Case& c : cases) {
        DeviceLocaleInfo info = DeviceLocale::ParseLocaleName(c.name);
        EXPECT_EQ(info.language, c.language) << c.name;
        EXPECT_EQ(info.country, c.country) << c.name;
    }
}

TEST(DeviceLocaleTest, FirstSetVariableWins) {
    EXPECT_EQ(DeviceLocale::FromEnvironment(Env({{"LC_ALL", "ja_JP"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "fr_FR"}}))
                  .country,
              "JP");
    EXPECT_EQ(DeviceLocale::FromEnvironment(Env({{"LC_ALL", ""}, {"LC_MESSAGES", "de_DE"}, {"LANG", "fr_FR"}})).country,
              "DE");
    EXPECT_EQ(DeviceLocale::FromEnvironment(Env({{"LANG", "fr_FR"}})).country, "FR");
    EXPECT_EQ(DeviceLocale::FromEnvironment(Env({})).language, "en");
}

TEST(DeviceLocaleTest, TimeZoneFromTzVariable) {
    TempFolder emptyRoot;
    struct Case {
        const char* tz;
        const char* id;
    } cases[] = {
        {"Europe/Berlin", "Europe/Berlin"},
        {":Asia/Tokyo", "Asia/Tokyo"},
        {"", "UTC"},
        {":", "UTC"},
        {"/usr/share/zoneinfo/America/New_York", "America/New_York"},
        {":/usr/share/zoneinfo/posix/Europe/Paris", "Europe/Paris"},
        {"/etc/nowhere", ""},
        {"Etc/GMT+3", "Etc/GMT+3"},
        {"../../etc/passwd", ""},
        {"Bad Zone", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceLocale::TimeZoneFromEnvironment(Env({{"TZ", c.tz}}), emptyRoot.path()), c.id) << c.tz;
}

TEST(DeviceLocaleTest, TimeZoneFromSystemFiles) {
    auto noTz = Env({});
    {
        TempFolder root;
        std::filesystem::create_directories(root / "etc");
        std::filesystem::create_symlink("../usr/share/zoneinfo/Europe/Rome", root / "etc/localtime");
        WriteBytes(root / "etc/timezone", "Asia/Seoul\n");  // stale: the link wins
        EXPECT_EQ(DeviceLocale::TimeZoneFromEnvironment(noTz, root.path()), "Europe/Rome");
    }
    {
        TempFolder root;
        std::filesystem::create_directories(root / "etc");
        WriteBytes(root / "etc/localtime", "TZif copy");
        WriteBytes(root / "etc/timezone", "Asia/Seoul\n");
        EXPECT_EQ(DeviceLocale::TimeZoneFromEnvironment(noTz, root.path()), "Asia/Seoul");
    }
    {
        TempFolder root;
        std::filesystem::create_directories(root / "etc");
        WriteBytes(root / "etc/localtime", "TZif copy");  // a copied zone file says nothing of its name
        EXPECT_EQ(DeviceLocale::TimeZoneFromEnvironment(noTz, root.path()), "");
    }
    {
        TempFolder root;  // no zone file at all: the C library runs on UTC
        EXPECT_EQ(DeviceLocale::TimeZoneFromEnvironment(noTz, root.path()), "UTC");
    }
}

TEST(DeviceLocaleTest, TestSourceReplacesTheEnvironment) {
    DeviceLocale::SetSourceForTesting([] { return DeviceLocaleInfo{"ko", "KR"}; },
                                      []() -> std::string { throw std::runtime_error("no zone"); });
    EXPECT_EQ(DeviceLocale::Current().country, "KR");
    EXPECT_THROW(DeviceLocale::CurrentTimeZoneId(), std::runtime_error);
    DeviceLocale::ResetSource();
    EXPECT_FALSE(DeviceLocale::Current().language.empty());
}

TEST(DeviceInfoTest, DescribesThisMachine) {
    EXPECT_FALSE(DeviceInfo::Model().empty());
    EXPECT_EQ(DeviceInfo::Platform(), RuntimePlatform::LinuxDesktop);
    std::string name = DeviceInfo::Name();
    EXPECT_EQ(name.find('\0'), std::string::npos);
}

TEST(ReachabilityTest, ForcedAnswerWinsUntilCleared) {
    Reachability::SetOverride(NetworkReachability::NotReachable);
    EXPECT_EQ(Reachability::Current(), NetworkReachability::NotReachable);
    Reachability::SetOverride(NetworkReachability::ViaCarrierDataNetwork);
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ViaCarrierDataNetwork);
    Reachability::SetOverride(std::nullopt);
    EXPECT_EQ(Reachability::Current(), Reachability::Probe());
}

TEST(ServiceCallbacksTest, RunsLaterInOrderAndSurvivesAThrow) {
    Log::SetConsoleEnabled(false);
    ServiceCallbacks::Clear();
    LogCapture log;
    std::vector<int> ran;
    ServiceCallbacks::Post([&] { ran.push_back(1); });
    ServiceCallbacks::Post([&] {
        ran.push_back(2);
        ServiceCallbacks::Post([&] { ran.push_back(4); });  // waits for the next round
        throw std::runtime_error("handler failed");
    });
    ServiceCallbacks::Post([&] { ran.push_back(3); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(ServiceCallbacks::RunPending(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(log.Contains("handler failed", LogLevel::Error));
    EXPECT_EQ(ServiceCallbacks::RunPending(), 1u);
    EXPECT_EQ(ran.back(), 4);
}

TEST(AdvertisingIdTest, DesktopAnswersWithAFailureLater) {
    ServiceCallbacks::Clear();
    int calls = 0;
    AdvertisingIdAnswer answer;
    bool accepted = AdvertisingId::RequestAsync([&](const AdvertisingIdAnswer& a) {
        ++calls;
        answer = a;
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(calls, 0);  // never inside the call
    ServiceCallbacks::RunPending();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(answer.id.empty());
    EXPECT_FALSE(answer.trackingEnabled);
    EXPECT_FALSE(answer.error.empty());
}

TEST(ClipboardTest, InProcessUntilABackendIsInstalled) {
    Clipboard::ResetBackend();
    Clipboard::SetText("first");
    EXPECT_EQ(Clipboard::Text(), "first");
    std::string written;
    Clipboard::SetBackend([&](const std::string& t) { written = t; }, [&] { return written; });
    Clipboard::SetText("to the system");
    EXPECT_EQ(written, "to the system");
    EXPECT_EQ(Clipboard::Text(), "to the system");
    Clipboard::ResetBackend();
    EXPECT_EQ(Clipboard::Text(), "");
}

TEST(UrlOpenerTest, OnlyWebAndStoreLinksAreAllowed) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.com/privacy", true},
        {"HTTP://Example.com", true},
        {"http://user@example.com:8080/x?y#z", true},
        {"https://[::1]:443/", true},
        {"market://details?id=com.example.game", true},
        {"https://example.com/?q=$(touch%20x);ls|cat", true},  // odd but harmless: it is one argument
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"https:example.com", false},
        {"https://", false},
        {"https://:80/", false},
        {"market:", false},
        {"--help", false},
        {"", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new", false},
        {"https://example.com/\x7f", false},
        {"/usr/bin/xterm", false},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlOpener::IsAllowed(c.url), c.allowed) << c.url;
}

TEST(UrlOpenerTest, OpensThroughTheDesktopOpenerWithOneArgument) {
    Log::SetConsoleEnabled(false);
    std::vector<std::vector<std::string>> launched;
    UrlOpener::SetLauncherForTesting([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    LogCapture log;
    const std::string url = "https://example.com/?q=$(touch%20x);ls";
    EXPECT_TRUE(UrlOpener::Open(url));
    EXPECT_FALSE(UrlOpener::Open("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains("refused", LogLevel::Warning));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));
    UrlOpener::SetLauncherForTesting([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(UrlOpener::Open(url));
    UrlOpener::ResetLauncher();
}

TEST(ProcessSpawnTest, ArgumentsReachTheProgramAsData) {
    TempFolder folder;
    const auto script = folder / "record";
    WriteBytes(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$2\"\n");
    chmod(script.c_str(), 0700);
    const std::string tricky = "x'; touch pwned; echo '$(id)`id`";
    auto pid = SpawnProcess({script.string(), tricky, (folder / "out").string()});
    ASSERT_TRUE(pid.has_value());
    int status = 0;
    ASSERT_EQ(waitpid(*pid, &status, 0), *pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadBytes(folder / "out"), tricky);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(SpawnProcess({(folder / "missing-program").string()}).has_value());
    EXPECT_FALSE(SpawnProcess({}).has_value());
}

TEST(PackageInfoTest, ComesFromTheSettings) {
    ScopedSettingOverride id(PackageInfo::kBundleIdKey, "com.example.slide");
    ScopedSettingOverride name(PackageInfo::kNameKey, "Slide");
    ScopedSettingOverride version(PackageInfo::kVersionKey, "1.2.3");
    EXPECT_EQ(PackageInfo::BundleId(), "com.example.slide");
    EXPECT_EQ(PackageInfo::Name(), "Slide");
    EXPECT_EQ(PackageInfo::Version(), "1.2.3");
    EXPECT_TRUE(PackageInfo::IsInstalled("com.example.slide"));
    EXPECT_FALSE(PackageInfo::IsInstalled("com.other.app"));
    EXPECT_FALSE(PackageInfo::IsInstalled(""));
    ScopedSettingOverride hidden(PackageInfo::kVersionKey, std::nullopt);
    EXPECT_THROW(PackageInfo::Version(), KeyNotFoundException);
}

}  // namespace
