#include "app/scene_placeholder.h"

#include <utility>

#include "foundation/eventbus/event_bus.h"
#include "platform/layout/layout_library.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "screens/screens_seams.h"
#include "shared/enum_names.h"

using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

void ScenePlaceholder::Init() {
    SceneBase::Init();
    if (auto* label = lblTitle.Get()) label->SetKey(titleKey);
    if (auto* button = btnBack.Get()) button->SetOnClick([this] { OnClick_Back(); }, this);
}

void ScenePlaceholder::Enter() {
    SceneBase::Enter();
    EventBus::Dispatch(Korvo::GameEventType::ChangeScene, EventParam(sceneType));
}

void ScenePlaceholder::OnClick_Back() { ScreensGameManager::Current()->ChangeTo(backTo); }

ScenePlaceholder* BuildPlaceholderScreen(platform::Node* parent, Korvo::SceneType type, std::string titleKey,
                                         Korvo::SceneType backTo) {
    auto screen = platform::layout::LayoutLibrary::Packaged().Instantiate("screen_placeholder", parent);
    platform::Node* root = screen.Root();
    root->SetName("Scene" + Korvo::EnumToString(type));
    auto* scene = root->AddComponent<ScenePlaceholder>();
    scene->sceneType = type;
    scene->backTo = backTo;
    scene->titleKey = std::move(titleKey);
    scene->uiRoot = root;
    scene->lblTitle = screen.Get<platform::ui::Label>("Top/LblTitle");
    scene->btnBack = screen.Get<platform::ui::Button>("Top/BtnBack");
    return scene;
}
