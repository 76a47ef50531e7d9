#include "app/player_select_seams.h"

#include <algorithm>
#include <memory>

#include "app/game_manager.h"
#include "rewards/player_select_seams.h"
#include "shared/enum_names.h"

namespace {

// Forwards to GameManager::instance(); the seam's quiet answers while there is none.
class GameManagerPlayerSelect final : public PlayerSelectServices {
public:
    std::vector<std::int32_t> GetPlayerIdListForSelectOrder() override {
        GameManager* gm = GameManager::instance();
        if (!gm) return PlayerSelectServices::GetPlayerIdListForSelectOrder();
        std::vector<std::int32_t> ids = gm->GetPlayerIdListForSelectOrder();
        // The grid always offers the random choice, first.
        const std::int32_t random = Korvo::ToInt(Korvo::PlayerType::random);
        if (std::find(ids.begin(), ids.end(), random) == ids.end()) ids.insert(ids.begin(), random);
        return ids;
    }
    bool HasPlayer(std::int32_t id) override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->HasPlayer(id) : PlayerSelectServices::HasPlayer(id);
    }
    std::string GetPlayerTexture(std::int32_t id) override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetPlayerTexture(id) : std::string();
    }
    std::string GetPlayerOpenEyeSpriteName(std::int32_t id) override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetPlayerOpenEyeSpriteName(id) : std::string();
    }
    std::string GetPlayerCloseEyeSpriteName(std::int32_t id) override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetPlayerCloseEyeSpriteName(id) : std::string();
    }
    Korvo::PlayerGetType GetPlayerGetType(std::int32_t id) override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetPlayerGetType(id) : Korvo::PlayerGetType::none;
    }
    std::int32_t GetPlayerGetValue(std::int32_t id) override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetPlayerGetValue(id) : 0;
    }
    std::int32_t GetPlayerCurGetValue(std::int32_t id) override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetPlayerCurGetValue(id) : 0;
    }
    float GetPlayerRewardProcessRate(std::int32_t id) override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetPlayerRewardProcessRate(id) : 0.0f;
    }
    std::string GetPlayerRewardCondition(std::int32_t id) override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetPlayerRewardCondition(id) : std::string();
    }
    std::string GetPlayerGetMarkName(std::int32_t id) override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetPlayerGetMarkName(id) : std::string();
    }
    std::int32_t GetRewardNumRandomly(Korvo::PuzzleRewardType type) override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetRewardNumRandomly(type) : 0;
    }
    // The shop popup has no tabs yet: it opens as it is.
    void SetShopTab(PopupBase*, std::int32_t) override {}
};

}  // namespace

void InstallPlayerSelectSeams() { PlayerSelectServices::Install(std::make_shared<GameManagerPlayerSelect>()); }
