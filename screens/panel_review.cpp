#include "screens/panel_review.h"

#include "platform/layout/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/screens_seams.h"
#include "services/rate_control.h"
#include "storage/user_storage.h"

void PanelReview::Init(Korvo::PopupType type) {
    PopupBase::Init(type);
    if (auto* b = btnYes.Get()) b->SetOnClick([this] { OnClick_Yes(); }, this);
    if (auto* b = btnNo.Get()) b->SetOnClick([this] { OnClick_No(); }, this);
}

void PanelReview::OnClick_Yes() {
    Korvo::RateControl::instance()->ShowPrompt(true);
    UserStorage::SetReview(true);
    ClosePanel();
}

void PanelReview::OnClick_No() { ClosePanel(); }

void PanelReview::ClosePanel() { ScreensGameManager::Current()->ClosePopupWithoutTween(Korvo::PopupType::Review); }

PopupBase* BuildPanelReview(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_review", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelReview>();
    popup->btnYes = layout.Get<platform::ui::Button>("Frame/BtnYes");
    popup->btnNo = layout.Get<platform::ui::Button>("Frame/BtnClose");
    return popup;
}

void RegisterReviewPopup() { PopupBuilders::Register(Korvo::PopupType::Review, &BuildPanelReview); }
