#pragma once
// The options screen: music, sound and vibration switches (stored at every press, shown from
// the store at every visit), the language popup, the game-service sign-in or sign-out (one of
// the two shown), the cloud save and load popup, the game's store page for a review and the
// privacy-policy page. Links open through the link opener; their addresses are settings.
//
// Layout: assets/layouts/screen_option.json, bound by node path (BindOptionScreen). What lies
// above the screens (sign-in, the cloud checks) goes through OptionServices; its quiet default
// is signed out, every sign-in and sign-out fails and the cloud is never usable.
#include <functional>
#include <memory>

#include "platform/engine/object.h"
#include "platform/layout/layout.h"
#include "screens/scene_base.h"

namespace platform::ui {
class Button;
}

class CustomToggle;

class OptionServices {
public:
    virtual ~OptionServices() = default;
    virtual bool IsSocialLoggedIn() { return false; }
    // onResult(true) once signed in.
    virtual void LoginSocial(std::function<void(bool)> onResult) { if (onResult) onResult(false); }
    // onEnd(true) once signed out.
    virtual void LogoutSocial(std::function<void(bool)> onEnd) { if (onEnd) onEnd(false); }
    // Online and signed in; otherwise the notice saying which is missing has been opened.
    virtual bool CanUseCloud() { return false; }

    static std::shared_ptr<OptionServices> Current();
    static std::shared_ptr<OptionServices> Install(std::shared_ptr<OptionServices> impl);
};

class SceneOption : public SceneBase {
public:
    platform::Handle<platform::ui::Button> btnPrev, btnReview, btnLanguage, btnGood, btnSocialLogin, btnSocialLogout,
        btnCloud;
    platform::Handle<CustomToggle> toggleBgm, toggleSfx, toggleTaptic;

    Korvo::SceneType GetSceneType() override { return Korvo::SceneType::Option; }
    void Init() override;
    // The switches show the stored values (nothing is written), the sign-in buttons follow the
    // sign-in state, then ChangeScene.
    void Enter() override;

    void OnClick_Prev();
    void OnClick_Review();
    void OnClick_Language();
    void OnClick_Good();
    void OnClick_Cloud();
    void OnClick_SocialLogin();
    void OnClick_SocialLogout();
    // Only the sign-out button shown when signed in, else only the sign-in button.
    void ShowSignedIn(bool signedIn);
};

// Binds an options screen instance (screen_option) to a SceneOption on its root; raises
// platform::layout::LayoutError when a node is missing.
SceneOption* BindOptionScreen(const platform::layout::LayoutInstance& screen);
