#pragma once
// Game-wide configuration: storage keys, game-service ids, the ad and analytics option tables,
// links and reward numbers. Everything here is read-only.
//
// Plain texts and numbers are compile-time constants. Values that belong to the build's
// configuration (the analytics key, the ad ids, the salt of the older conversion cipher and the
// links) are not in the source: they come from the settings file, are read on demand and are
// never logged.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Korvo {

// The 82 achievement ids; each id's text equals its name.
#define KORVO_ACHIEVEMENT_IDS(X) \
    X(ACHIEVEMENT_MY_PLAYER_NUM_5) \
    X(ACHIEVEMENT_MY_PLAYER_NUM_10) \
    X(ACHIEVEMENT_MY_PLAYER_NUM_15) \
    X(ACHIEVEMENT_MY_PLAYER_NUM_25) \
    X(ACHIEVEMENT_MY_PLAYER_NUM_35) \
    X(ACHIEVEMENT_MY_PLAYER_NUM_45) \
    X(ACHIEVEMENT_MY_PLAYER_NUM_60) \
    X(ACHIEVEMENT_MY_PLAYER_NUM_75) \
    X(ACHIEVEMENT_MY_PLAYER_NUM_90) \
    X(ACHIEVEMENT_HINT_USE_TIMES_5) \
    X(ACHIEVEMENT_HINT_USE_TIMES_10) \
    X(ACHIEVEMENT_HINT_USE_TIMES_20) \
    X(ACHIEVEMENT_HINT_USE_TIMES_30) \
    X(ACHIEVEMENT_HINT_USE_TIMES_50) \
    X(ACHIEVEMENT_HINT_USE_TIMES_100) \
    X(ACHIEVEMENT_HINT_USE_TIMES_200) \
    X(ACHIEVEMENT_HINT_USE_TIMES_300) \
    X(ACHIEVEMENT_HINT_USE_TIMES_500) \
    X(ACHIEVEMENT_HINT_USE_TIMES_1000) \
    X(ACHIEVEMENT_HINT_USE_TIMES_2000) \
    X(ACHIEVEMENT_HINT_USE_TIMES_3000) \
    X(ACHIEVEMENT_HINT_USE_TIMES_5000) \
    X(ACHIEVEMENT_HINT_USE_TIMES_7500) \
    X(ACHIEVEMENT_HINT_USE_TIMES_10000) \
    X(ACHIEVEMENT_STARS_10) \
    X(ACHIEVEMENT_STARS_20) \
    X(ACHIEVEMENT_STARS_50) \
    X(ACHIEVEMENT_STARS_100) \
    X(ACHIEVEMENT_STARS_300) \
    X(ACHIEVEMENT_STARS_500) \
    X(ACHIEVEMENT_STARS_1000) \
    X(ACHIEVEMENT_STARS_3000) \
    X(ACHIEVEMENT_STARS_5000) \
    X(ACHIEVEMENT_STARS_7500) \
    X(ACHIEVEMENT_STARS_10000) \
    X(ACHIEVEMENT_OPEN_LEVEL_2) \
    X(ACHIEVEMENT_OPEN_LEVEL_3) \
    X(ACHIEVEMENT_OPEN_LEVEL_4) \
    X(ACHIEVEMENT_OPEN_LEVEL_5) \
    X(ACHIEVEMENT_PLAY_GAMES_10) \
    X(ACHIEVEMENT_PLAY_GAMES_20) \
    X(ACHIEVEMENT_PLAY_GAMES_50) \
    X(ACHIEVEMENT_PLAY_GAMES_100) \
    X(ACHIEVEMENT_PLAY_GAMES_300) \
    X(ACHIEVEMENT_PLAY_GAMES_500) \
    X(ACHIEVEMENT_PLAY_GAMES_1000) \
    X(ACHIEVEMENT_PLAY_GAMES_3000) \
    X(ACHIEVEMENT_PLAY_GAMES_5000) \
    X(ACHIEVEMENT_PLAY_GAMES_7500) \
    X(ACHIEVEMENT_PLAY_GAMES_10000) \
    X(ACHIEVEMENT_PUSH_TIMES_100) \
    X(ACHIEVEMENT_PUSH_TIMES_200) \
    X(ACHIEVEMENT_PUSH_TIMES_500) \
    X(ACHIEVEMENT_PUSH_TIMES_1000) \
    X(ACHIEVEMENT_PUSH_TIMES_5000) \
    X(ACHIEVEMENT_PUSH_TIMES_10000) \
    X(ACHIEVEMENT_PUSH_TIMES_30000) \
    X(ACHIEVEMENT_PUSH_TIMES_50000) \
    X(ACHIEVEMENT_PUSH_TIMES_70000) \
    X(ACHIEVEMENT_PUSH_TIMES_90000) \
    X(ACHIEVEMENT_PUSH_TIMES_120000) \
    X(ACHIEVEMENT_PLAY_2_DAYS) \
    X(ACHIEVEMENT_PLAY_4_DAYS) \
    X(ACHIEVEMENT_PLAY_7_DAYS) \
    X(ACHIEVEMENT_PLAY_20_DAYS) \
    X(ACHIEVEMENT_PLAY_50_DAYS) \
    X(ACHIEVEMENT_PLAY_100_DAYS) \
    X(ACHIEVEMENT_PLAY_150_DAYS) \
    X(ACHIEVEMENT_PLAY_200_DAYS) \
    X(ACHIEVEMENT_PLAY_250_DAYS) \
    X(ACHIEVEMENT_PLAY_300_DAYS) \
    X(ACHIEVEMENT_PLAY_365_DAYS) \
    X(ACHIEVEMENT_PERFECT_3) \
    X(ACHIEVEMENT_PERFECT_5) \
    X(ACHIEVEMENT_PERFECT_10) \
    X(ACHIEVEMENT_PERFECT_50) \
    X(ACHIEVEMENT_PERFECT_100) \
    X(ACHIEVEMENT_PERFECT_200) \
    X(ACHIEVEMENT_PERFECT_300) \
    X(ACHIEVEMENT_PERFECT_500) \
    X(ACHIEVEMENT_PERFECT_800) \
    X(ACHIEVEMENT_PERFECT_1200)

