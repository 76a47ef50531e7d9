// Claims and purchases killed at every store commit and started again on the same data folder:
// a board coin is paid once or not at all, and a purchase never takes coins without granting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/test_engine.h"
#include "platform/services/settings.h"
#include "rewards/ingame_coin_control.h"
#include "storage/encrypted_player_prefs.h"
#include "storage/store_transaction.h"
#include "storage/user_storage.h"
#include "support/kill_harness.h"
#include "support/temp_folder.h"

namespace {

using Korvo::ModeType;
using testing_support::KillPoint;

class ClaimKillTest : public ::testing::Test {
protected:
    ClaimKillTest() {
        platform::Log::SetConsoleEnabled(false);
        platform::PlayerPrefs::UseFolder(folder.path());
        platform::PlayerPrefs::SetString("_KV_", "0123456789abcdef0123456789abcdef");
        EncryptedPlayerPrefs::ResetForTesting();
    }
    ~ClaimKillTest() override {
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
    }

    static bool Owns(ModeType mode) {
        const std::vector<ModeType> owned = UserStorage::PurchasedStage();
        return std::find(owned.begin(), owned.end(), mode) != owned.end();
    }

    platform::TestEngine engine;
    testing_support::TempFolder folder;
    platform::ScopedSettingOverride privateKey{EncryptedPlayerPrefs::SETTING_PRIVATE_KEY, "ClaimKillTestKey0123456789"};
};

TEST_F(ClaimKillTest, ABoardCoinIsPaidOnceOrNotAtAll) {
    UserStorage::SetCoin(40);
    auto* control = platform::Node::Create("Managers")->AddComponent<IngameCoinControl>();
    testing_support::ForEachKillPoint(
        folder.path(), [control] { control->OnClickCoin(nullptr); },
        [](const KillPoint& at) {
            const std::int32_t coins = UserStorage::Coin();
            EXPECT_EQ(coins, at.AllLanded() ? 40 + IngameCoinControl::COIN_PLUS_COUNT : 40) << at;
        });
}

// A purchase shaped as the shops make it: the price checked again, the coins debited and the
// mode granted in one transaction. Run again after the restart it takes nothing more.
TEST_F(ClaimKillTest, APurchaseNeverDebitsWithoutTheGrant) {
    constexpr std::int32_t kPrice = 300;
    const ModeType mode = ModeType::rome;
    UserStorage::SetCoin(500);
    UserStorage::AddStageType(ModeType::newYork);
    auto buy = [mode] {
        StoreTransaction purchase;
        if (Owns(mode) || UserStorage::Coin() < kPrice) return;
        UserStorage::SetCoin(UserStorage::Coin() - kPrice);
        UserStorage::AddStageType(mode);
    };
    testing_support::ForEachKillPoint(folder.path(), buy, [&](const KillPoint& at) {
        EXPECT_EQ(at.total, 1) << "one commit for the whole purchase";
        EXPECT_TRUE(Owns(ModeType::newYork)) << at;
        EXPECT_EQ(Owns(mode), at.AllLanded()) << at;
        EXPECT_EQ(UserStorage::Coin(), Owns(mode) ? 500 - kPrice : 500) << at;
        buy();
        EXPECT_TRUE(Owns(mode)) << at;
        EXPECT_EQ(UserStorage::Coin(), 500 - kPrice) << at << ", bought again after the restart";
    });
}

}  // namespace
