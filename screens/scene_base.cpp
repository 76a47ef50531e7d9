#include "screens/scene_base.h"

#include "foundation/delegate.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "screens/screens_seams.h"
#include "services/ads_manager.h"

using Korvo::GameEventType;
using Korvo::EventBusSystem::EventBus;

void SceneBase::Init() {
    if (platform::Node* root = uiRoot.Get()) root->SetActive(false);
    AdsManager::instance()->FetchAll();
}

void SceneBase::Show() {
    node()->SetActive(true);
    if (platform::Node* root = uiRoot.Get()) root->SetActive(true);
}

void SceneBase::Hide() {
    node()->SetActive(false);
    if (platform::Node* root = uiRoot.Get()) root->SetActive(false);
}

void SceneBase::Enter() {
    ScreensDevice::Current()->SetSleepTimeoutToSystemSetting();
    EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &SceneBase::OnGameEvent));
    subscribed_ = true;
}

void SceneBase::Exit() {
    EventBus::Unsubscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &SceneBase::OnGameEvent));
    subscribed_ = false;
}
