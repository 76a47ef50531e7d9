/*
 * Turns three layout buttons into a small menu that hands over to SocialControl for the
 * leaderboard and the achievements, or closes itself. The builder fills the button handles and
 * Init gives them their actions, so the handles must be set before Init runs; a button that is
 * missing then is simply left without an action.
 */
#include "rewards/panel_select_rank_achieve.h"

#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/screens_seams.h"
#include "services/social_control.h"

using Korvo::PopupType;
namespace ui = platform::ui;

void PanelSelectRankAchieve::Init(PopupType type) {
    PopupBase::Init(type);
    if (ui::Button* b = btnClose.Get())
        b->SetOnClick([this] { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }, this);
    // Neither this action nor the achievements one closes the popup; only btnClose does that here.
    if (ui::Button* b = btnRank.Get()) b->SetOnClick([] { SocialControl::instance()->ShowLeaderboard(); }, this);
    if (ui::Button* b = btnAchieve.Get()) b->SetOnClick([] { SocialControl::instance()->ShowAchievements(); }, this);
}

PopupBase* BuildPanelSelectRankAchieve(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_select_rank_achieve", parent, entry);
    auto* p = layout.Root()->AddComponent<PanelSelectRankAchieve>();
    p->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    p->btnRank = layout.Get<ui::Button>("Frame/BtnRank");
    p->btnAchieve = layout.Get<ui::Button>("Frame/BtnAchieve");
    return p;
}

void RegisterSelectRankAchievePopup() {
    PopupBuilders::Register(PopupType::selectRankAchieve, &BuildPanelSelectRankAchieve);
}
