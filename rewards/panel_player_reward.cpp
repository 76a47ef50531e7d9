#include "rewards/panel_player_reward.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "play/display_seams.h"
#include "screens/popup_catalog.h"
#include "screens/screens_seams.h"
#include "storage/user_storage.h"

using Korvo::PopupType;

void PanelPlayerReward::Init(PopupType type) {
    PopupBase::Init(type);
    if (auto* b = btnOK.Get()) b->SetOnClick([this] { OnClick_OK(); }, this);
    if (auto* b = btnClose.Get()) b->SetOnClick([this] { OnClick_Close(); }, this);
}

void PanelPlayerReward::Set(std::int32_t id) {
    playerID = id;
    auto art = DisplayPlayerArt::Current();
    if (auto* t = texture.Get()) t->SetTextureName(art->GetPlayerTexture(id));
    if (auto* s = imgEyeOpen.Get()) s->SetSpriteName(art->GetPlayerOpenEyeSpriteName(id));
    if (auto* s = imgEyeClose.Get()) s->SetSpriteName(art->GetPlayerCloseEyeSpriteName(id));
    // Owned from the moment it is shown, whichever button the player presses.
    UserStorage::AddRewardPlayer(id);
}

void PanelPlayerReward::OnClick_OK() {
    UserStorage::SetCurPlayer(playerID);
    OnClick_Close();
}

void PanelPlayerReward::OnClick_Close() { ScreensGameManager::Current()->ClosePopupWithoutTween(PopupType::playerReward); }

// No layout of its own yet: the catalogue's placeholder shows under this type.
void RegisterPlayerRewardPopup() {}
