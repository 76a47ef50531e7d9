#pragma once
// The start-up scene ("Splash"): the engine scene the game starts in. It applies the stored
// language and its fonts, starts network time, the engine settings, analytics and attribution,
// shows the logo card (and in China the health-notice card after it), then runs the consent
// step, starts the ad service without waiting for it and loads the main scene by name.
//
//   RegisterSplashScene();                                  // once, before the first load
//   platform::SceneManager::Load(SceneSplash::kSceneName);
//
// The consent question (PanelAgreement) is a plain panel of this scene, asked only on the
// first launch of an installation; later launches apply the stored answer again.
//
// Layout: assets/layouts/screen_splash.json, bound by node path (BindSplashScene).
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/layout/layout.h"

namespace platform::ui {
class Button;
class Label;
class Widget;
}  // namespace platform::ui

// The consent question. In a consent country the player gives (yes) or refuses (no) consent;
// elsewhere both buttons of the shown group give it.
class PanelAgreement : public platform::Component {
public:
    // Optional: a missing link button is skipped.
    platform::Handle<platform::ui::Button> btnPrivacyPolicy, btnTos;
    // The four answer groups; only GX (consent countries) and XX (everywhere else) are shown.
    platform::Handle<platform::Node> widGA;
    platform::Handle<platform::ui::Button> btnGA_Y, btnGA_N;
    platform::Handle<platform::Node> widGX;
    platform::Handle<platform::ui::Button> btnGX_Y, btnGX_N;
    platform::Handle<platform::Node> widXA;
    platform::Handle<platform::ui::Button> btnXA_Y, btnXA_N;
    platform::Handle<platform::Node> widXX;
    platform::Handle<platform::ui::Button> btnXX_Y, btnXX_N;
    // Receives the answer: true for consent.
    std::function<void(bool)> onClose = [](bool) {};

    // Stores onClose, shows the group of the device's country and binds every button.
    void Init(std::function<void(bool)> onClose);
    void OnClick_PrivacyPolicy();
    void OnClick_Tos();
    void OnClick_Yes();
    void OnClick_No();
};

class SceneSplash : public platform::Component {
public:
    static constexpr const char* kSceneName = "Splash";
    // The stored flag: the consent question was answered.
    static constexpr const char* KEY_AGREEMENT_SHOW = "_IsAgreementShow_";
    // Seconds of each card and of each wipe, and the pause before the main scene loads.
    static constexpr float kCardSeconds = 2.5f;
    static constexpr float kWipeSeconds = 0.3f;
    static constexpr float kLobbyDelay = 0.1f;

    platform::Handle<platform::ui::Widget> widLogo, widHealth;
    platform::Handle<platform::ui::Widget> widMaskTtoB01, widMaskBtoT02, widMaskTtoB03;
    platform::Handle<platform::Node> loading;
    platform::Handle<platform::ui::Label> loadingText;
    // The consent step is done and the ad service has been started.
    bool isCompleteGdpr = false;
    platform::Handle<PanelAgreement> panelAgreement;

    // The stored language (or the device's) applied again, then its fonts.
    void InitLanguage();
    void InitLoading();
    void InitTime();

    void FlowAds_Start();
    void FlowAds_OnConfirmConsent(bool confirm);
    void FlowAds_InitAds();
    // Kept for the other mobile platform's start-up; nothing here calls them.
    void FlowAds_RequestATT();
    void FlowAds_Completed(bool success);

protected:
    // The start-up sequence.
    void OnStart() override;

private:
    platform::Routine ShowSplashLogo();
    platform::Routine ShowSplashLogoWithHealth();
    // The health card alone; nothing starts it.
    platform::Routine ShowHeathLogo_Routine();
    platform::Routine ChangeToLobby_Routine();
};

// Binds a splash instance (screen_splash) to a SceneSplash and its PanelAgreement on the
// instance's root; raises platform::layout::LayoutError when a required node is missing.
SceneSplash* BindSplashScene(const platform::layout::LayoutInstance& screen);

// Registers the engine scene SceneSplash::kSceneName: a UI root, the splash layout under it and
// the bound SceneSplash.
void RegisterSplashScene();
