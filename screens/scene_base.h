#pragma once
// The base of the in-app screens. All screens are sibling nodes of the main scene; the screen
// changer shows one at a time.
//
//   class SceneOption : public SceneBase {
//   public:
//       Korvo::SceneType GetSceneType() override { return Korvo::SceneType::Option; }
//       void Enter() override {
//           SceneBase::Enter();                    // overrides call the base first
//           ...                                    // own set-up
//           EventBus::Dispatch(Korvo::GameEventType::ChangeScene, GetSceneType());
//       }
//   };
//
// While entered, the screen's OnGameEvent hears every post of the event bus (subscribed in
// Enter, unsubscribed in Exit). A screen's per-frame work goes into OnUpdate, which runs while
// the screen is shown.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}

class SceneBase : public platform::Component {
public:
    // The root of the screen's user interface.
    platform::Handle<platform::Node> uiRoot;

    virtual Korvo::SceneType GetSceneType() = 0;
    // Once, at start-up: hides uiRoot and asks the ad service to fetch its ads.
    virtual void Init();
    // The screen's node and uiRoot active / inactive.
    virtual void Show();
    virtual void Hide();
    // The screen becomes the current one: the screen may sleep as the system says, and
    // OnGameEvent is subscribed.
    virtual void Enter();
    // The screen stops being the current one: OnGameEvent is unsubscribed.
    virtual void Exit();
    virtual void OnGameEvent(Korvo::GameEventType e) {}

    bool IsEntered() const { return subscribed_; }

private:
    bool subscribed_ = false;
};

// A lobby screen kept from an earlier layout; nothing refers to it.
class PanelLobby;
class SceneLobby : public SceneBase {
public:
    platform::Handle<PanelLobby> panelLobby;
    Korvo::SceneType GetSceneType() override { return Korvo::SceneType::title; }
};
