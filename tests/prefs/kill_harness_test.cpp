// The kill harness itself: it kills the scenario before each of its commits and once after the
// last, and the check sees exactly the commits that landed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "storage/store_transaction.h"
#include "support/kill_harness.h"
#include "support/temp_folder.h"

namespace {

using platform::PlayerPrefs;
using testing_support::KillPoint;

TEST(KillHarness, EveryCommitIsAKillPointAndAGroupIsOne) {
    platform::Log::SetConsoleEnabled(false);
    testing_support::TempFolder folder;
    PlayerPrefs::UseFolder(folder.path());
    ASSERT_TRUE(PlayerPrefs::SetInt("start", 1));

    using Keys = std::vector<std::string>;
    const std::vector<Keys> expected{{"start"}, {"a", "start"}, {"a", "b", "c", "start"}, {"a", "b", "c"}};
    const int commits = testing_support::ForEachKillPoint(
        folder.path(),
        [] {
            PlayerPrefs::SetInt("a", 1);
            {
                StoreTransaction both;
                PlayerPrefs::SetInt("b", 2);
                PlayerPrefs::SetInt("c", 3);
            }
            PlayerPrefs::DeleteKey("start");
        },
        [&](const KillPoint& at) {
            EXPECT_EQ(at.total, 3);
            ASSERT_LT(at.landed, 4);
            EXPECT_EQ(PlayerPrefs::Store().Keys(), expected[static_cast<std::size_t>(at.landed)]) << at;
            PlayerPrefs::SetInt("check", 1);  // on disk until the next kill point starts over
        });
    EXPECT_EQ(commits, 3);
    EXPECT_EQ(PlayerPrefs::Store().Keys(), (Keys{"a", "b", "c", "check"})) << "the folder is left as the last check ends";
    PlayerPrefs::Reset();
}

// A check runs in a child of its own, and its failures still fail the test: the harness is run
// in a child here whose test must end failed (its failure printed above is on purpose).
TEST(KillHarness, AFailedCheckFailsTheTest) {
    platform::Log::SetConsoleEnabled(false);
    testing_support::TempFolder folder;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        testing_support::ForEachKillPoint(
            folder.path(), [] { PlayerPrefs::SetInt("a", 1); },
            [](const KillPoint& at) { EXPECT_FALSE(at.AllLanded()) << "a check failing on purpose"; });
        _exit(::testing::Test::HasNonfatalFailure() && !::testing::Test::HasFatalFailure() ? 7 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
}

}  // namespace
