// The in-house library's social component against the desktop's game-services client: the
// sign-in rule of Check, the time-out, the achievement short cut, the guards of the leaderboard
// loads, and the values it shows while signed out.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/platform_util.h"
#include "platform/engine/preference_store.h"
#include "services/library_social_control.h"
#include "social_fixture.h"

using Korvo::SocialControl;
using platform::LocalGameServices;
using platform::SignInOutcome;
using E = EncryptedPlayerPrefs;

namespace {

constexpr double kSignInTime = LocalGameServices::kDefaultSignInDelay + 0.1;

class LibrarySocialControlTest : public socialtest::ServicesTest {
protected:
    SocialControl* Social() { return SocialControl::instance(); }

    void SignIn(SocialControl* social) {
        bool ok = false;
        social->Login([&](bool r) { ok = r; });
        Frames(1);
        Wait(kSignInTime);
        ASSERT_TRUE(ok);
    }
};

TEST_F(LibrarySocialControlTest, FirstCheckSignsInLaterOnesOnlyAfterASuccessOrWhenForced) {
    games->SetSignInOutcome(SignInOutcome::Failure);
    SocialControl* social = Social();
    std::vector<bool> got;
    social->Check([&](bool ok) { got.push_back(ok); }, false);
    Frames(1);
    Wait(kSignInTime);
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_EQ(games->SignInRequests(), 1);
    EXPECT_FALSE(social->isFirstAccess());
    EXPECT_FALSE(social->isLogInSuccessed());
    EXPECT_EQ(E::GetInt(SocialControl::SOCIAL_FIRST_LOGIN, 0), 1);

    games->SetSignInOutcome(SignInOutcome::Success);
    social->Check([&](bool ok) { got.push_back(ok); }, false);
    EXPECT_EQ(got, (std::vector<bool>{false, false})) << "answered at once, without asking";
    Wait(kSignInTime);
    EXPECT_EQ(games->SignInRequests(), 1);

    social->Check([&](bool ok) { got.push_back(ok); }, true);
    Frames(1);
    Wait(kSignInTime);
    EXPECT_EQ(got.back(), true);
    EXPECT_EQ(games->SignInRequests(), 2);
    EXPECT_TRUE(social->isLogInSuccessed());
    EXPECT_EQ(social->type(), "7");
    EXPECT_EQ(E::GetInt(SocialControl::SOCIAL_FIRST_LOGIN, 0), 2);

    social->Logout([&](bool ok) { got.push_back(ok); });
    EXPECT_EQ(got.back(), false);
    EXPECT_FALSE(social->isLogInSuccessed());
}

TEST_F(LibrarySocialControlTest, ATimedOutSignInClearsTheHandlersButStillAnswersTheCaller) {
    games->SetSignInDelay(20.0);
    SocialControl* social = Social();
    int finished = 0;
    social->RegistLoginHandle([] {}, [&](bool) { ++finished; });
    std::vector<bool> got;
    social->Login([&](bool ok) { got.push_back(ok); });
    social->Login([&](bool ok) { got.push_back(ok); });  // asks again while waiting
    Frames(1);
    Wait(SocialControl::kLoginTimeout + 0.5);  // one long stalled frame past the time-out
    EXPECT_FALSE(social->onFinishLogin) << "cleared by the time-out";
    EXPECT_TRUE(got.empty());
    Wait(10.0);
    Frames(2);
    EXPECT_EQ(got, (std::vector<bool>{true, true})) << "both callers get the late answer";
    EXPECT_EQ(finished, 0);
}

TEST_F(LibrarySocialControlTest, AnAchievementKnownAtThatProgressIsAnsweredWithoutTheService) {
    SocialControl* social = Social();
    std::vector<bool> got;
    social->SetAchievement("first_clear", 50, [&](bool ok) { got.push_back(ok); });
    EXPECT_EQ(got, std::vector<bool>{false}) << "not signed in";
    SignIn(social);
    social->SetAchievement("first_clear", 50, [&](bool ok) { got.push_back(ok); });
    Frames(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[1]);
    EXPECT_DOUBLE_EQ(games->AchievementPercent("first_clear"), 50.0);

    games->SetOffline(true);  // a report would fail now
    for (float percent : {50.0f, 40.0f}) social->SetAchievement("first_clear", percent, [&](bool ok) { got.push_back(ok); });
    EXPECT_EQ(got, (std::vector<bool>{false, true, true, true})) << "answered at once";
    social->SetAchievement("first_clear", 60, [&](bool ok) { got.push_back(ok); });
    Frames(2);
    EXPECT_EQ(got.back(), false) << "a higher progress is reported";
}

TEST_F(LibrarySocialControlTest, LeaderboardLoadsNeedASignInAndAnIdAndAnswerOnce) {
    SocialControl* social = Social();
    int answers = 0;
    social->LoadScores("", 1, 10, [&](const std::optional<SocialControl::UserRanks>& r) {
        ++answers;
        EXPECT_FALSE(r);
    });
    Frames(3);
    EXPECT_EQ(answers, 1);

    SignIn(social);
    social->LoadScores("", 1, 10, [&](const std::optional<SocialControl::UserRanks>& r) {
        ++answers;
        EXPECT_FALSE(r);
    });
    Frames(3);
    EXPECT_EQ(answers, 2);

    bool posted = false;
    social->SetScore("total_stars", 5'000'000'000LL, [&](bool ok) { posted = ok; });
    Frames(2);
    ASSERT_TRUE(posted);
    std::optional<SocialControl::UserRanks> ranks;
    social->LoadScores("total_stars", [&](const std::optional<SocialControl::UserRanks>& r) { ranks = r; });
    Frames(3);
    ASSERT_TRUE(ranks);
    ASSERT_EQ(ranks->ranks.size(), 1u);
    EXPECT_EQ(ranks->ranks[0].score, INT32_MAX) << "a 64-bit score is clamped, not wrapped";
    EXPECT_EQ(ranks->ranks[0].name, games->LocalUserName()) << "the player's profile was loaded";
    EXPECT_EQ(ranks->me.rank, 1);
    EXPECT_EQ(ranks->total, 1u);
}

TEST_F(LibrarySocialControlTest, SignedOutItShowsTheStoredAdvertisingIdentifier) {
    SocialControl* social = Social();
    EXPECT_EQ(social->type(), "99");
    EXPECT_EQ(social->userId(), "");
    EXPECT_EQ(social->userName(), "User#") << "defined for a short id";
    platform::PlayerPrefs::SetString(Korvo::PlatformUtil::KEY_ADVERTISING_IDENTIFIER, "abcdef0123456789");
    EXPECT_EQ(social->userId(), "abcdef0123456789");
    EXPECT_EQ(social->userName(), "User#abc6789");
}

}  // namespace
