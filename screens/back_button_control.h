#pragma once
// The back key (Escape). One handler per screen, chosen with Init on every ChangeScene: with no
// popup open it steps back a screen, asks whether to quit on the title screen, or opens the
// pause popup during play; with a popup open it closes the top popup (when its CanClose says
// so) or lets an open clear popup handle the key. Nothing happens while the screen is blocked
// (input blocker up, transition or loading popup open). The key never closes more than one
// popup and never switches screens while a popup is open.
#include <functional>
#include <map>

#include "platform/engine/component.h"
#include "shared/korvo_enums.h"

// Implemented by the clear popups, which handle the back key themselves.
class BackKeyReceiver {
public:
    virtual ~BackKeyReceiver() = default;
    virtual void OnClickByAndroidBackButton() = 0;
};

class BackButtonControl : public platform::Component {
public:
    std::map<Korvo::SceneType, std::function<void()>> backBtnHandlers;
    std::function<void()> backBtnHandler = [] {};

    BackButtonControl();

    // The handler of that screen (an empty action for a screen without one).
    void Init(Korvo::SceneType scene);
    // Not blocked and no popup open.
    bool CanExit();
    bool IsScreenBlocked();
    void CloseTopPopup();

    // What the key does now (the frame's Escape runs it).
    void HandleBackKey();

protected:
    void OnUpdate() override;

private:
    void InitBackBtnHandlers();
    void HandleBackBtn_Title();
    void HandleBackBtn_SelectLevel();
    void HandleBackBtn_SelectStage();
    void HandleBackBtn_Game();
    void HandleBackBtn_Option();
};
