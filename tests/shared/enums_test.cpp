#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>
#include <sstream>

#include "shared/korvo_enums.h"

namespace {

using namespace Korvo;

// Stored numbers must survive a rebuild.
static_assert(ToInt(ModeType::none) == -1);
static_assert(ToInt(ModeType::ultimate) == 4);
static_assert(ToInt(ModeType::daily) == 5);
static_assert(ToInt(ModeType::paris) == 101);
static_assert(ToInt(ModeType::singapore) == 117);
static_assert(ToInt(ModeType::themeEnd) == 118);
static_assert(ToInt(ModeType::hard_001) == 1001);
static_assert(ToInt(ModeType::hard_018) == 1018);
static_assert(ToInt(ModeType::hardEnd) == 1019);
static_assert(ToInt(PopupType::moveReward) == 39);
static_assert(ToInt(PopupType::subscriptionReward) == 41);
static_assert(ToInt(PopupType::bank) == 42);
static_assert(ToInt(PopupType::starReward) == 43);
static_assert(ToInt(GameEventType::OpenPause) == 46);
static_assert(ToInt(GameEventType::ClickIngameButton) == 48);
static_assert(ToInt(GameEventType::StartInterstitial) == 54);
static_assert(ToInt(BlockTheme::theme_level_count) == 3);
static_assert(ToInt(BlockTheme::theme_101) == 4);
static_assert(ToInt(BlockTheme::theme_117) == 20);
static_assert(ToInt(ObstacleFixedType::Fixed_018) == 17);
static_assert(ToInt(PlayerGetType::subscription) == 10);
static_assert(ToInt(PlayerEyeType::eye_13) == 13);
static_assert(ToInt(GameClearResult::perfect) == 4);
static_assert(ToInt(PuzzleRewardType::Random) == -1);
static_assert(ToInt(PuzzleRewardType::Count) == 3);
static_assert(ToInt(SceneType::DailyPuzzle) == 5);
static_assert(ToInt(GameModeType::Hard) == 2);
static_assert(ToInt(BlockType::obstacleFixed) == 2);
static_assert(ToInt(PlayerType::random) == -1);
static_assert(sizeof(ModeType) == 4 && std::is_signed_v<std::underlying_type_t<ModeType>>);

template <class E>
void ExpectNumbers(const std::vector<int>& expected) {
    std::vector<int> actual;
    for (const auto& entry : EnumEntries<E>()) actual.push_back(ToInt(entry.value));
    EXPECT_EQ(actual, expected) << EnumTypeName<E>();
}

std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

std::vector<int> Concat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(SharedEnums, MemberNumbersHaveTheirGapsReserved) {
    ExpectNumbers<GameEventType>(Concat({Range(1, 46), Range(48, 54)}));
    ExpectNumbers<PopupType>(Concat({Range(-1, 16), Range(19, 39), Range(41, 43)}));
    ExpectNumbers<SceneType>(Range(-1, 5));
    ExpectNumbers<ModeType>(Concat({Range(-1, 5), Range(101, 118), Range(1001, 1019)}));
    ExpectNumbers<GameModeType>(Range(0, 2));
    ExpectNumbers<GameClearResult>(Range(1, 4));
    ExpectNumbers<BlockType>(Range(0, 2));
    ExpectNumbers<BlockTheme>(Range(-1, 20));
    ExpectNumbers<ObstacleFixedType>(Range(-1, 17));
    ExpectNumbers<PlayerGetType>(Range(-1, 10));
    ExpectNumbers<PlayerType>({-1});
    ExpectNumbers<PlayerEyeType>(Range(0, 13));
    ExpectNumbers<PuzzleRewardType>(Range(-1, 3));
}

TEST(SharedEnums, ReservedNumbersAreNotMembers) {
    EXPECT_FALSE(EnumIsDefinedNumber<GameEventType>(0));
    EXPECT_FALSE(EnumIsDefinedNumber<GameEventType>(47));
    EXPECT_FALSE(EnumIsDefinedNumber<GameEventType>(55));
    for (int n : {17, 18, 40, 44, -2}) EXPECT_FALSE(EnumIsDefinedNumber<PopupType>(n)) << n;
    EXPECT_FALSE(EnumIsDefinedNumber<GameClearResult>(0));
    EXPECT_FALSE(EnumIsDefinedNumber<ModeType>(6));
    EXPECT_FALSE(EnumIsDefinedNumber<ModeType>(100));
    EXPECT_TRUE(EnumIsDefinedNumber<ModeType>(1010));
}

// Member names are interface: analytics values, ad places and log lines carry them.
TEST(SharedEnums, NamesAreSpelledExactly) {
    struct Case {
        std::string actual;
        const char* expected;
    };
    const Case cases[] = {
        {EnumToString(ModeType::beginner), "beginner"},
        {EnumToString(ModeType::super), "super"},
        {EnumToString(ModeType::daily), "daily"},
        {EnumToString(ModeType::newYork), "newYork"},
        {EnumToString(ModeType::singapore), "singapore"},
        {EnumToString(ModeType::hard_001), "hard_001"},
        {EnumToString(ModeType::hard_018), "hard_018"},
        {EnumToString(ModeType::themeEnd), "themeEnd"},
        {EnumToString(PuzzleRewardType::Hint), "Hint"},
        {EnumToString(PuzzleRewardType::Coin), "Coin"},
        {EnumToString(PuzzleRewardType::Random), "Random"},
        {EnumToString(GameEventType::CLICK_AD), "CLICK_AD"},
        {EnumToString(GameEventType::AD_END), "AD_END"},
        {EnumToString(GameEventType::Tutorial_Start), "Tutorial_Start"},
        {EnumToString(GameEventType::RemainTimeToNextDailyPuzzleOpen), "RemainTimeToNextDailyPuzzleOpen"},
        {EnumToString(PopupType::StageAllClear), "StageAllClear"},
        {EnumToString(PopupType::Review), "Review"},
        {EnumToString(PopupType::none), "none"},
        {EnumToString(SceneType::SelectLevel), "SelectLevel"},
        {EnumToString(BlockTheme::theme_level_count), "theme_level_count"},
        {EnumToString(BlockTheme::theme_117), "theme_117"},
        {EnumToString(ObstacleFixedType::Fixed_001), "Fixed_001"},
        {EnumToString(PlayerEyeType::eye_0), "eye_0"},
        {EnumToString(PlayerGetType::modeStageClear), "modeStageClear"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(SharedEnums, AdPlacesAreFilledWithTheRewardName) {
    EXPECT_EQ(fmt::format("clear_{0}", PuzzleRewardType::Hint), "clear_Hint");
    EXPECT_EQ(fmt::format("clear_{0}", PuzzleRewardType::Coin), "clear_Coin");
    EXPECT_EQ(fmt::format("playerPurchase_{0}", PuzzleRewardType::Coin), "playerPurchase_Coin");
    std::ostringstream out;
    out << ModeType::hard_007;
    EXPECT_EQ(out.str(), "hard_007");
}

TEST(SharedEnums, UndefinedValuesPrintAsTheirNumber) {
    EXPECT_EQ(EnumName(static_cast<GameEventType>(47)), "");
    EXPECT_EQ(EnumToString(static_cast<GameEventType>(47)), "47");
    EXPECT_EQ(EnumToString(static_cast<ModeType>(-7)), "-7");
}

template <class E>
void ExpectNamesRoundTrip() {
    std::set<std::string_view> seen;
    for (const auto& entry : EnumEntries<E>()) {
        EXPECT_TRUE(seen.insert(entry.name).second) << "duplicate " << entry.name;
        EXPECT_EQ(EnumTryParse<E>(entry.name), entry.value) << entry.name;
    }
}

TEST(SharedEnums, NamesParseBackToTheirMembers) {
    ExpectNamesRoundTrip<GameEventType>();
    ExpectNamesRoundTrip<PopupType>();
    ExpectNamesRoundTrip<SceneType>();
    ExpectNamesRoundTrip<ModeType>();
    ExpectNamesRoundTrip<GameModeType>();
    ExpectNamesRoundTrip<GameClearResult>();
    ExpectNamesRoundTrip<BlockType>();
    ExpectNamesRoundTrip<BlockTheme>();
    ExpectNamesRoundTrip<ObstacleFixedType>();
    ExpectNamesRoundTrip<PlayerGetType>();
    ExpectNamesRoundTrip<PlayerType>();
    ExpectNamesRoundTrip<PlayerEyeType>();
    ExpectNamesRoundTrip<PuzzleRewardType>();
    // Case matters, and numbers are not names.
    EXPECT_EQ(EnumTryParse<PuzzleRewardType>("hint"), std::nullopt);
    EXPECT_EQ(EnumTryParse<ModeType>("Beginner"), std::nullopt);
    EXPECT_EQ(EnumTryParse<ModeType>("0"), std::nullopt);
    EXPECT_EQ(EnumTryParse<ModeType>(""), std::nullopt);
}

}  // namespace
