#pragma once
// A stand-in for a screen of the main scene that has no content yet (level selection, stage
// selection, options): it shows the screen's name and a back button, so that every screen
// index has a screen and the switches to it and back work. Built from
// assets/layouts/screen_placeholder.json.
//
//   ScenePlaceholder* s = BuildPlaceholderScreen(screens, SceneType::Option, "@UI_SCREEN_OPTION",
//                                                SceneType::title);
#include <string>

#include "platform/engine/object.h"
#include "screens/scene_base.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class ScenePlaceholder : public SceneBase {
public:
    // The screen this one stands for, and the one its back button switches to.
    Korvo::SceneType sceneType = Korvo::SceneType::none;
    Korvo::SceneType backTo = Korvo::SceneType::title;
    std::string titleKey;

    platform::Handle<platform::ui::Label> lblTitle;
    platform::Handle<platform::ui::Button> btnBack;

    Korvo::SceneType GetSceneType() override { return sceneType; }
    void Init() override;
    // Announces the screen (ChangeScene with its type), as every screen does.
    void Enter() override;
    void OnClick_Back();
};

// Instantiates the placeholder layout under parent and binds it; raises
// platform::layout::LayoutError when a node is missing.
ScenePlaceholder* BuildPlaceholderScreen(platform::Node* parent, Korvo::SceneType type, std::string titleKey,
                                         Korvo::SceneType backTo);
