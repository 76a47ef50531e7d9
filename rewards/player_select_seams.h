#pragma once
// What the character screens (the selection popup, its grid cells and the lock-info popup) ask
// the game manager for: the catalogue (order, art, get type, price or counter, progress,
// condition text, mode plate), the reward roll of a coin video and the shop's tab. The game
// manager installs the real one (app/player_select_seams.cpp); the quiet default knows only
// the random character (-1), owns what the player store owns, draws nothing, rolls 0 and sets
// no tab, so the screens build and test on their own.
//
//   Korvo::ScopedSeam<PlayerSelectServices> guard(fake);   // tests
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shared/korvo_enums.h"

class PopupBase;

class PlayerSelectServices {
public:
    virtual ~PlayerSelectServices() = default;

    // Every character of the grid in its order, the random character (-1) first.
    virtual std::vector<std::int32_t> GetPlayerIdListForSelectOrder();
    // Owned (-1 always is).
    virtual bool HasPlayer(std::int32_t id);
    // The art of a character: its picture and its open- and closed-eye sprites.
    virtual std::string GetPlayerTexture(std::int32_t id);
    virtual std::string GetPlayerOpenEyeSpriteName(std::int32_t id);
    virtual std::string GetPlayerCloseEyeSpriteName(std::int32_t id);
    // How a character is won (onlyCoin: bought), the value that wins it (the price for
    // onlyCoin), the value reached so far (the coins owned for onlyCoin) and the progress 0..1.
    virtual Korvo::PlayerGetType GetPlayerGetType(std::int32_t id);
    virtual std::int32_t GetPlayerGetValue(std::int32_t id);
    virtual std::int32_t GetPlayerCurGetValue(std::int32_t id);
    virtual float GetPlayerRewardProcessRate(std::int32_t id);
    // The condition text, and the plate sprite of the mode whose clears win it ("" for none).
    virtual std::string GetPlayerRewardCondition(std::int32_t id);
    virtual std::string GetPlayerGetMarkName(std::int32_t id);
    // The amount a rewarded video pays for that type.
    virtual std::int32_t GetRewardNumRandomly(Korvo::PuzzleRewardType type);
    // Turns the just-opened shop popup to a tab (1: coins).
    virtual void SetShopTab(PopupBase* shop, std::int32_t tab);

    static std::shared_ptr<PlayerSelectServices> Current();
    static bool IsInstalled();
    static std::shared_ptr<PlayerSelectServices> Install(std::shared_ptr<PlayerSelectServices> impl);
};
