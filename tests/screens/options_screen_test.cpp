// The options screen and the language popup: settings written only by a press, the sign-in
// buttons, the links through the link opener, the cloud gate, and every offered language
// chosen through its button.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/layout/layout_library.h"
#include "platform/services/settings.h"
#include "platform/services/url_opener.h"
#include "platform/ui/button.h"
#include "platform/ui/fonts.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "play/engine_settings.h"
#include "screens/panel_language.h"
#include "screens/scene_option.h"
#include "screens/shared_controls.h"
#include "screens/screens_fixture.h"
#include "storage/store_seams.h"
#include "storage/user_storage.h"

namespace {

using namespace screens_test;

// Runs the options screen and the language popup from their layouts, with fakes for sign-in,
// cloud, sound and link launching. This bridge hands the store's language calls to the text
// tables, so a choice travels from a button through UserStorage to the labels on screen. The fakes
// answer inside the press itself, so no frames need to be stepped. Tests of sign-in and cloud set
// the fake's answers first, press, and then read the buttons or popups.
class LocalizationBridge : public PlayerStoreLocalization {
public:
    std::vector<std::string> KnownLanguages() override { return ui::Localization::Languages(); }
    void SetCurrentLanguage(const std::string& code) override { ui::Localization::SetLanguage(code); }
};

class RecordingAudio : public PlayerStoreAudio {
public:
    void SetCategoryVolume(std::string_view category, float volume) override {
        // Keeps whole numbers only, so silence is logged as BGM=0 without a tail of decimals.
        volumes.push_back(std::string(category) + "=" + std::to_string(static_cast<int>(volume)));
    }
    std::vector<std::string> volumes;
};

class FakeOptionServices : public OptionServices {
public:
    // Stays as the test sets it: a login or logout result doesn't change it. Buttons that flip
    // after a press therefore follow the result handed to the callback.
    bool signedIn = false;
    bool loginResult = false;
    bool logoutResult = false;
    bool cloudUsable = false;
    bool IsSocialLoggedIn() override { return signedIn; }
    void LoginSocial(std::function<void(bool)> onResult) override { onResult(loginResult); }
    // True means the user is now signed out, and false leaves the sign-in as it was.
    void LogoutSocial(std::function<void(bool)> onEnd) override { onEnd(logoutResult); }
    bool CanUseCloud() override { return cloudUsable; }
};

// The codes the options screen offers, in their order.
const std::vector<std::string> kOffered = {"en", "de", "fr", "es", "pt", "ru", "ja", "ko", "zh-cn", "zh-tw"};

class OptionsScreenTest : public ScreensTest {
protected:
    // The guards below are members, so the fakes are already in place when this body builds and
    // initialises the screen. The tables are loaded before the screen is made, after a reset that
    // drops those of earlier tests.
    OptionsScreenTest() : layouts(std::filesystem::path(KORVO_SOURCE_DIR) / "assets" / "layouts") {
        ui::Localization::Reset();
        ui::Fonts::Reset();
        // One small table per offered language: the screen's title names its language.
        for (const std::string& code : kOffered)
            ui::Localization::LoadLanguage(code, "@UI_SCREEN_OPTION = Options " + code + "\n");
        RegisterLanguagePopup();
        BuildScenes();
        BuildPopups();
        screen = layouts.Instantiate("screen_option", root);
        option = BindOptionScreen(screen);
        option->Init();
        option->Show();
        // Records the last argument, which is the link, whatever command stands before it.
        // Returning true reports a successful launch, and nothing is really opened.
        platform::UrlOpener::SetLauncherForTesting([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
    }
    // The launcher holds a lambda that captures this, so it has to be taken back before the
    // fixture goes.
    ~OptionsScreenTest() override {
        platform::UrlOpener::ResetLauncher();
        ui::Localization::Reset();
        ui::Fonts::Reset();
    }

    // Goes through the real button. The result is null when no language popup is open or the open
    // one has another type, so callers assert on it before use.
    PanelLanguage* OpenLanguagePopup() {
        option->btnLanguage->Click();
        return dynamic_cast<PanelLanguage*>(control->GetOpeningPopup(PopupType::language));
    }
    bool Visible(const platform::Handle<ui::Button>& b) const { return b->node()->ActiveSelf(); }

    platform::layout::LayoutLibrary layouts;
    platform::layout::LayoutInstance screen;
    SceneOption* option = nullptr;
    std::vector<std::string> opened;
    std::shared_ptr<FakeOptionServices> services = std::make_shared<FakeOptionServices>();
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
    // The guards come after the fakes they are built from, since members are initialised in the
    // order of their declaration.
    ScopedScreensSeam<OptionServices> servicesGuard{services};
    ScopedStoreSeam<PlayerStoreAudio> audioGuard{audio};
    ScopedStoreSeam<PlayerStoreLocalization> localizationGuard{std::make_shared<LocalizationBridge>()};
};

TEST_F(OptionsScreenTest, EnteringWritesNothingAndEachSwitchStoresItsSettingAtOnce) {
    // Drops what building and showing the screen logged, so the list below holds the effects of
    // Enter alone.
    events.Clear();
    option->Enter();
    EXPECT_EQ(events.entries, (std::vector<std::string>{"ChangeScene(4)"}));
    EXPECT_TRUE(option->toggleBgm->On() && option->toggleSfx->On() && option->toggleTaptic->On()) << "the defaults";
    // The switches show their defaults without storing them: a key appears only once its setting
    // is written.
    for (const char* key : {"User.Bgm", "User.SFX", "Taptic"}) EXPECT_FALSE(EncryptedPlayerPrefs::HasKey(key)) << key;
    EXPECT_TRUE(audio->volumes.empty());

    // The switch starts on by default, so one press turns it off.
    screen.Get<ui::Button>("Settings/Bgm")->Click();
    EXPECT_FALSE(UserStorage::Bgm());
    EXPECT_EQ(audio->volumes, (std::vector<std::string>{"BGM=0"})) << "the music is silenced at once";
    screen.Get<ui::Button>("Settings/Taptic")->Click();
    EXPECT_FALSE(UserStorage::Taptic());

    // The next visit shows what is stored now (here each the opposite of what its switch shows).
    UserStorage::SetBgm(true);
    UserStorage::SetSFX(false);
    UserStorage::SetTaptic(true);
    option->Enter();
    EXPECT_TRUE(option->toggleBgm->On());
    EXPECT_FALSE(option->toggleSfx->On());
    EXPECT_TRUE(option->toggleTaptic->On());
}

TEST_F(OptionsScreenTest, OnlyOneSignInButtonShowsAndTheResultsFlipThem) {
    services->signedIn = true;
    option->Enter();
    EXPECT_TRUE(Visible(option->btnSocialLogout));
    EXPECT_FALSE(Visible(option->btnSocialLogin));

    // A refused logout must leave the logout button in place.
    services->logoutResult = false;  // still signed in
    option->btnSocialLogout->Click();
    EXPECT_TRUE(Visible(option->btnSocialLogout));
    services->logoutResult = true;
    // signedIn is still true here, so the change to the login button comes from the result and not
    // from asking the service again.
    option->btnSocialLogout->Click();
    EXPECT_TRUE(Visible(option->btnSocialLogin));
    EXPECT_FALSE(Visible(option->btnSocialLogout));

    services->loginResult = false;
    option->btnSocialLogin->Click();
    EXPECT_TRUE(Visible(option->btnSocialLogin));
    services->loginResult = true;
    option->btnSocialLogin->Click();
    EXPECT_TRUE(Visible(option->btnSocialLogout));
    EXPECT_FALSE(Visible(option->btnSocialLogin));
}

TEST_F(OptionsScreenTest, TheLinksOpenTheirSettingsAndTheCloudPopupWaitsForTheCloudChecks) {
    // The overrides last until the end of the test, so the expected links don't depend on the
    // shipped settings.
    platform::ScopedSettingOverride privacy("links.privacy_policy", "https://privacy.example/p");
    platform::ScopedSettingOverride id("app.bundle_id", "com.example.own");
    // This button opens the privacy policy setting, and the next one a store link made from the
    // bundle id.
    option->btnGood->Click();
    option->btnReview->Click();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://privacy.example/p", "market://details?id=com.example.own"}));

    option->btnCloud->Click();
    EXPECT_EQ(control->GetOpeningPopup(PopupType::selectSaveLoad), nullptr) << "offline or signed out";
    // Nothing but this answer changes between the two presses, so the screen must ask again at
    // each press and not keep an earlier answer.
    services->cloudUsable = true;
    option->btnCloud->Click();
    EXPECT_NE(control->GetOpeningPopup(PopupType::selectSaveLoad), nullptr);
}

TEST_F(OptionsScreenTest, EveryOfferedLanguageIsStoredWithItsFontsAndTheShownTextsFollow) {
    PanelLanguage* popup = OpenLanguagePopup();
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> codes;
    for (const auto& b : popup->btnLanguageList) codes.push_back(b->GetLanguage());
    // Stops the test here if a button is missing or out of order, since the codes below are taken
    // from the buttons themselves.
    ASSERT_EQ(codes, kOffered);

    // The same label is read after every choice, which shows that a text already on screen changes
    // without the screen being built again.
    ui::Label* title = screen.Get<ui::Label>("Top/LblTitle");
    for (const auto& b : popup->btnLanguageList) {
        const std::string code = b->GetLanguage();
        SCOPED_TRACE(code);
        b->btnLanguage->Click();
        EXPECT_EQ(UserStorage::Language(), code);
        EXPECT_EQ(ui::Localization::Language(), code);
        const G::Fonts fonts = G::GetLanguageFonts(code);
        EXPECT_EQ(ui::Fonts::Resolve(ui::Fonts::kHeader), fonts.header);
        EXPECT_EQ(ui::Fonts::Resolve(ui::Fonts::kNormal), fonts.normal);
        EXPECT_EQ(title->Text(), "Options " + code);
        // There is a single mark, and it is moved by giving it the chosen button as parent.
        EXPECT_EQ(popup->selectMark->Parent(), b->node());
        EXPECT_TRUE(popup->selectMark->ActiveSelf());
        EXPECT_NE(control->GetOpeningPopup(PopupType::language), nullptr) << "the popup stays open";
    }
}

TEST_F(OptionsScreenTest, ACodeWithoutTextsStoresEnglishWhileTheFontsFollowTheCode) {
    // Set directly in the store, so the popup has to read the stored language when it opens. de is
    // second in the list, hence index 1 below.
    UserStorage::SetLanguage("de");  // stored after the popup's set-up
    PanelLanguage* popup = OpenLanguagePopup();
    ASSERT_NE(popup, nullptr);
    platform::Node* deButton = popup->btnLanguageList[1]->node();
    EXPECT_EQ(popup->selectMark->Parent(), deButton);

    // No table is loaded for this code, so the store falls back to en, while the fonts are still
    // those of the code passed in. The mark follows the stored language and moves to the first
    // button.
    popup->OnClick_Language("th");
    EXPECT_EQ(UserStorage::Language(), "en");
    EXPECT_EQ(ui::Fonts::Resolve(ui::Fonts::kNormal), G::GetLanguageFonts("th").normal);
    EXPECT_EQ(popup->selectMark->Parent(), popup->btnLanguageList[0]->node()) << "on English, as stored";

    // A stored code that no button carries leaves the mark where it is.
    platform::Node* before = popup->selectMark->Parent();
    // Loading a table under this spelling makes the code known, so it is stored as given and not
    // replaced by en. The button carries zh-cn, and the differing case means no button matches.
    ui::Localization::LoadLanguage("zh-CN", "@UI_SCREEN_OPTION = upper-case code\n");
    popup->OnClick_Language("zh-CN");
    EXPECT_EQ(UserStorage::Language(), "zh-CN");
    EXPECT_EQ(popup->selectMark->Parent(), before);

    popup->btnClose->Click();
    EXPECT_EQ(control->GetOpeningPopup(PopupType::language), nullptr);
}

}  // namespace
