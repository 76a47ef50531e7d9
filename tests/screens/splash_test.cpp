// The start-up scene loaded as the engine scene "Splash": when the main scene loads on a later
// launch and on the first (which waits for the consent answer however long it takes), the
// answer by country, the health card in China, the loading label in the stored language, the
// ad service started without waiting for it, the links, and the pictures of the logo card and
// the consent panel (written to KORVO_RENDER_OUT).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "foundation/eventbus/event_bus.h"
#include "foundation/platform_util.h"
#include "platform/engine/engine_time.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/scene_manager.h"
#include "platform/layout/layout.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/services/ad_client.h"
#include "platform/services/device_locale.h"
#include "platform/services/reachability.h"
#include "platform/services/settings.h"
#include "platform/services/simulated_ad_client.h"
#include "platform/services/url_opener.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui_test_engine.h"
#include "platform/ui/widget.h"
#include "play/engine_settings.h"
#include "shared/constants.h"
#include "screens/scene_changer.h"
#include "screens/scene_splash.h"
#include "services/ads_manager.h"
#include "storage/encrypted_player_prefs.h"
#include "storage/store_seams.h"
#include "storage/user_storage.h"
#include "support/temp_folder.h"

namespace screens_test {
namespace {

using platform::Node;
using platform::Time;
namespace ui = platform::ui;

// Upper limits in the tests are written as multiples of this, because a wait can end only on a
// frame edge.
constexpr double kFrame = 1.0 / 60.0;
// A frame the machine stalled in (a phone put aside, a debugger break).
constexpr double kStalledFrame = 120.0;

// The stored language reaches the widget layer's localization, as the game wires it.
class LocalizationBridge : public PlayerStoreLocalization {
public:
    // Asked afresh at each call rather than kept as a list, since the bridge is built before the
    // fixture's constructor body loads the language tables.
    std::vector<std::string> KnownLanguages() override { return ui::Localization::Languages(); }
    void SetCurrentLanguage(const std::string& code) override { ui::Localization::SetLanguage(code); }
};

// Holds the process-wide state a launch depends on: preferences, country, reachability, ad client,
// languages and registered scenes. A test first sets the stored answer and country, then calls
// Launch, steps frames and reads the result from splash and lobbyLoads. The destructor undoes
// these settings so that the next test does not inherit them.
class SplashTest : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last: the preferences are reset in the destructor body
    // while their folder object still exists.
    testing_support::TempFolder prefsFolder;
    ScopedStoreSeam<PlayerStoreLocalization> localization{std::make_shared<LocalizationBridge>()};

    // The members, the engine among them, are built before this body runs. The preferences are
    // pointed at the temporary folder before the encrypted layer is reset and before a test stores
    // an answer.
    SplashTest() {
        platform::Log::SetConsoleEnabled(false);
        platform::PlayerPrefs::UseFolder(prefsFolder.path());
        EncryptedPlayerPrefs::ResetForTesting();
        SetCountry("US");
        // Nothing here may reach the network: network time stays on the device clock.
        platform::Reachability::SetOverride(platform::NetworkReachability::NotReachable);
        // Initialization is given a length of its own so that a test can look at the ad service
        // both before and after the client reports.
        platform::SimulatedAdOptions options;
        options.delivery = platform::AdDelivery::Pumped;
        options.timings.initialize = kAdInitSeconds;
        adClient = std::make_shared<platform::SimulatedAdClient>(options);
        // Install hands back the client that was in place; the destructor puts it back.
        previousClient = platform::AdClient::Install(adClient);
        ui::Localization::LoadFolder(std::filesystem::path(KORVO_SOURCE_DIR) / "assets" / "text");
        // Loaded after the folder, this gives the label test a wording it can compare exactly.
        ui::Localization::LoadLanguage("ko", "@UI_LOADING = 로딩 중\n", "ko test table");
        // A bare node takes the place of the lobby, and the time of the load is what the tests
        // measure. The handler captures the fixture, so it must be unregistered before the fixture
        // goes away.
        platform::SceneManager::Register(SceneChanger::LOBBY_SCENE, [this] {
            lobbyLoads.push_back(Time::ElapsedTime());
            Node::Create("Lobby");
        });
        RegisterSplashScene();
    }

