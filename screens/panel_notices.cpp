#include "screens/panel_notices.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/widget.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/popup_seams.h"
#include "screens/screens_seams.h"
#include "shared/enum_names.h"
#include "storage/user_storage.h"

using Korvo::ModeType;
using Korvo::PopupType;
namespace ui = platform::ui;
using platform::layout::LayoutInstance;

namespace {

// The level modes, in value order (beginner 0 to ultimate 4).
constexpr ModeType kLevels[] = {ModeType::beginner, ModeType::advanced, ModeType::master, ModeType::super,
                                ModeType::ultimate};

void BindClose(const platform::Handle<ui::Button>& button, PopupBase* popup) {
    if (ui::Button* b = button.Get())
        b->SetOnClick([popup] { ScreensGameManager::Current()->ClosePopupWithoutTween(popup->popupType); }, popup);
}

}  // namespace

// --- PanelLockLevelInfo ---

void PanelLockLevelInfo::Init(PopupType type) {
    PopupBase::Init(type);
    BindClose(btnClose, this);
    levelNames = {"VK_UI_0011", "VK_UI_0012", "VK_UI_0013", "VK_UI_0014", "VK_UI_0015"};
}

void PanelLockLevelInfo::Set(ModeType level) {
    // Only the five level modes have a name and a picture here.
    const int index = Korvo::ToInt(level);
    if (index < 0 || index >= static_cast<int>(std::size(kLevels)) || index >= static_cast<int>(levelNames.size()))
        return;
    if (ui::Label* l = lblLevelName.Get()) l->SetKey(levelNames[static_cast<std::size_t>(index)]);
    for (auto& image : levelImages)
        if (platform::Node* n = image.Get()) n->SetActive(false);
    if (static_cast<std::size_t>(index) < levelImages.size())
        if (platform::Node* n = levelImages[static_cast<std::size_t>(index)].Get()) n->SetActive(true);
    const std::int32_t need = PopupServices::Current()->GetNeededStarCountForLevelOpen(level);
    const std::int32_t stars = UserStorage::TotalStar();
    if (ui::Label* l = lblCondition.Get())
        l->SetLocalizedText([need] { return ui::Localization::Format("VK_UI_0030", need); });
    if (ui::Label* l = lblConditionState.Get()) l->SetText(platform::Format("({0} / {1})", stars, need));
    // A level that needs no stars is as good as open: a full bar rather than a division by zero.
    const float fill = need > 0 ? static_cast<float>(stars) / static_cast<float>(need) : 1.0f;
    if (ui::ProgressBar* bar = conditionBar.Get()) bar->SetValue(std::clamp(fill, 0.0f, 1.0f));
}

// --- the others ---

void PanelExitGame::Init(PopupType type) {
    PopupBase::Init(type);
    BindClose(btnClose, this);
    if (ui::Button* b = btnYes.Get()) b->SetOnClick([] { PopupServices::Current()->QuitApplication(); }, this);
}

void PanelCredit::Init(PopupType type) {
    PopupBase::Init(type);
    BindClose(btnClose, this);
}

void PanelNotice::Init(PopupType type) {
    PopupBase::Init(type);
    BindClose(btnClose, this);
}

void PanelNotice::Set(const std::string& msg) {
    if (ui::Label* l = lblMsg.Get()) l->SetText(msg);
}

void PanelNotification::Init(PopupType type) {
    PopupBase::Init(type);
    if (ui::Button* b = btnNo.Get()) b->SetOnClick([this] { OnClick_No(); }, this);
    if (ui::Button* b = btnYes.Get()) b->SetOnClick([this] { OnClick_Yes(); }, this);
}

void PanelNotification::Open(std::function<void()> onFinishOpening, std::function<void()> onCloseAction) {
    PopupBase::Open(std::move(onFinishOpening), std::move(onCloseAction));
    UserStorage::SetShowNotificationPanel(true);
}

void PanelNotification::Set(std::function<void(bool)> onAnswer) { onClose = std::move(onAnswer); }

void PanelNotification::OnClick_Yes() { Answer(true); }
void PanelNotification::OnClick_No() { Answer(false); }

void PanelNotification::Answer(bool yes) {
    // The callback is taken first: closing may end this popup's life.
    std::function<void(bool)> answer = onClose;
    ScreensGameManager::Current()->ClosePopupWithoutTween(popupType);
    if (answer) answer(yes);
}

// --- builders ---

namespace {

PopupBase* BuildLockLevelInfo(platform::Node* parent, const PopupCatalogEntry& entry) {
    LayoutInstance layout = screens::InstantiatePopup("popup_lock_level_info", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelLockLevelInfo>();
    popup->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    popup->lblLevelName = layout.Get<ui::Label>("Frame/LblLevelName");
    popup->lblCondition = layout.Get<ui::Label>("Frame/LblCondition");
    popup->lblConditionState = layout.Get<ui::Label>("Frame/LblConditionState");
    popup->conditionBar = layout.Get<ui::ProgressBar>("Frame/ConditionBar");
    for (ModeType level : kLevels)
        popup->levelImages.emplace_back(layout.Get<platform::Node>("Frame/LevelImages/" + Korvo::EnumToString(level)));
    return popup;
}

PopupBase* BuildExitGame(platform::Node* parent, const PopupCatalogEntry& entry) {
    LayoutInstance layout = screens::InstantiatePopup("popup_exit_game", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelExitGame>();
    popup->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    popup->btnYes = layout.Get<ui::Button>("Frame/BtnYes");
    return popup;
}

PopupBase* BuildCredit(platform::Node* parent, const PopupCatalogEntry& entry) {
    LayoutInstance layout = screens::InstantiatePopup("popup_credit", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelCredit>();
    popup->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    return popup;
}

PopupBase* BuildNotice(platform::Node* parent, const PopupCatalogEntry& entry) {
    LayoutInstance layout = screens::InstantiatePopup("popup_notice", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelNotice>();
    popup->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    popup->lblMsg = layout.Get<ui::Label>("Frame/LblMsg");
    return popup;
}

PopupBase* BuildSolve(platform::Node* parent, const PopupCatalogEntry& entry) {
    return screens::InstantiatePopup("popup_solve", parent, entry).Root()->AddComponent<PanelSolve>();
}

PopupBase* BuildNotification(platform::Node* parent, const PopupCatalogEntry& entry) {
    LayoutInstance layout = screens::InstantiatePopup("popup_notification", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelNotification>();
    popup->btnNo = layout.Get<ui::Button>("Frame/BtnNo");
    popup->btnYes = layout.Get<ui::Button>("Frame/BtnYes");
    return popup;
}

}  // namespace

void RegisterNoticePopups() {
    PopupBuilders::Register(PopupType::lockLevelInfo, &BuildLockLevelInfo);
    PopupBuilders::Register(PopupType::exitGame, &BuildExitGame);
    PopupBuilders::Register(PopupType::credit, &BuildCredit);
    PopupBuilders::Register(PopupType::notice, &BuildNotice);
    PopupBuilders::Register(PopupType::solve, &BuildSolve);
    PopupBuilders::Register(PopupType::notification, &BuildNotification);
}
