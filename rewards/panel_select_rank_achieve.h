#pragma once
// The records popup (selectRankAchieve) of the title screen: it opens the game service's own
// leaderboard or achievement screen (signing the player in first when needed), or closes.
//
// Layout: assets/layouts/popup_select_rank_achieve.json.
#include "platform/engine/object.h"
#include "screens/popup_base.h"

namespace platform::ui {
class Button;
}

struct PopupCatalogEntry;

class PanelSelectRankAchieve : public PopupBase {
public:
    platform::Handle<platform::ui::Button> btnClose, btnRank, btnAchieve;

    void Init(Korvo::PopupType type) override;
};

PopupBase* BuildPanelSelectRankAchieve(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builder of selectRankAchieve (25).
void RegisterSelectRankAchievePopup();