    ~SplashTest() override {
        platform::SceneManager::ClearRegistrations();
        platform::UrlOpener::ResetLauncher();
        platform::AdClient::Install(previousClient);
        platform::Reachability::SetOverride(std::nullopt);
        platform::DeviceLocale::ResetSource();
        Korvo::PlatformUtil::ResetForTesting();
        Korvo::EventBusSystem::EventBus::Clear();
        G::ResetForTesting();
        ui::Localization::Reset();
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
    }

    // Longer than a later launch needs outside China, about 2.8 + 1/60 + 0.1 = 2.92 s, so the main
    // scene loads while initialization is still pending.
    static constexpr double kAdInitSeconds = 3.0;

    // The country is captured by value because the source is called after this function returns.
    // PlatformUtil is reset after the source changes, so nothing it took from the former country
    // carries over. Language and time zone stay the same, which leaves the country as the one
    // difference.
    static void SetCountry(const std::string& country) {
        platform::DeviceLocale::SetSourceForTesting([country] { return platform::DeviceLocaleInfo{"en", country}; },
                                                    [] { return std::string("UTC"); });
        Korvo::PlatformUtil::ResetForTesting();
    }

    // Leaves the preferences as an answered first launch would: the flag that the question was
    // put, and the answer as 1 or 0. Call it before Launch, which would otherwise take the path
    // that asks.
    static void AnsweredBefore(bool consent) {
        EncryptedPlayerPrefs::SetBool(SceneSplash::KEY_AGREEMENT_SHOW, true);
        EncryptedPlayerPrefs::SetInt(AdsManager::PF_KEY_GDPR_CONSENT, consent ? 1 : 0);
    }

    // Loads the start-up scene and runs the frame in which it starts; returns that frame's time.
    double Launch() {
        platform::SceneManager::Load(SceneSplash::kSceneName);
        engine.Step(kFrame);
        // Looks one level below the roots, where the scene keeps its SceneSplash component.
        for (Node* root : Node::Roots())
            for (Node* child : root->Children())
                if (auto* s = child->GetComponent<SceneSplash>()) splash = s;
        // A fatal ASSERT cannot be used here, since it returns without a value and this function
        // returns the time.
        EXPECT_NE(splash.Get(), nullptr);
        return Time::ElapsedTime();
    }

    // An empty handle counts as not shown, so loops can go on polling after the scene has ended.
    // The node's own flag is read, not that of its parents.
    bool Shown(const platform::Handle<ui::Widget>& w) const { return w.Get() && w->node()->ActiveSelf(); }
    bool LoadingShown() const { return splash.Get() && splash->loading->ActiveSelf(); }
    bool PanelShown() const { return splash.Get() && splash->panelAgreement->node()->ActiveSelf(); }
    bool Loaded() const { return !lobbyLoads.empty(); }

    // Frames of delta until the main scene has loaded or the seconds have passed.
    void RunUntilLoaded(double seconds, double delta = kFrame) {
        // Counts the seconds it hands to the engine, so 3.0 s at the default delta is about 180
        // frames. Running out of time is not a failure here: callers check Loaded, and the
        // first-launch tests use the full time to reach the panel.
        for (double t = 0; t < seconds && !Loaded(); t += delta) engine.Step(delta);
    }

