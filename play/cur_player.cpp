/*
 * Draws the stored character's portrait. Set takes the character id from the store, asks the
 * current art source for three names and hands them to the texture and the eyes; OnGameEvent runs
 * Set again on ChangePlayer. Init only subscribes, so the first picture needs a Set of its own.
 */
#include "play/cur_player.h"

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "platform/ui/sprite.h"
#include "play/display_seams.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::EventBusSystem::EventBus;

void CurPlayer::Init() {
    if (subscribed_) return;
    EventBus::Subscribe<GameEventType>({this, &CurPlayer::OnGameEvent});
    subscribed_ = true;
}

void CurPlayer::Set() {
    const std::int32_t id = UserStorage::CurPlayer();
    auto art = DisplayPlayerArt::Current();
    if (auto* t = texture.Get()) t->SetTextureName(art->GetPlayerTexture(id));
    SetEye(imgEyeOpen.Get(), art->GetPlayerOpenEyeSpriteName(id));
    SetEye(imgEyeClose.Get(), art->GetPlayerCloseEyeSpriteName(id));
}

void CurPlayer::SetEye(platform::ui::Sprite* eye, std::string name) {
    if (!eye) return;
    // Tested before the move below takes the name away.
    eye->node()->SetActive(!name.empty());
    eye->SetSpriteName(std::move(name));
}

void CurPlayer::OnGameEvent(GameEventType e) {
    if (e == GameEventType::ChangePlayer) Set();
}

void CurPlayer::OnDestroy() {
    if (subscribed_) EventBus::Unsubscribe<GameEventType>({this, &CurPlayer::OnGameEvent});
    subscribed_ = false;
}
