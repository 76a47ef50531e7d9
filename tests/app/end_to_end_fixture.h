#pragma once
// The whole game run the way a player runs it: the start-up scene and the main scene as the
// executable registers them, a headless engine with the widget layer at 720 x 1280, a fresh
// data folder, taps on the buttons' screen positions and finger drags on the blocks through
// the world camera. A launch can be thrown away whole (scene, engine, singletons, seams) and
// the game started again on the same folder, as a second run of the program would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_manager.h"
#include "app/game_manager_seams.h"
#include "app/lobby_scene.h"
#include "foundation/eventbus/event_bus.h"
#include "foundation/platform_util.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine_time.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/scene_manager.h"
#include "platform/services/device_locale.h"
#include "platform/services/local_game_services.h"
#include "platform/services/reachability.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_test_engine.h"
#include "platform/ui/widget.h"
#include "play/block_movement.h"
#include "play/daily_seams.h"
#include "play/display_seams.h"
#include "play/game_controller.h"
#include "play/global_data.h"
#include "play/play_state.h"
#include "play/stage_seams.h"
#include "shared/enum_names.h"
#include "puzzle/puzzle.h"
#include "screens/panel_clear.h"
#include "screens/popup_base.h"
#include "screens/popup_catalog.h"
#include "screens/popup_control.h"
#include "screens/popup_seams.h"
#include "screens/scene_changer.h"
#include "screens/scene_splash.h"
#include "screens/screens_seams.h"
#include "services/service_seams.h"
#include "storage/encrypted_player_prefs.h"
#include "storage/store_seams.h"
#include "storage/user_storage.h"
#include "support/temp_folder.h"

namespace app_test {

using Korvo::PopupType;
using Korvo::SceneType;
using platform::Node;
using platform::Vector2;
using platform::Vector3;

constexpr double kFrame = 1.0 / 60.0;

class EndToEndTest : public ::testing::Test {
protected:
    EndToEndTest() { platform::Log::SetConsoleEnabled(false); }
    ~EndToEndTest() override { Quit(); }

    // Starts the program on the data folder: what main does before its first frame, then the
    // start-up scene.
    void Launch() {
        engine.emplace();
        platform::Log::SetConsoleEnabled(false);
        ::setenv("KORVO_DATA_DIR", (folder.path() / "data").c_str(), 1);
        platform::PlayerPrefs::UseFolder(folder.path() / "prefs");
        platform::Screen::SetSize(720, 1280);
        // A device in a country without the consent law, and no network: the clock is the device's.
        platform::DeviceLocale::SetSourceForTesting([] { return platform::DeviceLocaleInfo{"en", "US"}; },
                                                    [] { return std::string("UTC"); });
        Korvo::PlatformUtil::ResetForTesting();
        platform::Reachability::SetOverride(platform::NetworkReachability::NotReachable);
        // The desktop's game service, made anew by each start of the program; it keeps the
        // player's achievements in the data folder.
        gameServices = std::make_shared<platform::LocalGameServices>();
        platform::GameServicesClient::Install(gameServices);
        InstallServiceSeams();
        platform::Time::SetTargetFrameRate(60);
        InstallStartUpSeams();
        RegisterSplashScene();
        RegisterLobbyScene();
        running = true;
    }
    void Start() { platform::SceneManager::Load(SceneSplash::kSceneName); }

    // Throws the running program away: the scene unloaded with the engine, every singleton,
    // seam and registration back to its start.
    void Quit() {
        if (!running) return;
        running = false;
        if (LobbyUp()) {
            LobbyParts& lobby = CurrentLobby();
            if (auto* c = lobby.sceneChanger.Get(); c && c->curScene) c->curScene->Exit();
        }
        engine.reset();  // resets the engine: every node and routine gone
        Korvo::EventBusSystem::EventBus::Clear();
        platform::SceneManager::ClearRegistrations();
        PopupBuilders::Clear();
        UninstallSeams();
        platform::Reachability::SetOverride(std::nullopt);
        platform::GameServicesClient::Install(nullptr);
        gameServices.reset();
        platform::DeviceLocale::ResetSource();
        Korvo::PlatformUtil::ResetForTesting();
        PlayState::ResetForTesting();
        GlobalData::ResetForTesting();
        PanelClear::ResetCountersForTesting();
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
        ::unsetenv("KORVO_DATA_DIR");
    }

    static void UninstallSeams() {
        UninstallGameManagerSeams();
        NetworkDate::Install(nullptr);
    }

    // --- frames ---

    // The frame lengths a phone gives: mostly 1/60 s, now and then a long stall.
    double NextFrame() {
        ++frameNo;
        if (frameNo % 97 == 0) return 0.75;
        if (frameNo % 13 == 0) return 0.05;
        return kFrame;
    }
    void Step() { engine->Step(NextFrame()); }
    void StepFor(double seconds) {
        for (double t = 0; t < seconds;) {
            const double d = NextFrame();
            engine->Step(d);
            t += d;
        }
    }
    // Frames until the condition holds; false after `seconds` of game time.
    bool StepUntil(const std::function<bool()>& done, double seconds = 30.0) {
        for (double t = 0; t < seconds; ) {
            if (done()) return true;
            const double d = NextFrame();
            engine->Step(d);
            t += d;
        }
        return done();
    }

