// The game-service bridge against the desktop's game-services client: the start-up sign-in
// rule and its stored keys, the login handles, the achievement cache, score posts (directly and
// from the player store), the screens, sign-out, and the percent of stepped achievements.
#include <optional>
#include <vector>

#include "platform/engine/file_system.h"
#include "services/game_service_mgr.h"
#include "services/social_control.h"
#include "shared/constants.h"
#include "social_fixture.h"
#include "storage/user_storage.h"

using platform::GameServicesScreenKind;
using platform::GameServicesScreens;
using platform::LocalGameServices;
using platform::SignInOutcome;
using E = EncryptedPlayerPrefs;

namespace {

// Long enough for the advertising-id answer and the desktop client's sign-in.
constexpr double kSignInTime = LocalGameServices::kDefaultSignInDelay + 0.1;

class SocialControlTest : public socialtest::ServicesTest {
protected:
    SocialControl* Bridge() {
        auto* node = platform::Node::Create("GameManager");
        GameServiceMgr* mgr = node->AddComponent<GameServiceMgr>();
        SocialControl* social = SocialControl::instance();
        social->Init(mgr);
        return social;
    }

    void SignedIn(SocialControl* social) {
        bool ok = false;
        social->Login([&](bool r) { ok = r; });
        Frames(1);
        Wait(kSignInTime);
        ASSERT_TRUE(ok);
    }

    static std::optional<std::int32_t> Stored(const char* key) {
        if (!E::HasKey(key)) return std::nullopt;
        return E::GetInt(key);
    }
};

TEST_F(SocialControlTest, StartUpCheckSignsInOnTheFirstStartAndWhileTheLastAttemptSucceeded) {
    struct Case {
        const char* what;
        std::optional<std::int32_t> accessed, loggedIn;
        bool available;
        SignInOutcome outcome;
        int expectRequests;
        bool expectResult;
        std::optional<std::int32_t> expectLoggedIn;
    } cases[] = {
        {"first start, accepted", std::nullopt, std::nullopt, true, SignInOutcome::Success, 1, true, 1},
        {"first start, refused", std::nullopt, std::nullopt, true, SignInOutcome::Failure, 1, false, 0},
        {"first start, unavailable", std::nullopt, std::nullopt, false, SignInOutcome::Success, 0, false, 0},
        {"accessed holds another value", 2, std::nullopt, true, SignInOutcome::Success, 1, true, 1},
        {"last attempt succeeded", 1, 1, true, SignInOutcome::Success, 1, true, 1},
        {"last attempt succeeded, now refused", 1, 1, true, SignInOutcome::Failure, 1, false, 0},
        {"last attempt failed", 1, 0, true, SignInOutcome::Success, 0, false, 0},
        {"never signed in since the first check", 1, std::nullopt, true, SignInOutcome::Success, 0, false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        E::DeleteAll();
        if (c.accessed) E::SetInt(SocialControl::ACCESSED, *c.accessed);
        if (c.loggedIn) E::SetInt(SocialControl::LOGGED_IN, *c.loggedIn);
        games = std::make_shared<LocalGameServices>();
        games->SetAvailable(c.available);
        games->SetSignInOutcome(c.outcome);
        platform::GameServicesClient::Install(games);
        SocialControl* social = Bridge();

        std::vector<bool> got;
        social->Check([&](bool ok) { got.push_back(ok); });
        Frames(1);
        Wait(kSignInTime);
        EXPECT_EQ(got, std::vector<bool>{c.expectResult}) << c.what;
        EXPECT_EQ(games->SignInRequests(), c.expectRequests) << c.what;
        EXPECT_EQ(Stored(SocialControl::ACCESSED), 1) << c.what;
        EXPECT_EQ(Stored(SocialControl::LOGGED_IN), c.expectLoggedIn) << c.what;
        EXPECT_EQ(social->IsAuthenticated(), c.expectResult) << c.what;
        platform::Engine::Reset();
    }
}

TEST_F(SocialControlTest, ARefusedFirstStartTurnsOffTheAutomaticSignInOfLaterStarts) {
    games->SetSignInOutcome(SignInOutcome::Failure);
    SocialControl* social = Bridge();
    std::vector<bool> got;
    social->Check([&](bool ok) { got.push_back(ok); });
    EXPECT_TRUE(got.empty()) << "the first check waits for the service";
    Frames(1);
    Wait(kSignInTime);
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_FALSE(social->isFirstAccess());
    EXPECT_FALSE(social->isLogInSuccessed());

    // The next start: the service would accept now, but the game does not ask by itself.
    platform::Engine::Reset();
    games->SetSignInOutcome(SignInOutcome::Success);
    social = Bridge();
    social->RegistLoginHandle([] {}, [](bool) {});
    social->Check([&](bool ok) { got.push_back(ok); });
    EXPECT_EQ(got, (std::vector<bool>{false, false})) << "answered at once";
    EXPECT_FALSE(social->onStartLogin) << "the handles are cleared";
    EXPECT_FALSE(social->onFinishLogin);
    Wait(kSignInTime);
    EXPECT_EQ(games->SignInRequests(), 1);

    // A button signs in; the success is remembered for the starts after it.
    social->Login([&](bool ok) { got.push_back(ok); });
    Frames(1);
    Wait(kSignInTime);
    EXPECT_EQ(got.back(), true);
    EXPECT_TRUE(social->isLogInSuccessed());
}

TEST_F(SocialControlTest, LoginHandlesRunAroundTheAttemptAndAreThenCleared) {
    SocialControl* social = Bridge();
    std::vector<std::string> journal;
    social->RegistLoginHandle([&] { journal.push_back("start"); },
                              [&](bool ok) { journal.push_back(ok ? "finish:true" : "finish:false"); });
    social->Login([&](bool ok) { journal.push_back(ok ? "callback:true" : "callback:false"); });
    EXPECT_EQ(journal, std::vector<std::string>{"start"});
    Frames(1);
    Wait(kSignInTime);
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "finish:true", "callback:true"}));
    EXPECT_FALSE(social->onStartLogin);
    EXPECT_FALSE(social->onFinishLogin);

    // Already signed in: the handles are cleared and the answer comes at once.
    journal.clear();
    social->RegistLoginHandle([&] { journal.push_back("start"); }, [&](bool) { journal.push_back("finish"); });
    social->Login([&](bool ok) { journal.push_back(ok ? "callback:true" : "callback:false"); });
    EXPECT_EQ(journal, std::vector<std::string>{"callback:true"});
    EXPECT_FALSE(social->onStartLogin);
    EXPECT_EQ(games->SignInRequests(), 1);
}

