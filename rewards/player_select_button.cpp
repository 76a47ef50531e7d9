/*
 * Draws one character cell with one of two faces, owned or locked, and turns a press into a
 * selection or the lock popup. Set stores the id and the callback, then draws the picture, the
 * lock part and the mark; marking the chosen cell itself fires the callback, so the grid hears of
 * the choice without a press. While enabled, the cell listens for GetPlayerByCoin and redraws when
 * the event carries its own id. Bind connects the parts to the layout and has to come before Set.
 */
#include "rewards/player_select_button.h"

#include "foundation/delegate.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"
#include "rewards/panel_lock_player_info.h"
#include "rewards/player_select_seams.h"
#include "screens/screens_seams.h"
#include "shared/enum_names.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::PlayerGetType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
using platform::Node;
namespace ui = platform::ui;

namespace {

using ParamDelegate = Korvo::Delegate<GameEventType, const EventParam&>;

constexpr std::int32_t kRandomId = Korvo::ToInt(Korvo::PlayerType::random);

template <class W>
void Show(const platform::Handle<W>& h, bool on) {
    if (W* w = h.Get()) w->node()->SetActive(on);
}
void Show(const platform::Handle<Node>& h, bool on) {
    if (Node* n = h.Get()) n->SetActive(on);
}

// An eye sprite without a name would draw a plain rectangle: it is hidden instead.
void SetEye(const platform::Handle<ui::Sprite>& h, const std::string& name) {
    ui::Sprite* s = h.Get();
    if (!s) return;
    s->SetSpriteName(name);
    s->node()->SetActive(!name.empty());
}

// The random choice counts as owned without asking the catalogue, so it is never drawn locked.
bool Owned(std::int32_t id) { return id == kRandomId || PlayerSelectServices::Current()->HasPlayer(id); }

}  // namespace

void PlayerSelectButton::Set(std::int32_t id, std::int32_t curPlayerID, std::function<void(PlayerSelectButton*)> select) {
    playerID = id;
    // An empty callback becomes one that does nothing, so SetSelectMark and OnClick_Unlock can
    // call it unchecked. It and playerID are set first because SetSelectMark uses both.
    onSelect = select ? std::move(select) : [](PlayerSelectButton*) {};
    SetImage(id);
    SetLockInfo(id);
    SetSelectMark(curPlayerID);
}

void PlayerSelectButton::SetImage(std::int32_t id) {
    auto catalogue = PlayerSelectServices::Current();
    // A cell is reused for other characters, so both pictures are hidden before the fitting one is
    // shown.
    Show(texPlayer, false);
    Show(texPlayerLock, false);
    const bool owned = Owned(id);
    const auto& tex = owned ? texPlayer : texPlayerLock;
    if (ui::Texture* t = tex.Get()) {
        t->SetTextureName(catalogue->GetPlayerTexture(id));
        t->node()->SetActive(true);
    }
    // The other face's eyes go with it; the chosen face's take the character's names.
    SetEye(owned ? imgEyeOpen_Lock : imgEyeOpen, {});
    SetEye(owned ? imgEyeClose_Lock : imgEyeClose, {});
    SetEye(owned ? imgEyeOpen : imgEyeOpen_Lock, catalogue->GetPlayerOpenEyeSpriteName(id));
    SetEye(owned ? imgEyeClose : imgEyeClose_Lock, catalogue->GetPlayerCloseEyeSpriteName(id));
}

void PlayerSelectButton::SetLockInfo(std::int32_t id) {
    auto catalogue = PlayerSelectServices::Current();
    const bool owned = Owned(id);
    Show(btnLock, !owned);
    Show(btnUnlock, owned);
    // Both marks start hidden because the cell may have shown another character. At most one comes
    // back: the coin for onlyCoin, otherwise the plate if it has a name.
    Show(coinMark, false);
    Show(getTypeMark, false);
    if (owned) return;
    if (ui::Sprite* s = spriteLock.Get()) s->SetFillAmount(catalogue->GetPlayerRewardProcessRate(id));
    if (catalogue->GetPlayerGetType(id) == PlayerGetType::onlyCoin) {
        Show(coinMark, true);
        return;
    }
    const std::string plate = catalogue->GetPlayerGetMarkName(id);
    if (plate.empty()) return;
    if (ui::Sprite* s = getTypeMark.Get()) {
        s->SetSpriteName(plate);
        s->node()->SetActive(true);
    }
}