class Constants {
public:
    Constants() = delete;

    // Preference and cloud keys.
    static constexpr const char* KEY_NOTIFICATION = "noti";
    static constexpr const char* KEY_SHOW_NOTIFICATION_PANEL = "snotip";
    static constexpr const char* KEY_DAILY_PUZZLE_OPEN = "dpo";
    static constexpr const char* KEY_NEXT_DAILY_PUZZLE_OPEN_DATE = "ndpod";
    static constexpr const char* KEY_CUR_DAILY_DAY = "cdd";
    static constexpr const char* KEY_CUR_DAILY_INDEX = "cdi";
    static constexpr const char* KEY_NEXT_SUBS_REWARD_DATE = "nsrd";
    static constexpr const char* KEY_CUR_STAGE_THEME = "cst";
    static constexpr const char* KEY_BUNDLE_VERSION = "BundleVer";
    static constexpr const char* KEY_HINT_TUTORIAL = "HintTuto";
    static constexpr const char* KEY_COIN_TUTORIAL = "CoinTuto";
    static constexpr const char* KEY_HINT = "User.Hint";
    static constexpr const char* KEY_CUR_STAGE_TYPE = "User.CurLevel";
    static constexpr const char* KEY_OPEN_LEVEL = "User.OpenLevel";
    static constexpr const char* KEY_CUR_PLAYER = "User.CurPlayer";
    static constexpr const char* KEY_MY_PLAYERS = "User.MyPlayers";
    static constexpr const char* KEY_PURCHASED_STAGE = "purs";
    static constexpr const char* KEY_TOTAL_PLAYING_GAMES = "User.TotalPlayingGames";
    static constexpr const char* KEY_TOTAL_STAR = "User.TotalStar";
    static constexpr const char* KEY_STAR_FOR_REWARD = "starfr";
    static constexpr const char* KEY_RECEIVE_STEP_1_COIN_BY_STARS = "rs1cbs";
    static constexpr const char* KEY_PUSH_TIMES = "User.PushTimes";
    static constexpr const char* KEY_PLAY_DAYS = "User.PlayDays";
    static constexpr const char* KEY_HINT_USE_TIMES = "User.HintUseTimes";
    static constexpr const char* KEY_REVIEW = "Review";
    static constexpr const char* KEY_STAGE_DATAS = "StageDatas";
    static constexpr const char* KEY_TOTAL_PERFECT = "tp";
    static constexpr const char* KEY_COIN = "coin";
    static constexpr const char* KEY_AD_COIN_FIRST = "adCoinF";
    static constexpr const char* KEY_AD_COUNT_FOR_COIN = "adCountCoin";
    static constexpr const char* KEY_ATTENDANCE = "atten";
    static constexpr const char* KEY_ATTENDANCE_REWARD = "attenR";
    static constexpr const char* KEY_ATTENDANCE_AD_REWARD = "attenAR";
    static constexpr const char* KEY_BANK_NO_FIRST = "bnf";
    static constexpr const char* KEY_BANK_CLOSE_DATE = "bcd";
    static constexpr const char* KEY_PERFECT_NUM_IN_TIME = "pnit";

