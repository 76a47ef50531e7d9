#pragma once
// The character catalogue: every character the player block can be drawn as, how each is
// obtained, its art, and the lookups the rest of the game reaches through the game manager.
//
// The catalogue is content, read from the tuning's section "characters":
//   "characters": {
//     "randomSprite": "Flonk_Random",        texture of the random character (id -1)
//     "list": [ {                            one row per character, any order
//       "sprite":   "Flonk_001",             texture name; the text after its first "_" (up to
//                                            the next "_") is the character's number: numbers
//                                            run 1..N without gaps or repeats, id = number - 1
//       "getType":  "none",                  Korvo::PlayerGetType member: how it is obtained;
//                                            id 0 must be "none" (owned from the first start)
//       "mode":     "none",                  Korvo::ModeType member; a stage mode for
//                                            modeStageClear, else "none" / absent
//       "getValue": 0,                       threshold of the counter (above 0 and reachable
//                                            with the shipped stages), the coin price for
//                                            onlyCoin (above 0), the order among the gift
//                                            characters for subscription; unused for none
//       "title":    "...",                   carried, never shown
//       "eyeType":  "eye_0",                 Korvo::PlayerEyeType member (absent: eye_0)
//       "sortNum":  1,                       position in the selection grid, ascending
//       "isUsed":   true } ] }               shown in the grid and winnable (absent: true)
// A faulty section raises TuningException naming the place ("characters.list[3].getValue").
// Without the section the catalogue is the one default character, id 0, drawn as the default
// player block.
//
// Art: texture = sprite name; eyes "Flonk_Face_Eye_KK_Open" / "_Closed" (atlas "eyes"), KK
// the eye type's number in two digits (00 for eye_0); block template "Flonk/Flonk_NNN", NNN
// the number text as written. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "shared/korvo_enums.h"

class Tuning;

class PlayerInfos : public platform::Component {
public:
    static constexpr const char* SECTION = "characters";
    static constexpr std::int32_t kDefaultPlayerId = 0;
    // The default character when the tuning has no catalogue.
    static constexpr const char* kDefaultPlayerTexture = "player_default";
    static constexpr const char* kEyeAtlas = "eyes";

    struct PlayerFixableInfo {
        std::string sprite;
        Korvo::PlayerGetType getType = Korvo::PlayerGetType::none;
        Korvo::ModeType modeType = Korvo::ModeType::none;
        std::int32_t getValue = 0;
        std::string title;
        Korvo::PlayerEyeType eyeType = Korvo::PlayerEyeType::eye_0;
        std::int32_t sortNum = 0;
        bool IsUsed = true;
        std::int32_t id = 0;
        // The block template; empty: the default player block.
        std::string templatePath;

        // The text between the sprite name's first "_" and the next one (or the end).
        std::string GetPlayerNumberString() const;
        // That text as a number; -1 when it is none.
        std::int32_t GetPlayerNumber() const;
        std::string GetTemplatePath() const;
    };

    // What the load check needs to know of the shipped stages.
    struct StageLimits {
        // Stages of a mode (0 for a mode without stages).
        std::function<std::int32_t(Korvo::ModeType)> stageCount;
        // Level modes that can be opened.
        std::int32_t levelCount = 5;
    };

    std::string randomSprite;
    std::vector<PlayerFixableInfo> playerFixableInfos;
    std::vector<std::int32_t> playerIdListForSelectOrder;
    std::vector<std::int32_t> playerIdListForSubs;
    std::map<Korvo::PlayerGetType, std::string> conditionStrings;

    // Reads and checks the tuning's catalogue: its rows (ids set) and its random
    // texture (rows in file order); the default character when the tuning has no section.
    static std::vector<PlayerFixableInfo> ReadCatalogue(const Tuning& tuning, const StageLimits& limits,
                                                        std::string& randomSprite);
    // The limits Init checks against: the level count and the catalogue's size (not the stage
    // counts; see the definition).
    static StageLimits ShippedStageLimits();

    // The default character until Init runs.
    PlayerInfos();

    // Start-up: reads the tuning's catalogue, builds the lists, gives the player every
    // character of get type none and fills the condition keys.
    void Init();
    // The same with rows already read (their ids set).
    void InitWith(std::vector<PlayerFixableInfo> rows, std::string random);

    std::string GetCondition(std::int32_t id) const;
    Korvo::PlayerGetType GetPlayerGetType(std::int32_t id) const;
    std::int32_t GetPlayerGetValue(std::int32_t id) const;
    Korvo::ModeType GetPlayerGetType_Mode(std::int32_t id) const;
    // The counter the character's condition compares (0 for none).
    std::int32_t GetPlayerCurGetValue(std::int32_t id) const;
    const std::vector<std::int32_t>& GetPlayerIdListForSelectOrder() const { return playerIdListForSelectOrder; }
    std::string GetPlayerSprite(std::int32_t id) const;
    std::string GetPlayerTexture(std::int32_t id) const;
    std::string GetPlayerOpenEyeSpriteName(std::int32_t id) const;
    std::string GetPlayerCloseEyeSpriteName(std::int32_t id) const;
    // The block template; -1 draws one of the owned characters through the engine's generator.
    std::string GetPlayerTemplate(std::int32_t id) const;
    bool HasPlayer(std::int32_t id) const;
    float GetPlayerRewardProcessRate(std::int32_t id) const;
    // Characters whose condition is met and that are not owned yet, in catalogue order.
    std::vector<std::int32_t> GetRewardPlayerIdList() const;
    std::vector<std::int32_t> GetAllPlayerID() const;
    std::vector<std::int32_t> GetBuyablePlayerIdList() const;
    const std::vector<std::int32_t>& GetSubscriptionPlayerIdList() const { return playerIdListForSubs; }

private:
    // The entry of an id, or nullptr for an id outside the catalogue (-1 included).
    const PlayerFixableInfo* Find(std::int32_t id) const;
    void BuildLists();
    // The catalogue is the built-in default character (no tuning section).
    bool builtIn_ = true;
};
