#pragma once
// The cloud popups: the choice between saving to and loading from the cloud
// (PanelSelectSaveLoad, assets/layouts/popup_select_save_load.json) and the two confirmations
// that set the hint, star and coin numbers of both sides against each other
// (PanelWarningDataSave, PanelWarningDataLoad, assets/layouts/popup_warning_data.json).
//
//   auto* confirm = ScreensGameManager::Current()->OpenPopupAs<PanelWarningDataSave>(PopupType::warningDataSave);
//   if (confirm) confirm->Set({cloudHint, localHint, cloudStars, localStars, cloudCoins, localCoins},
//                             [](bool ok) { ... });
//
// The choice popup's save and load buttons start the copy (CloudSaveServices) and the popup
// stays open under what the copy shows; its close button closes it at once. A confirmation
// closes itself at once on Ok or Cancel, then reports true or false, so whatever the answer
// opens comes above it; the back key closes it without an answer. An answer before any Set
// goes to a callback that does nothing.
#include <cstdint>
#include <functional>

#include "platform/engine/object.h"
#include "screens/popup_base.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

struct PopupCatalogEntry;

class PanelSelectSaveLoad : public PopupBase {
public:
    platform::Handle<platform::ui::Button> btnClose, btnSave, btnLoad;

    void Init(Korvo::PopupType type) override;
    void OnClick_Close();
    void OnClick_Save();
    void OnClick_Load();
};

// The confirmation of either direction. "Old" numbers belong to the side the copy
// overwrites (the cloud for a save, this device for a load), "new" ones to the side it copies.
class PanelWarningData : public PopupBase {
public:
    struct Data {
        std::int32_t oldHint = 0;
        std::int32_t newHint = 0;
        std::int32_t oldStars = 0;
        std::int32_t newStars = 0;
        std::int32_t oldCoins = 0;
        std::int32_t newCoins = 0;
    };

    platform::Handle<platform::ui::Button> btnOk, btnCancel;
    platform::Handle<platform::ui::Label> lblOldHint, lblNewHint, lblOldStars, lblNewStars, lblOldCoins, lblNewCoins;
    std::function<void(bool)> onClickBtn = [](bool) {};

    void Init(Korvo::PopupType type) override;
    // The six numbers as plain decimal text, and the answer's callback.
    void Set(const Data& data, std::function<void(bool)> onClick);
    void OnClick_Ok();
    void OnClick_Cancel();

private:
    void Answer(bool ok);
};

class PanelWarningDataSave : public PanelWarningData {};
class PanelWarningDataLoad : public PanelWarningData {};

PopupBase* BuildPanelSelectSaveLoad(platform::Node* parent, const PopupCatalogEntry& entry);
PopupBase* BuildPanelWarningData(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builders of warningDataSave (22), warningDataLoad (23) and selectSaveLoad (27).
void RegisterCloudSavePopups();
