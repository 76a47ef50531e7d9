#include <gtest/gtest.h>

#include "foundation/enum_util.h"

namespace {

using Korvo::EnumUtil;
using Korvo::ModeType;

ModeType Mode(int n) { return static_cast<ModeType>(n); }

TEST(EnumUtil, GroupMembershipAtTheBoundaries) {
    struct Case {
        int mode;
        bool level;
        bool theme;
    };
    const Case cases[] = {
        {-1, false, false}, {-2147483647 - 1, false, false}, {0, true, false}, {4, true, false},
        {5, false, false},  {100, false, false}, {101, false, true},  {117, false, true},
        {118, false, false}, {1001, false, false}, {1019, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EnumUtil::IsLevel(Mode(c.mode)), c.level) << c.mode;
        EXPECT_EQ(EnumUtil::IsTheme(Mode(c.mode)), c.theme) << c.mode;
    }
}

TEST(EnumUtil, ListsCoverTheModesOnly) {
    const auto levels = EnumUtil::GetAllLevelType();
    const auto themes = EnumUtil::GetAllThemeType();
    const auto hards = EnumUtil::GetAllHardType();
    EXPECT_EQ(EnumUtil::ConvertToNumberArray(levels), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    ASSERT_EQ(themes.size(), 17u);
    EXPECT_EQ(themes.front(), ModeType::paris);
    EXPECT_EQ(themes.back(), ModeType::singapore);
    ASSERT_EQ(hards.size(), 18u);
    EXPECT_EQ(hards.front(), ModeType::hard_001);
    EXPECT_EQ(hards.back(), ModeType::hard_018);
    EXPECT_EQ(EnumUtil::GetLevelCount(), 5);

    const auto all = EnumUtil::GetAllStageType();
    ASSERT_EQ(all.size(), 40u);
    EXPECT_EQ(all[0], ModeType::beginner);
    EXPECT_EQ(all[4], ModeType::ultimate);
    EXPECT_EQ(all[5], ModeType::paris);
    EXPECT_EQ(all[21], ModeType::singapore);
    EXPECT_EQ(all[22], ModeType::hard_001);
    EXPECT_EQ(all[39], ModeType::hard_018);
    for (ModeType m : all) {
        EXPECT_NE(m, ModeType::daily);
        EXPECT_NE(m, ModeType::themeEnd);
        EXPECT_NE(m, ModeType::hardEnd);
        EXPECT_TRUE(Korvo::EnumIsDefined(m));
    }
}

TEST(EnumUtil, ListsAreNewOnEveryCall) {
    auto first = EnumUtil::GetAllStageType();
    first.clear();
    EXPECT_EQ(EnumUtil::GetAllStageType().size(), 40u);
    EXPECT_TRUE(EnumUtil::ConvertToNumberArray({}).empty());
}

enum class Location : int32_t { None = 0, A = 1, B = 2, C = 4 };

TEST(EnumExtension, SetFlagOrsTheValues) {
    using Korvo::EnumExtension;
    EXPECT_EQ(static_cast<int>(EnumExtension::SetFlag(Location::A, Location::C)), 5);
    const auto flags = static_cast<Location>(5);
    EXPECT_EQ(static_cast<int>(EnumExtension::SetFlag(flags, Location::C)), 5);
    EXPECT_EQ(EnumExtension::SetFlag(Location::None, Location::B), Location::B);
}

}  // namespace
