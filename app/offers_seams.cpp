// The game manager behind the shop and the mode unlock popups.
#include <memory>

#include "app/game_manager.h"
#include "app/game_manager_seams.h"
#include "puzzle/table_puzzle.h"
#include "rewards/offer_seams.h"
#include "rewards/panel_theme_purchase.h"

namespace {

class GameManagerOffers final : public OfferServices {
public:
    std::int32_t GetThemePrice(Korvo::ModeType mode) override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetThemePrice(mode) : 0;
    }
    std::int32_t GetRewardNumRandomly(Korvo::PuzzleRewardType type) override {
        GameManager* gm = GameManager::instance();
        return gm ? gm->GetRewardNumRandomly(type) : 0;
    }
    std::int32_t GetStartStageId(Korvo::ModeType mode) override {
        const TablePuzzle* table = TablePuzzle::instance();
        return table && table->IsInit() ? table->GetStartStageId(mode) : -1;
    }
};

}  // namespace

void GameManagerPopupServices::SetThemePurchase(PopupBase* popup, Korvo::ModeType mode) {
    if (auto* panel = dynamic_cast<PanelThemePurchase*>(popup)) panel->Set(mode);
}

void InstallOffersSeams() { OfferServices::Install(std::make_shared<GameManagerOffers>()); }
void UninstallOffersSeams() { OfferServices::Install(nullptr); }