TEST_F(SocialControlTest, ASuccessfulSignInRefillsTheAchievementCache) {
    platform::FileSystem::WriteAllText(LocalGameServices::FilePath(),
                                       "korvo-game-services 1\nachievement\tACH_DONE\t100\nachievement\tACH_HALF\t50\n");
    games = std::make_shared<LocalGameServices>();
    platform::GameServicesClient::Install(games);
    SocialControl* social = Bridge();
    social->SetAchievementComleteInfo("ACH_STALE", true);
    social->HandleAchievementsLoaded(std::nullopt);
    EXPECT_TRUE(social->IsAchievementCompleted("ACH_STALE")) << "a missing list changes nothing";

    SignedIn(social);
    Frames(1);  // the achievement list arrives
    EXPECT_EQ(social->achievementCompletedInfos, (std::map<std::string, bool>{{"ACH_DONE", true}, {"ACH_HALF", false}}));
    EXPECT_TRUE(social->IsAchievementCompleted("ACH_DONE"));
    EXPECT_FALSE(social->IsAchievementCompleted("ACH_HALF"));
    EXPECT_FALSE(social->IsAchievementCompleted("ACH_STALE"));
    EXPECT_FALSE(social->IsAchievementCompleted("ACH_UNKNOWN"));
}

TEST_F(SocialControlTest, AchievementsAreReportedOnlyWhileSignedIn) {
    SocialControl* social = Bridge();
    social->CompleteAchievement(Korvo::Constants::ACHIEVEMENTS[0]);
    std::vector<bool> got;
    social->SetAchievement("ACH_STEPS", 1, [&](bool ok) { got.push_back(ok); });
    Frames(2);
    EXPECT_TRUE(social->achievementCompletedInfos.empty());
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(games->AchievementPercent(Korvo::Constants::ACHIEVEMENTS[0]), 0);

    SignedIn(social);
    Frames(1);
    social->CompleteAchievement(Korvo::Constants::ACHIEVEMENTS[0]);
    social->CompleteAchievement("");
    EXPECT_TRUE(social->IsAchievementCompleted(Korvo::Constants::ACHIEVEMENTS[0])) << "marked before the answer";
    EXPECT_EQ(games->AchievementPercent(Korvo::Constants::ACHIEVEMENTS[0]), 0);
    EXPECT_EQ(social->achievementCompletedInfos.count(""), 0u);

    games->DefineAchievement("ACH_STEPS", 4);
    social->SetAchievement("ACH_STEPS", 1, [&](bool ok) { got.push_back(ok); });
    EXPECT_TRUE(got.empty());
    Frames(1);
    EXPECT_EQ(games->AchievementPercent(Korvo::Constants::ACHIEVEMENTS[0]), 100);
    EXPECT_EQ(games->AchievementPercent("ACH_STEPS"), 25);
    EXPECT_EQ(got, std::vector<bool>{true});
}

