// Every claim and purchase of the rewards killed before each of its store commits and after its
// last, and the game started again on the same data folder: what the claim touches (balances,
// owned things, the marks that say it is taken) reads either as before it or as after the whole
// of it, never anything between; and the claim made again after the restart, where the game
// still offers it, pays exactly what was not yet paid.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_manager_fixture.h"
#include "platform/engine/preference_store.h"
#include "play/game_mode_control.h"
#include "play/tuning.h"
#include "puzzle/table_puzzle.h"
#include "rewards/bank_opener.h"
#include "rewards/ingame_reward_ad_button.h"
#include "rewards/panel_attendance.h"
#include "rewards/panel_bank.h"
#include "rewards/panel_hint_stage_reward.h"
#include "rewards/panel_lock_player_info.h"
#include "rewards/panel_player_reward.h"
#include "rewards/panel_shop.h"
#include "rewards/panel_star_reward.h"
#include "rewards/panel_subscription_reward.h"
#include "rewards/panel_theme_purchase.h"
#include "rewards/player_select_seams.h"
#include "screens/popup_seams.h"
#include "shared/random_fakes.h"
#include "support/kill_harness.h"

namespace app_test {
namespace {

using Korvo::PuzzleRewardType;
using testing_support::KillPoint;

// What a claim touches, by name, as the store holds it.
using Ledger = std::map<std::string, std::string>;

std::string Of(std::int64_t v) { return std::to_string(v); }
std::string Of(const std::vector<std::int32_t>& v) {
    std::string s;
    for (std::int32_t x : v) s += std::to_string(x) + ",";
    return s;
}

// Rewarded videos that end with their reward at once.
class PayingVideos : public PopupServices {
public:
    explicit PayingVideos(std::shared_ptr<PopupServices> real) : real_(std::move(real)) {}
    void RegistAdsCallbacks(bool) override {}
    void ShowRewardVideo(std::function<void()> onReward) override { onReward(); }
    std::string GetModeName(ModeType mode) override { return real_->GetModeName(mode); }
    std::int32_t GetPuzzleCount(ModeType mode) override { return real_->GetPuzzleCount(mode); }
    std::string GetSpriteName_Plate(ModeType mode) override { return real_->GetSpriteName_Plate(mode); }
    void SetThemePurchase(PopupBase* popup, ModeType mode) override { real_->SetThemePurchase(popup, mode); }

private:
    std::shared_ptr<PopupServices> real_;
};

class RewardKillTest : public GameManagerTest {
protected:
    void SetUp() override {
        StartUp();
        RunFor(1.0);
        for (int i = 0; i < 4 && gm->GetTopPopupType() != PopupType::none; ++i) gm->ClosePopupWithoutTween(gm->GetTopPopupType());
        ASSERT_EQ(gm->GetTopPopupType(), PopupType::none);
        auto* modes = platform::Node::Create("Modes")->AddComponent<GameModeControl>();
        modes->LoadModeInfos(Tuning::Current());
        gm->gameModeControl = modes;
        videoGuard = std::make_unique<Korvo::ScopedSeam<PopupServices>>(std::make_shared<PayingVideos>(PopupServices::Current()));
        networkDate->synchronized = true;
    }
    void TearDown() override { videoGuard.reset(); }

    // Kills `claim` before each of its commits and after its last. After each restart the ledger
    // reads `before` (read now) or `paid`, and `paid` once every commit landed. Then `again`,
    // when given (the claim as the restarted game still offers it), must leave exactly `paid`.
    // A claim with nothing durable to mark it (a video's reward) has no `again`: the video is
    // over, and a reward it lost to the kill is simply not paid.
    void ExpectAllOrNothing(const std::function<void()>& claim, const std::function<Ledger()>& read, const Ledger& paid,
                            const std::function<void()>& again) {
        const Ledger before = read();
        ASSERT_NE(before, paid) << "the claim must change something";
        const std::filesystem::path prefs = platform::PlayerPrefs::Store().FilePath().parent_path();
        const int commits = testing_support::ForEachKillPoint(prefs, claim, [&](const KillPoint& at) {
            const Ledger now = read();
            EXPECT_TRUE(now == before || now == paid) << at << "\n  read:   " << testing::PrintToString(now)
                                                      << "\n  before: " << testing::PrintToString(before)
                                                      << "\n  paid:   " << testing::PrintToString(paid);
            if (at.AllLanded()) {
                EXPECT_EQ(now, paid) << at;
            }
            if (!again) return;
            again();
            EXPECT_EQ(read(), paid) << at << ", claimed again after the restart";
        });
        EXPECT_GE(commits, 1);
    }

    static PanelHintStageReward* OpenReward() {
        return dynamic_cast<PanelHintStageReward*>(ScreensGameManager::Current()->GetOpeningPopup(PopupType::hintStageReward));
    }
    static void Require(bool ok, const char* what) {
        if (!ok) throw std::runtime_error(what);
    }

    std::unique_ptr<Korvo::ScopedSeam<PopupServices>> videoGuard;
};

// --- attendance --------------------------------------------------------------------------------

class AttendanceKillTest : public RewardKillTest {
protected:
    void SetUp() override {
        RewardKillTest::SetUp();
        UserStorage::SetPlayDays(2);
        UserStorage::SetAttendance(true);
        UserStorage::SetHint(3);
        UserStorage::SetCoin(7);
        gm->OpenPopup(PopupType::attendance, [] {});
        panel = dynamic_cast<PanelAttendance*>(gm->GetOpeningPopup(PopupType::attendance));
        ASSERT_NE(panel, nullptr);
        day = panel->dayInfos[1];
    }
    static Ledger Read() {
        return {{"hints", Of(UserStorage::Hint())},
                {"coins", Of(UserStorage::Coin())},
                {"dayTaken", Of(UserStorage::AttendanceReward())},
                {"videoTaken", Of(UserStorage::AttendanceAdReward())},
                {"due", Of(UserStorage::Attendance())}};
    }
    PanelAttendance* panel = nullptr;
    PanelAttendance::Day day;
};

TEST_F(AttendanceKillTest, TheDaysRewardIsCreditedIffItIsMarkedTaken) {
    ASSERT_GT(day.rewardCount, 0);
    Ledger paid = Read();
    paid[day.rewardType == PuzzleRewardType::Hint ? "hints" : "coins"] =
        Of((day.rewardType == PuzzleRewardType::Hint ? 3 : 7) + day.rewardCount);
    paid["dayTaken"] = Of(true);
    paid["due"] = Of(false);
    PanelAttendance* p = panel;
    ExpectAllOrNothing([p] { p->OnClick_Get(); }, &Read, paid, [p] { p->OnClick_Get(); });
}

TEST_F(AttendanceKillTest, TheDaysVideoIsCreditedIffItIsMarkedTaken) {
    ASSERT_GT(day.adRewardCount, 0);
    Ledger paid = Read();
    paid["coins"] = Of(7 + day.adRewardCount);
    paid["videoTaken"] = Of(true);
    paid["due"] = Of(false);
    PanelAttendance* p = panel;
    ExpectAllOrNothing([p] { p->OnClick_AD(); }, &Read, paid, [p] { p->OnClick_AD(); });
}

}  // namespace
}  // namespace app_test
