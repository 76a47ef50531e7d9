#pragma once
// The hint popup (assets/layouts/popup_hint.json): spend a hint, or watch a video for a free
// one. One of three variants shows: video only on the daily-puzzle screen; else "normal" (OK
// spends a hint, or the video) while the player holds at least the hints one use costs; else
// "no hint" (the shop, or the video). The variant follows every change of the hint count,
// also while the popup is hidden, so hints bought in the shop above it switch it to normal.
//
// OK closes the popup, then runs onClickOk; it is honoured only while the normal variant is
// the one that fits the hints held, so a stale press never spends a hint the player lacks. A
// completed video closes the popup and then runs onReward; an unfinished one changes nothing.
#include <functional>

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/object.h"
#include "play/stage_seams.h"
#include "screens/popup_base.h"

namespace platform::ui {
class Button;
}

struct PopupCatalogEntry;
class RewardAdButton;

class PanelHint : public PopupBase, public StageHintPanel {
public:
    platform::Handle<platform::ui::Button> btnCancel, btnOK, btnShop;
    // The rewarded-video buttons of the three variants.
    // The video offers of the three variants (hints only).
    platform::Handle<RewardAdButton> normalRewardButton, noHintRewardButton, onlyAdRewardButton;
    platform::Handle<platform::Node> modeNormal, modeNoHint, modeOnlyAD;
    std::function<void()> onClickOk = [] {};
    std::function<void()> onReward = [] {};

    // The base set-up, the buttons, and the hint-count subscription (kept until destroyed).
    void Init(Korvo::PopupType type) override;
    // Stores both actions and selects the variant.
    void Set(std::function<void()> onClickOk, std::function<void()> onReward) override;

    void SetMode();
    // Every post of the bus: a hint-count change re-selects the variant.
    void OnGameEvent(Korvo::GameEventType e);
    void OnClick_Cancel();
    void OnClick_OK();
    void OnClick_Shop();
    void OnClick_AD();

protected:
    void OnDestroy() override;

private:
    bool subscribed_ = false;
};

PopupBase* BuildPanelHint(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builder of hint (2).
void RegisterHintPopup();
