#pragma once
// Shared helpers of the screens tests: a fresh engine and widget layer, a UI root, the popup
// layer built from the catalogue, the screen changer with six recording screens, the facade
// registered as the game manager, and a log of the popup and screen events of the bus.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/delegate.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/preference_store.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_engine.h"
#include "screens/panel_placeholder.h"
#include "screens/panel_transition.h"
#include "screens/popup_base.h"
#include "screens/popup_catalog.h"
#include "screens/popup_control.h"
#include "screens/scene_base.h"
#include "screens/scene_changer.h"
#include "screens/screens_seams.h"
#include "shared/korvo_enums.h"
#include "storage/encrypted_player_prefs.h"
#include "support/temp_folder.h"

namespace screens_test {

using Korvo::GameEventType;
using Korvo::PopupType;
using Korvo::SceneType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
using platform::Node;
using platform::Vector2;
using platform::Vector3;
namespace ui = platform::ui;

// The popup and screen events, as "OpenPanel(3)", "CloseEndPanel(-1)", "ChangeScene(0)", and
// whatever a test appends itself ("onClose").
class EventLog {
public:
    void OnEvent(GameEventType e, const EventParam& param) {
        if (e != GameEventType::OpenPanel && e != GameEventType::ClosePanel && e != GameEventType::CloseEndPanel &&
            e != GameEventType::ChangeScene)
            return;
        entries.push_back(std::string(Korvo::EnumName(e)) + "(" + std::to_string(param.As<int>()) + ")");
    }
    void Note(const std::string& text) { entries.push_back(text); }
    void Clear() { entries.clear(); }
    std::vector<std::string> entries;
};

// A screen that writes what happens to it into a shared journal ("Enter title").
class TestScene : public SceneBase {
public:
    SceneType type = SceneType::none;
    std::vector<std::string>* journal = nullptr;
    std::vector<GameEventType> heard;

    SceneType GetSceneType() override { return type; }
    void Init() override {
        SceneBase::Init();
        Write("Init");
    }
    void Show() override {
        SceneBase::Show();
        Write("Show");
    }
    void Hide() override {
        SceneBase::Hide();
        Write("Hide");
    }
    void Enter() override {
        SceneBase::Enter();
        Write("Enter");
        EventBus::Dispatch(GameEventType::ChangeScene, EventParam(type));
    }
    void Exit() override {
        SceneBase::Exit();
        Write("Exit");
    }
    void OnGameEvent(GameEventType e) override { heard.push_back(e); }

private:
    void Write(const char* what) {
        if (journal) journal->push_back(std::string(what) + " " + std::string(Korvo::EnumName(type)));
    }
};

// The facade over the test's popup stack and screen changer; the play calls are counted, and
// the pause popup is the plain pause popup.
class TestFacade : public ScreensFacade {
public:
    using ScreensFacade::ScreensFacade;
    void OpenPausePanel() override {
        ++pausePanels;
        OpenPopup(PopupType::pause);
    }
    void ClearBlocks() override { ++clearBlocks; }
    void ClearCoins() override { ++clearCoins; }
    int pausePanels = 0;
    int clearBlocks = 0;
    int clearCoins = 0;
};

class ScreensTest : public ::testing::Test {
protected:
    testing_support::TempFolder prefsFolder;
    ScreensTest() {
        platform::Log::SetConsoleEnabled(false);
        // Stored values go to this test's own folder: never the player's, never another test's.
        platform::PlayerPrefs::UseFolder(prefsFolder.path());
        EncryptedPlayerPrefs::ResetForTesting();
        PopupBuilders::Clear();
        root = Node::Create("UI");
        root->AddComponent<ui::UiRoot>();
        EventBus::Subscribe<GameEventType>(
            Korvo::Delegate<GameEventType, const EventParam&>(&events, &EventLog::OnEvent));
    }
    ~ScreensTest() override {
        EventBus::Clear();
        ScreensGameManager::Install(nullptr);
        PopupBuilders::Clear();
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
    }

    // The popup layer from the catalogue (with the builders registered so far), initialised,
    // and the facade over it.
    void BuildPopups() {
        control = BuildPopupLayer(root);
        control->Init();
        InstallFacade();
    }

    // Six recording screens and the screen changer, initialised.
    void BuildScenes() {
        Node* screens = Node::Create("Screens", root);
        changer = screens->AddComponent<SceneChanger>();
        for (int i = 0; i <= 5; ++i) {
            Node* n = Node::Create("Scene" + std::to_string(i), screens);
            auto* s = n->AddComponent<TestScene>();
            s->type = static_cast<SceneType>(i);
            s->journal = &journal;
            s->uiRoot = Node::Create("UiRoot", n);
            scenes.push_back(s);
            changer->scenes.emplace_back(s);
        }
        changer->Init();
        initJournal = journal;
        journal.clear();
        InstallFacade();
    }

    void InstallFacade() {
        facade = std::make_shared<TestFacade>(control, changer);
        ScreensGameManager::Install(facade);
    }

    // Frames until the seconds have passed (1/60 s each), plus one.
    void Wait(double seconds) { engine.Steps(static_cast<int>(seconds * 60.0) + 2); }

    PopupBase* Popup(PopupType type) const { return control->GetPopup(type); }
    bool Shown(PopupType type) const { return Popup(type)->node()->ActiveSelf(); }
    bool BlockUp() const { return control->block->ActiveSelf(); }
    int DepthOf(PopupType type) const { return Popup(type)->panels.front()->Depth(); }

    ui::UiTestEngine engine;
    Node* root = nullptr;
    PopupControl* control = nullptr;
    SceneChanger* changer = nullptr;
    std::vector<TestScene*> scenes;
    std::vector<std::string> journal;
    std::vector<std::string> initJournal;
    std::shared_ptr<TestFacade> facade;
    EventLog events;
};

}  // namespace screens_test
