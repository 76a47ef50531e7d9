// The review prompt: when the review popup opens, what its answers do, the store page it
// opens, and the unused rule engine of the rating component.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/device_clock.h"
#include "platform/services/settings.h"
#include "platform/services/url_opener.h"
#include "platform/ui/button.h"
#include "screens/panel_review.h"
#include "screens/review_control.h"
#include "screens/screens_fixture.h"
#include "services/rate_control.h"
#include "storage/user_storage.h"

namespace {

using namespace screens_test;
using Korvo::RateCondition;
using Korvo::RateControl;
using Korvo::RatePromptRepeatType;
using Korvo::RatePromptType;
using Korvo::RatePromptRule;

class ReviewPromptTest : public ScreensTest {
protected:
    ReviewPromptTest() {
        RegisterReviewPopup();
        BuildPopups();
        review = platform::Node::Create("Managers")->AddComponent<ReviewControl>();
        // Takes the place of the real launcher, so no store page opens during a run. The last
        // argument is kept because it carries the address, and returning true reports a successful
        // launch.
        platform::UrlOpener::SetLauncherForTesting([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
    }
    // The launcher holds this fixture's pointer, so it has to be dropped before the fixture is
    // gone.
    ~ReviewPromptTest() override { platform::UrlOpener::ResetLauncher(); }

    // Wins `count` characters and runs the rule; true when the popup opened. onEnd counts.
    bool Win(int count) {
        // The total is stored before the rule runs, because the rule compares the total including
        // this win with the review index: from 0, Win(1) gives 1, which reaches index 1.
        UserStorage::SetPlayerRewardTotalCount(UserStorage::PlayerRewardTotalCount() + count);
        review->HandleReview(count, [this] { ++ends; });
        return control->GetOpeningPopup(PopupType::Review) != nullptr;
    }
    PanelReview* Panel() { return dynamic_cast<PanelReview*>(control->GetOpeningPopup(PopupType::Review)); }

    ReviewControl* review = nullptr;
    int ends = 0;
    std::vector<std::string> opened;
    platform::ScopedSettingOverride id{"app.bundle_id", "com.example.own"};
};

TEST_F(ReviewPromptTest, TheQuestionComesAtTheFirstWinThenFiveCharactersLaterAndNeverAfterYes) {
    // No popup opens here, so onEnd runs at once and the caller's chain is not held up.
    EXPECT_FALSE(Win(0)) << "nothing won";
    EXPECT_EQ(ends, 1);

    ASSERT_TRUE(Win(1)) << "1 won reaches the index 1";
    // Opening moves the index five on, from 1 to 6 and later from 6 to 11, before any answer is
    // given.
    EXPECT_EQ(UserStorage::ReviewIndex(), 6);
    EXPECT_EQ(ends, 1) << "the chain waits for the popup";
    Panel()->btnNo->Click();
    EXPECT_EQ(ends, 2);
    // No leaves the stored flag false, which is what lets the question come back at the next
    // index.
    EXPECT_FALSE(UserStorage::Review());
    EXPECT_TRUE(opened.empty());

    EXPECT_FALSE(Win(4)) << "5 won, below the index 6";
    EXPECT_EQ(ends, 3);
    ASSERT_TRUE(Win(1)) << "6 won";
    EXPECT_EQ(UserStorage::ReviewIndex(), 11);
    Panel()->btnYes->Click();
    EXPECT_EQ(ends, 4);
    EXPECT_TRUE(UserStorage::Review());
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.example.own"}));

    // The total is now 26, far past the index 11, so it is the stored yes that keeps the popup
    // shut.
    EXPECT_FALSE(Win(20)) << "never again after yes";
    EXPECT_EQ(ends, 5);
}

TEST_F(ReviewPromptTest, TheRuleEngineRestartsPerVersionAndFollowsItsRules) {
    auto clock = std::make_shared<platform::FakeDeviceClock>();
    platform::ScopedDeviceClock clockGuard(clock);
    RateControl* rate = RateControl::instance();
    // The number is the version; the first Init starts the launch time at the clock's present
    // moment.
    rate->Init(3);
    EXPECT_EQ(rate->timeSinceFirstLaunch(), 0);
    clock->Advance(platform::TimeSpan::FromSeconds(100));
    EXPECT_EQ(rate->timeSinceFirstLaunch(), 100);
    EXPECT_EQ(rate->timeSinceLastAsked(), 0) << "never asked";

    EXPECT_FALSE(rate->ShouldPrompt(RatePromptType::None, RatePromptRepeatType::Rated, {}));
    EXPECT_TRUE(rate->ShouldPrompt(RatePromptType::Once, RatePromptRepeatType::Once, {}));
    // The limit is inclusive: with 100 s elapsed a rule of 100 passes and one of 101 fails.
    const std::vector<RatePromptRule> launch = {{RateCondition::LaunchTime, 100}};
    EXPECT_TRUE(rate->ShouldPrompt(RatePromptType::ConditionPassed, RatePromptRepeatType::Once, launch));
    EXPECT_FALSE(rate->ShouldPrompt(RatePromptType::ConditionPassed, RatePromptRepeatType::Once,
                                    {{RateCondition::LaunchTime, 101}}));

    // A count rule counts every evaluation; with the repeat type Rated a pass restarts it.
    const std::vector<RatePromptRule> count = {{RateCondition::Count, 2}};
    // The earlier calls held no count rule and left the counter at 0. These raise it to 1, which
    // fails, then to 2, which passes and stays stored under the repeat type Once.
    EXPECT_FALSE(rate->ShouldPrompt(RatePromptType::ConditionPassed, RatePromptRepeatType::Once, count));
    EXPECT_TRUE(rate->ShouldPrompt(RatePromptType::ConditionPassed, RatePromptRepeatType::Once, count));
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt(RateControl::CHECK_COUNT), 2);
    EXPECT_TRUE(rate->ShouldPrompt(RatePromptType::ConditionPassed, RatePromptRepeatType::Rated, count));
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt(RateControl::CHECK_COUNT), 0) << "restarted";

    EncryptedPlayerPrefs::SetInt(RateControl::ASKED, 1);
    // After asking, the repeat type Once refuses, while Rated goes on passing until RATED is set
    // too.
    EXPECT_FALSE(rate->ShouldPrompt(RatePromptType::Once, RatePromptRepeatType::Once, {}));
    EXPECT_FALSE(rate->ShouldPrompt(RatePromptType::ConditionPassed, RatePromptRepeatType::Once, launch));
    EXPECT_TRUE(rate->ShouldPrompt(RatePromptType::ConditionPassed, RatePromptRepeatType::Rated, launch));
    EncryptedPlayerPrefs::SetInt(RateControl::RATED, 1);
    EXPECT_FALSE(rate->ShouldPrompt(RatePromptType::ConditionPassed, RatePromptRepeatType::Rated, launch));

    rate->Init(3);
    EXPECT_TRUE(rate->rated()) << "the same version keeps its values";
    // A new version clears both flags and starts the launch time again, so it reads 0 although the
    // clock stands at 100 s.
    rate->Init(4);
    EXPECT_FALSE(rate->rated());
    EXPECT_FALSE(rate->asked());
    EXPECT_EQ(rate->timeSinceFirstLaunch(), 0);
}

}  // namespace
