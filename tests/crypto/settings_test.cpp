#include <gtest/gtest.h>

#include <cctype>

#include "crypto/temp_folder.h"
#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/runtime/errors.h"
#include "platform/services/settings.h"

using crypto_test::EnvOverride;
using crypto_test::TempFolder;
using platform::FileSystem;
using platform::Settings;

namespace {

TEST(Settings, ParseReadsKeyValueLinesAndSkipsTheRest) {
    platform::Log::SetConsoleEnabled(false);
    platform::LogCapture capture;
    const auto table = Settings::Parse(
        "\xEF\xBB\xBF# comment = not a setting\n"
        "\n"
        "plain = value\r\n"
        "  spaced.key   =   spaced value  \n"
        "with.equals = a=b==\n"
        "empty =\n"
        "   # indented comment\n"
        "not a setting line hunter2\n"
        "= orphan-value\n"
        "twice = first\n"
        "twice = second\n"
        "last = no newline",
        "test.cfg");
    const std::map<std::string, std::string, std::less<>> expected = {
        {"plain", "value"}, {"spaced.key", "spaced value"}, {"with.equals", "a=b=="},
        {"empty", ""},      {"twice", "second"},          {"last", "no newline"},
    };
    EXPECT_EQ(table, expected);
    EXPECT_TRUE(capture.Contains("test.cfg line 8", platform::LogLevel::Warning));
    EXPECT_TRUE(capture.Contains("test.cfg line 9", platform::LogLevel::Warning));
    EXPECT_TRUE(capture.Contains("\"twice\"", platform::LogLevel::Warning));
    for (const auto& message : capture.Messages()) {
        EXPECT_EQ(message.text.find("hunter2"), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find("orphan-value"), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find("first"), std::string::npos) << message.text;
    }
}

class SettingsFiles : public ::testing::Test {
protected:
    TempFolder assets, data;
    EnvOverride assetsEnv{"KORVO_ASSETS_DIR", assets.path().string()};
    EnvOverride dataEnv{"KORVO_DATA_DIR", data.path().string()};

    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        FileSystem::WriteAllText(assets.path() / "settings.cfg", "a = packaged a\nb = packaged b\n");
        Settings::Reload();
    }
    void TearDown() override {
        Settings::ClearOverridesForTest();
        Settings::Reload();
    }
};

TEST_F(SettingsFiles, UserFileAndTestOverridesLayerOverThePackagedFile) {
    EXPECT_EQ(Settings::Get("a"), "packaged a");
    FileSystem::WriteAllText(data.path() / "settings.cfg", "a = user a\nc = user c\n");
    Settings::Reload();
    EXPECT_EQ(Settings::Get("a"), "user a");
    EXPECT_EQ(Settings::Get("b"), "packaged b");
    EXPECT_EQ(Settings::Get("c"), "user c");
    {
        platform::ScopedSettingOverride over("a", "test a");
        platform::ScopedSettingOverride hide("b", std::nullopt);
        EXPECT_EQ(Settings::Get("a"), "test a");
        EXPECT_FALSE(Settings::Has("b"));
        EXPECT_EQ(Settings::Get("b", "fallback"), "fallback");
        {
            platform::ScopedSettingOverride nested("a", "nested a");
            EXPECT_EQ(Settings::Get("a"), "nested a");
        }
        EXPECT_EQ(Settings::Get("a"), "test a");
    }
    EXPECT_EQ(Settings::Get("a"), "user a");
    EXPECT_TRUE(Settings::Has("b"));
}

TEST_F(SettingsFiles, MissingKeyNamesTheKeyAndNoValue) {
    try {
        Settings::Get("no.such.key");
        FAIL() << "expected KeyNotFoundException";
    } catch (const platform::KeyNotFoundException& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("\"no.such.key\""), std::string::npos) << text;
        EXPECT_NE(text.find("settings.cfg"), std::string::npos) << text;
        EXPECT_EQ(text.find("packaged"), std::string::npos) << text;
    }
    EXPECT_EQ(Settings::Get("no.such.key", "fallback"), "fallback");
    EXPECT_FALSE(Settings::Has("no.such.key"));
}

TEST_F(SettingsFiles, ChangedFoldersAreReadAfresh) {
    EXPECT_EQ(Settings::Get("a"), "packaged a");
    TempFolder other;
    FileSystem::WriteAllText(other.path() / "settings.cfg", "a = other a\n");
    {
        EnvOverride otherData("KORVO_DATA_DIR", other.path().string());
        EXPECT_EQ(Settings::Get("a"), "other a");
    }
    EXPECT_EQ(Settings::Get("a"), "packaged a");
}

