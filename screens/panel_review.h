#pragma once
// The review popup (Review), built from assets/layouts/popup_review.json: yes opens the game's
// store page and records that the player reviewed (the game never asks again); no (the close
// button, BtnClose) just closes.
#include "platform/engine/object.h"
#include "screens/popup_base.h"

namespace platform::ui {
class Button;
}

struct PopupCatalogEntry;

class PanelReview : public PopupBase {
public:
    platform::Handle<platform::ui::Button> btnYes, btnNo;

    void Init(Korvo::PopupType type) override;
    void OnClick_Yes();
    void OnClick_No();
    void ClosePanel();
};

PopupBase* BuildPanelReview(platform::Node* parent, const PopupCatalogEntry& entry);
void RegisterReviewPopup();
