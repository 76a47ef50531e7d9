/*
 * Runs the attendance popup from stored state: Refresh works out today's cell and the buttons from
 * UserStorage, and both payouts write the store first and then call Refresh, so the screen follows
 * what was saved. The builder binds the nodes and fills dayInfos; that has to come before Init,
 * which hooks the clicks, and Open, which draws. The daily take and the video have separate taken
 * flags, and each opens the reward popup before paying, so when that popup cannot open the reward
 * stays available.
 */
#include "rewards/panel_attendance.h"

#include <limits>
#include <string>

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "play/tuning.h"
#include "rewards/panel_hint_stage_reward.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/popup_seams.h"
#include "screens/reward_ad_button.h"
#include "screens/screens_seams.h"
#include "storage/store_transaction.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::PopupType;
using Korvo::PuzzleRewardType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
namespace ui = platform::ui;

namespace {

constexpr const char* kPlace = "attend";
// The cells the layout has. The cycle may have fewer or more days; BuildPanelAttendance handles
// both.
constexpr std::size_t kDayCells = 7;


// Both callers hold a StoreTransaction, so the amount is stored together with the taken flag.
void Credit(PuzzleRewardType type, std::int32_t amount) {
    UserStorage::AddReward(type, amount);
}

void Show(platform::Node* n, bool on) {
    // Null is allowed on purpose: days beyond the cells have no received and current nodes, yet
    // Refresh passes them here.
    if (n) n->SetActive(on);
}
template <class C>
void Show(const platform::Handle<C>& h, bool on) {
    // Chosen at compile time: a node handle is switched directly, while a component handle
    // switches the node it sits on.
    if constexpr (std::is_same_v<C, platform::Node>) {
        Show(h.Get(), on);
    } else if (C* c = h.Get()) {
        c->node()->SetActive(on);
    }
}

}  // namespace

void PanelAttendance::Init(PopupType type) {
    PopupBase::Init(type);
    if (ui::Button* b = btnClose.Get()) b->SetOnClick([this] { OnClick_Close(); }, this);
    if (ui::Button* b = btnGetOn.Get()) b->SetOnClick([this] { OnClick_Get(); }, this);
    // The type the button reports is ignored, since this video pays coins only.
    if (RewardAdButton* ad = btnReward.Get()) ad->Init(PuzzleRewardType::Coin, [this](PuzzleRewardType) { OnClick_AD(); });
}

void PanelAttendance::Open(std::function<void()> onFinishOpening, std::function<void()> onClose) {
    PopupBase::Open(std::move(onFinishOpening), std::move(onClose));
    // The store is read anew at each opening, as the day may have changed since the last one.
    Refresh();
}

void PanelAttendance::Refresh() {
    // No days (a layout or tuning fault): nothing to take, and the popup can be left.
    if (dayInfos.empty()) {
        curDayIndex = 0;
        Show(btnGetOn, false);
        Show(btnGetOff, false);
        Show(btnReward, false);
        Show(btnRewardReceived, false);
        Show(btnClose, true);
        return;
    }
    // With 7 days and PlayDays at 9 this is (9 - 1) mod 7 = 1, the second cell. The empty list has
    // been dealt with above, so the cycle length is not 0.
    curDayIndex = AttendanceDays::DayIndex(UserStorage::PlayDays(), dayInfos.size());
    const bool taken = UserStorage::AttendanceReward();
    const bool adTaken = UserStorage::AttendanceAdReward();
    for (std::size_t i = 0; i < dayInfos.size(); ++i) {
        const bool today = i == curDayIndex;
        // With today at index 2 and not yet taken, cells 0 and 1 show as received and cell 2 as
        // current; once taken, cells 0 to 2 show as received and none as current.
        Show(dayInfos[i].received, i < curDayIndex || (today && taken));
        Show(dayInfos[i].current, today && !taken);
    }
    Show(btnGetOn, !taken);
    Show(btnGetOff, taken);
    // Shown exactly when today's reward is taken. CanClose reads this button, so this line is what
    // keeps the popup open until then.
    Show(btnClose, taken);
    Show(btnReward, !adTaken);
    Show(btnRewardReceived, adTaken);
    if (ui::Label* l = lblAdRewardCount.Get())
        l->SetText(platform::Format("+{0:N0}", dayInfos[curDayIndex].adRewardCount));
}

bool PanelAttendance::CanClose() {
    const ui::Button* b = btnClose.Get();
    // The button's visibility stands for the rule, so Refresh alone decides it; without a bound
    // button the popup cannot be left.
    return b && b->node()->ActiveSelf();
}

void PanelAttendance::OnClick_Close() { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }

void PanelAttendance::OnClick_Get() {
    // Checked against the store, not the buttons, so a second click pays nothing.
    if (dayInfos.empty() || UserStorage::AttendanceReward()) return;
    // Worked out again instead of using curDayIndex, because the day may have changed while the
    // popup stood open.
    const Day& day = dayInfos[AttendanceDays::DayIndex(UserStorage::PlayDays(), dayInfos.size())];
    auto* reward = ScreensGameManager::Current()->OpenPopupAs<PanelHintStageReward>(PopupType::attendanceReward, [] {});
    if (!reward) return;  // a reward already shows: nothing paid, the day stays to take
    {
        StoreTransaction claim;
        Credit(day.rewardType, day.rewardCount);
        UserStorage::SetAttendanceReward(true);
        UserStorage::SetAttendance(false);
    }
    // The transaction's scope has ended, so the popup shows an amount that is already stored.
    reward->ShowCredited(day.rewardType, day.rewardCount);
    Refresh();
}

void PanelAttendance::OnClick_AD() {
    if (dayInfos.empty() || UserStorage::AttendanceAdReward()) return;
    EventBus::Dispatch(GameEventType::CLICK_AD, EventParam(std::string(kPlace)));
    PopupServices::Current()->RegistAdsCallbacks(false);
    // The panel may be destroyed while the video runs; the handle then gives null.
    platform::Handle<PanelAttendance> self(this);
    PopupServices::Current()->ShowRewardVideo([self] {
        PanelAttendance* panel = self.Get();
        // Repeated after the video, because the reward may have been taken meanwhile; a second
        // callback must not pay again.
        if (!panel || panel->dayInfos.empty() || UserStorage::AttendanceAdReward()) return;
        EventBus::Dispatch(GameEventType::AD_END, EventParam(std::string(kPlace)));
        // The amount belongs to the day on which the video ends, not the day of the click.
        const std::int32_t coins =
            panel->dayInfos[AttendanceDays::DayIndex(UserStorage::PlayDays(), panel->dayInfos.size())].adRewardCount;
        auto* reward = ScreensGameManager::Current()->OpenPopupAs<PanelHintStageReward>(PopupType::attendanceReward, [] {});
        if (!reward) return;
        {
            StoreTransaction claim;
            Credit(PuzzleRewardType::Coin, coins);
            // Only the video's own flag is set; the daily reward can still be taken, and the close
            // button still waits for it.
            UserStorage::SetAttendanceAdReward(true);
            UserStorage::SetAttendance(false);
        }
        reward->ShowCredited(PuzzleRewardType::Coin, coins);
        panel->Refresh();
    });
}

PopupBase* BuildPanelAttendance(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_attendance", parent, entry);
    auto* p = layout.Root()->AddComponent<PanelAttendance>();
    p->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    p->btnGetOn = layout.Get<ui::Button>("Frame/BtnGetOn");
    p->btnGetOff = layout.Get<platform::Node>("Frame/BtnGetOff");
    p->btnReward = BindRewardAdButton(layout.Get<platform::Node>("Frame/BtnReward"));
    p->btnRewardReceived = layout.Get<platform::Node>("Frame/BtnRewardReceived");
    p->lblAdRewardCount = layout.Get<ui::Label>("Frame/LblAdRewardCount");
    const std::vector<AttendanceDay> days = AttendanceDays::FromTuning(Tuning::Current());
    for (std::size_t i = 0; i < days.size(); ++i) {
        PanelAttendance::Day day;
        day.rewardType = days[i].rewardType;
        day.rewardCount = days[i].rewardCount;
        day.adRewardCount = days[i].adRewardCount;
        // A day without a cell keeps its two node handles empty, which Show skips.
        if (i < kDayCells) {
            const std::string cell = "Frame/Days/Day" + std::to_string(i + 1);
            platform::Node* n = layout.Get<platform::Node>(cell);
            day.received = n->FindChild("Received");
            day.current = n->FindChild("Current");
            // Every type other than Hint gets the coin icon.
            const bool hint = day.rewardType == PuzzleRewardType::Hint;
            Show(n->FindChild("IconHint"), hint);
            Show(n->FindChild("IconCoin"), !hint);
            // The day number is captured by value, because the text function may run after the
            // loop has moved on; index 0 reads as day 1.
            if (platform::Node* l = n->FindChild("LblDay"))
                l->GetComponent<ui::Label>()->SetLocalizedText(
                    [day = i + 1] { return ui::Localization::Format("@UI_ATTENDANCE_DAY", day); });
            if (platform::Node* l = n->FindChild("LblCount"))
                l->GetComponent<ui::Label>()->SetText(platform::Format("x{0:N0}", day.rewardCount));
        }
        // Pushed with or without a cell, because the length of dayInfos is the length of the
        // cycle: ten days give indices 0 to 9, of which 7 to 9 have no cell.
        p->dayInfos.push_back(day);
    }
    // Cells without a day of the cycle stay empty.
    for (std::size_t i = days.size(); i < kDayCells; ++i)
        Show(layout.Get<platform::Node>("Frame/Days/Day" + std::to_string(i + 1)), false);
    return p;
}

void RegisterAttendancePopup() { PopupBuilders::Register(PopupType::attendance, &BuildPanelAttendance); }