TEST_F(SettingsFiles, MissingPackagedFileIsReportedOnceNotFatal) {
    platform::LogCapture capture;
    FileSystem::Delete(assets.path() / "settings.cfg");
    Settings::Reload();
    EXPECT_FALSE(Settings::Has("a"));
    EXPECT_FALSE(Settings::Has("b"));
    EXPECT_EQ(capture.Count(platform::LogLevel::Warning), 1u);
    EXPECT_THROW(Settings::Get("a"), platform::KeyNotFoundException);
}

// The start-up check names every required key that is missing or empty, in one error, and no
// value; keys from the user's file count like packaged ones.
TEST_F(SettingsFiles, StartUpCheckNamesEveryMissingRequiredKeyAndNoValue) {
    std::string packaged;
    for (const std::string& key : Settings::RequiredKeys()) packaged += key + " = secret-" + key + "\n";
    FileSystem::WriteAllText(assets.path() / "settings.cfg", packaged);
    Settings::Reload();
    EXPECT_TRUE(Settings::MissingRequired().empty());
    EXPECT_NO_THROW(Settings::CheckRequired());

    const std::vector<std::string>& required = Settings::RequiredKeys();
    ASSERT_GE(required.size(), 4u);
    const std::string hidden = required[1], blank = required[3], fromUser = required[2];
    platform::ScopedSettingOverride hide(hidden, std::nullopt);
    platform::ScopedSettingOverride empty(blank, "   ");
    std::string withoutOne;
    for (const std::string& key : required)
        if (key != fromUser) withoutOne += key + " = secret-" + key + "\n";
    FileSystem::WriteAllText(assets.path() / "settings.cfg", withoutOne);
    FileSystem::WriteAllText(data.path() / "settings.cfg", fromUser + " = secret-user\n");
    Settings::Reload();
    EXPECT_EQ(Settings::MissingRequired(), (std::vector<std::string>{hidden, blank}));
    try {
        Settings::CheckRequired();
        FAIL() << "expected KeyNotFoundException";
    } catch (const platform::KeyNotFoundException& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("\"" + hidden + "\""), std::string::npos) << text;
        EXPECT_NE(text.find("\"" + blank + "\""), std::string::npos) << text;
        EXPECT_EQ(text.find("\"" + fromUser + "\""), std::string::npos) << text;
        EXPECT_EQ(text.find("secret-"), std::string::npos) << text;
    }

    // Without the packaged file every required key is named.
    FileSystem::Delete(assets.path() / "settings.cfg");
    FileSystem::Delete(data.path() / "settings.cfg");
    Settings::Reload();
    EXPECT_EQ(Settings::MissingRequired(), required);
}

// The shipped file carries every key the game reads, in the shape the code needs.
TEST(ShippedSettings, HoldEveryKeyWithItsRequiredShape) {
    EnvOverride assetsEnv("KORVO_ASSETS_DIR", std::nullopt);
    TempFolder data;
    EnvOverride dataEnv("KORVO_DATA_DIR", data.path().string());
    Settings::Reload();
    auto printable = [](const std::string& v) {
        for (unsigned char c : v)
            if (c < 0x21 || c > 0x7e) return false;
        return true;
    };
    auto alnum = [](const std::string& v, bool upperOnly) {
        for (unsigned char c : v)
            if (!std::isdigit(c) && !(upperOnly ? std::isupper(c) : std::isalpha(c))) return false;
        return true;
    };
    const std::string aesKey = Settings::Get("crypto.aes_key");
    EXPECT_EQ(aesKey.size(), 32u);
    EXPECT_TRUE(printable(aesKey));
    const std::string aesIv = Settings::Get("crypto.aes_iv");
    EXPECT_EQ(aesIv.size(), 16u);
    EXPECT_TRUE(printable(aesIv));
    const std::string salt = Settings::Get("crypto.enc_salt");
    EXPECT_EQ(salt.size(), 16u);
    EXPECT_TRUE(printable(salt));
    const std::string privateKey = Settings::Get("prefs.private_key");
    EXPECT_EQ(privateKey.size(), 26u);
    EXPECT_TRUE(alnum(privateKey, false));
    const std::string analytics = Settings::Get("analytics.api_key");
    EXPECT_EQ(analytics.size(), 20u);
    EXPECT_TRUE(alnum(analytics, true));
    for (const char* key : {"ads.app_id", "ads.banner", "ads.interstitial", "ads.video", "ads.test_video",
                            "links.privacy_policy", "links.tos", "links.good_android", "links.good_ios",
                            "links.good_ios_china", "links.review_aos", "links.review_ios"})
        EXPECT_FALSE(Settings::Get(key).empty()) << key;
    // The start-up check passes on the shipped file alone.
    EXPECT_TRUE(Settings::MissingRequired().empty());
    EXPECT_NO_THROW(Settings::CheckRequired());
    Settings::Reload();
}

}  // namespace
