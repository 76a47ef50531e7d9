// The block pool: lists that grow and are reused, the template rule for each shape, fixed
// obstacles rebuilt only on a new kind, theme changes rebuilding the movable obstacles.
#include "play_fixture.h"

#include "play/block_theme_infos.h"

namespace play_test {
namespace {

using Orientation = BlockOrientation::Orientation;
using Korvo::BlockType;

TEST_F(PlayTest, AListGrowsByTheMissingBlocksAndIsReusedNextTime) {
    EXPECT_EQ(pool->blockH2List.size(), 5u);
    std::vector<platform::Node*> handed;
    for (int i = 0; i < 6; ++i) handed.push_back(pool->GetBlock(Orientation::Horizontal, BlockType::obstacle, 2));
    EXPECT_EQ(pool->blockH2List.size(), 6u);
    pool->Clear();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pool->GetBlock(Orientation::Horizontal, BlockType::obstacle, 2), handed[i]);
    EXPECT_EQ(pool->blockH2List.size(), 6u);
}

TEST(BlockThemes, TheTemplateFollowsOrientationAndLengthOnly) {
    BlockThemeInfos themes;
    themes.themeInfoList = BlockThemeInfos::PackagedThemes();
    themes.Init();
    const auto t = Korvo::BlockTheme::theme_105;
    EXPECT_EQ(themes.GetBlockTemplate(t, Orientation::Horizontal, BlockType::obstacle, 2), "blocks/theme_105_h2");
    EXPECT_EQ(themes.GetBlockTemplate(t, Orientation::Horizontal, BlockType::obstacle, 1), "blocks/theme_105_h3");
    EXPECT_EQ(themes.GetBlockTemplate(t, Orientation::Vertical, BlockType::player, 2), "blocks/theme_105_v2");
    EXPECT_EQ(themes.GetBlockTemplate(t, Orientation::Vertical, BlockType::obstacle, 3), "blocks/theme_105_v3");
    EXPECT_THROW(themes.GetBlockTemplate(Korvo::BlockTheme::none, Orientation::Vertical, BlockType::obstacle, 3),
                 platform::KeyNotFoundException);
}

TEST_F(PlayTest, FixedObstaclesAreRebuiltOnlyForANewKind) {
    EXPECT_TRUE(pool->blockFixedList.empty());
    UserStorage::SetCurStageType(Korvo::ModeType::hard_004);
    ASSERT_EQ(pool->obstacleFixedType, Korvo::ObstacleFixedType::Fixed_004);
    ASSERT_EQ(pool->blockFixedList.size(), 5u);
    const platform::Node* first = pool->blockFixedList[0].Get();
    UserStorage::SetCurStageType(Korvo::ModeType::hard_004);
    EXPECT_EQ(pool->blockFixedList[0].Get(), first);
    UserStorage::SetCurStageType(Korvo::ModeType::paris);  // no fixed kind: the last one stays
    EXPECT_EQ(pool->obstacleFixedType, Korvo::ObstacleFixedType::Fixed_004);
    EXPECT_EQ(pool->blockFixedList[0].Get(), first);
    UserStorage::SetCurStageType(Korvo::ModeType::hard_009);
    EXPECT_EQ(pool->obstacleFixedType, Korvo::ObstacleFixedType::Fixed_009);
    EXPECT_NE(pool->blockFixedList[0].Get(), first);
    EXPECT_EQ(pool->blockFixedList[0]->Name(), "fixed_009");
}

TEST_F(PlayTest, AThemeChangeRebuildsTheMovableObstaclesInTheNewTheme) {
    const platform::Node* old = pool->blockV3List[0].Get();
    GlobalData::SetBlockTheme(Korvo::BlockTheme::theme_002);
    EXPECT_EQ(pool->blockTheme, Korvo::BlockTheme::theme_002);
    ASSERT_EQ(pool->blockV3List.size(), 5u);
    EXPECT_NE(pool->blockV3List[0].Get(), old);
    EXPECT_EQ(pool->blockV3List[0]->Name(), "theme_002_v3");
    engine_.Step();
    EXPECT_TRUE(platform::Handle<platform::Node>(pool->blockV3List[0].Get()).Alive());
}

TEST_F(PlayTest, TheGhostsLieParkedBeneathTheBlocks) {
    for (platform::Node* g : {pool->GetHintBlock_2(), pool->GetHintBlock_3()}) {
        ASSERT_NE(g, nullptr);
        EXPECT_LT(platform::Vector3::Distance(g->Position(), {500, 500, 1}), 1e-5f);
    }
}

}  // namespace
}  // namespace play_test