    ui::UiTestEngine engine;
    std::shared_ptr<platform::SimulatedAdClient> adClient;
    std::shared_ptr<platform::AdClient> previousClient;
    // A handle rather than a pointer, because the load destroys the component in the middle of a
    // test and Get then returns null.
    platform::Handle<SceneSplash> splash;
    // One entry per load, so its size also shows that the main scene was not loaded twice.
    std::vector<double> lobbyLoads;
};

TEST_F(SplashTest, ALaterLaunchLoadsTheMainSceneAFrameAndATenthAfterTheCardsWithoutAsking) {
    AnsweredBefore(true);
    const double start = Launch();
    EXPECT_TRUE(Shown(splash->widLogo));
    EXPECT_FALSE(Shown(splash->widHealth));
    EXPECT_FALSE(LoadingShown());

    std::optional<double> loadingAt;
    bool maskSeen = false;
    // The ten-second limit turns a load that does not come into a failed check instead of an
    // endless loop.
    while (!Loaded() && Time::ElapsedTime() - start < 10) {
        engine.Step(kFrame);
        if (splash.Get() && Shown(splash->widMaskTtoB01)) maskSeen = true;
        if (!loadingAt && LoadingShown()) loadingAt = Time::ElapsedTime();
        if (splash.Get()) {
            EXPECT_FALSE(PanelShown());
        }
    }
    // Fatal, because the checks below dereference the time.
    ASSERT_TRUE(loadingAt);
    ASSERT_EQ(lobbyLoads.size(), 1u);
    EXPECT_TRUE(maskSeen);
    // The cards end 2.8 s after start; then one frame, 0.1 s, and the load.
    EXPECT_GE(*loadingAt - start, 2.8 - 1e-6);
    // 2.8 s is 168 frames; up to two more are allowed, which gives 2.833 s. The 1e-6 in the lower
    // limits absorbs rounding in the summed frame times.
    EXPECT_LT(*loadingAt - start, 2.8 + 2 * kFrame);
    EXPECT_GE(lobbyLoads[0] - *loadingAt, kFrame + 0.1 - 1e-6);
    EXPECT_LT(lobbyLoads[0] - *loadingAt, 2 * kFrame + 0.1);
    EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "WL_Lobby");
    EXPECT_EQ(splash.Get(), nullptr);  // the start-up scene ended with the load
    // The stored answer was applied again.
    EXPECT_TRUE(AdsManager::instance()->GetGDPRConsent());
}

TEST_F(SplashTest, ALaterLaunchSurvivesAStalledFrame) {
    AnsweredBefore(false);
    Launch();
    // One step of 120 s outlasts the cards and the wait together, yet the load must still happen
    // once, within the following second of normal frames.
    engine.Step(kStalledFrame);
    RunUntilLoaded(1.0);
    EXPECT_EQ(lobbyLoads.size(), 1u);
    // The stored refusal holds even though the country is US, where a fresh answer gives consent
    // with either button. The value is therefore read back, not worked out again from the country.
    EXPECT_FALSE(AdsManager::instance()->GetGDPRConsent());
}

TEST_F(SplashTest, TheFirstLaunchWaitsForTheAnswerHoweverLongItTakes) {
    Launch();
    RunUntilLoaded(3.0);
    ASSERT_TRUE(PanelShown());
    // Ten minutes pass in five steps, so a time limit on the question would show up here.
    for (int i = 0; i < 5; ++i) engine.Step(kStalledFrame);
    RunUntilLoaded(1.0);
    EXPECT_FALSE(Loaded());
    EXPECT_TRUE(PanelShown());
    // The flag is written by the answer, not by showing the panel, so a player who quits at this
    // point is asked again.
    EXPECT_FALSE(EncryptedPlayerPrefs::GetBool(SceneSplash::KEY_AGREEMENT_SHOW, false));

    splash->panelAgreement->btnXX_Y->Click();
    // Checked without a step in between: the click itself hides the panel and stores the flag.
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(EncryptedPlayerPrefs::GetBool(SceneSplash::KEY_AGREEMENT_SHOW, false));
    const double answeredAt = Time::ElapsedTime();
    RunUntilLoaded(1.0);
    ASSERT_EQ(lobbyLoads.size(), 1u);
    EXPECT_GE(lobbyLoads[0] - answeredAt, 0.1 - 1e-6);
    EXPECT_LT(lobbyLoads[0] - answeredAt, 0.1 + 3 * kFrame);
}

