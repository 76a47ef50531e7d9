/*
 * Plays the start-up cards and settles ad consent before the lobby loads. OnStart prepares the
 * services, hides the cards and starts a chain of routines in which each starts the next as its
 * last step, down to ChangeToLobby_Routine. That one starts the consent flow and polls
 * isCompleteGdpr, through which the flow reports back. The flow ends in FlowAds_InitAds, reached
 * directly or through an answer in PanelAgreement. BindSplashScene has to fill the handles first,
 * because an empty handle is mostly skipped without an error.
 */
#include "screens/scene_splash.h"

#include <string>

#include "foundation/node_extension.h"
#include "foundation/platform_util.h"
#include "platform/engine/node.h"
#include "platform/engine/scene_manager.h"
#include "platform/layout/layout_library.h"
#include "platform/services/url_opener.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/widget.h"
#include "play/engine_settings.h"
#include "screens/scene_changer.h"
#include "services/ads_manager.h"
#include "services/apps_flyer_control.h"
#include "services/flurry_control.h"
#include "services/ntp_date_time.h"
#include "shared/constants.h"
#include "storage/encrypted_player_prefs.h"
#include "storage/user_storage.h"

using platform::Node;
using platform::ui::Button;

namespace {

template <class T>
void SetShown(const platform::Handle<T>& h, bool on) {
    if (T* t = h.Get()) t->node()->SetActive(on);
}
// Overload resolution prefers this plain function to the template for a Handle<Node>, so loading
// is switched directly while widgets go through node().
void SetShown(const platform::Handle<Node>& h, bool on) {
    if (Node* n = h.Get()) n->SetActive(on);
}

// Sets the button's click list to that one handler; nothing for a missing button.
void Bind(const platform::Handle<Button>& h, std::function<void()> handler, const platform::Object* owner) {
    if (Button* b = h.Get()) b->SetOnClick(std::move(handler), owner);
}

}  // namespace

// --- PanelAgreement ---

void PanelAgreement::Init(std::function<void(bool)> onCloseAction) {
    // An empty callback becomes a no-op, so the click handlers can call onClose untested; calling
    // an empty std::function would throw.
    onClose = onCloseAction ? std::move(onCloseAction) : [](bool) {};
    const bool consentCountry = Korvo::PlatformUtil::IsGDPRCountry();
    // All four groups are set, whatever the layout left active: in a consent country GX is on and
    // XX off, elsewhere the reverse, and GA and XA are off in both cases.
    Korvo::NodeExtension::ToggleActive(widGA.Get(), false);
    Korvo::NodeExtension::ToggleActive(widGX.Get(), consentCountry);
    Korvo::NodeExtension::ToggleActive(widXA.Get(), false);
    Korvo::NodeExtension::ToggleActive(widXX.Get(), !consentCountry);

    Bind(btnPrivacyPolicy, [this] { OnClick_PrivacyPolicy(); }, this);
    Bind(btnTos, [this] { OnClick_Tos(); }, this);
    for (const auto* yes : {&btnGA_Y, &btnGX_Y, &btnXA_Y, &btnXX_Y}) Bind(*yes, [this] { OnClick_Yes(); }, this);
    Bind(btnGA_N, [this] { OnClick_No(); }, this);
    Bind(btnGX_N, [this] { OnClick_No(); }, this);
    // Outside the consent countries nothing is refused: the second button also agrees.
    Bind(btnXA_N, [this] { OnClick_Yes(); }, this);
    Bind(btnXX_N, [this] { OnClick_Yes(); }, this);
}

void PanelAgreement::OnClick_PrivacyPolicy() { platform::UrlOpener::Open(Korvo::Constants::PRIVACY_POLICY()); }
void PanelAgreement::OnClick_Tos() { platform::UrlOpener::Open(Korvo::Constants::TOS_URL()); }
void PanelAgreement::OnClick_Yes() { onClose(true); }
void PanelAgreement::OnClick_No() { onClose(false); }

// --- SceneSplash ---

void SceneSplash::OnStart() {
    InitLanguage();
    InitLoading();
    InitTime();
    G::InitEngineSetting();
    FlurryControl::instance()->Init();
    AppsFlyerControl::instance()->Init();
    // Hiding comes before StartRoutine, or it could switch off the logo a routine has just shown.
    SetShown(widMaskTtoB01, false);
    SetShown(widMaskBtoT02, false);
    SetShown(widMaskTtoB03, false);
    SetShown(widLogo, false);
    SetShown(widHealth, false);
    // Without the health card the consent step starts after 2.5 + 0.3 = 2.8 seconds; with it the
    // same timing runs twice, 5.6 seconds in all.
    if (Korvo::PlatformUtil::IsChina())
        StartRoutine(ShowSplashLogoWithHealth(), "ShowSplashLogoWithHealth");
    else
        StartRoutine(ShowSplashLogo(), "ShowSplashLogo");
}

