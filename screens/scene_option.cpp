#include "screens/scene_option.h"

#include <utility>

#include "foundation/eventbus/event_bus.h"
#include "foundation/seam_slot.h"
#include "platform/engine/node.h"
#include "platform/services/url_opener.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "screens/screens_seams.h"
#include "screens/setting_toggles.h"
#include "screens/shared_controls.h"
#include "services/rate_control.h"
#include "shared/constants.h"

using Korvo::GameEventType;
using Korvo::PopupType;
using Korvo::SceneType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
using platform::ui::Button;

namespace {
using Slot = Korvo::SeamSlot<OptionServices>;

void SetShown(const platform::Handle<Button>& button, bool shown) {
    if (Button* b = button.Get()) b->node()->SetActive(shown);
}
}  // namespace

std::shared_ptr<OptionServices> OptionServices::Current() { return Slot::Current(); }
std::shared_ptr<OptionServices> OptionServices::Install(std::shared_ptr<OptionServices> impl) {
    return Slot::Install(std::move(impl));
}

void SceneOption::Init() {
    SceneBase::Init();
    auto bind = [this](const platform::Handle<Button>& h, void (SceneOption::*handler)()) {
        if (Button* b = h.Get()) b->SetOnClick([this, handler] { (this->*handler)(); }, this);
    };
    bind(btnPrev, &SceneOption::OnClick_Prev);
    bind(btnReview, &SceneOption::OnClick_Review);
    bind(btnLanguage, &SceneOption::OnClick_Language);
    bind(btnGood, &SceneOption::OnClick_Good);
    bind(btnCloud, &SceneOption::OnClick_Cloud);
    bind(btnSocialLogin, &SceneOption::OnClick_SocialLogin);
    bind(btnSocialLogout, &SceneOption::OnClick_SocialLogout);
    BindStoredSetting(toggleBgm.Get(), StoredSetting::Bgm);
    BindStoredSetting(toggleSfx.Get(), StoredSetting::Sfx);
    BindStoredSetting(toggleTaptic.Get(), StoredSetting::Taptic);
}

void SceneOption::Enter() {
    SceneBase::Enter();
    ShowStoredSetting(toggleBgm.Get(), StoredSetting::Bgm);
    ShowStoredSetting(toggleSfx.Get(), StoredSetting::Sfx);
    ShowStoredSetting(toggleTaptic.Get(), StoredSetting::Taptic);
    ShowSignedIn(OptionServices::Current()->IsSocialLoggedIn());
    EventBus::Dispatch(GameEventType::ChangeScene, EventParam(SceneType::Option));
}

void SceneOption::OnClick_Prev() { ScreensGameManager::Current()->ChangeTo(SceneType::title); }
void SceneOption::OnClick_Review() { Korvo::RateControl::instance()->ShowPrompt(true); }
void SceneOption::OnClick_Language() { ScreensGameManager::Current()->OpenPopup(PopupType::language, {}); }
void SceneOption::OnClick_Good() { platform::UrlOpener::Open(Korvo::Constants::PRIVACY_POLICY()); }

void SceneOption::OnClick_Cloud() {
    if (OptionServices::Current()->CanUseCloud())
        ScreensGameManager::Current()->OpenPopup(PopupType::selectSaveLoad, {});
}

void SceneOption::OnClick_SocialLogin() {
    platform::Handle<SceneOption> self(this);
    OptionServices::Current()->LoginSocial([self](bool ok) {
        if (SceneOption* s = self.Get()) s->ShowSignedIn(ok);
    });
}

void SceneOption::OnClick_SocialLogout() {
    platform::Handle<SceneOption> self(this);
    OptionServices::Current()->LogoutSocial([self](bool done) {
        if (SceneOption* s = self.Get()) s->ShowSignedIn(!done);
    });
}

void SceneOption::ShowSignedIn(bool signedIn) {
    SetShown(btnSocialLogout, signedIn);
    SetShown(btnSocialLogin, !signedIn);
}

SceneOption* BindOptionScreen(const platform::layout::LayoutInstance& screen) {
    platform::Node* root = screen.Root();
    auto* scene = root->GetComponent<SceneOption>();
    if (!scene) scene = root->AddComponent<SceneOption>();
    scene->uiRoot = root;
    scene->btnPrev = screen.Get<Button>("Top/BtnPrev");
    scene->btnLanguage = screen.Get<Button>("Settings/BtnLanguage");
    scene->btnSocialLogin = screen.Get<Button>("Settings/BtnSocialLogin");
    scene->btnSocialLogout = screen.Get<Button>("Settings/BtnSocialLogout");
    scene->btnCloud = screen.Get<Button>("Settings/BtnCloud");
    scene->btnReview = screen.Get<Button>("Settings/BtnReview");
    scene->btnGood = screen.Get<Button>("BtnGood");
    scene->toggleBgm = BindLayoutToggle(screen, "Settings/Bgm");
    scene->toggleSfx = BindLayoutToggle(screen, "Settings/Sfx");
    scene->toggleTaptic = BindLayoutToggle(screen, "Settings/Taptic");
    return scene;
}
