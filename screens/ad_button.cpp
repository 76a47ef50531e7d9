/*
 * Runs a rewarded-video button that shows its on or off node according to whether the network can
 * be reached. BindAdButton wires the nodes and the click; while the button is enabled a routine
 * polls the connection, and a click asks PopupServices for a video whose reward runs onCompleteAD.
 */
#include "screens/ad_button.h"

#include "platform/engine/node.h"
#include "platform/services/reachability.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "screens/popup_seams.h"

void AdButton::BindClick() {
    if (platform::ui::Button* b = btnAd.Get()) b->SetOnClick([this] { OnClick_AD(); }, this);
}

void AdButton::OnClick_AD() {
    auto services = PopupServices::Current();
    services->RegistAdsCallbacks(false);
    // The action is read when the reward is earned, so a popup may replace it in between; the
    // handle guards against the button being gone by then.
    platform::Handle<AdButton> self(this);
    services->ShowRewardVideo([self] {
        if (AdButton* button = self.Get(); button && button->onCompleteAD) button->onCompleteAD();
    });
}

void AdButton::SetButtonState(bool online) {
    if (platform::Node* n = on.Get()) n->SetActive(online);
    if (platform::Node* n = off.Get()) n->SetActive(!online);
}

// The first pass sets the look without waiting, later ones follow every half second. The loop has
// no end of its own, so StopCheckState has to end it.
platform::Routine AdButton::StateLoop() {
    for (;;) {
        SetButtonState(platform::Reachability::Current() != platform::NetworkReachability::NotReachable);
        co_await platform::WaitForSeconds(0.5f);
    }
}

// Stopping first keeps a repeated call from leaving two loops running.
void AdButton::StartCheckState() {
    StopCheckState();
    stateChecker = StartRoutine(StateLoop(), "CheckState");
}

void AdButton::StopCheckState() { stateChecker.Stop(); }

void AdButton::OnEnable() { StartCheckState(); }

void AdButton::OnDisable() { StopCheckState(); }

// Binding the same node again reuses its component and leaves onCompleteAD as it was.
AdButton* BindAdButton(platform::Node* node) {
    if (!node) return nullptr;
    auto* widget = node->GetComponent<AdButton>();
    if (!widget) widget = node->AddComponent<AdButton>();
    widget->on = node->FindChild("On");
    widget->off = node->FindChild("Off");
    if (platform::Node* b = node->FindChild("BtnAd")) widget->btnAd = b->GetComponent<platform::ui::Button>();
    widget->BindClick();
    return widget;
}
