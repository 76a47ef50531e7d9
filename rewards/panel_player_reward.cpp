/*
 * Announces one character and makes sure that the player owns it. The opener first opens the popup
 * and then passes the id to Set, as PanelLockPlayerInfo does after a purchase. Set keeps the id,
 * fills in the art and text, and writes to the store only when the character is missing there. OK
 * later selects the character from the same stored id, and both buttons leave through
 * OnClick_Close.
 */
#include "rewards/panel_player_reward.h"

#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "play/cur_player.h"
#include "play/display_seams.h"
#include "rewards/catalog_seams.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/screens_seams.h"
#include "storage/store_transaction.h"
#include "storage/user_storage.h"

using Korvo::PopupType;
namespace ui = platform::ui;

void PanelPlayerReward::Init(PopupType type) {
    PopupBase::Init(type);
    if (auto* b = btnOK.Get()) b->SetOnClick([this] { OnClick_OK(); }, this);
    if (auto* b = btnClose.Get()) b->SetOnClick([this] { OnClick_Close(); }, this);
}

void PanelPlayerReward::Set(std::int32_t id) {
    playerID = id;
    auto art = DisplayPlayerArt::Current();
    if (auto* t = texture.Get()) t->SetTextureName(art->GetPlayerTexture(id));
    CurPlayer::SetEye(imgEyeOpen.Get(), art->GetPlayerOpenEyeSpriteName(id));
    CurPlayer::SetEye(imgEyeClose.Get(), art->GetPlayerCloseEyeSpriteName(id));
    if (auto* l = lblCondition.Get()) l->SetText(CatalogServices::Current()->GetPlayerRewardCondition(id));
    // Owned from the moment it is shown, whichever button the player presses. A character
    // already owned (bought, or given by the daily gift's claim) is only shown.
    if (!UserStorage::HasPlayer(id)) {
        // Lives just for this block, so the grant is finished when Set returns and does not wait
        // for a button.
        StoreTransaction grant;
        UserStorage::AddRewardPlayer(id);
    }
}

void PanelPlayerReward::OnClick_OK() {
    // Relies on Set having run: playerID is -1 until then, and Set is also what makes the
    // character owned before it can be selected.
    UserStorage::SetCurPlayer(playerID);
    OnClick_Close();
}

void PanelPlayerReward::OnClick_Close() { ScreensGameManager::Current()->ClosePopupWithoutTween(PopupType::playerReward); }

PopupBase* BuildPanelPlayerReward(platform::Node* parent, const PopupCatalogEntry& entry) {
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_player_reward", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelPlayerReward>();
    // The buttons must be bound before Init runs, since Init skips a handle that is still empty
    // and that button would then do nothing.
    popup->btnOK = layout.Get<ui::Button>("Frame/BtnOK");
    popup->btnClose = layout.Get<ui::Button>("Frame/BtnClose");
    popup->texture = layout.Get<ui::Texture>("Frame/Picture");
    popup->imgEyeOpen = layout.Get<ui::Sprite>("Frame/Picture/EyeOpen");
    popup->imgEyeClose = layout.Get<ui::Sprite>("Frame/Picture/EyeClose");
    popup->lblCondition = layout.Get<ui::Label>("Frame/LblCondition");
    return popup;
}

void RegisterPlayerRewardPopup() { PopupBuilders::Register(PopupType::playerReward, &BuildPanelPlayerReward); }
