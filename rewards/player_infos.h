#pragma once
// The character catalogue as far as the game has one so far: a single character, id 0, owned
// from the first launch and drawn with the default player block. It stands in for the full
// catalogue (art, unlock conditions, progress) until that is built; its answers keep the board
// exactly as it looks without one.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "shared/korvo_enums.h"

class PlayerInfos : public platform::Component {
public:
    static constexpr std::int32_t kDefaultPlayerId = 0;
    // The portrait of the default character (assets/textures).
    static constexpr const char* kDefaultPlayerTexture = "player_default";

    // Gives the player the default character when none is owned yet.
    void Init();

    // The layout of a character's block: the default player block for every id.
    std::string GetPlayerTemplate(std::int32_t id) const;
    // No character art yet: empty names (nothing is drawn).
    std::string GetPlayerTexture(std::int32_t id) const;
    std::string GetPlayerSprite(std::int32_t id) const;
    std::string GetPlayerOpenEyeSpriteName(std::int32_t id) const;
    std::string GetPlayerCloseEyeSpriteName(std::int32_t id) const;

    // Every list holds the one character where a list of all characters is meant, none where
    // only won, bought or gift characters count.
    std::vector<std::int32_t> GetPlayerIdListForSelectOrder() const;
    std::vector<std::int32_t> GetAllPlayerID() const;
    std::vector<std::int32_t> GetRewardPlayerIdList() const;
    std::vector<std::int32_t> GetBuyablePlayerIdList() const;
    const std::vector<std::int32_t>& GetSubscriptionPlayerIdList() const;

    // Owned (the random character -1 always counts as owned).
    bool HasPlayer(std::int32_t id) const;
    // The default character has no condition: empty text, full progress, no kind, threshold 0.
    std::string GetCondition(std::int32_t id) const;
    float GetPlayerRewardProcessRate(std::int32_t id) const;
    Korvo::PlayerGetType GetPlayerGetType(std::int32_t id) const;
    std::int32_t GetPlayerGetValue(std::int32_t id) const;
    Korvo::ModeType GetPlayerGetType_Mode(std::int32_t id) const;

private:
    std::vector<std::int32_t> noIds_;
};