    // --- the scene ---

    LobbyParts& Lobby() { return CurrentLobby(); }
    // The main scene of this launch is built (the parts of an earlier launch are gone with it).
    static bool LobbyUp() { return HasLobby() && CurrentLobby().sceneChanger.Alive() && CurrentLobby().popupControl.Alive(); }
    PopupControl& Popups() { return *Lobby().popupControl; }
    SceneType CurScreen() { return Lobby().sceneChanger->GetCurSceneType(); }
    bool IsOpen(PopupType t) { return LobbyUp() && Popups().IsOpen(t); }
    PopupType TopPopup() { return Popups().GetTopPopupType(); }
    // The screen is showing, its switch done, and nothing above it.
    bool Showing(SceneType s) { return LobbyUp() && CurScreen() == s && !Popups().IsPopupOpening() && !Popups().IsBlocked(); }
    // The popup is the top one and has finished opening.
    bool Settled(PopupType t) { return LobbyUp() && TopPopup() == t && !Popups().IsBlocked(); }

    static Node* Find(Node* root, std::string_view path) {
        Node* n = root;
        while (n && !path.empty()) {
            const std::size_t slash = path.find('/');
            n = n->FindChild(path.substr(0, slash));
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        return n;
    }
    static std::string PathOf(const Node* n) {
        std::string s;
        for (; n; n = n->Parent()) s = "/" + n->Name() + s;
        return s;
    }

    // A finger on the centre of the button at `node`: down, two frames still, up. Fails when the
    // button is hidden or something else takes the touch at its centre.
    void TapNode(Node* n) {
        ASSERT_NE(n, nullptr);
        ASSERT_TRUE(n->ActiveInHierarchy()) << PathOf(n) << " is hidden";
        auto* w = n->GetComponent<platform::ui::Widget>();
        ASSERT_NE(w, nullptr) << PathOf(n) << " has no hit area";
        const platform::ui::Rect r = w->WorldRect();
        const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        const platform::ui::UiHit hit = platform::ui::UiInput::HitTestUi(centre);
        ASSERT_TRUE(hit && hit.node->IsChildOf(n))
            << "a tap on " << PathOf(n) << " lands on " << (hit ? PathOf(hit.node) : std::string("nothing"));
        engine->PressUi(centre);
        Step();
        Step();
        engine->ReleaseUi(centre);
        Step();
    }
    void Tap(Node* root, std::string_view path) {
        ASSERT_NE(root, nullptr);
        Node* n = Find(root, path);
        ASSERT_NE(n, nullptr) << "no " << path << " under " << PathOf(root);
        TapNode(n);
    }
    void TapPopup(PopupType t, std::string_view path) { Tap(Popups().GetPopup(t)->node(), path); }
    void TapScreen(SceneType s, std::string_view path) { Tap(Lobby().Screen(s)->uiRoot.Get(), path); }

    // --- the board ---

    PlayState& State() { return PlayState::Shared(); }
    GameController& Game() { return *Lobby().gameController; }
    Node* Obj(std::size_t i) { return State().gameObjs.at(i).Get(); }
    float Cell() { return State().CellSize(); }
    static Vector2 ScreenOf(const Vector3& world) {
        const Vector3 s = platform::WorldToScreen(world);
        return {s.x, s.y};
    }
    bool Moving(std::size_t i) {
        auto* m = Obj(i)->GetComponent<BlockMovement>();
        return m && m->IsMoving();
    }
    // A finger drags block i by `cells` along its axis from its top or left cell, holds still
    // and lifts; then frames run until the block has settled.
    void Drag(std::size_t i, int cells) {
        const bool horizontal = State().GameBoard.Blocks().at(i).IsHorizontal();
        const Vector3 axis = horizontal ? Vector3{Cell(), 0, 0} : Vector3{0, -Cell(), 0};
        const Vector3 start = Obj(i)->TransformPoint({Cell() * 0.5f, -Cell() * 0.5f, 0.0f});
        const Vector3 d = axis * static_cast<float>(cells);
        const int steps = 4 * std::abs(cells) + 2;
        platform::Input::InjectPointerDown(ScreenOf(start));
        Step();
        for (int k = 1; k <= steps; ++k) {
            platform::Input::InjectPointerMove(ScreenOf(start + d * (static_cast<float>(k) / steps)));
            Step();
        }
        for (int k = 0; k < 5; ++k) engine->Step(kFrame);
        platform::Input::InjectPointerUp(ScreenOf(start + d));
        Step();
        for (int k = 0; k < 400 && Moving(i); ++k) Step();
    }
    // The block that moves between two boards, and by how many cells.
    static std::pair<std::size_t, int> MoveOf(const Board& a, const Board& b) {
        for (std::size_t i = 0; i < a.Blocks().size(); ++i) {
            const Block& x = a.Blocks()[i];
            const Block& y = b.Blocks()[i];
            if (!x.Equals(y)) return {i, x.IsHorizontal() ? y.Column() - x.Column() : y.Row() - x.Row()};
        }
        return {0, 0};
    }

    testing_support::TempFolder folder;
    std::optional<platform::ui::UiTestEngine> engine;
    std::shared_ptr<platform::LocalGameServices> gameServices;
    bool running = false;
    long long frameNo = 0;
};

}  // namespace app_test