// One launch and its expected result: consentCountry tells which group of buttons must show,
// pressYes which button is pressed, and consent what must be stored.
struct AnswerCase {
    const char* country;
    bool consentCountry;
    bool pressYes;
    bool consent;
};
// GoogleTest finds this by argument type and prints a failing case as "DE no" instead of raw
// bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.country << (c.pressYes ? " yes" : " no");
}

class SplashAnswerTest : public SplashTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SplashAnswerTest, TheShownGroupDecidesWhatTheButtonsAnswerAndTheGameGoesOn) {
    const AnswerCase& c = GetParam();
    SetCountry(c.country);
    Launch();
    RunUntilLoaded(3.0);
    ASSERT_TRUE(PanelShown());
    PanelAgreement* panel = splash->panelAgreement.Get();
    EXPECT_EQ(panel->widGX->ActiveSelf(), c.consentCountry);
    EXPECT_EQ(panel->widXX->ActiveSelf(), !c.consentCountry);
    EXPECT_FALSE(panel->widGA->ActiveSelf());
    EXPECT_FALSE(panel->widXA->ActiveSelf());

    // The buttons must come from the group that is showing. In the XX group both answers give
    // consent, so US with "no" stores 1; in the GX group "no" refuses, so DE with "no" stores 0.
    const auto& yes = c.consentCountry ? panel->btnGX_Y : panel->btnXX_Y;
    const auto& no = c.consentCountry ? panel->btnGX_N : panel->btnXX_N;
    (c.pressYes ? yes : no)->Click();
    RunUntilLoaded(1.0);
    EXPECT_EQ(lobbyLoads.size(), 1u);
    EXPECT_EQ(AdsManager::instance()->GetGDPRConsent(), c.consent);
    // The default of -1 keeps a missing key apart from a stored refusal, which is 0.
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt(AdsManager::PF_KEY_GDPR_CONSENT, -1), c.consent ? 1 : 0);
}

// KR and FR appear with "no" alone, the answer on which the two groups differ.
INSTANTIATE_TEST_SUITE_P(Countries, SplashAnswerTest,
                         ::testing::Values(AnswerCase{"US", false, true, true}, AnswerCase{"US", false, false, true},
                                           AnswerCase{"KR", false, false, true}, AnswerCase{"DE", true, true, true},
                                           AnswerCase{"DE", true, false, false}, AnswerCase{"FR", true, false, false}));

TEST_F(SplashTest, InChinaTheHealthCardFollowsTheLogoAndTheLoadComesAfterFiveSixSeconds) {
    SetCountry("CN");
    AnsweredBefore(true);
    const double start = Launch();
    std::optional<double> healthFrom, healthUntil;
    while (!Loaded() && Time::ElapsedTime() - start < 10) {
        engine.Step(kFrame);
        // The frame that loads the main scene also ends this one, so the widgets can no longer be
        // read.
        if (!splash.Get()) break;
        const bool health = Shown(splash->widHealth);
        if (health && !healthFrom) {
            healthFrom = Time::ElapsedTime();
            EXPECT_FALSE(Shown(splash->widLogo));
        }
        if (!health && healthFrom && !healthUntil) healthUntil = Time::ElapsedTime();
    }
    ASSERT_TRUE(healthFrom && healthUntil);
    EXPECT_NEAR(*healthFrom - start, 2.8, 2 * kFrame);
    // Two cards of 2.8 s each make 5.6 s. The end of the health card can be seen because the scene
    // lives on for a frame and 0.1 s after it.
    EXPECT_NEAR(*healthUntil - start, 5.6, 3 * kFrame);
    ASSERT_EQ(lobbyLoads.size(), 1u);
    EXPECT_GE(lobbyLoads[0] - start, 5.6 + 0.1);
}

