// The achievements: the 82 ids of the eight tables, a counter that jumps completing every
// target it passes (through the player store's own change events), completed ones never
// reported again, and events outside the tables ignored.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "rewards/achievement_control.h"
#include "services/game_service_mgr.h"
#include "services/social_control.h"
#include "shared/constants.h"
#include "social_fixture.h"
#include "storage/user_storage.h"

namespace {

using Korvo::GameEventType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
using platform::LocalGameServices;

constexpr double kSignInTime = LocalGameServices::kDefaultSignInDelay + 0.1;

class AchievementControlTest : public socialtest::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        auto* node = platform::Node::Create("GameManager");
        social = SocialControl::instance();
        social->Init(node->AddComponent<GameServiceMgr>());
        bool ok = false;
        social->Login([&](bool r) { ok = r; });
        Frames(1);
        Wait(kSignInTime);
        ASSERT_TRUE(ok);
        control = AchievementControl::instance();
        control->Init();
    }
    void TearDown() override {
        EventBus::Clear();
        ServicesTest::TearDown();
    }
    // The ids the service holds at 100 %, of those asked.
    std::vector<std::string> Completed(const std::vector<std::string>& ids) {
        Wait(1.0);  // the service's answers
        std::vector<std::string> done;
        for (const std::string& id : ids)
            if (games->AchievementPercent(id) >= 100.0) done.push_back(id);
        return done;
    }
    static std::vector<std::string> Ids(const char* prefix, const std::vector<int>& targets, const char* suffix = "") {
        std::vector<std::string> ids;
        for (int t : targets) ids.push_back(prefix + std::to_string(t) + suffix);
        return ids;
    }

    SocialControl* social = nullptr;
    AchievementControl* control = nullptr;
};

TEST_F(AchievementControlTest, TheTablesHoldThe82IdsEachTheNameOfItsConstant) {
    std::set<std::string> ids;
    std::size_t total = 0;
    for (const auto& [event, info] : control->infos) {
        EXPECT_TRUE(AchievementControl::IsAchievementEvent(event));
        EXPECT_EQ(info.eventType, event);
        for (const auto& [id, target] : info.targetValues) {
            ids.insert(id);
            ++total;
        }
    }
    EXPECT_EQ(control->infos.size(), 8u);
    EXPECT_EQ(total, 82u);
    EXPECT_EQ(ids, std::set<std::string>(Korvo::Constants::ACHIEVEMENTS.begin(), Korvo::Constants::ACHIEVEMENTS.end()));
    EXPECT_EQ(control->infos.at(GameEventType::ChangePlayDays).targetValues.front().first, "ACHIEVEMENT_PLAY_2_DAYS");
    EXPECT_EQ(control->infos.at(GameEventType::PushBlock).targetValues.back().first, "ACHIEVEMENT_PUSH_TIMES_120000");
    EXPECT_EQ(control->infos.at(GameEventType::PushBlock).targetValues.back().second, 120000);
    for (GameEventType e : {GameEventType::OverBestMoves, GameEventType::ChangeHintCount, GameEventType::NextDay})
        EXPECT_FALSE(AchievementControl::IsAchievementEvent(e)) << Korvo::ToInt(e);
    control->Init();  // a second start-up builds nothing twice
    EXPECT_EQ(control->infos.at(GameEventType::GetStars).targetValues.size(), 11u);
}

TEST_F(AchievementControlTest, OneJumpOfACounterCompletesEveryTargetItPasses) {
    const std::vector<std::string> stars = Ids("ACHIEVEMENT_STARS_", {10, 20, 50, 100});
    UserStorage::TotalStar(9);
    EXPECT_TRUE(Completed(stars).empty()) << "below every target";
    UserStorage::TotalStar(50);
    EXPECT_EQ(Completed(stars), Ids("ACHIEVEMENT_STARS_", {10, 20, 50}));
    // The second level opened (stored level 1) is two levels open.
    UserStorage::OpenLevel(1);
    EXPECT_EQ(Completed(Ids("ACHIEVEMENT_OPEN_LEVEL_", {2, 3})), Ids("ACHIEVEMENT_OPEN_LEVEL_", {2}));
}

TEST_F(AchievementControlTest, NinetyCharactersCompleteTheLastCharacterAchievement) {
    const std::vector<std::string> players = Ids("ACHIEVEMENT_MY_PLAYER_NUM_", {5, 10, 15, 25, 35, 45, 60, 75, 90});
    EventBus::Dispatch(GameEventType::GetMyPlayer, EventParam(89));
    EXPECT_EQ(Completed(players).size(), 8u);
    EXPECT_LT(games->AchievementPercent("ACHIEVEMENT_MY_PLAYER_NUM_90"), 100.0);
    EventBus::Dispatch(GameEventType::GetMyPlayer, EventParam(90));
    EXPECT_EQ(Completed(players), players);
}

TEST_F(AchievementControlTest, AnAchievementAlreadyCompletedIsNotReportedAgain) {
    social->SetAchievementComleteInfo("ACHIEVEMENT_PERFECT_3", true);
    EventBus::Dispatch(GameEventType::GetPerfect, EventParam(5));
    EXPECT_EQ(Completed(Ids("ACHIEVEMENT_PERFECT_", {3, 5})), Ids("ACHIEVEMENT_PERFECT_", {5}));
    // Events outside the tables, even with a value of the right kind, touch nothing.
    EventBus::Dispatch(GameEventType::OverBestMoves, EventParam(100000));
    EventBus::Dispatch(GameEventType::PushBlock, EventParam(std::string("100000")));
    EXPECT_TRUE(Completed(Ids("ACHIEVEMENT_PUSH_TIMES_", {100})).empty());
}

}  // namespace
