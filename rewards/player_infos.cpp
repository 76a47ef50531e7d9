#include "rewards/player_infos.h"

#include "play/game_block_pool.h"
#include "storage/user_storage.h"

void PlayerInfos::Init() {
    if (UserStorage::GetMyPlayerCount() == 0) UserStorage::AddDefaultPlayer(kDefaultPlayerId);
}

std::string PlayerInfos::GetPlayerTemplate(std::int32_t) const { return GameBlockPool::kDefaultPlayerTemplate; }
std::string PlayerInfos::GetPlayerTexture(std::int32_t) const { return kDefaultPlayerTexture; }
std::string PlayerInfos::GetPlayerSprite(std::int32_t) const { return {}; }
std::string PlayerInfos::GetPlayerOpenEyeSpriteName(std::int32_t) const { return {}; }
std::string PlayerInfos::GetPlayerCloseEyeSpriteName(std::int32_t) const { return {}; }

std::vector<std::int32_t> PlayerInfos::GetPlayerIdListForSelectOrder() const { return {kDefaultPlayerId}; }
std::vector<std::int32_t> PlayerInfos::GetAllPlayerID() const { return {kDefaultPlayerId}; }
std::vector<std::int32_t> PlayerInfos::GetRewardPlayerIdList() const { return {}; }
std::vector<std::int32_t> PlayerInfos::GetBuyablePlayerIdList() const { return {}; }
const std::vector<std::int32_t>& PlayerInfos::GetSubscriptionPlayerIdList() const { return noIds_; }

bool PlayerInfos::HasPlayer(std::int32_t id) const { return UserStorage::HasPlayer(id); }
std::string PlayerInfos::GetCondition(std::int32_t) const { return {}; }
float PlayerInfos::GetPlayerRewardProcessRate(std::int32_t) const { return 1.0f; }
Korvo::PlayerGetType PlayerInfos::GetPlayerGetType(std::int32_t) const { return Korvo::PlayerGetType::none; }
std::int32_t PlayerInfos::GetPlayerGetValue(std::int32_t) const { return 0; }
Korvo::ModeType PlayerInfos::GetPlayerGetType_Mode(std::int32_t) const { return Korvo::ModeType::none; }
