/*
 * Supplies the fallback answers behind the character screens and the access to whichever
 * PlayerSelectServices is in use. The virtual methods return empty or zero results, apart from the
 * one-entry order list and ownership, which is read from UserStorage. The three static methods
 * hand over to one slot typed on this class, so callers take the object from Current() and call
 * the virtuals on it.
 */
#include "rewards/player_select_seams.h"

#include "foundation/seam_slot.h"
#include "storage/user_storage.h"

namespace {
using Slot = Korvo::SeamSlot<PlayerSelectServices>;
}

// The list holds one entry rather than none, so a grid built from it still has the random cell.
std::vector<std::int32_t> PlayerSelectServices::GetPlayerIdListForSelectOrder() {
    return {Korvo::ToInt(Korvo::PlayerType::random)};
}
bool PlayerSelectServices::HasPlayer(std::int32_t id) { return UserStorage::HasPlayer(id); }
std::string PlayerSelectServices::GetPlayerTexture(std::int32_t) { return {}; }
std::string PlayerSelectServices::GetPlayerOpenEyeSpriteName(std::int32_t) { return {}; }
std::string PlayerSelectServices::GetPlayerCloseEyeSpriteName(std::int32_t) { return {}; }
Korvo::PlayerGetType PlayerSelectServices::GetPlayerGetType(std::int32_t) { return Korvo::PlayerGetType::none; }
std::int32_t PlayerSelectServices::GetPlayerGetValue(std::int32_t) { return 0; }
std::int32_t PlayerSelectServices::GetPlayerCurGetValue(std::int32_t) { return 0; }
float PlayerSelectServices::GetPlayerRewardProcessRate(std::int32_t) { return 0.0f; }
std::string PlayerSelectServices::GetPlayerRewardCondition(std::int32_t) { return {}; }
std::string PlayerSelectServices::GetPlayerGetMarkName(std::int32_t) { return {}; }
std::int32_t PlayerSelectServices::GetRewardNumRandomly(Korvo::PuzzleRewardType) { return 0; }
void PlayerSelectServices::SetShopTab(PopupBase*, std::int32_t) {}

std::shared_ptr<PlayerSelectServices> PlayerSelectServices::Current() { return Slot::Current(); }
bool PlayerSelectServices::IsInstalled() { return Slot::IsInstalled(); }
std::shared_ptr<PlayerSelectServices> PlayerSelectServices::Install(std::shared_ptr<PlayerSelectServices> impl) {
    return Slot::Install(std::move(impl));
}
