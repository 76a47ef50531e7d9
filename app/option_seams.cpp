#include "app/option_seams.h"

#include <memory>
#include <utility>

#include "app/game_manager.h"
#include "screens/scene_option.h"

namespace {

class GameManagerOptionServices final : public OptionServices {
public:
    bool IsSocialLoggedIn() override {
        GameManager* gm = GameManager::instance();
        return gm && gm->IsSocialLoggedIn();
    }
    void LoginSocial(std::function<void(bool)> onResult) override {
        if (GameManager* gm = GameManager::instance()) return gm->LoginSocial(std::move(onResult));
        if (onResult) onResult(false);
    }
    void LogoutSocial(std::function<void(bool)> onEnd) override {
        if (GameManager* gm = GameManager::instance()) return gm->LogoutSocial(std::move(onEnd));
        if (onEnd) onEnd(false);
    }
    bool CanUseCloud() override {
        GameManager* gm = GameManager::instance();
        return gm && gm->CanUseCloud();
    }
};

}  // namespace

void InstallOptionSeams() { OptionServices::Install(std::make_shared<GameManagerOptionServices>()); }
void UninstallOptionSeams() { OptionServices::Install(nullptr); }
