// The desktop's game-services client: sign-in outcomes and delays, progress and scores kept in
// the user's data folder, failures, and the screens recorded for the interface layer.
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/file_system.h"
#include "social_fixture.h"

using platform::GameServicesAchievement;
using platform::GameServicesScreenKind;
using platform::GameServicesScreenRequest;
using platform::GameServicesScreens;
using platform::LeaderboardTimeScope;
using platform::LocalGameServices;
using platform::SignInOutcome;

namespace {

class GameServicesClientTest : public socialtest::ServicesTest {
protected:
    void SignIn() {
        bool done = false;
        games->Authenticate([&](bool ok) { done = ok; });
        Wait(LocalGameServices::kDefaultSignInDelay + 0.01);
        ASSERT_TRUE(done);
    }
};

TEST_F(GameServicesClientTest, SignInEndsWithItsScriptedOutcomeAfterTheDelay) {
    struct Case {
        SignInOutcome outcome;
        std::vector<bool> expect;
    } cases[] = {
        {SignInOutcome::Success, {true}},
        {SignInOutcome::Failure, {false}},
        {SignInOutcome::Never, {}},
    };
    for (const Case& c : cases) {
        auto client = std::make_shared<LocalGameServices>();
        client->SetSignInOutcome(c.outcome);
        client->SetSignInDelay(1.0);
        std::vector<bool> got;
        client->Authenticate([&](bool ok) { got.push_back(ok); });
        EXPECT_TRUE(got.empty()) << "answered inside the call";
        Wait(0.9);
        EXPECT_TRUE(got.empty()) << "answered before the delay";
        Wait(0.2);
        EXPECT_EQ(got, c.expect);
        Wait(60);
        EXPECT_EQ(got, c.expect) << "answered twice";
        EXPECT_EQ(client->IsAuthenticated(), c.outcome == SignInOutcome::Success);
        EXPECT_EQ(client->LocalUserId().empty(), c.outcome != SignInOutcome::Success);
        EXPECT_EQ(client->SignInRequests(), 1);
    }
}

TEST_F(GameServicesClientTest, SignInsWhileOneIsUnderWayShareItsAnswer) {
    std::vector<int> got;
    games->Authenticate([&](bool ok) { got.push_back(ok ? 1 : 0); });
    games->Authenticate([&](bool ok) { got.push_back(ok ? 11 : 10); });
    Wait(1);
    EXPECT_EQ(got, (std::vector<int>{1, 11}));
    EXPECT_EQ(games->SignInRequests(), 1);

    games->Authenticate([&](bool ok) { got.push_back(ok ? 21 : 20); });  // already signed in
    EXPECT_EQ(got.size(), 2u);
    Frames(1);
    EXPECT_EQ(got.back(), 21);
    EXPECT_EQ(games->SignInRequests(), 1);
}

TEST_F(GameServicesClientTest, AnUnavailableServiceRefusesAndSignOutEndsTheSession) {
    games->SetAvailable(false);
    std::vector<bool> got;
    games->Authenticate([&](bool ok) { got.push_back(ok); });
    EXPECT_TRUE(got.empty());
    Frames(1);
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_EQ(games->SignInRequests(), 0);

    games->SetAvailable(true);
    SignIn();
    const std::string id = games->LocalUserId();
    EXPECT_EQ(id.rfind("local-", 0), 0u);
    EXPECT_FALSE(games->LocalUserName().empty());
    games->SignOut([&](bool ok) { got.push_back(ok); });
    EXPECT_TRUE(games->IsAuthenticated());
    Frames(1);
    EXPECT_EQ(got.back(), true);
    EXPECT_FALSE(games->IsAuthenticated());
    EXPECT_EQ(games->LocalUserId(), "");
    SignIn();
    EXPECT_EQ(games->LocalUserId(), id) << "the same local user signs in again";
}

TEST_F(GameServicesClientTest, ProgressAndBestScoresAreKeptInTheDataFolder) {
    SignIn();
    std::vector<bool> results;
    auto note = [&](bool ok) { results.push_back(ok); };
    games->ReportProgress("ACH_A", 40, note);
    games->ReportProgress("ACH_A", 30, note);  // progress never goes back
    games->ReportProgress("ACH_B", 250, note);  // capped at 100
    games->ReportScore("total_stars", 10, note);
    games->ReportScore("total_stars", 5, note);
    games->ReportScore("total_stars", std::numeric_limits<std::int64_t>::max(), note);
    EXPECT_TRUE(results.empty());
    Frames(1);
    EXPECT_EQ(results, std::vector<bool>(6, true));

    const std::string user = games->LocalUserId();
    auto again = std::make_shared<LocalGameServices>();
    EXPECT_EQ(again->AchievementPercent("ACH_A"), 40);
    EXPECT_EQ(again->AchievementPercent("ACH_B"), 100);
    EXPECT_EQ(again->BestScore("total_stars"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(again->BestScore("total_perfect"), std::nullopt);

    std::optional<std::vector<GameServicesAchievement>> loaded;
    platform::GameServicesClient::Install(again);
    again->Authenticate([](bool) {});
    Wait(1);
    EXPECT_EQ(again->LocalUserId(), user);
    again->LoadAchievements([&](const auto& list) { loaded = list; });
    Frames(1);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, (std::vector<GameServicesAchievement>{{"ACH_A", 40, false}, {"ACH_B", 100, true}}));
}

TEST_F(GameServicesClientTest, ReportsFailWhenTheyCannotBeKept) {
    struct Case {
        const char* what;
        bool signIn;
        bool offline;
        std::string id;
        double percent;
        bool scoreKept;
    } cases[] = {
        {"signed out", false, false, "ACH_A", 100, false},
        {"offline", true, true, "ACH_A", 100, false},
        {"empty id", true, false, "", 100, false},
        {"id with a tab", true, false, "ACH\tA", 100, false},
        {"id with a line break", true, false, "ACH\nA", 100, false},
        {"NaN percent", true, false, "ACH_A", std::nan(""), true},
    };
    for (const Case& c : cases) {
        auto client = std::make_shared<LocalGameServices>();
        if (c.signIn) {
            client->Authenticate([](bool) {});
            Wait(1);
        }
        client->SetOffline(c.offline);
        std::vector<bool> got;
        std::optional<std::vector<GameServicesAchievement>> loaded{std::vector<GameServicesAchievement>{}};
        client->ReportProgress(c.id, c.percent, [&](bool ok) { got.push_back(ok); });
        client->ReportScore(c.id, 7, [&](bool ok) { got.push_back(ok); });
        if (!c.signIn || c.offline) client->LoadAchievements([&](const auto& list) { loaded = list; });
        Frames(1);
        EXPECT_EQ(got, (std::vector<bool>{false, c.scoreKept})) << c.what;
        if (!c.signIn || c.offline) {
            EXPECT_FALSE(loaded.has_value()) << c.what;
        }
        EXPECT_EQ(client->AchievementPercent(c.id), 0) << c.what;
        EXPECT_EQ(client->BestScore(c.id), c.scoreKept ? std::optional<std::int64_t>(7) : std::nullopt) << c.what;
    }
}

TEST_F(GameServicesClientTest, UnreadableLinesOfTheFileAreSkipped) {
    platform::FileSystem::WriteAllText(LocalGameServices::FilePath(),
                                       "korvo-game-services 1\n"
                                       "achievement\tACH_A\t55\n"
                                       "achievement\tACH_B\tlots\n"
                                       "achievement\tACH_C\t140\n"
                                       "score\ttotal_stars\t12\n"
                                       "score\ttotal_perfect\n"
                                       "garbage\n");
    platform::LogCapture log;
    auto client = std::make_shared<LocalGameServices>();
    EXPECT_EQ(client->AchievementPercent("ACH_A"), 55);
    EXPECT_EQ(client->AchievementPercent("ACH_B"), 0);
    EXPECT_EQ(client->AchievementPercent("ACH_C"), 0);
    EXPECT_EQ(client->BestScore("total_stars"), 12);
    EXPECT_EQ(client->BestScore("total_perfect"), std::nullopt);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 4u);
}

TEST_F(GameServicesClientTest, StepsOfStepwiseAchievements) {
    games->DefineAchievement("ACH_STEPS", 8);
    games->DefineAchievement("ACH_ZERO", 0);
    EXPECT_EQ(games->StepsOf("ACH_STEPS"), 8);
    EXPECT_EQ(games->StepsOf("ACH_ZERO"), 1);
    EXPECT_EQ(games->StepsOf("ACH_PLAIN"), 1);
}

TEST_F(GameServicesClientTest, ScreensAreRecordedUntilTheInterfaceClosesThem) {
    std::vector<std::string> closed;
    games->ShowAchievementsUI([&](const std::string& error) { closed.push_back("signed out:" + error); });
    EXPECT_EQ(GameServicesScreens::OpenCount(), 0u);
    Frames(1);
    EXPECT_EQ(closed, std::vector<std::string>{"signed out:not signed in"});

    SignIn();
    closed.clear();
    games->ShowLeaderboardUI("total_stars", LeaderboardTimeScope::AllTime,
                             [&](const std::string& error) { closed.push_back("board:" + error); });
    games->ShowAchievementsUI([&](const std::string& error) { closed.push_back("achievements:" + error); });
    EXPECT_EQ(GameServicesScreens::OpenCount(), 2u);
    EXPECT_EQ(GameServicesScreens::Showing(),
              (GameServicesScreenRequest{GameServicesScreenKind::Leaderboard, "total_stars", LeaderboardTimeScope::AllTime}));
    Frames(10);
    EXPECT_TRUE(closed.empty()) << "a screen closes only when the interface closes it";

    EXPECT_TRUE(GameServicesScreens::Close());
    EXPECT_TRUE(closed.empty()) << "closing calls back later";
    EXPECT_EQ(GameServicesScreens::Showing()->kind, GameServicesScreenKind::Achievements);
    Frames(1);
    EXPECT_EQ(closed, std::vector<std::string>{"board:"});
    EXPECT_TRUE(GameServicesScreens::Close("dismissed"));
    EXPECT_FALSE(GameServicesScreens::Close());
    Frames(1);
    EXPECT_EQ(closed, (std::vector<std::string>{"board:", "achievements:dismissed"}));
}

}  // namespace
