#pragma once
// The question before a stage is started again (assets/layouts/popup_retry_confirm.json).
//
// OK posts ClickIngameButton("Retry") and TryRetry (the play controller restarts the stage),
// runs onRetry and closes. The video button offers fewer moves instead: when the video was
// watched to the end it runs onRetry, closes and posts TryMoveReward, leaving the board as it
// is; an unfinished video changes nothing. onRetry is the opener's own step (the pause popup
// closes itself with it) and is forgotten at every close.
#include <functional>

#include "platform/engine/object.h"
#include "screens/popup_base.h"

namespace platform::ui {
class Button;
}

struct PopupCatalogEntry;
class RewardAdButton;

class PanelRetryConfirm : public PopupBase {
public:
    platform::Handle<platform::ui::Button> btnClose, btnOK;
    // The rewarded-video button for fewer moves.
    // The video offer for fewer moves (the offer widget with its hint look).
    platform::Handle<RewardAdButton> btnMoveMinus;
    std::function<void()> onRetry = [] {};

    void Init(Korvo::PopupType type) override;
    // The base close, then onRetry is forgotten.
    void Close(bool tween) override;

    void OnClick_Close();
    void OnClick_Ok();
    void OnClick_MoveMinus();
};

PopupBase* BuildPanelRetryConfirm(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builder of retryConfirm (38).
void RegisterRetryConfirmPopup();