void PlayerSelectButton::SetSelectMark(std::int32_t curPlayerID) {
    const bool selected = playerID == curPlayerID;
    Show(selectMark, selected);
    // This fires on each redraw of the chosen cell, not just on a press. The callback may call
    // SetSelectMark again, so it must stop once the id is already its choice, as OnSelectItem
    // does.
    if (selected) onSelect(this);
}

bool PlayerSelectButton::IsSelectMarkShown() const {
    const Node* n = selectMark.Get();
    return n && n->ActiveSelf();
}

void PlayerSelectButton::OnClick_Lock() {
    auto* popup = ScreensGameManager::Current()->OpenPopupAs<PanelLockPlayerInfo>(Korvo::PopupType::lockPlayerInfo);
    if (popup) popup->Set(playerID);
}

void PlayerSelectButton::OnClick_Unlock() { onSelect(this); }

void PlayerSelectButton::OnGameEvent(GameEventType e, const EventParam& param) {
    using Kind = EventParam::Kind;
    if (e != GameEventType::GetPlayerByCoin) return;
    if (param.GetKind() != Kind::Integer && param.GetKind() != Kind::Enum) return;
    if (param.As<std::int64_t>() != playerID) return;
    SetImage(playerID);
    SetLockInfo(playerID);
    // The mark is compared with the stored player, not with the grid's running choice. If this id
    // is the stored one, the callback makes it the grid's choice too.
    SetSelectMark(UserStorage::CurPlayer());
}

void PlayerSelectButton::OnEnable() {
    // The flag pairs each subscription with one unsubscription, even if enable or disable is
    // repeated.
    if (subscribed_) return;
    EventBus::Subscribe<GameEventType>(ParamDelegate(this, &PlayerSelectButton::OnGameEvent));
    subscribed_ = true;
}

void PlayerSelectButton::OnDisable() {
    if (!subscribed_) return;
    EventBus::Unsubscribe<GameEventType>(ParamDelegate(this, &PlayerSelectButton::OnGameEvent));
    subscribed_ = false;
}

PlayerSelectButton* PlayerSelectButton::Bind(const platform::layout::LayoutInstance& row, const std::string& path) {
    Node* node = row.Get<Node>(path);
    // A component already on the node is reused, so binding again does not add a second one.
    auto* b = node->GetComponent<PlayerSelectButton>();
    if (!b) b = node->AddComponent<PlayerSelectButton>();
    // For "Player0" the two faces lie under "Player0/BtnUnlock" and "Player0/BtnLock". The select
    // mark sits beside them, so it does not vanish when SetLockInfo hides one face.
    const std::string unlock = path + "/BtnUnlock", lock = path + "/BtnLock";
    b->btnUnlock = row.Get<ui::Button>(unlock);
    b->texPlayer = row.Get<ui::Texture>(unlock + "/TexPlayer");
    b->imgEyeOpen = row.Get<ui::Sprite>(unlock + "/EyeOpen");
    b->imgEyeClose = row.Get<ui::Sprite>(unlock + "/EyeClose");
    b->btnLock = row.Get<ui::Button>(lock);
    b->texPlayerLock = row.Get<ui::Texture>(lock + "/TexPlayerLock");
    b->imgEyeOpen_Lock = row.Get<ui::Sprite>(lock + "/EyeOpenLock");
    b->imgEyeClose_Lock = row.Get<ui::Sprite>(lock + "/EyeCloseLock");
    b->spriteLock = row.Get<ui::Sprite>(lock + "/SpriteLock");
    b->coinMark = row.Get<Node>(lock + "/CoinMark");
    b->getTypeMark = row.Get<ui::Sprite>(lock + "/GetTypeMark");
    b->selectMark = row.Get<Node>(path + "/SelectMark");
    b->btnLock->SetOnClick([b] { b->OnClick_Lock(); }, b);
    b->btnUnlock->SetOnClick([b] { b->OnClick_Unlock(); }, b);
    return b;
}