void SceneSplash::InitLanguage() {
    UserStorage::SetLanguage(UserStorage::Language());
    G::SetupFonts(UserStorage::Language());
}

void SceneSplash::InitLoading() { SetShown(loading, false); }

void SceneSplash::InitTime() { NtpDateTime::instance()->Init(); }

platform::Routine SceneSplash::ShowSplashLogo() {
    SetShown(widLogo, true);
    co_await platform::WaitForSeconds(kCardSeconds);
    // The logo stays active during the wipe; mask and logo are then switched off in one step, with
    // no frame between them.
    SetShown(widMaskTtoB01, true);
    co_await platform::WaitForSeconds(kWipeSeconds);
    SetShown(widMaskTtoB01, false);
    SetShown(widLogo, false);
    StartRoutine(ChangeToLobby_Routine(), "ChangeToLobby_Routine");
}

platform::Routine SceneSplash::ShowSplashLogoWithHealth() {
    SetShown(widLogo, true);
    co_await platform::WaitForSeconds(kCardSeconds);
    SetShown(widMaskTtoB01, true);
    co_await platform::WaitForSeconds(kWipeSeconds);
    SetShown(widMaskTtoB01, false);
    SetShown(widLogo, false);
    // The health card follows in the same frame, then the main scene.
    StartRoutine(ShowHeathLogo_Routine(), "ShowHeathLogo_Routine");
}

platform::Routine SceneSplash::ShowHeathLogo_Routine() {
    // This mask comes up with the card and stays for the full 2.5 seconds, not for a 0.3 second
    // wipe.
    SetShown(widMaskBtoT02, true);
    SetShown(widHealth, true);
    co_await platform::WaitForSeconds(kCardSeconds);
    SetShown(widMaskBtoT02, false);
    SetShown(widMaskTtoB03, true);
    co_await platform::WaitForSeconds(kWipeSeconds);
    SetShown(widMaskTtoB03, false);
    SetShown(widHealth, false);
    StartRoutine(ChangeToLobby_Routine(), "ChangeToLobby_Routine");
}

platform::Routine SceneSplash::ChangeToLobby_Routine() {
    // The label was resolved before the stored language was applied: resolve it again.
    if (platform::ui::Label* label = loadingText.Get()) label->Relocalize();
    SetShown(loading, true);
    FlowAds_Start();
    // Gives the loading node at least one frame even when the stored consent has already set
    // isCompleteGdpr and the loop below ends at once.
    co_await platform::NextFrame{};
    while (!isCompleteGdpr) co_await platform::NextFrame{};
    co_await platform::WaitForSeconds(kLobbyDelay);
    SceneChanger::ChangeToLobby();
}

void SceneSplash::FlowAds_Start() {
    if (EncryptedPlayerPrefs::GetBool(KEY_AGREEMENT_SHOW, false)) {
        AdsManager* ads = AdsManager::instance();
        // Sets the stored answer again before FlowAds_InitAds, so consent is in place when the ad
        // service starts; FlowAds_OnConfirmConsent keeps the same order.
        ads->SetGDPRConsent(ads->GetGDPRConsent());
        FlowAds_InitAds();
        return;
    }
    PanelAgreement* panel = panelAgreement.Get();
    if (!panel) {
        // A scene without the question cannot ask it; go on without stored consent, which keeps
        // the ads non-personalised in a consent country.
        FlowAds_InitAds();
        return;
    }
    panel->node()->SetActive(true);
    // The answer can come many frames later, so the callback looks the scene up again through a
    // handle; if the scene is gone, the answer is dropped and nothing is stored.
    platform::Handle<SceneSplash> self(this);
    panel->Init([self](bool confirm) {
        if (SceneSplash* s = self.Get()) s->FlowAds_OnConfirmConsent(confirm);
    });
}

void SceneSplash::FlowAds_OnConfirmConsent(bool confirm) {
    if (PanelAgreement* panel = panelAgreement.Get()) panel->node()->SetActive(false);
    // Set after a refusal too: the flag records that an answer was given, while the answer itself
    // goes to SetGDPRConsent.
    EncryptedPlayerPrefs::SetBool(KEY_AGREEMENT_SHOW, true);
    AdsManager::instance()->SetGDPRConsent(confirm);
    FlowAds_InitAds();
}

