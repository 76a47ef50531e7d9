#include "screens/mode_select_button.h"

#include <string>

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"  // button.h needs the Widget definition
#include "screens/panel_notices.h"
#include "screens/popup_seams.h"
#include "screens/screens_seams.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::PopupType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

namespace {
void SetShown(platform::Node* n, bool on) {
    if (n) n->SetActive(on);
}

// The mode a PurchaseTheme post names, or none when it names no mode.
ModeType PostedMode(const EventParam& param) {
    if (param.GetKind() != EventParam::Kind::Enum && param.GetKind() != EventParam::Kind::Integer) return ModeType::none;
    try {
        return param.As<ModeType>();
    } catch (const std::exception&) {
        return ModeType::none;
    }
}
}  // namespace

// --- ModeSelectButtonBase ---

void ModeSelectButtonBase::Init(ModeType mode) {
    stageType = mode;
    if (platform::ui::Button* b = btn.Get()) b->SetOnClick([this] { OnClickBTN(); }, this);
    if (subscribed_) return;
    EventBus::Subscribe<GameEventType>({this, &ModeSelectButtonBase::OnGameEvent});
    EventBus::Subscribe<GameEventType>({this, &ModeSelectButtonBase::OnGameEvent_NoParam});
    subscribed_ = true;
}

void ModeSelectButtonBase::OnDestroy() {
    if (!subscribed_) return;
    EventBus::Unsubscribe<GameEventType>({this, &ModeSelectButtonBase::OnGameEvent});
    EventBus::Unsubscribe<GameEventType>({this, &ModeSelectButtonBase::OnGameEvent_NoParam});
    subscribed_ = false;
}

void ModeSelectButtonBase::Set(std::int32_t clearedStageNum, std::int32_t stageNum) {
    if (platform::ui::Label* l = lblStage.Get()) l->SetText(platform::Format("{0}/{1}", clearedStageNum, stageNum));
    RefreshLock();
    SetShown(selectedObj.Get(), IsSelected());
    RefreshNew();
    auto services = PopupServices::Current();
    if (platform::ui::Sprite* s = imgPlate.Get()) s->SetSpriteName(services->GetSpriteName_Plate(stageType));
    if (platform::ui::Label* l = lblName.Get())
        l->SetLocalizedText([mode = stageType] { return PopupServices::Current()->GetModeName(mode); });
}

bool ModeSelectButtonBase::IsNew() { return !UserStorage::IsOldModes(stageType); }

void ModeSelectButtonBase::OnClickBTN() { UserStorage::AddOldMode(stageType); }

void ModeSelectButtonBase::RefreshLock() {
    const bool locked = IsLocked();
    SetShown(lockObj.Get(), locked);
    if (platform::ui::Label* l = lblStage.Get()) SetShown(l->node(), !locked);
}

void ModeSelectButtonBase::RefreshNew() { SetShown(newObj.Get(), IsNew()); }

void ModeSelectButtonBase::OnGameEvent(GameEventType e, const EventParam& param) {
    if (e == GameEventType::PurchaseTheme && PostedMode(param) == stageType && stageType != ModeType::none) RefreshLock();
}

void ModeSelectButtonBase::OnGameEvent_NoParam(GameEventType e) {
    if (e == GameEventType::ChangeOldModes) RefreshNew();
}

// --- LevelSelectButton ---

bool LevelSelectButton::IsLocked() { return UserStorage::OpenLevel() < Korvo::ToInt(stageType); }

bool LevelSelectButton::IsSelected() { return stageType == UserStorage::CurStageType(); }

void LevelSelectButton::OnClickBTN() {
    ModeSelectButtonBase::OnClickBTN();
    auto gm = ScreensGameManager::Current();
    if (IsLocked()) {
        PopupBase* popup = gm->OpenPopup(PopupType::lockLevelInfo);
        if (auto* info = dynamic_cast<PanelLockLevelInfo*>(popup)) info->Set(stageType);
        return;
    }
    UserStorage::SetCurStageType(stageType);
    gm->ChangeToSelectStage(stageType);
}

// --- ThemeSelectButton ---

bool ThemeSelectButton::IsLocked() { return !UserStorage::HasStage(stageType); }

bool ThemeSelectButton::IsSelected() { return stageType == UserStorage::CurStageType(); }

void ThemeSelectButton::OnClickBTN() {
    ModeSelectButtonBase::OnClickBTN();
    auto gm = ScreensGameManager::Current();
    if (IsLocked()) {
        if (PopupBase* popup = gm->OpenPopup(PopupType::themePurchase))
            PopupServices::Current()->SetThemePurchase(popup, stageType);
        return;
    }
    UserStorage::SetCurStageType(stageType);
    gm->ChangeToSelectStage(stageType);
}
