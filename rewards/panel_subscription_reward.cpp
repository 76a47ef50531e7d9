/*
 * Shows the daily gift popup and pays the gift out. Opening picks the gift character and sets the
 * looks; a routine started in OnEnable and stopped in OnDisable then keeps the button and
 * countdown current. The time left is not kept in a member but worked out on demand from the
 * stored next gift date and the game clock. A press stores the next date together with the
 * rewards, and then runs a chain of display popups in which the close of one opens the next.
 */
#include "rewards/panel_subscription_reward.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "foundation/time_util.h"
#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/runtime/date_time.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "play/cur_player.h"
#include "play/display_seams.h"
#include "rewards/catalog_seams.h"
#include "rewards/panel_hint_stage_reward.h"
#include "rewards/panel_player_reward.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/screens_seams.h"
#include "storage/store_transaction.h"
#include "storage/user_storage.h"

using Korvo::PopupType;
using Korvo::PuzzleRewardType;
using platform::DateTime;
namespace ui = platform::ui;

namespace {


// The stored next gift date; today when it is absent or unreadable (a gift is then due).
DateTime NextGiftDate(DateTime now) {
    DateTime date;
    // Both results are cut to 00:00, so a missing date gives the start of today. At 09:00 that
    // lies nine hours back, which GetRemainSec reports as due.
    if (DateTime::TryParseExact(UserStorage::NextSubsRewardDate(), UserStorage::SHORT_DATE_FORMAT, date)) return date.Date();
    return now.Date();
}

// Turns on the node at index and turns off the others, skipping handles that give no node. An
// index beyond the list turns them all off.
void ShowOnly(std::vector<platform::Handle<platform::Node>>& looks, std::size_t index) {
    for (std::size_t i = 0; i < looks.size(); ++i)
        if (platform::Node* n = looks[i].Get()) n->SetActive(i == index);
}

}  // namespace

void PanelSubscriptionReward::Init(PopupType type) {
    PopupBase::Init(type);
    if (ui::Button* b = btnClose.Get()) b->SetOnClick([this] { OnClick_Close(); }, this);
    if (ui::Button* b = btnReward.Get()) b->SetOnClick([this] { OnClick_Reward(); }, this);
}

void PanelSubscriptionReward::Open(std::function<void()> finishOpening, std::function<void()> close) {
    PopupBase::Open(std::move(finishOpening), std::move(close));
    SetFlonkRewardState();
    RefreshState();
}

void PanelSubscriptionReward::SetFlonkRewardState() {
    // Cleared first, so an earlier offer does not survive once the list holds no unowned
    // character.
    rewardPlayerID = NONE_PLAYER_REWARD_ID;
    for (std::int32_t id : CatalogServices::Current()->GetSubscriptionPlayerIdList()) {
        if (!UserStorage::HasPlayer(id)) {
            rewardPlayerID = id;
            break;
        }
    }
    ShowOnly(flonkRewardState, rewardPlayerID != NONE_PLAYER_REWARD_ID ? INDEX_ON : INDEX_OFF);
    // The off look is already set, and there is no id to ask the art for.
    if (rewardPlayerID == NONE_PLAYER_REWARD_ID) return;
    auto art = DisplayPlayerArt::Current();
    if (auto* t = texture.Get()) t->SetTextureName(art->GetPlayerTexture(rewardPlayerID));
    CurPlayer::SetEye(imgEyeOpen.Get(), art->GetPlayerOpenEyeSpriteName(rewardPlayerID));
    CurPlayer::SetEye(imgEyeClose.Get(), art->GetPlayerCloseEyeSpriteName(rewardPlayerID));
}

std::int32_t PanelSubscriptionReward::GetRemainSec() const {
    const DateTime now = CatalogServices::Current()->Now();
    const float remain = TimeUtil::Diff(NextGiftDate(now), now);
    // The sign is tested before rounding: 0.4 seconds left gives 0, which still means waiting.
    // Callers must therefore test for below 0 to find the gift due.
    return remain >= 0.0f ? static_cast<std::int32_t>(std::floor(remain)) : -1;
}

void PanelSubscriptionReward::SetRewardBtnState(bool on) {
    // A clock that is not synchronized outranks the on argument, because the time left cannot be
    // relied on then.
    if (!CatalogServices::Current()->IsDateSynchronized()) {
        ShowOnly(rewardBtnState, INDEX_DISCONNECT);
        return;
    }
    ShowOnly(rewardBtnState, on ? INDEX_ON : INDEX_OFF);
}

void PanelSubscriptionReward::RefreshState() {
    const std::int32_t remain = GetRemainSec();
    if (remain < 0) {
        SetRewardBtnState(true);
        return;
    }
    SetRewardBtnState(false);
    if (ui::Label* l = lblRemainTime.Get()) l->SetText(TimeUtil::ConvertTime(remain));
}

// Loops until stateChecker is stopped. It refreshes before the first wait, so the look is right as
// soon as the popup is enabled.
platform::Routine PanelSubscriptionReward::CheckState() {
    for (;;) {
        RefreshState();
        co_await platform::WaitForSeconds(kCheckInterval);
    }
}

