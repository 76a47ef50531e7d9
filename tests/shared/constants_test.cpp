#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "platform/runtime/errors.h"
#include "platform/services/settings.h"
#include "shared/constants.h"

namespace {

using Korvo::Constants;

TEST(Constants, StorageKeysKeepTheirStoredSpelling) {
    const std::pair<const char*, const char*> keys[] = {
        {Constants::KEY_NOTIFICATION, "noti"},
        {Constants::KEY_SHOW_NOTIFICATION_PANEL, "snotip"},
        {Constants::KEY_DAILY_PUZZLE_OPEN, "dpo"},
        {Constants::KEY_NEXT_DAILY_PUZZLE_OPEN_DATE, "ndpod"},
        {Constants::KEY_CUR_DAILY_DAY, "cdd"},
        {Constants::KEY_CUR_DAILY_INDEX, "cdi"},
        {Constants::KEY_NEXT_SUBS_REWARD_DATE, "nsrd"},
        {Constants::KEY_CUR_STAGE_THEME, "cst"},
        {Constants::KEY_BUNDLE_VERSION, "BundleVer"},
        {Constants::KEY_HINT_TUTORIAL, "HintTuto"},
        {Constants::KEY_COIN_TUTORIAL, "CoinTuto"},
        {Constants::KEY_HINT, "User.Hint"},
        {Constants::KEY_CUR_STAGE_TYPE, "User.CurLevel"},
        {Constants::KEY_OPEN_LEVEL, "User.OpenLevel"},
        {Constants::KEY_CUR_PLAYER, "User.CurPlayer"},
        {Constants::KEY_MY_PLAYERS, "User.MyPlayers"},
        {Constants::KEY_PURCHASED_STAGE, "purs"},
        {Constants::KEY_TOTAL_PLAYING_GAMES, "User.TotalPlayingGames"},
        {Constants::KEY_TOTAL_STAR, "User.TotalStar"},
        {Constants::KEY_STAR_FOR_REWARD, "starfr"},
        {Constants::KEY_RECEIVE_STEP_1_COIN_BY_STARS, "rs1cbs"},
        {Constants::KEY_PUSH_TIMES, "User.PushTimes"},
        {Constants::KEY_PLAY_DAYS, "User.PlayDays"},
        {Constants::KEY_HINT_USE_TIMES, "User.HintUseTimes"},
        {Constants::KEY_REVIEW, "Review"},
        {Constants::KEY_STAGE_DATAS, "StageDatas"},
        {Constants::KEY_TOTAL_PERFECT, "tp"},
        {Constants::KEY_COIN, "coin"},
        {Constants::KEY_AD_COIN_FIRST, "adCoinF"},
        {Constants::KEY_AD_COUNT_FOR_COIN, "adCountCoin"},
        {Constants::KEY_ATTENDANCE, "atten"},
        {Constants::KEY_ATTENDANCE_REWARD, "attenR"},
        {Constants::KEY_ATTENDANCE_AD_REWARD, "attenAR"},
        {Constants::KEY_BANK_NO_FIRST, "bnf"},
        {Constants::KEY_BANK_CLOSE_DATE, "bcd"},
        {Constants::KEY_PERFECT_NUM_IN_TIME, "pnit"},
    };
    std::set<std::string> distinct;
    for (const auto& [actual, expected] : keys) {
        EXPECT_STREQ(actual, expected);
        distinct.insert(actual);
    }
    EXPECT_EQ(distinct.size(), std::size(keys));
}

TEST(Constants, GameServiceIdsAndRewardNumbers) {
    EXPECT_STREQ(Constants::LEADERBOARD_TOTAL_STAR, "total_stars");
    EXPECT_STREQ(Constants::LEADERBOARD_TOTAL_PERFECT, "total_perfect");
    EXPECT_STREQ(Constants::ACHIEVEMENT_PLAY_GAMES_10, "ACHIEVEMENT_PLAY_GAMES_10");
    EXPECT_STREQ(Constants::ACHIEVEMENT_PLAY_365_DAYS, "ACHIEVEMENT_PLAY_365_DAYS");
    EXPECT_STREQ(Constants::ACHIEVEMENT_PUSH_TIMES_120000, "ACHIEVEMENT_PUSH_TIMES_120000");
    EXPECT_EQ(Constants::REWARD_COUNT_SHOP, 1);
    EXPECT_EQ(Constants::REWARD_COUNT_ATTENDANCE, 5);
    EXPECT_EQ(Constants::STAR_FOR_COIN_REWARD, 20);
    EXPECT_EQ(Constants::PERFECT_COUNT_FOR_REWARD, 10);
}

// Each family: prefix + target (+ suffix) for every target of the achievement tables.
TEST(Constants, AchievementIdsMatchTheirFamilies) {
    struct Family {
        std::string prefix, suffix;
        std::vector<int> targets;
    };
    const Family families[] = {
        {"ACHIEVEMENT_PLAY_GAMES_", "", {10, 20, 50, 100, 300, 500, 1000, 3000, 5000, 7500, 10000}},
        {"ACHIEVEMENT_STARS_", "", {10, 20, 50, 100, 300, 500, 1000, 3000, 5000, 7500, 10000}},
        {"ACHIEVEMENT_OPEN_LEVEL_", "", {2, 3, 4, 5}},
        {"ACHIEVEMENT_PUSH_TIMES_", "", {100, 200, 500, 1000, 5000, 10000, 30000, 50000, 70000, 90000, 120000}},
        {"ACHIEVEMENT_PLAY_", "_DAYS", {2, 4, 7, 20, 50, 100, 150, 200, 250, 300, 365}},
        {"ACHIEVEMENT_HINT_USE_TIMES_", "", {5, 10, 20, 30, 50, 100, 200, 300, 500, 1000, 2000, 3000, 5000, 7500, 10000}},
        {"ACHIEVEMENT_MY_PLAYER_NUM_", "", {5, 10, 15, 25, 35, 45, 60, 75, 90}},
        {"ACHIEVEMENT_PERFECT_", "", {3, 5, 10, 50, 100, 200, 300, 500, 800, 1200}},
    };
    std::set<std::string> expected;
    for (const auto& f : families) {
        for (int t : f.targets) expected.insert(f.prefix + std::to_string(t) + f.suffix);
    }
    ASSERT_EQ(expected.size(), 82u);
    std::set<std::string> actual(Constants::ACHIEVEMENTS.begin(), Constants::ACHIEVEMENTS.end());
    EXPECT_EQ(actual, expected);
}

TEST(Constants, OptionTablesComeFromTheSettings) {
    platform::ScopedSettingOverride key(Constants::SETTING_ANALYTICS_API_KEY, "ABCDEFGHIJ0123456789");
    platform::ScopedSettingOverride app(Constants::SETTING_AD_APP_ID, "app");
    platform::ScopedSettingOverride banner(Constants::SETTING_AD_BANNER, "banner");
    platform::ScopedSettingOverride inter(Constants::SETTING_AD_INTERSTITIAL, "inter");
    platform::ScopedSettingOverride video(Constants::SETTING_AD_VIDEO, "video");
    platform::ScopedSettingOverride test(Constants::SETTING_AD_TEST_VIDEO, "test");
    platform::ScopedSettingOverride privacy(Constants::SETTING_PRIVACY_POLICY, "https://a.example/p");

    EXPECT_EQ(Constants::ANALYTIC_OPTIONS(),
              (std::map<std::string, std::string>{{"API_KEY", "ABCDEFGHIJ0123456789"}}));
    EXPECT_EQ(Constants::AD_OPTIONS(), (std::map<std::string, std::string>{{"APP_ID", "app"},
                                                                           {"BANNER", "banner"},
                                                                           {"INTERSTITIAL", "inter"},
                                                                           {"VIDEO", "video"},
                                                                           {"TEST_VIDEO", "test"}}));
    EXPECT_EQ(Constants::PRIVACY_POLICY(), "https://a.example/p");
}

TEST(Constants, SaltMustBeSixteenBytesAndPresent) {
    {
        platform::ScopedSettingOverride salt(Constants::SETTING_ENC_SALT, "0123456789abcdef");
        const auto bytes = Constants::ENC_SALT();
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789abcdef");
    }
    {
        platform::ScopedSettingOverride salt(Constants::SETTING_ENC_SALT, "short");
        EXPECT_THROW(Constants::ENC_SALT(), platform::InvalidOperationException);
    }
    {
        platform::ScopedSettingOverride salt(Constants::SETTING_ENC_SALT, std::nullopt);
        EXPECT_THROW(Constants::ENC_SALT(), platform::KeyNotFoundException);
    }
}

// The shipped settings file carries every configuration value in its expected form.
TEST(Constants, ShippedSettingsAreComplete) {
    platform::Settings::ClearOverridesForTest();
    const std::string apiKey = Constants::ANALYTIC_OPTIONS().at("API_KEY");
    ASSERT_EQ(apiKey.size(), 20u);
    for (char c : apiKey) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)));
    for (const auto& [name, value] : Constants::AD_OPTIONS()) EXPECT_FALSE(value.empty()) << name;
    EXPECT_EQ(Constants::ENC_SALT().size(), 16u);
    for (const std::string& url : {Constants::PRIVACY_POLICY(), Constants::TOS_URL(), Constants::GOOD_URL_ANDROID(),
                                   Constants::GOOD_URL_IOS(), Constants::GOOD_URL_IOS_CHINA(),
                                   Constants::REVIEW_URL_AOS(), Constants::REVIEW_URL_IOS()}) {
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    }
}

}  // namespace
