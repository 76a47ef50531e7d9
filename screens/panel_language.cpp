#include "screens/panel_language.h"

#include <utility>

#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "play/engine_settings.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/screens_seams.h"
#include "storage/user_storage.h"

void LanguageButton::Init(std::function<void(const std::string&)> action) {
    onClick = std::move(action);
    if (auto* b = btnLanguage.Get()) b->SetOnClick([this] { OnClickBtn(); }, this);
}

void LanguageButton::OnClickBtn() {
    if (onClick) onClick(language);
}

void PanelLanguage::Init(Korvo::PopupType type) {
    PopupBase::Init(type);
    if (auto* b = btnClose.Get())
        b->SetOnClick([this] { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }, this);
    for (const auto& h : btnLanguageList)
        if (LanguageButton* l = h.Get()) l->Init([this](const std::string& code) { OnClick_Language(code); });
    UpdateSelectMark();
}

void PanelLanguage::Open(std::function<void()> onFinishOpening, std::function<void()> onClose) {
    PopupBase::Open(std::move(onFinishOpening), std::move(onClose));
    UpdateSelectMark();
}

void PanelLanguage::OnClick_Language(const std::string& code) {
    UserStorage::SetLanguage(code);
    G::SetupFonts(code);
    UpdateSelectMark();
}

void PanelLanguage::UpdateSelectMark() {
    platform::Node* mark = selectMark.Get();
    if (!mark) return;
    const std::string stored = UserStorage::Language();
    for (const auto& h : btnLanguageList) {
        LanguageButton* l = h.Get();
        if (!l || l->language != stored) continue;
        mark->SetParent(l->node(), false);
        mark->SetLocalPosition({0, 0, 0});
        mark->SetActive(true);
        return;
    }
}

PopupBase* BuildPanelLanguage(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_language", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelLanguage>();
    popup->btnClose = layout.Get<platform::ui::Button>("Frame/BtnClose");
    popup->selectMark = layout.Get<platform::Node>("Frame/SelectMark");
    popup->selectMark->SetActive(false);  // shown once it sits on a button
    for (platform::Node* n : layout.Get<platform::Node>("Frame/Languages")->Children()) {
        auto* l = n->AddComponent<LanguageButton>();
        l->language = n->Name();
        l->btnLanguage = n->GetComponent<platform::ui::Button>();
        popup->btnLanguageList.emplace_back(l);
    }
    return popup;
}

void RegisterLanguagePopup() { PopupBuilders::Register(Korvo::PopupType::language, &BuildPanelLanguage); }