void SceneSplash::FlowAds_InitAds() {
    // The callback captures nothing of the scene, as it may run after the lobby has loaded. It
    // ignores its bool, so FetchAll runs for either value.
    AdsManager::instance()->Init(Korvo::Constants::AD_OPTIONS(), true, false, [](bool) {
        AdsManager* ads = AdsManager::instance();
        ads->waitInitialized = false;
        ads->FetchAll();
    });
    // Set without waiting for the callback above, so a slow ad start does not hold the player on
    // the loading display.
    isCompleteGdpr = true;
}

void SceneSplash::FlowAds_RequestATT() { FlowAds_InitAds(); }

// False keeps ChangeToLobby_Routine waiting, but has no effect once its loop has ended.
void SceneSplash::FlowAds_Completed(bool success) { isCompleteGdpr = success; }

// --- binding and the engine scene ---

SceneSplash* BindSplashScene(const platform::layout::LayoutInstance& screen) {
    using platform::ui::Label;
    using platform::ui::Widget;
    Node* root = screen.Root();
    // A component already on the root is reused, so binding again refreshes its handles instead of
    // adding a second SceneSplash. The panel below follows the same rule.
    auto* splash = root->GetComponent<SceneSplash>();
    if (!splash) splash = root->AddComponent<SceneSplash>();
    splash->widLogo = screen.Get<Widget>("Logo");
    splash->widHealth = screen.Get<Widget>("Health");
    splash->widMaskTtoB01 = screen.Get<Widget>("MaskTtoB01");
    splash->widMaskBtoT02 = screen.Get<Widget>("MaskBtoT02");
    splash->widMaskTtoB03 = screen.Get<Widget>("MaskTtoB03");
    splash->loading = screen.Get<Node>("Loading");
    splash->loadingText = screen.Get<Label>("Loading/Text");

    Node* panelNode = screen.Get<Node>("Agreement");
    auto* panel = panelNode->GetComponent<PanelAgreement>();
    if (!panel) panel = panelNode->AddComponent<PanelAgreement>();
    // A missing node, or one without a Button, gives null here instead of an error, and Bind later
    // skips that link.
    auto optionalButton = [&](const char* path) -> Button* {
        Node* n = screen.Find(path);
        return n ? n->GetComponent<Button>() : nullptr;
    };
    panel->btnPrivacyPolicy = optionalButton("Agreement/Card/BtnPrivacyPolicy");
    panel->btnTos = optionalButton("Agreement/Card/BtnTos");
    // Member pointers let one loop fill all twelve handles: row GX sets widGX from
    // Agreement/Card/GX, btnGX_Y from its BtnYes and btnGX_N from its BtnNo.
    const struct {
        const char* name;
        platform::Handle<Node> PanelAgreement::*group;
        platform::Handle<Button> PanelAgreement::*yes;
        platform::Handle<Button> PanelAgreement::*no;
    } groups[] = {{"GA", &PanelAgreement::widGA, &PanelAgreement::btnGA_Y, &PanelAgreement::btnGA_N},
                  {"GX", &PanelAgreement::widGX, &PanelAgreement::btnGX_Y, &PanelAgreement::btnGX_N},
                  {"XA", &PanelAgreement::widXA, &PanelAgreement::btnXA_Y, &PanelAgreement::btnXA_N},
                  {"XX", &PanelAgreement::widXX, &PanelAgreement::btnXX_Y, &PanelAgreement::btnXX_N}};
    for (const auto& g : groups) {
        const std::string path = std::string("Agreement/Card/") + g.name;
        panel->*g.group = screen.Get<Node>(path);
        panel->*g.yes = screen.Get<Button>(path + "/BtnYes");
        panel->*g.no = screen.Get<Button>(path + "/BtnNo");
    }
    // Keeps the question out of sight during the cards; FlowAds_Start activates it.
    panelNode->SetActive(false);
    splash->panelAgreement = panel;
    return splash;
}

void RegisterSplashScene() {
    platform::SceneManager::Register(SceneSplash::kSceneName, [] {
        Node* ui = Node::Create("UI");
        ui->AddComponent<platform::ui::UiRoot>();
        BindSplashScene(platform::layout::LayoutLibrary::Packaged().Instantiate("screen_splash", ui));
    });
}