TEST_F(SocialControlTest, ScoresArePostedOnlyWhileSignedInAndNeverLater) {
    SocialControl* social = Bridge();
    std::vector<bool> got;
    social->SetScore("total_stars", 30, [&](bool ok) { got.push_back(ok); });
    UserStorage::TotalStar(40);  // the player store's post while signed out
    SignedIn(social);
    Frames(5);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(games->BestScore("total_stars"), std::nullopt) << "nothing is queued for later";

    social->SetScore("total_stars", 30, [&](bool ok) { got.push_back(ok); });
    social->SetScore("", 30, [&](bool ok) { got.push_back(ok); });
    EXPECT_TRUE(got.empty()) << "the answer comes later";
    Frames(1);
    EXPECT_EQ(got, std::vector<bool>{true});
    EXPECT_EQ(games->BestScore("total_stars"), 30);

    UserStorage::TotalStar(55);
    UserStorage::TotalPerfect(7);
    UserStorage::SetTotalStar(99);  // the silent setter posts nothing
    Frames(1);
    EXPECT_EQ(games->BestScore(Korvo::Constants::LEADERBOARD_TOTAL_STAR), 55);
    EXPECT_EQ(games->BestScore(Korvo::Constants::LEADERBOARD_TOTAL_PERFECT), 7);

    // Once the bridge is gone the store's posts go nowhere.
    platform::Destroy(social);
    Frames(1);
    EXPECT_FALSE(PlayerStoreGameServices::IsInstalled());
    UserStorage::TotalStar(60);
    Frames(1);
    EXPECT_EQ(games->BestScore(Korvo::Constants::LEADERBOARD_TOTAL_STAR), 55);
}

TEST_F(SocialControlTest, TheLeaderboardScreenSignsInFirstWhenNeeded) {
    struct Case {
        const char* what;
        bool signedInBefore;
        SignInOutcome outcome;
        bool expectScreen;
    } cases[] = {
        {"signed in", true, SignInOutcome::Success, true},
        {"signed out, sign-in succeeds", false, SignInOutcome::Success, true},
        {"signed out, sign-in fails", false, SignInOutcome::Failure, false},
    };
    for (const Case& c : cases) {
        games = std::make_shared<LocalGameServices>();
        platform::GameServicesClient::Install(games);
        SocialControl* social = Bridge();
        if (c.signedInBefore) SignedIn(social);
        games->SetSignInOutcome(c.outcome);

        std::vector<bool> got;
        social->ShowLeaderboard([&](bool ok) { got.push_back(ok); });
        Frames(1);
        Wait(kSignInTime);
        if (c.expectScreen) {
            ASSERT_TRUE(GameServicesScreens::Showing().has_value()) << c.what;
            EXPECT_EQ(GameServicesScreens::Showing()->kind, GameServicesScreenKind::Leaderboard);
            EXPECT_EQ(GameServicesScreens::Showing()->leaderboardId, "total_stars");
            EXPECT_EQ(GameServicesScreens::Showing()->scope, platform::LeaderboardTimeScope::AllTime);
            EXPECT_TRUE(got.empty()) << c.what << ": answered before the screen closed";
            GameServicesScreens::Close();
            Frames(1);
            EXPECT_EQ(got, std::vector<bool>{true}) << c.what;
        } else {
            EXPECT_EQ(GameServicesScreens::OpenCount(), 0u) << c.what;
            EXPECT_EQ(got, std::vector<bool>{false}) << c.what;
        }
        platform::Engine::Reset();
        GameServicesScreens::ResetForTesting();
    }
}