    // Leaderboards of the game service.
    static constexpr const char* LEADERBOARD_TOTAL_STAR = "total_stars";
    static constexpr const char* LEADERBOARD_TOTAL_PERFECT = "total_perfect";

    // Achievements of the game service.
#define KORVO_ACHIEVEMENT_FIELD_(id) static constexpr const char* id = #id;
    KORVO_ACHIEVEMENT_IDS(KORVO_ACHIEVEMENT_FIELD_)
#undef KORVO_ACHIEVEMENT_FIELD_

#define KORVO_ACHIEVEMENT_ITEM_(id) #id,
    static constexpr std::array<const char*, 82> ACHIEVEMENTS = {KORVO_ACHIEVEMENT_IDS(KORVO_ACHIEVEMENT_ITEM_)};
#undef KORVO_ACHIEVEMENT_ITEM_

    // Reward numbers.
    static constexpr std::int32_t REWARD_COUNT_SHOP = 1;         // hints from the shop's video
    static constexpr std::int32_t REWARD_COUNT_ATTENDANCE = 5;
    static constexpr std::int32_t STAR_FOR_COIN_REWARD = 20;     // stars that fill the star gauge
    static constexpr std::int32_t PERFECT_COUNT_FOR_REWARD = 10; // perfect clears that fill the bank

    // Folder names below the persistent-data folder.
    static constexpr const char* RES_FOLDER = "res";
    static constexpr const char* NOTICE_FOLDER = "notice";
    static constexpr const char* STAGE_FOLDER = "stage";
    static constexpr const char* MAP_FOLDER = "map";

    // Names of the entries of the option tables.
    static constexpr const char* OPTION_API_KEY = "API_KEY";
    static constexpr const char* OPTION_APP_ID = "APP_ID";
    static constexpr const char* OPTION_BANNER = "BANNER";
    static constexpr const char* OPTION_INTERSTITIAL = "INTERSTITIAL";
    static constexpr const char* OPTION_VIDEO = "VIDEO";
    static constexpr const char* OPTION_TEST_VIDEO = "TEST_VIDEO";

    // Settings that hold the build's configuration values.
    static constexpr const char* SETTING_ANALYTICS_API_KEY = "analytics.api_key";
    static constexpr const char* SETTING_AD_APP_ID = "ads.app_id";
    static constexpr const char* SETTING_AD_BANNER = "ads.banner";
    static constexpr const char* SETTING_AD_INTERSTITIAL = "ads.interstitial";
    static constexpr const char* SETTING_AD_VIDEO = "ads.video";
    static constexpr const char* SETTING_AD_TEST_VIDEO = "ads.test_video";
    static constexpr const char* SETTING_ENC_SALT = "crypto.enc_salt";
    static constexpr const char* SETTING_PRIVACY_POLICY = "links.privacy_policy";
    static constexpr const char* SETTING_TOS_URL = "links.tos";
    static constexpr const char* SETTING_GOOD_URL_ANDROID = "links.good_android";
    static constexpr const char* SETTING_GOOD_URL_IOS = "links.good_ios";
    static constexpr const char* SETTING_GOOD_URL_IOS_CHINA = "links.good_ios_china";
    static constexpr const char* SETTING_REVIEW_URL_AOS = "links.review_aos";
    static constexpr const char* SETTING_REVIEW_URL_IOS = "links.review_ios";

    // {"API_KEY"}: the analytics service's application key.
    static std::map<std::string, std::string> ANALYTIC_OPTIONS();
    // {"APP_ID", "BANNER", "INTERSTITIAL", "VIDEO", "TEST_VIDEO"}: the ad network's ids.
    static std::map<std::string, std::string> AD_OPTIONS();
    // The 16-byte key of the older conversion cipher. Throws platform::InvalidOperationException
    // when the setting is missing or is not 16 bytes long.
    static std::vector<std::uint8_t> ENC_SALT();

    static std::string PRIVACY_POLICY();
    static std::string TOS_URL();
    static std::string GOOD_URL_ANDROID();
    static std::string GOOD_URL_IOS();
    static std::string GOOD_URL_IOS_CHINA();
    static std::string REVIEW_URL_AOS();
    static std::string REVIEW_URL_IOS();

    // The folders below the persistent-data folder.
    static std::string RES_PATH();
    static std::string NOTICE_PATH();
    static std::string STAGE_PATH();
    static std::string MAP_PATH();
};

}  // namespace Korvo
