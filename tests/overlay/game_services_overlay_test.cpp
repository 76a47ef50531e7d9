// The game service's screens as an overlay: what it lists, its close button, the screens
// queued behind it, and the touches it keeps from the game.
#include <memory>
#include <string>
#include <vector>

#include "overlay_fixture.h"
#include "platform/services/ad_video_overlay.h"
#include "platform/services/game_services_overlay.h"
#include "platform/services/local_game_services.h"

namespace overlaytest {
namespace {

using platform::GameServicesClient;
using platform::GameServicesOverlay;
using platform::GameServicesScreenKind;
using platform::GameServicesScreens;
using platform::LeaderboardTimeScope;
using platform::LocalGameServices;
using Row = GameServicesOverlay::Row;
using Rows = std::vector<Row>;

class GameServicesOverlayTest : public OverlayTest {
protected:
    GameServicesOverlayTest() {
        games = std::make_shared<LocalGameServices>();
        games->SetSignInDelay(0);
        GameServicesClient::Install(games);
        GameServicesOverlay::Install();
        bool signedIn = false;
        games->Authenticate([&](bool ok) { signedIn = ok; });
        engine.Steps(2);
        EXPECT_TRUE(signedIn);
    }
    ~GameServicesOverlayTest() override {
        GameServicesOverlay::Uninstall();
        GameServicesClient::Install(nullptr);
    }

    void Report(const std::string& id, double percent) {
        games->ReportProgress(id, percent, [](bool ok) { EXPECT_TRUE(ok); });
        engine.Step();
    }
    void TapClose() {
        ui::Button* close = GameServicesOverlay::CloseButton();
        ASSERT_NE(close, nullptr);
        const Vector3 p = close->node()->Position();
        engine.TapUi({p.x, p.y});
    }

