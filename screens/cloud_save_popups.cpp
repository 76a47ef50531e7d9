#include "screens/cloud_save_popups.h"

#include <string>
#include <utility>

#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "screens/cloud_save_seams.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/screens_seams.h"

using Korvo::PopupType;
namespace ui = platform::ui;

// --- the choice ---------------------------------------------------------------------------------

void PanelSelectSaveLoad::Init(PopupType type) {
    PopupBase::Init(type);
    if (ui::Button* b = btnClose.Get()) b->SetOnClick([this] { OnClick_Close(); }, this);
    if (ui::Button* b = btnSave.Get()) b->SetOnClick([this] { OnClick_Save(); }, this);
    if (ui::Button* b = btnLoad.Get()) b->SetOnClick([this] { OnClick_Load(); }, this);
}

void PanelSelectSaveLoad::OnClick_Close() { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }
void PanelSelectSaveLoad::OnClick_Save() { CloudSaveServices::Current()->SaveData(); }
void PanelSelectSaveLoad::OnClick_Load() { CloudSaveServices::Current()->LoadData(); }

// --- the confirmations --------------------------------------------------------------------------

void PanelWarningData::Init(PopupType type) {
    PopupBase::Init(type);
    if (ui::Button* b = btnOk.Get()) b->SetOnClick([this] { OnClick_Ok(); }, this);
    if (ui::Button* b = btnCancel.Get()) b->SetOnClick([this] { OnClick_Cancel(); }, this);
}

void PanelWarningData::Set(const Data& data, std::function<void(bool)> onClick) {
    auto put = [](const platform::Handle<ui::Label>& label, std::int32_t value) {
        if (ui::Label* l = label.Get()) l->SetText(std::to_string(value));
    };
    put(lblOldHint, data.oldHint);
    put(lblNewHint, data.newHint);
    put(lblOldStars, data.oldStars);
    put(lblNewStars, data.newStars);
    put(lblOldCoins, data.oldCoins);
    put(lblNewCoins, data.newCoins);
    onClickBtn = onClick ? std::move(onClick) : [](bool) {};
}

void PanelWarningData::OnClick_Ok() { Answer(true); }
void PanelWarningData::OnClick_Cancel() { Answer(false); }

void PanelWarningData::Answer(bool ok) {
    // Taken before the close, which may end this popup's current use.
    const std::function<void(bool)> answer = std::exchange(onClickBtn, [](bool) {});
    ScreensGameManager::Current()->ClosePopupWithoutTween(popupType);
    answer(ok);
}

// --- builders -------------------------------------------------------------------------------------

PopupBase* BuildPanelSelectSaveLoad(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_select_save_load", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelSelectSaveLoad>();
    popup->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    popup->btnSave = layout.Get<ui::Button>("Frame/BtnSave");
    popup->btnLoad = layout.Get<ui::Button>("Frame/BtnLoad");
    return popup;
}

PopupBase* BuildPanelWarningData(platform::Node* parent, const PopupCatalogEntry& entry) {
    const bool save = entry.type == PopupType::warningDataSave;
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_warning_data", parent, entry);
    PanelWarningData* popup = save ? static_cast<PanelWarningData*>(layout.Root()->AddComponent<PanelWarningDataSave>())
                                   : layout.Root()->AddComponent<PanelWarningDataLoad>();
    // One layout for both directions: the title, the question and the column heads say which.
    layout.Get<ui::Label>("Frame/Title")->SetKey(std::string(entry.titleKey));
    layout.Get<ui::Label>("Frame/Desc")->SetKey(save ? "@UI_CLOUD_SAVE_DESC" : "@UI_CLOUD_LOAD_DESC");
    layout.Get<ui::Label>("Frame/HeadOld")->SetKey(save ? "@UI_CLOUD_SIDE_CLOUD" : "@UI_CLOUD_SIDE_DEVICE");
    layout.Get<ui::Label>("Frame/HeadNew")->SetKey(save ? "@UI_CLOUD_SIDE_DEVICE" : "@UI_CLOUD_SIDE_CLOUD");
    popup->btnOk = layout.Get<ui::Button>("Frame/BtnOk");
    popup->btnCancel = layout.Get<ui::Button>("Frame/BtnCancel");
    popup->lblOldHint = layout.Get<ui::Label>("Frame/RowHint/Old");
    popup->lblNewHint = layout.Get<ui::Label>("Frame/RowHint/New");
    popup->lblOldStars = layout.Get<ui::Label>("Frame/RowStars/Old");
    popup->lblNewStars = layout.Get<ui::Label>("Frame/RowStars/New");
    popup->lblOldCoins = layout.Get<ui::Label>("Frame/RowCoins/Old");
    popup->lblNewCoins = layout.Get<ui::Label>("Frame/RowCoins/New");
    return popup;
}

void RegisterCloudSavePopups() {
    PopupBuilders::Register(PopupType::warningDataSave, &BuildPanelWarningData);
    PopupBuilders::Register(PopupType::warningDataLoad, &BuildPanelWarningData);
    PopupBuilders::Register(PopupType::selectSaveLoad, &BuildPanelSelectSaveLoad);
}
