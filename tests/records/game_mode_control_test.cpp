#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine_random.h"
#include "platform/engine/node.h"
#include "platform/runtime/errors.h"
#include "platform/ui/localization.h"
#include "play/game_mode_control.h"
#include "play/play_seams.h"
#include "play/tuning.h"
#include "records/records_fixture.h"
#include "shared/random_fakes.h"
#include "storage/user_storage.h"

namespace records_test {
namespace {

using Korvo::BlockTheme;

class MusicRecorder final : public PlayMusic {
public:
    void Play(const std::string& name, float volume, float delay) override {
        played.push_back(name + " " + std::to_string(volume) + " " + std::to_string(delay));
    }
    std::vector<std::string> played;
};

class GameModeControlTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        modes = platform::Node::Create("Modes")->AddComponent<GameModeControl>();
        modes->LoadModeInfos(Tuning::Current());
    }
    void TearDown() override {
        platform::ui::Localization::Reset();
        RecordsTest::TearDown();
    }

    platform::Node* Decor(ModeType mode) {
        platform::Node* node = platform::Node::Create("Decor_" + Korvo::EnumToString(mode));
        modes->GetModeInfo(mode).objs.push_back(node);
        return node;
    }

    std::shared_ptr<MusicRecorder> music = std::make_shared<MusicRecorder>();
    ScopedPlaySeam<PlayMusic> musicSeam{music};
    std::shared_ptr<korvo_test::ScriptedEngineGenerator> random = std::make_shared<korvo_test::ScriptedEngineGenerator>();
    platform::ScopedEngineRandom randomGuard{random};
    GameModeControl* modes = nullptr;
};

TEST_F(GameModeControlTest, AStoredDailyModeStartsAsBeginner) {
    UserStorage::SetCurStageType(ModeType::daily);
    recorder.events.clear();
    modes->Init();
    EXPECT_EQ(UserStorage::CurStageType(), ModeType::beginner);
    EXPECT_EQ(modes->modeType(), ModeType::beginner);
    EXPECT_EQ(recorder.Starting("ChangeStageType"), (std::vector<std::string>{"ChangeStageType(beginner)"}));
    EXPECT_EQ(music->played, (std::vector<std::string>{"bgm_level 1.000000 0.000000"}));
    EXPECT_EQ(modes->stageThemeInfos().size(), 40u);
    EXPECT_EQ(modes->stageThemeInfos().count(Korvo::ToInt(ModeType::daily)), 0u);
}

TEST_F(GameModeControlTest, TheCurrentModesNodesAndMusicFollowTheStoredMode) {
    platform::Node* beginnerDecor = Decor(ModeType::beginner);
    platform::Node* parisDecor = Decor(ModeType::paris);
    platform::Node* hardDecor = Decor(ModeType::hard_004);
    modes->Init();
    EXPECT_TRUE(beginnerDecor->ActiveSelf());
    EXPECT_FALSE(parisDecor->ActiveSelf());
    EXPECT_FALSE(hardDecor->ActiveSelf());

    UserStorage::SetCurStageType(ModeType::paris);
    EXPECT_EQ(modes->modeType(), ModeType::paris);
    EXPECT_FALSE(beginnerDecor->ActiveSelf());
    EXPECT_TRUE(parisDecor->ActiveSelf());
    EXPECT_EQ(modes->curBGM(), "bgm_theme");
    EXPECT_EQ(modes->oldBGM(), "bgm_level");

    // Another theme mode shares the music: it is not restarted and oldBGM stays.
    UserStorage::SetCurStageType(ModeType::seoul);
    EXPECT_FALSE(parisDecor->ActiveSelf());
    EXPECT_EQ(music->played.size(), 2u);
    EXPECT_EQ(modes->oldBGM(), "bgm_level");
    modes->SetBGM("bgm_theme");
    EXPECT_EQ(music->played.size(), 2u);
    modes->SetBGM("bgm_title");
    EXPECT_EQ(modes->oldBGM(), "bgm_theme");
    EXPECT_EQ(music->played.back(), "bgm_title 1.000000 0.000000");
}

TEST_F(GameModeControlTest, AStageKeepsItsSkinForTheLaunch) {
    modes->Init();
    random->rangeOffsets = {2, 0, 1};
    EXPECT_EQ(modes->GetBlockTheme(ModeType::advanced, 3), BlockTheme::theme_003);
    EXPECT_EQ(modes->GetBlockTheme(ModeType::advanced, 3), BlockTheme::theme_003);
    EXPECT_EQ(random->ranges.size(), 1u);
    EXPECT_EQ(random->ranges[0], std::make_pair(0, 3));

    // The beginner row fixes its first stage's skin; its other stages draw.
    EXPECT_EQ(modes->GetBlockTheme(ModeType::beginner, 1), BlockTheme::theme_001);
    EXPECT_EQ(random->ranges.size(), 1u);
    EXPECT_EQ(modes->GetBlockTheme(ModeType::beginner, 2), BlockTheme::theme_001);
    EXPECT_EQ(modes->GetBlockTheme(ModeType::beginner, 3), BlockTheme::theme_002);
    EXPECT_EQ(random->ranges.size(), 3u);

    // The daily skin is drawn at every call and never kept.
    random->rangeOffsets = {1, 2};
    EXPECT_EQ(modes->GetBlockTheme_DailyPuzzle(), BlockTheme::theme_002);
    EXPECT_EQ(modes->GetBlockTheme_DailyPuzzle(), BlockTheme::theme_003);
    EXPECT_THROW(modes->GetBlockTheme(ModeType::daily, 1), platform::KeyNotFoundException);
}

TEST_F(GameModeControlTest, RowsAnswerTheirValues) {
    modes->Init();
    platform::ui::Localization::LoadLanguage("en", "VK_MODE_101 = Paris\n");
    EXPECT_EQ(modes->GetModeName(ModeType::paris), "Paris");
    EXPECT_EQ(modes->GetSpriteName_Plate(ModeType::paris), "img_plate_paris");
    EXPECT_EQ(modes->GetModePrice(ModeType::paris), 300);
    EXPECT_EQ(modes->GetObstacleFixedType(ModeType::hard_003), Korvo::ObstacleFixedType::Fixed_003);
    EXPECT_EQ(modes->GetObstacleFixedType(ModeType::beginner), Korvo::ObstacleFixedType::none);
    EXPECT_EQ(modes->GetLabel_CurMove(), nullptr);
    EXPECT_TRUE(GameModeControl::IsFirstStage(ModeType::hard_001, 1));
    EXPECT_FALSE(GameModeControl::IsFirstStage(ModeType::hard_001, 2));
    for (const auto& [mode, level] : std::vector<std::pair<ModeType, bool>>{
             {ModeType::beginner, true}, {ModeType::ultimate, true}, {ModeType::daily, false},
             {ModeType::none, false}, {ModeType::paris, false}, {ModeType::hard_001, false}})
        EXPECT_EQ(GameModeControl::IsLevelMode(mode), level) << mode;
}

TEST_F(GameModeControlTest, AModeWithoutARowIsReportedAndChangesNothing) {
    modes->Init();
    std::erase_if(modes->modeInfos, [](const GameModeControl::ModeInfo& row) { return row.modeType == ModeType::rio; });
    EXPECT_THROW(modes->GetModePrice(ModeType::rio), platform::IndexOutOfRangeException);
    EXPECT_THROW(modes->SetMode(ModeType::rio), platform::IndexOutOfRangeException);
    EXPECT_EQ(modes->modeType(), ModeType::beginner);
}

}  // namespace
}  // namespace records_test
