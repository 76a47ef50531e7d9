#include "screens/panel_stage_entry.h"

#include <memory>
#include <string>
#include <utility>

#include "foundation/enum_util.h"
#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/widget.h"
#include "play/global_data.h"
#include "play/tween_act.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/popup_seams.h"
#include "screens/screens_seams.h"

using Korvo::PopupType;
namespace ui = platform::ui;
using platform::layout::LayoutInstance;

namespace {

void CloseOwn(PopupType type) { ScreensGameManager::Current()->ClosePopupWithoutTween(type); }

void Bind(const platform::Handle<ui::Button>& button, std::function<void()> action, const platform::Object* owner) {
    if (ui::Button* b = button.Get()) b->SetOnClick(std::move(action), owner);
}

}  // namespace

// --- PanelStageAllClear ---

void PanelStageAllClear::Init(PopupType type) {
    PopupBase::Init(type);
    Bind(btnClose, [this] { CloseOwn(popupType); }, this);
}

void PanelStageAllClear::Open(std::function<void()> finish, std::function<void()> close) {
    PopupBase::Open(std::move(finish), std::move(close));
    const Korvo::ModeType mode = GlobalData::CurStageType();
    std::shared_ptr<PopupServices> services = PopupServices::Current();
    services->SetLevelMark(mark.Get());
    const std::int32_t count = services->GetPuzzleCount(mode);
    if (ui::Label* l = lblLevel.Get())
        l->SetLocalizedText([mode] { return PopupServices::Current()->GetModeName(mode); });
    if (ui::Label* l = lblStage.Get()) l->SetText(platform::Format("{0} / {1}", count, count));
    const bool level = Korvo::EnumUtil::IsLevel(mode);
    const bool theme = !level && Korvo::EnumUtil::IsTheme(mode);
    if (ui::Label* l = lblTitle.Get()) l->SetKey(level ? "VK_UI_0039" : theme ? "VK_UI_0102" : "VK_UI_0142");
    if (ui::Label* l = lblDesc.Get()) l->SetKey(level ? "VK_UI_0049" : theme ? "VK_UI_0144" : "VK_UI_0143");
}

// --- PanelStageMoveConfirm ---

void PanelStageMoveConfirm::Init(PopupType type) {
    PopupBase::Init(type);
    Bind(btnCancel, [this] { OnClick_Cancel(); }, this);
    Bind(btnOK, [this] { OnClick_OK(); }, this);
}

void PanelStageMoveConfirm::Set(std::function<void()> ok) {
    onClickOk = ok ? std::move(ok) : std::function<void()>([] {});
}

void PanelStageMoveConfirm::OnClick_Cancel() { CloseOwn(PopupType::stageMoveConfirm); }

void PanelStageMoveConfirm::OnClick_OK() {
    const std::function<void()> ok = onClickOk;
    CloseOwn(PopupType::stageMoveConfirm);
    ok();
}

// --- the entry acts ---

void PanelStageEnterAct::Open(std::function<void()> finish, std::function<void()> close) {
    PopupBase::Open(std::move(finish), std::move(close));
    const PopupType own = popupType;
    if (TweenAct* act = tweenAct.Get())
        act->Play([own] { CloseOwn(own); });
    else
        CloseOwn(own);
}

// --- PanelDailyPuzzleEnter ---

void PanelDailyPuzzleEnter::Init(PopupType type) {
    PopupBase::Init(type);
    Bind(btnClose, [this] { OnClick_Close(); }, this);
    Bind(btnStart, [this] { OnClick_Start(); }, this);
}

void PanelDailyPuzzleEnter::Open(std::function<void()> finish, std::function<void()> close) {
    PopupBase::Open(std::move(finish), std::move(close));
    PopupServices::Current()->SetDailyPuzzleProgress(progress.Get());
}

void PanelDailyPuzzleEnter::Set(std::function<void()> enter) {
    onEnterDaily = enter ? std::move(enter) : std::function<void()>([] {});
}

void PanelDailyPuzzleEnter::OnClick_Close() { CloseOwn(PopupType::dailyPuzzleEnter); }

void PanelDailyPuzzleEnter::OnClick_Start() {
    const std::function<void()> enter = onEnterDaily;
    enter();
    ScreensGameManager::Current()->ChangeToDailyPuzzle();
    CloseOwn(PopupType::dailyPuzzleEnter);
}

// --- builders ---

namespace {

PopupBase* BuildAllClear(platform::Node* parent, const PopupCatalogEntry& entry) {
    LayoutInstance layout = screens::InstantiatePopup("popup_stage_all_clear", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelStageAllClear>();
    popup->mark = layout.Get<platform::Node>("Frame/Mark");
    popup->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    popup->lblLevel = layout.Get<ui::Label>("Frame/LblLevel");
    popup->lblStage = layout.Get<ui::Label>("Frame/LblStage");
    popup->lblTitle = layout.Get<ui::Label>("Frame/LblTitle");
    popup->lblDesc = layout.Get<ui::Label>("Frame/LblDesc");
    return popup;
}

PopupBase* BuildMoveConfirm(platform::Node* parent, const PopupCatalogEntry& entry) {
    LayoutInstance layout = screens::InstantiatePopup("popup_stage_move_confirm", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelStageMoveConfirm>();
    popup->btnCancel = layout.Get<ui::Button>("Frame/BtnCancel");
    popup->btnOK = layout.Get<ui::Button>("Frame/BtnOK");
    return popup;
}

template <class P>
PopupBase* BuildEnterAct(const char* file, platform::Node* parent, const PopupCatalogEntry& entry) {
    LayoutInstance layout = screens::InstantiatePopup(file, parent, entry);
    auto* popup = layout.Root()->AddComponent<P>();
    popup->tweenAct = layout.Get<platform::Node>("Act")->AddComponent<TweenAct>();
    return popup;
}

PopupBase* BuildDailyEnter(platform::Node* parent, const PopupCatalogEntry& entry) {
    LayoutInstance layout = screens::InstantiatePopup("popup_daily_puzzle_enter", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelDailyPuzzleEnter>();
    popup->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    popup->btnStart = layout.Get<ui::Button>("Frame/BtnStart");
    popup->progress = layout.Get<platform::Node>("Frame/Progress");
    return popup;
}

}  // namespace

void RegisterStageEntryPopups() {
    PopupBuilders::Register(PopupType::StageAllClear, &BuildAllClear);
    PopupBuilders::Register(PopupType::stageMoveConfirm, &BuildMoveConfirm);
    PopupBuilders::Register(PopupType::tutorialStageEnter, [](platform::Node* parent, const PopupCatalogEntry& e) {
        return BuildEnterAct<PanelTutorialStageEnter>("popup_tutorial_stage_enter", parent, e);
    });
    PopupBuilders::Register(PopupType::rewardStageEnter, [](platform::Node* parent, const PopupCatalogEntry& e) {
        return BuildEnterAct<PanelRewardStageEnter>("popup_reward_stage_enter", parent, e);
    });
    PopupBuilders::Register(PopupType::dailyPuzzleEnter, &BuildDailyEnter);
}