    std::shared_ptr<LocalGameServices> games;
};

TEST_F(GameServicesOverlayTest, TheAchievementsScreenListsTheKeptProgressAndCloses) {
    Report("ach_first_clear", 100);
    Report("ach_stars_500", 45.9);
    games->DefineAchievement("ach_perfect_100", 10);
    std::vector<std::string> closed;
    games->ShowAchievementsUI([&](const std::string& error) { closed.push_back(error); });
    engine.Step();
    ASSERT_TRUE(GameServicesOverlay::IsShowing());
    EXPECT_EQ(GameServicesOverlay::TitleText(), "Achievements");
    engine.Step();  // the achievements arrive
    EXPECT_EQ(GameServicesOverlay::Rows(), (Rows{{"ach_first_clear", "Completed"},
                                                 {"ach_perfect_100", "0%"},
                                                 {"ach_stars_500", "45%"}}));
    EXPECT_EQ(GameServicesOverlay::StatusText(), "");

    TapClose();
    EXPECT_FALSE(GameServicesOverlay::IsShowing());
    EXPECT_EQ(GameServicesScreens::OpenCount(), 0u);
    engine.Step();
    EXPECT_EQ(closed, (std::vector<std::string>{""}));
    engine.Step();
    EXPECT_FALSE(GameServicesOverlay::IsShowing());
}

TEST_F(GameServicesOverlayTest, TheStatusLineStandsInForAnEmptyOrFailedList) {
    games->ShowAchievementsUI({});
    engine.Step();
    EXPECT_EQ(GameServicesOverlay::StatusText(), "Loading…");
    engine.Step();
    EXPECT_EQ(GameServicesOverlay::StatusText(), "No achievements yet.");
    EXPECT_TRUE(GameServicesOverlay::Rows().empty());
    TapClose();

    games->SetOffline(true);
    games->ShowAchievementsUI({});
    engine.Steps(2);
    EXPECT_EQ(GameServicesOverlay::StatusText(), "The achievements could not be loaded.");
    TapClose();

    games->ShowLeaderboardUI("total_perfect", LeaderboardTimeScope::AllTime, {});
    engine.Step();
    EXPECT_EQ(GameServicesOverlay::TitleText(), "Leaderboard");
    EXPECT_EQ(GameServicesOverlay::StatusText(), "No score yet.");
    EXPECT_TRUE(GameServicesOverlay::Rows().empty());
}

TEST_F(GameServicesOverlayTest, TheLeaderboardScreenShowsThePlayersBestScore) {
    games->ReportScore("total_stars", 12345, {});
    games->ReportScore("total_stars", 900, {});  // the best is kept
    engine.Step();
    games->ShowLeaderboardUI("total_stars", LeaderboardTimeScope::Week, {});
    engine.Step();
    ASSERT_TRUE(GameServicesOverlay::IsShowing());
    EXPECT_EQ(GameServicesOverlay::Shown()->kind, GameServicesScreenKind::Leaderboard);
    EXPECT_EQ(GameServicesOverlay::TitleText(), "Leaderboard");
    EXPECT_EQ(GameServicesOverlay::SubtitleText(), "total_stars");
    EXPECT_EQ(GameServicesOverlay::Rows(), (Rows{{games->LocalUserName(), "12,345"}}));
    EXPECT_FALSE(games->LocalUserName().empty());
}

TEST_F(GameServicesOverlayTest, ScreensQueuedBehindShowOneAfterTheOther) {
    games->ReportScore("total_stars", 7, {});
    engine.Step();
    games->ShowLeaderboardUI("total_stars", LeaderboardTimeScope::AllTime, {});
    games->ShowAchievementsUI({});
    games->ShowAchievementsUI({});  // the same screen again
    engine.Step();
    EXPECT_EQ(GameServicesOverlay::Shown()->kind, GameServicesScreenKind::Leaderboard);

    TapClose();
    engine.Step();
    EXPECT_EQ(GameServicesOverlay::Shown()->kind, GameServicesScreenKind::Achievements);
    EXPECT_EQ(GameServicesOverlay::StatusText(), "No achievements yet.");
    Report("ach_first_clear", 100);

    // The second achievements screen is a screen of its own, loaded afresh.
    TapClose();
    EXPECT_EQ(GameServicesScreens::OpenCount(), 1u);
    engine.Step();
    ASSERT_TRUE(GameServicesOverlay::IsShowing());
    EXPECT_EQ(GameServicesOverlay::Rows(), (Rows{{"ach_first_clear", "Completed"}}));

    // A screen closed by code goes in the same frame.
    GameServicesScreens::Close();
    engine.Step();
    EXPECT_FALSE(GameServicesOverlay::IsShowing());
    EXPECT_EQ(GameServicesOverlay::Root(), nullptr);
}

TEST_F(GameServicesOverlayTest, ItKeepsTouchesFromTheGameWhileItShows) {
    games->ShowAchievementsUI({});
    engine.Steps(2);
    ASSERT_TRUE(GameServicesOverlay::IsShowing());
    TapGame();
    engine.TapUi({0, 0});
    EXPECT_EQ(gameClicks, 0);
    TapClose();
    engine.Step();
    TapGame();
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(GameServicesOverlayTest, ALongListScrollsWithinItsWindow) {
    for (int i = 0; i < 30; ++i) games->DefineAchievement("ach_" + std::to_string(100 + i), 1);
    games->ShowAchievementsUI({});
    engine.Steps(2);
    ASSERT_EQ(GameServicesOverlay::Rows().size(), 30u);
    Node* list = GameServicesOverlay::Root()->FindChild("Screen")->FindChild("List");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->LocalPosition().y, 0.0f);
    engine.DragUi({0, -200}, {0, 200}, 10);
    engine.Steps(60);
    EXPECT_GT(list->LocalPosition().y, 100.0f);  // the later rows came up
    EXPECT_TRUE(GameServicesOverlay::IsShowing());
    EXPECT_EQ(gameClicks, 0);
}

TEST_F(GameServicesOverlayTest, AnEngineResetMakesTheOverlayAgainForTheScreenStillOpen) {
    games->ShowAchievementsUI({});
    engine.Steps(2);
    ASSERT_TRUE(GameServicesOverlay::IsShowing());
    platform::Engine::Reset();
    EXPECT_FALSE(GameServicesOverlay::IsShowing());
    engine.Steps(2);
    EXPECT_TRUE(GameServicesOverlay::IsShowing());
    EXPECT_EQ(GameServicesOverlay::StatusText(), "No achievements yet.");
}

TEST_F(GameServicesOverlayTest, UninstalledItShowsNothing) {
    GameServicesOverlay::Install();  // twice does nothing
    GameServicesOverlay::Uninstall();
    EXPECT_FALSE(GameServicesOverlay::IsInstalled());
    games->ShowAchievementsUI({});
    engine.Steps(2);
    EXPECT_FALSE(GameServicesOverlay::IsShowing());
    EXPECT_EQ(GameServicesScreens::OpenCount(), 1u);
}

TEST(OverlayTexts, EveryKeyTheOverlaysUseHasAnEnglishText) {
    platform::ui::UiTestEngine engine;
    platform::ui::Localization::Reset();
    platform::ui::Localization::EnsureLoaded();
    for (const char* key :
         {platform::AdVideoOverlay::kTitleRewardedKey, platform::AdVideoOverlay::kTitleInterstitialKey,
          platform::AdVideoOverlay::kCountdownKey, GameServicesOverlay::kTitleAchievementsKey,
          GameServicesOverlay::kTitleLeaderboardKey, GameServicesOverlay::kLoadingKey,
          GameServicesOverlay::kLoadFailedKey, GameServicesOverlay::kNoAchievementsKey,
          GameServicesOverlay::kNoScoreKey, GameServicesOverlay::kCompletedKey, GameServicesOverlay::kPercentKey,
          GameServicesOverlay::kYouKey, GameServicesOverlay::kCloseKey})
        EXPECT_TRUE(platform::ui::Localization::Has(key)) << key;
}

}  // namespace
}  // namespace overlaytest