TEST_F(SocialControlTest, TheAchievementScreenAnswersWhenItCloses) {
    SocialControl* social = Bridge();
    std::vector<bool> got;
    social->ShowAchievements([&](bool ok) { got.push_back(ok); });
    Frames(1);
    Wait(kSignInTime);
    ASSERT_TRUE(GameServicesScreens::Showing().has_value());
    EXPECT_EQ(GameServicesScreens::Showing()->kind, GameServicesScreenKind::Achievements);
    GameServicesScreens::Close();
    EXPECT_TRUE(got.empty());
    Frames(1);
    EXPECT_EQ(got, std::vector<bool>{true});
}

TEST_F(SocialControlTest, LogoutActsOnlyWhileSignedInAndKeepsTheRememberedResult) {
    SocialControl* social = Bridge();
    std::vector<bool> got;
    social->Logout([&](bool ok) { got.push_back(ok); });
    Frames(5);
    EXPECT_TRUE(got.empty()) << "signed out: the callback is not called";

    SignedIn(social);
    social->Logout([&](bool ok) { got.push_back(ok); });
    EXPECT_TRUE(got.empty());
    Frames(1);
    EXPECT_EQ(got, std::vector<bool>{true});
    EXPECT_FALSE(social->IsAuthenticated());
    EXPECT_EQ(E::GetInt(SocialControl::LOGGED_IN), 1);
}

TEST_F(SocialControlTest, WithoutItsWrapperTheBridgeAnswersFalse) {
    SocialControl* social = SocialControl::instance();
    std::vector<bool> got;
    EXPECT_FALSE(social->IsAuthenticated());
    social->Login([&](bool ok) { got.push_back(ok); });
    social->ShowLeaderboard([&](bool ok) { got.push_back(ok); });
    Frames(2);
    EXPECT_EQ(got, (std::vector<bool>{false, false}));
    EXPECT_EQ(games->SignInRequests(), 0);
}

// A client that records what the wrapper asks of it and names the steps it is told to.
class StepsClient final : public platform::GameServicesClient {
public:
    std::int32_t steps = 0;
    std::vector<std::pair<std::string, double>> progress;
    int authenticateCalls = 0;
    bool available = true;

    bool IsAvailable() override { return available; }
    bool IsAuthenticated() override { return true; }
    std::string LocalUserId() override { return "u"; }
    std::string LocalUserName() override { return "n"; }
    void Authenticate(ResultCallback) override { ++authenticateCalls; }
    void SignOut(ResultCallback) override {}
    std::int32_t StepsOf(std::string_view) override { return steps; }
    void ReportProgress(std::string_view id, double percent, ResultCallback) override {
        progress.emplace_back(std::string(id), percent);
    }
    void ReportScore(std::string_view, std::int64_t, ResultCallback) override {}
    void LoadAchievements(AchievementsCallback) override {}
    void LoadAchievementDescriptions(DescriptionsCallback) override {}
    void ShowAchievementsUI(ScreenClosedCallback) override {}
    void ShowLeaderboardUI(std::string_view, platform::LeaderboardTimeScope, ScreenClosedCallback) override {}
};

TEST_F(SocialControlTest, TheWrapperReportsPercentsOfTheServiceSteps) {
    auto client = std::make_shared<StepsClient>();
    platform::GameServicesClient::Install(client);
    GameServiceMgr* mgr = platform::Node::Create("GameManager")->AddComponent<GameServiceMgr>();
    struct Case {
        std::int32_t steps;
        bool complete;
        std::int32_t cur;
        double expect;
    } cases[] = {
        {4, false, 1, 25.0},  {4, true, 0, 100.0}, {3, false, 1, 100.0 / 3.0},
        {1, true, 0, 100.0},  {0, true, 0, 100.0}, {-2, true, 0, 100.0},
        {0, false, 0, 0.0},   {0, false, 1, 100.0},
    };
    for (const Case& c : cases) {
        client->steps = c.steps;
        client->progress.clear();
        if (c.complete)
            mgr->CompleteAchievement("ACH", {});
        else
            mgr->ReportAchievementProgress("ACH", c.cur, {});
        ASSERT_EQ(client->progress.size(), 1u);
        EXPECT_DOUBLE_EQ(client->progress[0].second, c.expect) << "steps " << c.steps << " cur " << c.cur;
    }

    // Signed in already, or not available: the wrapper answers at once without asking.
    std::vector<bool> got;
    mgr->SignIn([&](bool ok) { got.push_back(ok); });
    client->available = false;
    mgr->SignIn([&](bool ok) { got.push_back(ok); });
    EXPECT_EQ(got, (std::vector<bool>{true, false}));
    EXPECT_EQ(client->authenticateCalls, 0);
}

}  // namespace
