#include "rewards/panel_hint_stage_reward.h"

#include <cstdint>
#include <limits>
#include <string>

#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/screens_seams.h"
#include "storage/user_storage.h"

using Korvo::PopupType;
using Korvo::PuzzleRewardType;
namespace ui = platform::ui;

namespace {

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return sum > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                          : static_cast<std::int32_t>(sum);
}

}  // namespace

void PanelHintStageReward::Init(PopupType type) {
    PopupBase::Init(type);
    if (ui::Button* b = btnOK.Get()) b->SetOnClick([this] { OnClick_OK(); }, this);
}

void PanelHintStageReward::SetDailyReward(PuzzleRewardType type, std::int32_t value, DailyClearType step) {
    Set(type, value, Mode::Bonus, static_cast<GiftBoxType>(static_cast<std::int32_t>(step)));
}

void PanelHintStageReward::ShowCredited(PuzzleRewardType type, std::int32_t value, Mode, GiftBoxType) {
    const bool known = type == PuzzleRewardType::Hint || type == PuzzleRewardType::Coin;
    rewardType = type;
    amount = known && value > 0 ? value : 0;
    if (platform::Node* n = iconHint.Get()) n->SetActive(amount > 0 && type == PuzzleRewardType::Hint);
    if (platform::Node* n = iconCoin.Get()) n->SetActive(amount > 0 && type == PuzzleRewardType::Coin);
    if (ui::Label* l = lblAmount.Get()) l->SetText(amount > 0 ? "+" + std::to_string(amount) : std::string());
}

void PanelHintStageReward::Set(PuzzleRewardType type, std::int32_t value, Mode mode, GiftBoxType box) {
    ShowCredited(type, value, mode, box);
    if (amount <= 0) return;
    // Credited now, not on OK: the popup may never be closed (the game quits while it shows).
    if (type == PuzzleRewardType::Hint) {
        UserStorage::SetHint(SaturatingAdd(UserStorage::Hint(), amount));
    } else {
        UserStorage::SetCoin(SaturatingAdd(UserStorage::Coin(), amount));
    }
}

void PanelHintStageReward::OnClick_OK() { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }

namespace {

PanelHintStageReward* OpenRewardPanel() {
    return dynamic_cast<PanelHintStageReward*>(
        ScreensGameManager::Current()->GetOpeningPopup(PopupType::hintStageReward));
}

}  // namespace

void HintStageRewardStageSeam::Set(PuzzleRewardType type, std::int32_t value, Mode) {
    if (PanelHintStageReward* panel = OpenRewardPanel()) panel->Set(type, value);
}

void HintStageRewardStageSeam::ShowCredited(PuzzleRewardType type, std::int32_t value, Mode) {
    if (PanelHintStageReward* panel = OpenRewardPanel()) panel->ShowCredited(type, value);
}

void HintStageRewardDailySeam::SetDailyReward(PuzzleRewardType type, std::int32_t value, std::int32_t) {
    if (PanelHintStageReward* panel = OpenRewardPanel()) panel->Set(type, value);
}

PopupBase* BuildPanelHintStageReward(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_hint_stage_reward", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelHintStageReward>();
    popup->btnOK = layout.Get<ui::Button>("Frame/BtnOK");
    popup->lblAmount = layout.Get<ui::Label>("Frame/LblAmount");
    popup->iconHint = layout.Get<platform::Node>("Frame/IconHint");
    popup->iconCoin = layout.Get<platform::Node>("Frame/IconCoin");
    return popup;
}

void RegisterHintStageRewardPopup() {
    PopupBuilders::Register(PopupType::hintStageReward, &BuildPanelHintStageReward);
    PopupBuilders::Register(PopupType::attendanceReward, &BuildPanelHintStageReward);
}
