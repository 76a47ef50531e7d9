#pragma once
// Shared set-up of the overlay tests: a headless engine and widget layer on a fake clock, a
// fresh data folder, the English texts from the packaged assets, and a game button in a UI of
// its own under the overlays, to see whether touches get through to it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/engine/collider.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/services/game_services.h"
#include "platform/services/service_callbacks.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_engine.h"

namespace overlaytest {

using platform::Node;
using platform::Vector2;
using platform::Vector3;
namespace ui = platform::ui;

// Points the user's data folder at a fresh temporary folder for its lifetime.
class DataFolder {
public:
    DataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvo-overlay-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        if (const char* old = std::getenv("KORVO_DATA_DIR")) old_ = old;
        ::setenv("KORVO_DATA_DIR", path_.c_str(), 1);
    }
    ~DataFolder() {
        if (old_)
            ::setenv("KORVO_DATA_DIR", old_->c_str(), 1);
        else
            ::unsetenv("KORVO_DATA_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    std::filesystem::path path_;
    std::optional<std::string> old_;
};

class OverlayTest : public ::testing::Test {
protected:
    OverlayTest() {
        platform::Log::SetConsoleEnabled(false);
        platform::ServiceCallbacks::Clear();
        platform::GameServicesScreens::ResetForTesting();
        ui::Localization::Reset();
        ui::Localization::EnsureLoaded();  // the packaged English texts

        // The game's own UI: a full-screen-wide button on a popup panel.
        Node* root = Node::Create("GameUI");
        root->AddComponent<ui::UiRoot>();
        Node* popup = Node::Create("Popup", root);
        popup->AddComponent<ui::Panel>()->SetDepth(1000);
        Node* buttonNode = Node::Create("GameButton", popup);
        buttonNode->SetLayer(platform::kUiLayer);
        buttonNode->AddComponent<ui::Sprite>()->SetSize(720, 1280);
        buttonNode->AddComponent<ui::Button>()->SetOnClick([this] { ++gameClicks; });
    }
    ~OverlayTest() override {
        platform::GameServicesScreens::ResetForTesting();
        platform::ServiceCallbacks::Clear();
    }

    // A tap where the overlays have no button of their own.
    void TapGame() { engine.TapUi({0, -560}); }

    // Runs frames of 1/60 s for about that long.
    void RunFor(double seconds) { engine.Steps(static_cast<int>(seconds * 60.0 + 0.5)); }

    DataFolder data;
    ui::UiTestEngine engine;
    int gameClicks = 0;
};

}  // namespace overlaytest
