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

    std::vector<std::vector<std::string>> seen;
    testing_support::ForEachKillPoint(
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
            EXPECT_EQ(static_cast<int>(seen.size()), at.landed);
            seen.push_back(PlayerPrefs::Store().Keys());
        });
    using Keys = std::vector<std::string>;
    EXPECT_EQ(seen, (std::vector<Keys>{{"start"}, {"a", "start"}, {"a", "b", "c", "start"}, {"a", "b", "c"}}));
    EXPECT_EQ(PlayerPrefs::Store().Keys(), (Keys{"a", "b", "c"})) << "the folder is left as the scenario ends";
    PlayerPrefs::Reset();
}

}  // namespace