TEST_F(SplashTest, TheLoadingLabelShowsTheStoredLanguage) {
    UserStorage::SetLanguage("ko");
    // With the widget layer back on English, the "ko" found at the end must come from the launch
    // reading the stored language.
    ui::Localization::SetLanguage("en");  // a fresh start: the device speaks English
    AnsweredBefore(true);
    Launch();
    while (!Loaded() && !LoadingShown()) engine.Step(kFrame);
    // The loop also ends on a load, when the label is gone, so this must hold before the text is
    // read.
    ASSERT_TRUE(LoadingShown());
    EXPECT_EQ(splash->loadingText->Text(), "로딩 중");
    EXPECT_EQ(ui::Localization::Language(), "ko");
}

TEST_F(SplashTest, TheAdServiceStartsWithoutHoldingUpTheMainScene) {
    AnsweredBefore(true);
    Launch();
    RunUntilLoaded(5.0);
    ASSERT_TRUE(Loaded());
    AdsManager* ads = AdsManager::instance();
    EXPECT_TRUE(ads->isInited());
    // The client has not reported yet: the main scene did not wait for it.
    EXPECT_FALSE(ads->isReadyMediation());
    EXPECT_TRUE(ads->waitInitialized);
    EXPECT_EQ(adClient->InitializeCount(), 1);
    // 3.0 * 60 + 10 = 190 frames, about 3.17 s, which carries the client past its initialization
    // time.
    engine.Steps(static_cast<int>(kAdInitSeconds * 60) + 10, kFrame);
    EXPECT_TRUE(ads->isReadyMediation());
    EXPECT_FALSE(ads->waitInitialized);
}

TEST_F(SplashTest, TheLinksOpenTheConfiguredPages) {
    platform::ScopedSettingOverride privacy(Korvo::Constants::SETTING_PRIVACY_POLICY, "https://example.org/privacy");
    platform::ScopedSettingOverride tos(Korvo::Constants::SETTING_TOS_URL, "https://example.org/terms");
    std::vector<std::vector<std::string>> opened;
    // Records the command instead of starting a browser, and returns true to report success.
    platform::UrlOpener::SetLauncherForTesting([&](const std::vector<std::string>& argv) {
        opened.push_back(argv);
        return true;
    });
    Launch();
    RunUntilLoaded(3.0);
    ASSERT_TRUE(PanelShown());
    splash->panelAgreement->btnPrivacyPolicy->Click();
    splash->panelAgreement->btnTos->Click();
    ASSERT_EQ(opened.size(), 2u);
    // The address is the last argument; the arguments before it are left unchecked.
    EXPECT_EQ(opened[0].back(), "https://example.org/privacy");
    EXPECT_EQ(opened[1].back(), "https://example.org/terms");
    EXPECT_TRUE(PanelShown());  // the question is still open
}

TEST_F(SplashTest, TheLogoCardAndTheConsentPanelDraw) {
    // DE brings up the GX group, so that is the form of the panel drawn below.
    SetCountry("DE");
    platform::sdl::OffscreenRenderer out(720, 1280,
                                         platform::sdl::ArtCatalog(std::filesystem::path(KORVO_SOURCE_DIR) / "assets"));
    Launch();
    engine.Steps(30, kFrame);
    out.Render();
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
    const char* dir = std::getenv("KORVO_RENDER_OUT");
    // Saving is optional: without the variable, or with an empty one, the scene is still rendered
    // and the placeholder counts are still checked.
    if (dir && *dir) out.SavePng(std::filesystem::path(dir) / "splash_logo.png");
    RunUntilLoaded(3.0);
    ASSERT_TRUE(PanelShown());
    engine.Steps(5, kFrame);
    out.Render();
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
    if (dir && *dir) out.SavePng(std::filesystem::path(dir) / "splash_agreement.png");
}

}  // namespace
}  // namespace screens_test
