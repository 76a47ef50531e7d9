#pragma once
// A plain rewarded-video button with an online and an offline look. A click runs the video
// (with the ad guard's callbacks); onCompleteAD runs when the reward has been earned. While
// enabled it polls the network once at once, then every 0.5 s, and shows the matching look.
//
// Main thread only.
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace platform::ui {
class Button;
}

class AdButton : public platform::Component {
public:
    platform::Handle<platform::Node> on, off;
    platform::Handle<platform::ui::Button> btnAd;
    std::function<void()> onCompleteAD = [] {};
    platform::RoutineHandle stateChecker;

    // Binds the button's click to OnClick_AD (call once the fields are set).
    void BindClick();
    void OnClick_AD();
    void SetButtonState(bool online);
    void StartCheckState();
    void StopCheckState();

    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine StateLoop();
};

// Binds an AdButton on a node with children "On" and "Off" (the looks) and a button "BtnAd".
AdButton* BindAdButton(platform::Node* node);