void PanelSubscriptionReward::OnEnable() {
    // Stopping first keeps a repeated enable from leaving two loops running.
    stateChecker.Stop();
    stateChecker = StartRoutine(CheckState(), "CheckState");
}

void PanelSubscriptionReward::OnDisable() {
    stateChecker.Stop();
    stateChecker.Reset();
}

void PanelSubscriptionReward::OnClick_Reward() {
    // Only a due gift pays; the claim below makes the next press find it not due.
    if (GetRemainSec() >= 0 || !CatalogServices::Current()->IsDateSynchronized()) return;
    // Picks again at the press, since the character may have been won elsewhere after the popup
    // opened.
    SetFlonkRewardState();
    // Copied, so the grant and the display below use the same id even if rewardPlayerID changes
    // meanwhile.
    const std::int32_t character = rewardPlayerID;
    const DateTime now = CatalogServices::Current()->Now();
    {
        StoreTransaction claim;
        // A press at 14:00 stores tomorrow's date, so the countdown starts at 36000 seconds. The
        // block ends the transaction before any popup opens.
        UserStorage::SetNextSubsRewardDate(TimeUtil::GetTomorrowBegin(now).ToString(UserStorage::SHORT_DATE_FORMAT));
        if (character != NONE_PLAYER_REWARD_ID) UserStorage::AddRewardPlayer(character);
        UserStorage::AddReward(PuzzleRewardType::Hint, REWARD_COUNT_HINT);
        UserStorage::AddReward(PuzzleRewardType::Coin, REWARD_COUNT_COIN);
    }
    RefreshState();
    ShowCharacter(character);
}

void PanelSubscriptionReward::ShowCharacter(std::int32_t id) {
    // The callbacks hold a handle instead of this, because they run when later popups close and
    // this one may be gone by then. In that case the chain just stops.
    platform::Handle<PanelSubscriptionReward> self(this);
    auto next = [self] {
        if (PanelSubscriptionReward* p = self.Get())
            p->ShowCredited(PuzzleRewardType::Hint, REWARD_COUNT_HINT, [self] {
                if (PanelSubscriptionReward* q = self.Get())
                    q->ShowCredited(PuzzleRewardType::Coin, REWARD_COUNT_COIN, [] {
                        ScreensGameManager::Current()->ClosePopup(PopupType::subscriptionReward);
                    });
            });
    };
    if (id == NONE_PLAYER_REWARD_ID) {
        next();
        return;
    }
    auto* panel = dynamic_cast<PanelPlayerReward*>(ScreensGameManager::Current()->OpenPopup(PopupType::playerReward, next));
    if (!panel) {
        next();  // already granted; nothing to show it with
        return;
    }
    panel->Set(id);  // owned now: shown only
}

// Opens the display popup for one reward and hands it next as its close action, which is what
// moves the chain on.
void PanelSubscriptionReward::ShowCredited(PuzzleRewardType type, std::int32_t count, std::function<void()> next) {
    PopupBase* popup = ScreensGameManager::Current()->OpenPopup(PopupType::hintStageReward, next);
    auto* panel = dynamic_cast<PanelHintStageReward*>(popup);
    if (!panel) {
        // Runs next only when no popup opened at all. A popup of another type already holds next
        // as its close action, and calling it here too would run it twice.
        if (!popup && next) next();  // already credited by the claim
        return;
    }
    panel->ShowCredited(type, count, PanelHintStageReward::Mode::Bonus, PanelHintStageReward::GiftBoxType::Normal);
}

void PanelSubscriptionReward::OnClick_Close() { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }

PopupBase* BuildPanelSubscriptionReward(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_subscription_reward", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelSubscriptionReward>();
    popup->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    popup->btnReward = layout.Get<ui::Button>("Frame/RewardBtnState/Due/BtnReward");
    // The order must match INDEX_ON, INDEX_OFF and INDEX_DISCONNECT, since ShowOnly picks by
    // position.
    popup->rewardBtnState = {layout.Get<platform::Node>("Frame/RewardBtnState/Due"),
                             layout.Get<platform::Node>("Frame/RewardBtnState/Wait"),
                             layout.Get<platform::Node>("Frame/RewardBtnState/Disconnect")};
    popup->flonkRewardState = {layout.Get<platform::Node>("Frame/FlonkState/On"),
                               layout.Get<platform::Node>("Frame/FlonkState/Off")};
    popup->lblRemainTime = layout.Get<ui::Label>("Frame/RewardBtnState/Wait/LblRemainTime");
    popup->texture = layout.Get<ui::Texture>("Frame/FlonkState/On/Picture");
    popup->imgEyeOpen = layout.Get<ui::Sprite>("Frame/FlonkState/On/Picture/EyeOpen");
    popup->imgEyeClose = layout.Get<ui::Sprite>("Frame/FlonkState/On/Picture/EyeClose");
    return popup;
}

void RegisterSubscriptionRewardPopup() {
    PopupBuilders::Register(PopupType::subscriptionReward, &BuildPanelSubscriptionReward);
}

void RegisterCatalogPopups() {
    RegisterPlayerRewardPopup();
    RegisterSubscriptionRewardPopup();
}
