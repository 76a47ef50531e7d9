/*
 * Builds the level-up popup from its layout and shows one level mode in it. The builder binds the
 * handles and appends the pictures in the order of kLevelImageNames, while Init loads the name
 * keys. Set then uses the number of the mode as an index into both lists, so the two tables must
 * keep the order of the enum values. Init has to run before Set, because with levelNames still
 * empty no mode counts as known.
 */
#include "rewards/panel_levelup.h"

#include <cstddef>

#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/screens_seams.h"

using Korvo::PopupType;
namespace ui = platform::ui;

namespace {

const char* const kLevelNameKeys[] = {"VK_UI_0011", "VK_UI_0012", "VK_UI_0013", "VK_UI_0014", "VK_UI_0015"};
const char* const kLevelImageNames[] = {"beginner", "advanced", "master", "super", "ultimate"};

}  // namespace

void PanelLevelup::Init(PopupType type) {
    PopupBase::Init(type);
    if (ui::Button* b = btnClose.Get())
        b->SetOnClick([this] { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }, this);
    _descFormat = ui::Localization::Get("VK_UI_0031");
    levelNames.assign(std::begin(kLevelNameKeys), std::end(kLevelNameKeys));
}

void PanelLevelup::Set(Korvo::ModeType level) {
    const int index = Korvo::ToInt(level);
    const bool known = index >= 0 && static_cast<std::size_t>(index) < levelNames.size();
    if (ui::Label* l = lblDesc.Get())
        known ? l->SetKey(levelNames[static_cast<std::size_t>(index)]) : l->SetText(std::string());
    // Visits all the pictures, so one left on by an earlier call goes off. Index 2 leaves the
    // third picture on, and an unknown mode leaves none.
    for (std::size_t i = 0; i < levelImages.size(); ++i)
        if (platform::Node* n = levelImages[i].Get()) n->SetActive(known && i == static_cast<std::size_t>(index));
}

PopupBase* BuildPanelLevelup(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_levelup", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelLevelup>();
    popup->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    popup->lblDesc = layout.Get<ui::Label>("Frame/LblDesc");
    for (const char* name : kLevelImageNames)
        popup->levelImages.push_back(layout.Get<platform::Node>(std::string("Frame/Level_") + name));
    return popup;
}

void RegisterPanelLevelup() { PopupBuilders::Register(PopupType::levelUp, &BuildPanelLevelup); }
